#include "bench/straightforward_frame.h"

#include <opencv2/imgproc.hpp>

#include "analysis/hough_lines.h"
#include "analysis/quadrilateral_overlay.h"
#include "testing/legacy_analysis.h"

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

}  // namespace

void ProcessFrameStraightforward(cv::Mat& frame, int mode, int slider, ImageDisplay& display) {
  if (mode == 0) {
    DrawQuadrilaterals(frame, legacy::FindQuadrilaterals(frame), display);
    return;
  }
  const cv::Mat edges = legacy::DetectEdges(frame);
  cv::Mat colour_edges;
  cv::cvtColor(edges, colour_edges, cv::COLOR_GRAY2BGR);
  if (mode == 2) {
    DrawSegments(legacy::FindSegments(edges, slider), frame);
  } else {
    DrawLines(legacy::FindLines(edges, mode, slider), frame);
  }
  display.ShowImage(kEdgesWindow, colour_edges);
  display.ShowImage(kQuadsWindow, frame);
}
