#include "app/highgui_windows.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <opencv2/highgui.hpp>
#include <utility>

int HighguiKeyCatcher::TakeKey() { return std::exchange(key_, -1); }

bool HighguiKeyCatcher::eventFilter(QObject* target, QEvent* event) {
  if (event->type() == QEvent::KeyPress && target->isWidgetType()) {
    // highgui's Qt windows are of its class CvWindow; keys in the panel do not count.
    const QWidget* window = static_cast<QWidget*>(target)->window();
    if (window->inherits("CvWindow")) key_ = static_cast<QKeyEvent*>(event)->key();
  }
  return false;
}

HighguiWindows::HighguiWindows() { QCoreApplication::instance()->installEventFilter(&keys_); }

HighguiWindows::~HighguiWindows() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(&keys_);
}

void HighguiWindows::ShowImage(const std::string& window, const cv::Mat& image) {
  // Flags 0: not auto-sized; does nothing when the window exists.
  cv::namedWindow(window, 0);
  cv::imshow(window, image);
}

void HighguiWindows::ShowStatus(const std::string& window, const std::string& text) {
  // Delay 0: the text stays until the next one.
  cv::displayStatusBar(window, text, 0);
}

int HighguiWindows::PollKey(int delay_ms) {
  // highgui's own key wait always waits out its delay (over 2 ms with its Qt timer), several
  // times the cost of the rest of the loop; the same key presses reach the catcher through
  // the same Qt event loop.
  QCoreApplication::processEvents(QEventLoop::AllEvents, delay_ms);
  return keys_.TakeKey();
}
