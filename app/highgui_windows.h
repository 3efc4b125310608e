// The image windows as OpenCV's highgui draws them. GUI thread only; needs the application's
// QApplication, which highgui's Qt windows share with the panel.
#ifndef APP_HIGHGUI_WINDOWS_H_
#define APP_HIGHGUI_WINDOWS_H_

#include <QObject>

#include "app/capture_loop.h"

/// Notes the last key pressed in one of highgui's windows, as Qt delivers it.
class HighguiKeyCatcher : public QObject {
 public:
  /// The key noted since the last call, or -1; forgets it.
  int TakeKey();

 protected:
  bool eventFilter(QObject* target, QEvent* event) override;

 private:
  int key_ = -1;
};

/// Named highgui windows, created on first use (resizable, the image scaled to fit) and never
/// destroyed, so a later capture run reuses them.
class HighguiWindows : public ImageWindows {
 public:
  HighguiWindows();
  ~HighguiWindows() override;
  void ShowImage(const std::string& window, const cv::Mat& image) override;
  /// In the status bar that highgui's Qt windows carry under the image.
  void ShowStatus(const std::string& window, const std::string& text) override;
  /// Delivers pending GUI events for at most delay_ms, without sleeping, and returns a key
  /// pressed in an image window since the last poll, or -1.
  int PollKey(int delay_ms) override;

 private:
  HighguiKeyCatcher keys_;
};

#endif  // APP_HIGHGUI_WINDOWS_H_
