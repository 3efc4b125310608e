// The two narrow seams through which the frame analysis meets the program that runs it: the
// panel values it reads once per frame, and the image windows it shows its results in. The
// panel program supplies the control panel and OpenCV's windows; the headless command and the
// tests supply their own. Both are called on the thread that calls ProcessFrame.
#ifndef ANALYSIS_ANALYSIS_SEAMS_H_
#define ANALYSIS_ANALYSIS_SEAMS_H_

#include <opencv2/core.hpp>
#include <string>

/// Name of the window with the frame and the detections drawn on it.
inline constexpr const char* kQuadsWindow = "Cuadrados";
/// Name of the window with the Canny edge image of the Hough modes.
inline constexpr const char* kEdgesWindow = "Bordes de Canny";

/// The panel values the analysis reads at the moment of use, never cached.
class AnalysisPanel {
 public:
  virtual ~AnalysisPanel() = default;
  /// 0 contours, 1 standard Hough, 2 probabilistic Hough, 3 multi-scale Hough.
  virtual int AnalysisMode() const = 0;
  /// The threshold slider, 1 to 100.
  virtual int SliderValue() const = 0;
};

/// Shows an image in a named window, creating the window the first time. The image is only
/// valid during the call: a display that keeps it must copy it.
class ImageDisplay {
 public:
  virtual ~ImageDisplay() = default;
  virtual void ShowImage(const std::string& window, const cv::Mat& image) = 0;
};

#endif  // ANALYSIS_ANALYSIS_SEAMS_H_
