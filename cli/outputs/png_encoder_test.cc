#include "cli/outputs/png_encoder.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

namespace {

// Lossless, of any size (odd ones, one pixel wide), colours in their order.
TEST(EncodePng, GivesAFileThatDecodesToTheSamePixels) {
  cv::RNG random(7);
  for (const cv::Size size :
       {cv::Size(1, 1), cv::Size(1, 37), cv::Size(201, 3), cv::Size(64, 48)}) {
    cv::Mat image(size, CV_8UC3);
    random.fill(image, cv::RNG::UNIFORM, 0, 256);
    std::vector<uchar> png;
    ASSERT_TRUE(EncodePng(image, png)) << size;
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    const cv::Mat decoded = cv::imdecode(png, cv::IMREAD_UNCHANGED);
    ASSERT_EQ(decoded.type(), CV_8UC3);
    EXPECT_EQ(cv::norm(decoded, image, cv::NORM_INF), 0) << size;
  }
}

TEST(EncodePng, RefusesWhatIsNotAnEightBitBgrImage) {
  std::vector<uchar> png;
  EXPECT_FALSE(EncodePng(cv::Mat(), png));
  EXPECT_FALSE(EncodePng(cv::Mat(4, 4, CV_8UC1, cv::Scalar(9)), png));
  EXPECT_FALSE(EncodePng(cv::Mat(4, 4, CV_16UC3, cv::Scalar(9)), png));
}

}  // namespace
