#include "analysis/canny_edges.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "analysis/sobel5.h"

namespace {

// Holds CannyFromDerivatives to cv::Canny on the 5 x 5 derivatives of image.
void ExpectSameAsOpenCv(const cv::Mat& image, int low, int high) {
  cv::Mat dx, dy, edges, want;
  Sobel5x5(image, dx, dy);
  CannyFromDerivatives(dx, dy, low, high, edges);
  cv::Canny(dx, dy, want, low, high);
  ASSERT_EQ(edges.size(), want.size());
  ASSERT_EQ(edges.type(), want.type());
  EXPECT_EQ(cv::norm(edges, want, cv::NORM_INF), 0) << image.size() << " " << low << "/" << high;
}

TEST(CannyFromDerivatives, EqualsOpenCvsCannyOnNoiseOfManySizes) {
  cv::RNG rng(3);
  for (int height : {1, 2, 3, 5, 16, 47}) {
    for (int width : {1, 2, 3, 4, 17, 64, 101}) {
      cv::Mat noise(height, width, CV_8UC1), smooth;
      rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
      cv::GaussianBlur(noise, smooth, cv::Size(5, 5), 0);
      for (const cv::Mat& image : {noise, smooth}) {
        ExpectSameAsOpenCv(image, 0, 80);
        ExpectSameAsOpenCv(image, 100, 600);
      }
    }
  }
}

TEST(CannyFromDerivatives, EqualsOpenCvsCannyOnEveryChannelOfThePhotographs) {
  for (const char* name :
       {"chambord_castle_640x480.jpg", "lincoln_memorial_640x343.jpg", "raccoon_640x480.jpg"}) {
    const cv::Mat photo = cv::imread(std::string(RECTANGULOS_MEDIA_DIR) + "/" + name);
    ASSERT_FALSE(photo.empty()) << name;
    cv::Mat channels[3];
    cv::split(photo, channels);
    for (const cv::Mat& channel : channels) ExpectSameAsOpenCv(channel, 0, 80);
  }
}

TEST(CannyFromDerivatives, FindsTheOutlineOfASquareAndNothingInAFlatImage) {
  cv::Mat image(60, 80, CV_8UC1, cv::Scalar(30));
  ExpectSameAsOpenCv(image, 0, 80);
  image(cv::Rect(20, 15, 30, 25)).setTo(220);
  ExpectSameAsOpenCv(image, 0, 80);
  cv::Mat dx, dy, edges;
  Sobel5x5(image, dx, dy);
  CannyFromDerivatives(dx, dy, 0, 80, edges);
  EXPECT_GT(cv::countNonZero(edges), 100);
  EXPECT_EQ(cv::countNonZero(edges(cv::Rect(0, 0, 10, 10))), 0);
}

}  // namespace
