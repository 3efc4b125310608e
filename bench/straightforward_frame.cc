#include "bench/straightforward_frame.h"

#include <opencv2/imgproc.hpp>

#include "analysis/hough_lines.h"
#include "analysis/quadrilateral_overlay.h"
#include "testing/legacy_analysis.h"

void ProcessFrameStraightforward(cv::Mat& frame, int mode, int slider, ImageDisplay& display) {
  if (mode == 0) {
    DrawQuadrilaterals(frame, legacy::FindQuadrilaterals(frame), display);
    return;
  }
  const cv::Mat edges = legacy::DetectEdges(frame);
  cv::Mat colour_edges;
  cv::cvtColor(edges, colour_edges, cv::COLOR_GRAY2BGR);
  FrameStorage found;
  if (mode == 2) {
    found.segments = legacy::FindSegments(edges, slider);
  } else {
    found.lines = legacy::FindLines(edges, mode, slider);
  }
  DrawFoundLines(found, mode, frame);
  display.ShowImage(kEdgesWindow, colour_edges);
  display.ShowImage(kQuadsWindow, frame);
}
