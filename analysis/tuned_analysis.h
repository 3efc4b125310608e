// The analysis as a user tunes it, the same in the panel and the command: within a region of
// the frame when one is given (rectangulos::AnalyseRegion), then keeping what passes the
// filters (rectangulos::FilterDetections), the annotated copy drawn again with that alone.
// Plain functions and values; what they make may be called on any thread, several at once.
#ifndef ANALYSIS_TUNED_ANALYSIS_H_
#define ANALYSIS_TUNED_ANALYSIS_H_

#include <opencv2/core.hpp>
#include <optional>

#include "analysis/frame_analyser.h"
#include "rectangulos/analysis.h"
#include "rectangulos/filters.h"

namespace analysis {

/// What found (frame's analysis, within region when one is given) holds that passes filters,
/// its annotated copy, when it has one, drawn again with that alone (within the region, as the
/// analysis draws), the edges as they are.
rectangulos::FrameAnalysis FilteredAnalysis(const cv::Mat& frame,
                                            const std::optional<cv::Rect>& region,
                                            const rectangulos::FrameAnalysis& found,
                                            const rectangulos::DetectionFilters& filters);

/// An analyser that analyses a frame through analyse within region (which must have a pixel of
/// each frame; AnalyseWithin), then, when a filter is given, keeps what passes filters
/// (FilteredAnalysis).
FrameAnalyser TunedAnalyser(FrameAnalyser analyse, const std::optional<cv::Rect>& region,
                            const rectangulos::DetectionFilters& filters);

}  // namespace analysis

#endif  // ANALYSIS_TUNED_ANALYSIS_H_
