// The analysis as a value that a run is given: Analyse itself, or a stand-in that a test or a
// benchmark puts in its place. Called on the thread that runs the run.
#ifndef ANALYSIS_FRAME_ANALYSER_H_
#define ANALYSIS_FRAME_ANALYSER_H_

#include <functional>

#include "rectangulos/analysis.h"

/// Analyses one frame with the given settings, as Analyse does.
using FrameAnalyser =
    std::function<FrameAnalysis(const cv::Mat& frame, const AnalysisSettings& settings)>;

#endif  // ANALYSIS_FRAME_ANALYSER_H_
