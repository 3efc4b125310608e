#include "bench/straightforward_frame.h"

#include <opencv2/imgproc.hpp>

#include "analysis/hough_lines.h"
#include "analysis/quadrilateral_overlay.h"
#include "testing/legacy_analysis.h"

using rectangulos::AnalysisMode;
using rectangulos::AnalysisSettings;
using rectangulos::FrameAnalysis;

FrameAnalysis AnalyseStraightforward(const cv::Mat& frame, const AnalysisSettings& settings) {
  FrameAnalysis found;
  found.mode = settings.mode;
  if (settings.mode == AnalysisMode::kContours) {
    found.quads = legacy::FindQuadrilaterals(frame);
    found.annotated = DrawQuadrilaterals(frame, found.quads);
    return found;
  }
  const cv::Mat edges = legacy::DetectEdges(frame);
  cv::cvtColor(edges, found.edges, cv::COLOR_GRAY2BGR);
  if (settings.mode == AnalysisMode::kProbabilisticHough) {
    found.segments = legacy::FindSegments(edges, settings.threshold);
  } else {
    found.lines = legacy::FindLines(edges, static_cast<int>(settings.mode), settings.threshold);
  }
  found.annotated = frame.clone();
  DrawSegments(found.segments, found.annotated);
  DrawLines(found.lines, found.annotated);
  return found;
}
