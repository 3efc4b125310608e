// The two narrow seams through which the panel program runs the analysis: the panel values it
// reads once per frame, and the image windows it shows the results in. The panel program
// supplies the control panel and OpenCV's windows; the tests supply their own. Both are called
// on the GUI thread.
#ifndef APP_ANALYSIS_SEAMS_H_
#define APP_ANALYSIS_SEAMS_H_

#include <opencv2/core.hpp>
#include <string>

#include "rectangulos/analysis.h"

/// Name of the window with the frame and the detections drawn on it.
inline constexpr const char* kQuadsWindow = "Cuadrados";
/// Name of the window with the Canny edge image of the Hough modes.
inline constexpr const char* kEdgesWindow = "Bordes de Canny";

/// The panel values the analysis uses, read at the moment of use, never cached.
class AnalysisPanel {
 public:
  virtual ~AnalysisPanel() = default;
  /// The selected mode and the threshold slider's value (1 to 100).
  virtual rectangulos::AnalysisSettings CurrentSettings() const = 0;
};

/// Shows an image in a named window, creating the window the first time. The image is only
/// valid during the call: a display that keeps it must copy it.
class ImageDisplay {
 public:
  virtual ~ImageDisplay() = default;
  virtual void ShowImage(const std::string& window, const cv::Mat& image) = 0;
};

#endif  // APP_ANALYSIS_SEAMS_H_
