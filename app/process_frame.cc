#include "app/process_frame.h"

#include "analysis/contours/quadrilateral_overlay.h"
#include "analysis/frame_region.h"
#include "analysis/hough_lines.h"

using analysis::ClippedRegion;
using analysis::DrawLines;
using analysis::DrawQuadrilaterals;
using analysis::DrawSegments;
using analysis::FrameAnalyser;
using rectangulos::AnalysisSettings;
using rectangulos::FrameAnalysis;

FrameAnalysis ProcessFrame(const cv::Mat& frame, const AnalysisSettings& settings,
                           const FrameAnalyser& analyse) {
  if (!frame.empty()) return analyse(frame, settings);
  FrameAnalysis found;
  found.mode = settings.mode;
  return found;
}

void ShowFrameAnalysis(const FrameAnalysis& found, ImageDisplay& display) {
  if (found.annotated.empty()) return;
  // The contours mode has no edges to show; the image windows then hide "Bordes de Canny".
  if (!found.edges.empty()) display.ShowImage(kEdgesWindow, found.edges);
  display.ShowImage(kQuadsWindow, found.annotated);
}

FrameAnalysis FilteredAnalysis(const cv::Mat& frame, const AnalysisSettings& settings,
                               const FrameAnalysis& found,
                               const rectangulos::DetectionFilters& filters) {
  FrameAnalysis kept = rectangulos::FilterDetections(found, filters);
  if (found.annotated.empty()) return kept;
  cv::Mat drawn = DrawQuadrilaterals(frame, kept.quads);
  DrawSegments(kept.segments, drawn);
  DrawLines(kept.lines, drawn);
  if (!settings.region) {
    kept.annotated = drawn;
    return kept;
  }
  // The analysis draws inside the region alone.
  const cv::Rect region = ClippedRegion(*settings.region, frame.size());
  kept.annotated = frame.clone();
  drawn(region).copyTo(kept.annotated(region));
  return kept;
}
