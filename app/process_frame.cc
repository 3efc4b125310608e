#include "app/process_frame.h"

using rectangulos::AnalysisSettings;
using rectangulos::FrameAnalysis;

FrameAnalysis ProcessFrame(const cv::Mat& frame, const AnalysisPanel& panel, ImageDisplay& display,
                           const FrameAnalyser& analyse) {
  const AnalysisSettings settings = panel.CurrentSettings();
  FrameAnalysis found;
  found.mode = settings.mode;
  if (frame.empty()) return found;
  found = analyse(frame, settings);
  // The contours mode has no edges to show; the image windows then hide "Bordes de Canny".
  if (!found.edges.empty()) display.ShowImage(kEdgesWindow, found.edges);
  display.ShowImage(kQuadsWindow, found.annotated);
  return found;
}
