#include "analysis/edges/sobel5.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "testing/same_image.h"

namespace analysis {
namespace {

// In every lane count (those the processor lacks run narrower).
void ExpectSameAsOpenCv(const cv::Mat& src) {
  cv::Mat want_dx, want_dy;
  cv::Sobel(src, want_dx, CV_16S, 1, 0, 5, 1, 0, cv::BORDER_REPLICATE);
  cv::Sobel(src, want_dy, CV_16S, 0, 1, 5, 1, 0, cv::BORDER_REPLICATE);
  for (const RowLanes lanes : {RowLanes::kEight, RowLanes::kSixteen, RowLanes::kThirtyTwo}) {
    cv::Mat dx, dy;
    Sobel5x5(src, dx, dy, lanes);
    EXPECT_TRUE(SameImage(dx, want_dx)) << src.size() << ", " << static_cast<int>(lanes);
    EXPECT_TRUE(SameImage(dy, want_dy)) << src.size() << ", " << static_cast<int>(lanes);
  }
}

TEST(Sobel5x5, EqualsOpenCvsSobelOnNoiseOfManySizes) {
  cv::RNG rng(5);
  for (int height : {1, 2, 3, 4, 5, 7, 16, 33}) {
    for (int width : {1, 2, 3, 5, 8, 15, 16, 17, 31, 32, 33, 40, 63, 64, 65, 641}) {
      cv::Mat src(height, width, CV_8UC1);
      rng.fill(src, cv::RNG::UNIFORM, 0, 256);
      ExpectSameAsOpenCv(src);
    }
  }
}

TEST(Sobel5x5, EqualsOpenCvsSobelAtTheExtremes) {
  // Largest sums of either sign: a step from black to white in each direction.
  cv::Mat src(40, 40, CV_8UC1, cv::Scalar(0));
  src(cv::Rect(20, 0, 20, 40)).setTo(255);
  ExpectSameAsOpenCv(src);
  ExpectSameAsOpenCv(src.t());
  ExpectSameAsOpenCv(255 - src);
  ExpectSameAsOpenCv(cv::Mat(9, 9, CV_8UC1, cv::Scalar(255)));
}

TEST(Sobel5x5, WorksOnARegionOfALargerImage) {
  cv::Mat big(50, 60, CV_8UC1);
  cv::RNG(9).fill(big, cv::RNG::UNIFORM, 0, 256);
  // The region's border is replicated from its own edge, as cv::Sobel does for a copy.
  const cv::Mat region = big(cv::Rect(3, 4, 37, 29));
  cv::Mat dx, dy, want;
  Sobel5x5(region, dx, dy);
  cv::Sobel(region.clone(), want, CV_16S, 1, 0, 5, 1, 0, cv::BORDER_REPLICATE);
  EXPECT_TRUE(SameImage(dx, want));
}

TEST(Sobel5x5, GivesCannyWhatItsOwnFiveByFiveApertureGives) {
  cv::RNG rng(11);
  for (cv::Size size : {cv::Size(2, 2), cv::Size(3, 7), cv::Size(64, 48), cv::Size(321, 203)}) {
    cv::Mat src(size, CV_8UC1), smooth;
    rng.fill(src, cv::RNG::UNIFORM, 0, 256);
    cv::GaussianBlur(src, smooth, cv::Size(5, 5), 0);
    for (const cv::Mat& image : {src, smooth}) {
      cv::Mat dx, dy, edges, want;
      Sobel5x5(image, dx, dy);
      cv::Canny(dx, dy, edges, 0, 80);
      cv::Canny(image, want, 0, 80, 5);
      EXPECT_TRUE(SameImage(edges, want)) << size;
    }
  }
}

TEST(Sobel5x5, GivesEmptyResultsForAnEmptyImage) {
  cv::Mat dx, dy;
  Sobel5x5(cv::Mat(0, 0, CV_8UC1), dx, dy);
  EXPECT_TRUE(dx.empty() && dy.empty());
}

}  // namespace
}  // namespace analysis
