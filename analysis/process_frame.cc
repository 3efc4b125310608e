#include "analysis/process_frame.h"

#include <opencv2/imgproc.hpp>

#include "analysis/edge_stage.h"
#include "analysis/hough_lines.h"
#include "analysis/quadrilateral_overlay.h"
#include "analysis/quadrilaterals.h"

FrameDetections ProcessFrame(cv::Mat& frame, const AnalysisPanel& panel, ImageDisplay& display) {
  FrameDetections detections;
  if (frame.empty()) return detections;
  FrameStorage storage;
  detections.mode = panel.AnalysisMode();
  if (detections.mode == 0) {
    DrawQuadrilaterals(frame, FindQuadrilaterals(frame, storage), display);
    detections.quads = std::move(storage.quads);
    return detections;
  }

  const cv::Mat edges = DetectEdges(frame);
  // Made before the lines are found, so it always shows the complete edge map.
  cv::Mat colour_edges;
  cv::cvtColor(edges, colour_edges, cv::COLOR_GRAY2BGR);
  DrawHoughLines(edges, storage, frame, detections.mode, panel);
  display.ShowImage(kEdgesWindow, colour_edges);
  display.ShowImage(kQuadsWindow, frame);
  detections.lines = std::move(storage.lines);
  detections.segments = std::move(storage.segments);
  return detections;
}
