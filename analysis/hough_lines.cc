#include "analysis/hough_lines.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

#include "analysis/hough/multiscale_hough.h"
#include "analysis/hough/probabilistic_hough.h"
#include "analysis/hough/standard_hough.h"
#include "analysis/modes.h"

using rectangulos::AnalysisMode;

namespace analysis {
namespace {

constexpr int kLineThickness = 3;
// At most this many lines are reported and drawn, the first the transform returns.
constexpr size_t kMostLines = 100;

// The transforms' steps (rho of 1 pixel unless said): the standard one's angles, the
// probabilistic one's, and the multi-scale one's coarse steps, each refined this many times.
constexpr float kStandardTheta = static_cast<float>(CV_PI / 180);
constexpr float kProbabilisticTheta = static_cast<float>(CV_PI / 90);
constexpr double kMultiScaleRho = 4, kMultiScaleTheta = CV_PI / 90;
constexpr int kRefinement = 2;

}  // namespace

size_t LineSearchBytes(AnalysisMode mode, cv::Size size, int threads) {
  // The fewest votes a line may need: the search's most candidates.
  const int votes = RecordOf(mode).votes_per_threshold * rectangulos::kMinThreshold;
  switch (mode) {
    case AnalysisMode::kStandardHough:
      return StandardHoughBytes(size, 1, kStandardTheta, votes);
    case AnalysisMode::kProbabilisticHough:
      return ProbabilisticHoughBytes(size, 1, kProbabilisticTheta);
    case AnalysisMode::kMultiScaleHough:
      return MultiScaleHoughBytes(size, kMultiScaleRho, kMultiScaleTheta, votes, kRefinement,
                                  kRefinement, threads);
    case AnalysisMode::kContours:
      break;
  }
  return 0;
}

std::pair<cv::Point, cv::Point> LineEndPoints(float rho, float theta) {
  const double a = std::cos(theta), b = std::sin(theta);
  const double x0 = a * rho, y0 = b * rho;
  // cvRound rounds halves to even, as the lines have always been placed.
  return {cv::Point(cvRound(x0 + 1000 * (-b)), cvRound(y0 + 1000 * a)),
          cv::Point(cvRound(x0 - 1000 * (-b)), cvRound(y0 - 1000 * a))};
}

std::vector<cv::Vec2f> FindLines(const cv::Mat& edges, AnalysisMode mode, int threshold,
                                 CoarseLanes lanes) {
  std::vector<cv::Vec2f> lines;
  const ModeRecord& record = RecordOf(mode);
  const int votes = record.votes_per_threshold * threshold;
  switch (record.transform) {
    case Transform::kMultiScaleHough:
      // Coarse steps of 4 pixels and 2 degrees, refined by 2 in both. Our own transform:
      // OpenCV's fails on edges near the far corner and in images some 20,000 pixels across.
      lines = MultiScaleHoughLines(edges, kMultiScaleRho, kMultiScaleTheta, votes, kRefinement,
                                   kRefinement, lanes);
      break;
    case Transform::kStandardHough:
      // Steps of 1 pixel and 1 degree. Our own transform, OpenCV's with the voting on every
      // thread.
      lines = StandardHoughLines(edges, 1, kStandardTheta, votes);
      break;
    case Transform::kQuadrilaterals:
    case Transform::kProbabilisticHough:
      throw std::invalid_argument("this mode finds no lines");
  }
  if (lines.size() > kMostLines) lines.resize(kMostLines);
  return lines;
}

std::vector<cv::Vec4i> FindSegments(const cv::Mat& edges, int threshold) {
  // Steps of 1 pixel and 2 degrees; segments of 50 pixels or more, with gaps up to 8. Our own
  // transform: OpenCV's, faster, and right in images over 32,767 pixels on a side, where
  // OpenCV's reads outside the image.
  const int votes = RecordOf(AnalysisMode::kProbabilisticHough).votes_per_threshold * threshold;
  return ProbabilisticHoughSegments(edges, 1, kProbabilisticTheta, votes, 50, 8);
}

void DrawLines(const std::vector<cv::Vec2f>& lines, cv::Mat& frame) {
  const cv::Scalar kRed(0, 0, 255);
  for (const cv::Vec2f& line : lines) {
    const auto [pt1, pt2] = LineEndPoints(line[0], line[1]);
    cv::line(frame, pt1, pt2, kRed, kLineThickness, cv::LINE_8, 0);
  }
}

void DrawSegments(const std::vector<cv::Vec4i>& segments, cv::Mat& frame) {
  const cv::Scalar kCyan(255, 255, 0);
  for (const cv::Vec4i& s : segments) {
    cv::line(frame, cv::Point(s[0], s[1]), cv::Point(s[2], s[3]), kCyan, kLineThickness, cv::LINE_8,
             0);
  }
}

}  // namespace analysis
