#include "analysis/hough_lines.h"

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

}  // namespace

void FindHoughLines(const cv::Mat& edges, int mode, int slider, FrameStorage& storage) {
  if (mode == 2) {
    cv::HoughLinesP(edges, storage.segments, 1, CV_PI / 90, slider, 50, 8);
    return;
  }
  if (mode == 1) {
    cv::HoughLines(edges, storage.lines, 1, CV_PI / 180, 3 * slider, 0, 0);
  } else {
    cv::HoughLines(WithFarMargins(edges), storage.lines, 4, CV_PI / 90, 6 * slider, 2, 2);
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
