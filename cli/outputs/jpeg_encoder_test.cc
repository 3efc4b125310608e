#include "cli/outputs/jpeg_encoder.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

cv::Mat Photograph(cv::Size size) {
  const cv::Mat photo = cv::imread(RECTANGULOS_MEDIA_DIR "/chambord_castle_640x480.jpg");
  cv::Mat scaled;
  cv::resize(photo, scaled, size, 0, 0, cv::INTER_AREA);
  return scaled;
}

// The image encoded and decoded back by OpenCV's decoder, as any JPEG reader would.
cv::Mat RoundTrip(const cv::Mat& image) {
  const std::unique_ptr<JpegEncoder> encoder = JpegEncoder::Create(image.size());
  std::vector<uchar> jpeg;
  if (!encoder || !encoder->Encode(image, jpeg)) return cv::Mat();
  return cv::imdecode(jpeg, cv::IMREAD_COLOR);
}

TEST(JpegEncoder, KeepsAPhotographAtLeastAsCloseAsOpenCvsEncoderDid) {
  // An odd size too, where the chroma blocks at the edges are cut short.
  for (const cv::Size size : {cv::Size(640, 480), cv::Size(333, 217)}) {
    const cv::Mat image = Photograph(size);
    const cv::Mat decoded = RoundTrip(image);
    ASSERT_EQ(decoded.size(), size);
    std::vector<uchar> opencv_jpeg;
    ASSERT_TRUE(cv::imencode(".jpg", image, opencv_jpeg));
    const double opencv_psnr = cv::PSNR(image, cv::imdecode(opencv_jpeg, cv::IMREAD_COLOR));
    EXPECT_GE(cv::PSNR(image, decoded), opencv_psnr) << size;
  }
}

TEST(JpegEncoder, KeepsImagesOfAFewPixelsClose) {
  // Sides of one pixel: the chroma of a whole block comes from one or two pixels. Subsampled
  // chroma loses more of pixels this varied (OpenCV's encoder gives 29 to 53 dB); memory read
  // past the pixels would give much less.
  for (const cv::Size size : {cv::Size(1, 1), cv::Size(7, 1), cv::Size(1, 9), cv::Size(3, 3)}) {
    const cv::Mat image = Photograph(size);
    const cv::Mat decoded = RoundTrip(image);
    ASSERT_EQ(decoded.size(), size);
    EXPECT_GE(cv::PSNR(image, decoded), 25) << size;
  }
}

TEST(JpegEncoder, KeepsColoursAndLevelsFromBlackToWhite) {
  // Saturated colours tell a swap of red and blue, the extremes a squeeze into video levels.
  for (const cv::Scalar& colour :
       {cv::Scalar(0, 0, 0), cv::Scalar(255, 255, 255), cv::Scalar(0, 0, 255),
        cv::Scalar(255, 0, 0), cv::Scalar(0, 255, 0), cv::Scalar(30, 140, 220)}) {
    const cv::Mat image(48, 64, CV_8UC3, colour);
    const cv::Mat decoded = RoundTrip(image);
    ASSERT_EQ(decoded.size(), image.size());
    EXPECT_LE(cv::norm(decoded, image, cv::NORM_INF), 4) << colour;
  }
}

TEST(JpegEncoder, EncodesAGreyImageAsItsBgrCopy) {
  // An edge image, every level from black to white, odd sides and a single pixel.
  cv::Mat edges, levels(217, 333, CV_8UC1);
  cv::Canny(Photograph(cv::Size(640, 480)), edges, 50, 150);
  cv::randu(levels, 0, 256);
  for (int i = 0; i < 256; ++i) levels.at<uchar>(i / 200, i % 200) = static_cast<uchar>(i);
  for (const cv::Mat& grey : {edges, levels, cv::Mat(1, 1, CV_8UC1, cv::Scalar(77))}) {
    cv::Mat colour;
    cv::cvtColor(grey, colour, cv::COLOR_GRAY2BGR);
    const std::unique_ptr<JpegEncoder> encoder = JpegEncoder::Create(grey.size());
    ASSERT_TRUE(encoder);
    std::vector<uchar> from_grey, from_colour;
    // Colour first, so that the grey image's planes are written over a colour image's.
    ASSERT_TRUE(encoder->Encode(colour, from_colour));
    ASSERT_TRUE(encoder->Encode(grey, from_grey));
    EXPECT_TRUE(from_grey == from_colour) << grey.size();
  }
}

TEST(JpegEncoder, EncodesEveryImageOfASequenceAndRefusesOthers) {
  const std::unique_ptr<JpegEncoder> encoder = JpegEncoder::Create(cv::Size(32, 24));
  ASSERT_TRUE(encoder);
  std::vector<uchar> jpeg;
  for (int value : {0, 90, 180, 255}) {
    const cv::Mat image(24, 32, CV_8UC3, cv::Scalar::all(value));
    ASSERT_TRUE(encoder->Encode(image, jpeg));
    EXPECT_LE(cv::norm(cv::imdecode(jpeg, cv::IMREAD_COLOR), image, cv::NORM_INF), 2) << value;
  }
  EXPECT_FALSE(encoder->Encode(cv::Mat(24, 33, CV_8UC3), jpeg));
  EXPECT_FALSE(encoder->Encode(cv::Mat(24, 33, CV_8UC1), jpeg));
  EXPECT_FALSE(encoder->Encode(cv::Mat(24, 32, CV_8UC4), jpeg));
  EXPECT_FALSE(encoder->Encode(cv::Mat(24, 32, CV_16UC3), jpeg));
  EXPECT_FALSE(JpegEncoder::Create(cv::Size(0, 24)));
}

}  // namespace
