#include "analysis/tuned_analysis.h"

#include <utility>

#include "analysis/contours/quadrilateral_overlay.h"
#include "analysis/frame_region.h"
#include "analysis/hough_lines.h"

using rectangulos::AnalysisSettings;
using rectangulos::DetectionFilters;
using rectangulos::FrameAnalysis;

namespace analysis {

FrameAnalysis FilteredAnalysis(const cv::Mat& frame, const std::optional<cv::Rect>& region,
                               const FrameAnalysis& found, const DetectionFilters& filters) {
  FrameAnalysis kept = rectangulos::FilterDetections(found, filters);
  if (found.annotated.empty()) return kept;
  cv::Mat drawn = DrawQuadrilaterals(frame, kept.quads);
  DrawSegments(kept.segments, drawn);
  DrawLines(kept.lines, drawn);
  if (!region) {
    kept.annotated = drawn;
    return kept;
  }
  // The analysis draws inside the region alone.
  const cv::Rect clipped = ClippedRegion(*region, frame.size());
  kept.annotated = frame.clone();
  drawn(clipped).copyTo(kept.annotated(clipped));
  return kept;
}

FrameAnalyser TunedAnalyser(FrameAnalyser analyse, const std::optional<cv::Rect>& region,
                            const DetectionFilters& filters) {
  return [analyse = std::move(analyse), region, filters](const cv::Mat& frame,
                                                         const AnalysisSettings& settings) {
    const FrameAnalysis found = AnalyseWithin(frame, settings, region, analyse);
    if (!rectangulos::AnyFilter(filters)) return found;
    return FilteredAnalysis(frame, region, found, filters);
  };
}

}  // namespace analysis
