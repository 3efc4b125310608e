#include "analysis/tracking/edge_fit.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

namespace analysis {
namespace {

constexpr int kSupersampling = 8;

// A frame of a light quadrilateral with the given corners (exactly, to a fraction of a pixel:
// drawn eight times finer and averaged down) over a textured darker background.
cv::Mat SheetFrame(const Corners& corners, double blur = 0) {
  const cv::Size size(320, 240);
  cv::Mat fine(size * kSupersampling, CV_8UC3);
  cv::RNG rng(31);
  cv::Mat texture(size / 8, CV_8UC3);
  rng.fill(texture, cv::RNG::UNIFORM, 60, 140);
  cv::resize(texture, fine, fine.size(), 0, 0, cv::INTER_CUBIC);
  std::vector<cv::Point> polygon;
  for (const cv::Point2d& c : corners) {
    // A pixel centre x of the frame is at (x + 1/2) 8 - 1/2 in the finer image; fillConvexPoly
    // takes coordinates with 8 fractional bits.
    const auto fine_coordinate = [](double v) {
      return static_cast<int>(std::lround(((v + 0.5) * kSupersampling - 0.5) * 256));
    };
    polygon.emplace_back(fine_coordinate(c.x), fine_coordinate(c.y));
  }
  cv::fillConvexPoly(fine, polygon, cv::Scalar(225, 230, 235), cv::LINE_8, 8);
  cv::Mat frame;
  cv::resize(fine, frame, size, 0, 0, cv::INTER_AREA);
  if (blur > 0) cv::GaussianBlur(frame, frame, cv::Size(), blur);
  return frame;
}

const Corners kTrueCorners{{{80.3, 60.7}, {231.6, 72.2}, {219.4, 190.9}, {70.2, 178.45}}};

double FarthestError(const Corners& a, const Corners& b) {
  double farthest = 0;
  for (int i = 0; i < 4; ++i) farthest = std::max(farthest, cv::norm(a[i] - b[i]));
  return farthest;
}

TEST(FitEdges, FindsTheCornersToAFractionOfAPixelFromAFewPixelsOff) {
  const cv::Mat frame = SheetFrame(kTrueCorners);
  const cv::Point2d offsets[][4] = {
      {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
      {{3, 3}, {-3, 3}, {-3, -3}, {3, -3}},  // the contours mode's: inside the outline
      {{-4, 1}, {2, -4}, {4, 2}, {-1, 4}},
      {{5, 0}, {5, 0}, {5, 0}, {5, 0}}};
  for (const auto& offset : offsets) {
    Corners start = kTrueCorners;
    for (int i = 0; i < 4; ++i) start[i] += offset[i];
    const EdgeFit fit = FitEdges(frame, start);
    ASSERT_TRUE(fit.fitted) << offset[0];
    EXPECT_LT(FarthestError(fit.corners, kTrueCorners), 0.2) << offset[0];
  }
}

TEST(FitEdges, KeepsTheCornersWhereThereIsNoEdge) {
  const cv::Mat flat(240, 320, CV_8UC3, cv::Scalar(128, 128, 128));
  const EdgeFit fit = FitEdges(flat, kTrueCorners);
  EXPECT_FALSE(fit.fitted);
  EXPECT_EQ(fit.corners, kTrueCorners);
  EXPECT_EQ(fit.sharpness, 0);
  // Far from the quadrilateral, and one too small to fit.
  Corners far = kTrueCorners;
  for (cv::Point2d& c : far) c += cv::Point2d(20, 0);
  EXPECT_FALSE(FitEdges(SheetFrame(kTrueCorners), far).fitted);
  const Corners tiny{{{10, 10}, {18, 10}, {18, 18}, {10, 18}}};
  EXPECT_FALSE(FitEdges(SheetFrame(tiny), tiny).fitted);
}

TEST(FitEdges, MeasuresABlurredOutlineAsLessSharp) {
  const EdgeFit crisp = FitEdges(SheetFrame(kTrueCorners), kTrueCorners);
  const EdgeFit soft = FitEdges(SheetFrame(kTrueCorners, 1.5), kTrueCorners);
  const EdgeFit softer = FitEdges(SheetFrame(kTrueCorners, 3), kTrueCorners);
  ASSERT_TRUE(crisp.fitted && soft.fitted && softer.fitted);
  EXPECT_GT(crisp.sharpness, 1.5 * soft.sharpness);
  EXPECT_GT(soft.sharpness, 1.5 * softer.sharpness);
  // A blurred edge is still where it was.
  EXPECT_LT(FarthestError(softer.corners, kTrueCorners), 0.3);
}

}  // namespace
}  // namespace analysis
