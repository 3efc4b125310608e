// The analysis entry point: one call per frame, on the caller's thread. The caller owns the
// frame; in the Hough modes the lines are drawn onto it.
#ifndef ANALYSIS_PROCESS_FRAME_H_
#define ANALYSIS_PROCESS_FRAME_H_

#include <opencv2/core.hpp>
#include <vector>

#include "analysis/analysis_seams.h"
#include "analysis/frame_storage.h"

/// What the analysis of one frame found and drew: quads in mode 0, lines in modes 1 and 3,
/// segments in mode 2.
struct FrameDetections {
  int mode = 0;
  QuadList quads;
  std::vector<cv::Vec2f> lines;
  std::vector<cv::Vec4i> segments;
};

/// Analyses an upright 8-bit BGR frame in the panel's current mode and shows the results in
/// "Cuadrados" (and "Bordes de Canny" in the Hough modes). An empty frame is left alone.
FrameDetections ProcessFrame(cv::Mat& frame, const AnalysisPanel& panel, ImageDisplay& display);

#endif  // ANALYSIS_PROCESS_FRAME_H_
