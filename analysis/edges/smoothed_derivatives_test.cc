#include "analysis/edges/smoothed_derivatives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace analysis {
namespace {

// Holds SmoothedDerivativeRows, in every lane count, to the OpenCV calls it stands for, over the
// whole frame and over runs of rows at its top, in its middle and at its bottom.
void ExpectSameAsOpenCv(const cv::Mat& frame) {
  cv::Mat grey, want_dx, want_dy;
  cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
  cv::GaussianBlur(grey, grey, cv::Size(3, 3), 0, 0, cv::BORDER_REPLICATE);
  cv::Sobel(grey, want_dx, CV_16S, 1, 0, 3, 1, 0, cv::BORDER_REPLICATE);
  cv::Sobel(grey, want_dy, CV_16S, 0, 1, 3, 1, 0, cv::BORDER_REPLICATE);
  const int rows = frame.rows;
  for (const RowLanes lanes : {RowLanes::kEight, RowLanes::kSixteen, RowLanes::kThirtyTwo}) {
    for (const cv::Range run :
         {cv::Range(0, rows), cv::Range(0, std::min(rows, 3)),
          cv::Range(rows / 3, rows / 3 + rows / 2), cv::Range(std::max(rows - 2, 0), rows)}) {
      if (run.empty()) continue;
      // A step beyond the width, its slack marked to show a row written past its end.
      const int step = frame.cols + 5;
      cv::Mat dx(run.size(), step, CV_16SC1, cv::Scalar(-7)), dy = dx.clone();
      SmoothedDerivativeRows(frame, run.start, run.end, dx.ptr<short>(), dy.ptr<short>(), step,
                             lanes);
      const cv::Rect within(0, 0, frame.cols, run.size()), slack(frame.cols, 0, 5, run.size());
      const auto where = [&] {
        return testing::Message() << frame.size() << " rows " << run.start << " to " << run.end
                                  << ", " << static_cast<int>(lanes) << " lanes";
      };
      EXPECT_EQ(cv::norm(dx(within), want_dx.rowRange(run), cv::NORM_INF), 0) << where();
      EXPECT_EQ(cv::norm(dy(within), want_dy.rowRange(run), cv::NORM_INF), 0) << where();
      EXPECT_EQ(cv::countNonZero(dx(slack) != -7) + cv::countNonZero(dy(slack) != -7), 0)
          << where();
    }
  }
}

TEST(SmoothedDerivatives, EqualsOpenCvOnNoiseOfManySizes) {
  // Sizes around the sixteen and thirty-two pixels taken at once, and single rows and columns,
  // where every border meets another.
  cv::RNG rng(5);
  for (int height : {1, 2, 3, 31, 32, 33, 65, 100}) {
    for (int width : {1, 2, 3, 15, 16, 17, 29, 30, 31, 32, 33, 47, 62, 63, 64, 65, 66, 130}) {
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
}  // namespace analysis
