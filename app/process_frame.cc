#include "app/process_frame.h"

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
