// The analysis as a value that a run is given: Analyse itself, or a stand-in that a test or a
// benchmark puts in its place. A run may call it on several threads at once, one frame at a
// time on each.
#ifndef ANALYSIS_FRAME_ANALYSER_H_
#define ANALYSIS_FRAME_ANALYSER_H_

#include <functional>

#include "rectangulos/analysis.h"

namespace analysis {

/// Analyses one frame with the given settings, as Analyse does.
using FrameAnalyser = std::function<rectangulos::FrameAnalysis(
    const cv::Mat& frame, const rectangulos::AnalysisSettings& settings)>;

}  // namespace analysis

#endif  // ANALYSIS_FRAME_ANALYSER_H_
