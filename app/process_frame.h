// The analysis as the panel program runs it, once per frame on the GUI thread: the panel's
// settings read once, the frame analysed, the results shown in the image windows. The caller
// owns the frame, which is not changed.
#ifndef APP_PROCESS_FRAME_H_
#define APP_PROCESS_FRAME_H_

#include <opencv2/core.hpp>

#include "analysis/frame_analyser.h"
#include "app/analysis_seams.h"

/// Analyses an upright 8-bit BGR frame with the panel's current settings through analyse, and
/// shows the frame with what was found in "Cuadrados" and, in the Hough modes, the edge image
/// in "Bordes de Canny". An empty frame is left alone. Returns what the analysis found.
rectangulos::FrameAnalysis ProcessFrame(const cv::Mat& frame, const AnalysisPanel& panel,
                                        ImageDisplay& display,
                                        const FrameAnalyser& analyse = rectangulos::Analyse);

#endif  // APP_PROCESS_FRAME_H_
