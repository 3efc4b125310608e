// The region of a frame the analysis is limited to (rectangulos::AnalyseRegion): clipped to the
// frame, the region cut out and analysed, and what its analysis found moved back into the
// frame's coordinates. Plain functions over their arguments; any thread.
#ifndef ANALYSIS_FRAME_REGION_H_
#define ANALYSIS_FRAME_REGION_H_

#include <opencv2/core.hpp>
#include <optional>

#include "analysis/frame_analyser.h"
#include "rectangulos/analysis.h"

namespace analysis {

/// region cut to a frame of frame_size, without overflow whatever its numbers; an empty
/// rectangle when no pixel of it is in the frame (a width or height under 1 included).
cv::Rect ClippedRegion(const cv::Rect& region, cv::Size frame_size);

/// rho of a line (rho, theta) found in a region whose top left corner is corner, as the same
/// line in the frame: rho + x0·cos(theta) + y0·sin(theta), in double, rounded to float.
float RhoInFrame(float rho, float theta, cv::Point corner);

/// What the analysis of frame's part at region (clipped, not empty) found, moved into frame's
/// coordinates, with images of the frame's size when the region's have any.
rectangulos::FrameAnalysis InFrame(rectangulos::FrameAnalysis found, const cv::Mat& frame,
                                   const cv::Rect& region);

/// frame analysed through analyse with settings, within region when one is given, as
/// rectangulos::AnalyseRegion does (analyse is given the region cut out); std::invalid_argument
/// for a region with no pixel of the frame.
rectangulos::FrameAnalysis AnalyseWithin(const cv::Mat& frame,
                                         const rectangulos::AnalysisSettings& settings,
                                         const std::optional<cv::Rect>& region,
                                         const FrameAnalyser& analyse);

}  // namespace analysis

#endif  // ANALYSIS_FRAME_REGION_H_
