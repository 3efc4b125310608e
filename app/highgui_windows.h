// The image windows as OpenCV's highgui draws them. GUI thread only.
#ifndef APP_HIGHGUI_WINDOWS_H_
#define APP_HIGHGUI_WINDOWS_H_

#include "app/capture_loop.h"

/// Named highgui windows, created on first use (resizable, the image scaled to fit) and never
/// destroyed, so a later capture run reuses them.
class HighguiWindows : public ImageWindows {
 public:
  void ShowImage(const std::string& window, const cv::Mat& image) override;
  /// In the status bar that highgui's Qt windows carry under the image.
  void ShowStatus(const std::string& window, const std::string& text) override;
  int PollKey(int delay_ms) override;
};

#endif  // APP_HIGHGUI_WINDOWS_H_
