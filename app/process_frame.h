// The analysis as the panel program runs it, in two halves: a frame analysed with the settings
// read from the panel when its analysis started (on the capture run's analysis thread, see
// app/analysis_ahead.h), and what was found shown in the image windows (on the GUI thread).
// The caller owns the frame, which is not changed.
#ifndef APP_PROCESS_FRAME_H_
#define APP_PROCESS_FRAME_H_

#include <opencv2/core.hpp>

#include "analysis/frame_analyser.h"
#include "app/analysis_seams.h"

/// Analyses an upright 8-bit BGR frame with settings through analyse; an empty frame is left
/// alone, nothing found in it. Any thread.
rectangulos::FrameAnalysis ProcessFrame(
    const cv::Mat& frame, const rectangulos::AnalysisSettings& settings,
    const analysis::FrameAnalyser& analyse = rectangulos::Analyse);

/// Shows the frame with what was found in "Cuadrados" and, in the Hough modes, the edge image
/// in "Bordes de Canny"; nothing for an empty frame. GUI thread.
void ShowFrameAnalysis(const rectangulos::FrameAnalysis& found, ImageDisplay& display);

#endif  // APP_PROCESS_FRAME_H_
