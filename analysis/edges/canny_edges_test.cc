#include "analysis/edges/canny_edges.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "analysis/edges/sobel5.h"

namespace analysis {
namespace {

// Holds CannyFromDerivatives, in every lane count, to cv::Canny on the 5 x 5 derivatives of
// image.
void ExpectSameAsOpenCv(const cv::Mat& image, int low, int high) {
  cv::Mat dx, dy, want;
  Sobel5x5(image, dx, dy);
  cv::Canny(dx, dy, want, low, high);
  for (const RowLanes lanes : {RowLanes::kEight, RowLanes::kSixteen, RowLanes::kThirtyTwo}) {
    cv::Mat edges;
    CannyFromDerivatives(dx, dy, low, high, edges, lanes);
    ASSERT_EQ(edges.size(), want.size());
    ASSERT_EQ(edges.type(), want.type());
    EXPECT_EQ(cv::norm(edges, want, cv::NORM_INF), 0)
        << image.size() << " " << low << "/" << high << ", " << static_cast<int>(lanes) << " lanes";
  }
}

// The largest derivatives a Sobel of an 8-bit image gives (48 x 255 either way), and their
// mixes, in every lane count and the scalar tail: sums up to 24,480, none wrapped.
TEST(Magnitudes, AddsTheLargestDerivativesWithoutOverflow) {
  constexpr short kLargest = 12240;
  const short values[] = {kLargest, -kLargest, 0, 1, -1, kLargest - 1};
  // Every pair four times over, less three: whole vectors and a scalar tail in both counts.
  std::vector<short> dx, dy;
  for (int copy = 0; copy < 4; copy++) {
    for (const short x : values) {
      for (const short y : values) dx.push_back(x), dy.push_back(y);
    }
  }
  dx.resize(dx.size() - 3);
  dy.resize(dx.size());
  for (const RowLanes lanes : {RowLanes::kEight, RowLanes::kSixteen, RowLanes::kThirtyTwo}) {
    std::vector<short> mag(dx.size());
    Magnitudes(dx.data(), dy.data(), static_cast<int>(dx.size()), mag.data(), lanes);
    for (size_t i = 0; i < dx.size(); i++) {
      EXPECT_EQ(mag[i], std::abs(dx[i]) + std::abs(dy[i])) << dx[i] << ", " << dy[i];
    }
  }
}

TEST(CannyFromDerivatives, EqualsOpenCvsCannyOnNoiseOfManySizes) {
  cv::RNG rng(3);
  for (int height : {1, 2, 3, 5, 16, 47}) {
    for (int width : {1, 2, 3, 4, 17, 31, 32, 33, 63, 64, 65, 101}) {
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

TEST(CannyFromDerivatives, EqualsOpenCvsCannyWithTheThreeByThreeAperture) {
  cv::RNG rng(4);
  for (cv::Size size : {cv::Size(1, 1), cv::Size(2, 9), cv::Size(9, 2), cv::Size(161, 120)}) {
    cv::Mat noise(size, CV_8UC1), smooth;
    rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
    cv::GaussianBlur(noise, smooth, cv::Size(3, 3), 0);
    for (const cv::Mat& image : {noise, smooth}) {
      cv::Mat dx, dy, edges, want;
      cv::Sobel(image, dx, CV_16S, 1, 0, 3, 1, 0, cv::BORDER_REPLICATE);
      cv::Sobel(image, dy, CV_16S, 0, 1, 3, 1, 0, cv::BORDER_REPLICATE);
      CannyFromDerivatives(dx, dy, 100, 250, edges);
      cv::Canny(image, want, 100, 250, 3);
      EXPECT_EQ(cv::norm(edges, want, cv::NORM_INF), 0) << size;
    }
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
}  // namespace analysis
