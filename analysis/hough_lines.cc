#include "analysis/hough_lines.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

std::pair<cv::Point, cv::Point> LineEndPoints(float rho, float theta) {
  const double a = std::cos(theta), b = std::sin(theta);
  const double x0 = a * rho, y0 = b * rho;
  // cvRound rounds halves to even, as the lines have always been placed.
  return {cv::Point(cvRound(x0 + 1000 * (-b)), cvRound(y0 + 1000 * a)),
          cv::Point(cvRound(x0 - 1000 * (-b)), cvRound(y0 - 1000 * a))};
}

namespace {

void DrawLines(const std::vector<cv::Vec2f>& lines, cv::Mat& frame) {
  for (const cv::Vec2f& line : lines) {
    const auto [pt1, pt2] = LineEndPoints(line[0], line[1]);
    cv::line(frame, pt1, pt2, cv::Scalar(0, 0, 255), 3, cv::LINE_8, 0);
  }
}

void DrawSegments(const std::vector<cv::Vec4i>& segments, cv::Mat& frame) {
  for (const cv::Vec4i& s : segments) {
    cv::line(frame, cv::Point(s[0], s[1]), cv::Point(s[2], s[3]), cv::Scalar(255, 255, 0), 3,
             cv::LINE_8, 0);
  }
}

// The multi-scale transform sizes its accumulator by the image diagonal rounded down to whole
// 4-pixel rho steps, so an edge pixel near the far corner falls outside it: OpenCV 4.6 fails an
// assertion, or crashes in images under 4 pixels across. Zero margins one step wide on the
// right and bottom keep every pixel where it is, and so every line the same.
cv::Mat WithFarMargins(const cv::Mat& edges) {
  cv::Mat padded;
  cv::copyMakeBorder(edges, padded, 0, 4, 0, 4, cv::BORDER_CONSTANT, cv::Scalar(0));
  return padded;
}

// OpenCV 4.6's multi-scale transform steps the angle for each edge pixel in float increments
// of rho over the pixel's distance from the corner; in images some 20,000 pixels across the
// sum drifts past a right angle and its bounds assertion fails. Such a frame has no lines.
void MultiScaleLines(const cv::Mat& edges, int slider, std::vector<cv::Vec2f>& lines) {
  try {
    cv::HoughLines(WithFarMargins(edges), lines, 4, CV_PI / 90, 6 * slider, 2, 2);
  } catch (const cv::Exception&) {
    lines.clear();
  }
}

// OpenCV 4.6's probabilistic transform follows lines in 16.16 fixed point, which overflows in
// images over 32,767 pixels on a side: it reads outside the image and crashes. Such a frame
// has no segments.
void ProbabilisticSegments(const cv::Mat& edges, int slider, std::vector<cv::Vec4i>& segments) {
  constexpr int kLargestFixedPointSide = 32767;
  if (std::max(edges.cols, edges.rows) > kLargestFixedPointSide) return;
  cv::HoughLinesP(edges, segments, 1, CV_PI / 90, slider, 50, 8);
}

}  // namespace

void FindHoughLines(const cv::Mat& edges, int mode, int slider, FrameStorage& storage) {
  if (mode == 2) {
    ProbabilisticSegments(edges, slider, storage.segments);
    return;
  }
  if (mode == 1) {
    cv::HoughLines(edges, storage.lines, 1, CV_PI / 180, 3 * slider, 0, 0);
  } else {
    MultiScaleLines(edges, slider, storage.lines);
  }
  if (storage.lines.size() > 100) storage.lines.resize(100);
}

void DrawFoundLines(const FrameStorage& storage, int mode, cv::Mat& frame) {
  if (mode == 2) {
    DrawSegments(storage.segments, frame);
  } else {
    DrawLines(storage.lines, frame);
  }
}

void DrawHoughLines(const cv::Mat& edges, FrameStorage& storage, cv::Mat& frame, int mode,
                    const AnalysisPanel& panel) {
  FindHoughLines(edges, mode, panel.SliderValue(), storage);
  DrawFoundLines(storage, mode, frame);
}
