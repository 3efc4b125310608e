#include "analysis/frame_region.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

using rectangulos::FrameAnalysis;

namespace analysis {
namespace {

// The part of 0..size that first..first + length covers, in 64 bits so that no sum overflows.
std::pair<int, int> ClippedSpan(int first, int length, int size) {
  const int64_t start = std::max<int64_t>(first, 0);
  const int64_t end = std::min<int64_t>(int64_t{first} + length, size);
  if (length < 1 || end <= start) return {0, 0};
  return {static_cast<int>(start), static_cast<int>(end - start)};
}

// region's images placed in frame-sized ones: the annotated copy over the frame, the edges over
// black.
void PlaceImages(FrameAnalysis& found, const cv::Mat& frame, const cv::Rect& region) {
  if (!found.annotated.empty()) {
    cv::Mat annotated = frame.clone();
    found.annotated.copyTo(annotated(region));
    found.annotated = annotated;
  }
  if (!found.edges.empty()) {
    cv::Mat edges = cv::Mat::zeros(frame.size(), found.edges.type());
    found.edges.copyTo(edges(region));
    found.edges = edges;
  }
}

}  // namespace

cv::Rect ClippedRegion(const cv::Rect& region, cv::Size frame_size) {
  const auto [x, width] = ClippedSpan(region.x, region.width, frame_size.width);
  const auto [y, height] = ClippedSpan(region.y, region.height, frame_size.height);
  if (width == 0 || height == 0) return cv::Rect();
  return cv::Rect(x, y, width, height);
}

float RhoInFrame(float rho, float theta, cv::Point corner) {
  const double angle = theta;
  return static_cast<float>(static_cast<double>(rho) + corner.x * std::cos(angle) +
                            corner.y * std::sin(angle));
}

FrameAnalysis InFrame(FrameAnalysis found, const cv::Mat& frame, const cv::Rect& region) {
  const cv::Point corner = region.tl();
  for (cv::Point& vertex : found.quads) vertex += corner;
  for (cv::Vec4i& segment : found.segments) {
    segment += cv::Vec4i(corner.x, corner.y, corner.x, corner.y);
  }
  for (cv::Vec2f& line : found.lines) line[0] = RhoInFrame(line[0], line[1], corner);
  PlaceImages(found, frame, region);
  return found;
}

FrameAnalysis AnalyseWithin(const cv::Mat& frame, const rectangulos::AnalysisSettings& settings,
                            const std::optional<cv::Rect>& region, const FrameAnalyser& analyse) {
  if (!region) return analyse(frame, settings);
  const cv::Rect clipped = ClippedRegion(*region, frame.size());
  if (clipped.empty()) throw std::invalid_argument("the region has no pixel inside the frame");
  // Cut out as a frame of its own: OpenCV's filters read the pixels around a view's edges,
  // which the region's analysis must not see.
  return InFrame(analyse(frame(clipped).clone(), settings), frame, clipped);
}

}  // namespace analysis
