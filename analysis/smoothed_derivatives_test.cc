#include "analysis/smoothed_derivatives.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// Holds SmoothedDerivatives to the OpenCV calls it stands for.
void ExpectSameAsOpenCv(const cv::Mat& frame) {
  cv::Mat grey, want_dx, want_dy, dx, dy;
  cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
  cv::GaussianBlur(grey, grey, cv::Size(3, 3), 0, 0, cv::BORDER_REPLICATE);
  cv::Sobel(grey, want_dx, CV_16S, 1, 0, 3, 1, 0, cv::BORDER_REPLICATE);
  cv::Sobel(grey, want_dy, CV_16S, 0, 1, 3, 1, 0, cv::BORDER_REPLICATE);
  SmoothedDerivatives(frame, dx, dy);
  ASSERT_EQ(dx.type(), CV_16SC1);
  ASSERT_EQ(dy.type(), CV_16SC1);
  ASSERT_EQ(dx.size(), frame.size());
  ASSERT_EQ(dy.size(), frame.size());
  EXPECT_EQ(cv::norm(dx, want_dx, cv::NORM_INF), 0) << frame.size();
  EXPECT_EQ(cv::norm(dy, want_dy, cv::NORM_INF), 0) << frame.size();
}

TEST(SmoothedDerivatives, EqualsOpenCvOnNoiseOfManySizes) {
  // Sizes around the strips' height and the sixteen pixels taken at once, and single rows and
  // columns, where every border meets another.
  cv::RNG rng(5);
  for (int height : {1, 2, 3, 31, 32, 33, 65, 100}) {
    for (int width : {1, 2, 3, 15, 16, 17, 47, 130}) {
      cv::Mat noise(height, width, CV_8UC3);
      rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
      ExpectSameAsOpenCv(noise);
    }
  }
}

TEST(SmoothedDerivatives, EqualsOpenCvOnEveryColourAndTheSteepestEdges) {
  // Every BGR triple once, rounding included, then black and white stripes, whose derivatives
  // are the largest.
  cv::Mat colours(4096, 4096, CV_8UC3);
  for (int i = 0; i < colours.rows; ++i) {
    for (int j = 0; j < colours.cols; ++j) {
      const int colour = i * colours.cols + j;
      colours.at<cv::Vec3b>(i, j) = cv::Vec3b(colour & 255, (colour >> 8) & 255, colour >> 16);
    }
  }
  ExpectSameAsOpenCv(colours);
  cv::Mat stripes(64, 64, CV_8UC3, cv::Scalar::all(0));
  for (int j = 0; j < stripes.cols; j += 2) stripes.col(j).setTo(cv::Scalar::all(255));
  ExpectSameAsOpenCv(stripes);
  ExpectSameAsOpenCv(stripes.t());
}

TEST(SmoothedDerivatives, EqualsOpenCvOnThePhotographsAndAView) {
  for (const char* name :
       {"chambord_castle_1024x768.jpg", "lincoln_memorial_1024x548.jpg", "raccoon_1024x768.jpg"}) {
    const cv::Mat photo = cv::imread(std::string(RECTANGULOS_MEDIA_DIR) + "/" + name);
    ASSERT_FALSE(photo.empty()) << name;
    ExpectSameAsOpenCv(photo);
    ExpectSameAsOpenCv(photo(cv::Rect(3, 5, 501, 333)));
  }
}

}  // namespace
