#include "analysis/process_frame.h"

#include <opencv2/core/utility.hpp>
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
  const int slider = panel.SliderValue();
  // The edge image shown is complete: made before the lines are drawn. Making it and finding
  // the lines are independent, so they run side by side on OpenCV's thread pool.
  cv::Mat colour_edges;
  cv::parallel_for_(
      cv::Range(0, 2),
      [&](const cv::Range& range) {
        for (int task = range.start; task < range.end; ++task) {
          if (task == 0) {
            FindHoughLines(edges, detections.mode, slider, storage);
          } else {
            cv::cvtColor(edges, colour_edges, cv::COLOR_GRAY2BGR);
          }
        }
      },
      2);
  DrawFoundLines(storage, detections.mode, frame);
  display.ShowImage(kEdgesWindow, colour_edges);
  display.ShowImage(kQuadsWindow, frame);
  detections.lines = std::move(storage.lines);
  detections.segments = std::move(storage.segments);
  return detections;
}
