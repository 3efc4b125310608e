#include "bench/straightforward_frame.h"

#include <opencv2/imgproc.hpp>
#include <utility>

#include "analysis/contours/quadrilateral_overlay.h"
#include "analysis/hough_lines.h"
#include "testing/legacy_analysis.h"

using analysis::DrawLines;
using analysis::DrawQuadrilaterals;
using analysis::DrawSegments;
using rectangulos::AnalysisSettings;
using rectangulos::FrameAnalysis;

FrameAnalysis AnalyseStraightforward(const cv::Mat& frame, const AnalysisSettings& settings) {
  legacy::Found legacy = legacy::Analyse(frame, settings.mode, settings.threshold);
  FrameAnalysis found;
  found.mode = settings.mode;
  found.quads = std::move(legacy.quads);
  found.lines = std::move(legacy.lines);
  found.segments = std::move(legacy.segments);
  if (!legacy.edges.empty()) cv::cvtColor(legacy.edges, found.edges, cv::COLOR_GRAY2BGR);
  // What the mode did not find is empty, and draws nothing.
  found.annotated = DrawQuadrilaterals(frame, found.quads);
  DrawSegments(found.segments, found.annotated);
  DrawLines(found.lines, found.annotated);
  return found;
}
