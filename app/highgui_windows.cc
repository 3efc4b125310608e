#include "app/highgui_windows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>
#include <opencv2/highgui.hpp>
#include <utility>

namespace {

// The window's place in the row, or -1 for a window the program does not arrange.
int SlotOf(const std::string& name) {
  if (name == kInputWindow) return 0;
  if (name == kQuadsWindow) return 1;
  if (name == kEdgesWindow) return 2;
  return -1;
}

// highgui's Qt window of that name, or nullptr.
QWidget* FindHighguiWindow(const std::string& name) {
  const QString title = QString::fromStdString(name);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->inherits("CvWindow") && window->objectName() == title) return window;
  }
  return nullptr;
}

// highgui gives a window's toolbar and status bar fixed heights; the image has the rest.
int BarsHeight(const QWidget& window) {
  int height = 0;
  if (const auto* bar = window.findChild<QToolBar*>()) height += bar->maximumHeight();
  if (const auto* bar = window.findChild<QStatusBar*>()) height += bar->maximumHeight();
  return height;
}

// What the window manager adds around a window; nothing before it has framed it.
QMargins FrameMargins(const QWidget& window) {
  const QRect outer = window.frameGeometry();
  const QRect inner = window.geometry();
  return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                  outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

}  // namespace

int HighguiKeyCatcher::TakeKey() { return std::exchange(key_, -1); }

bool HighguiKeyCatcher::eventFilter(QObject* target, QEvent* event) {
  if (event->type() == QEvent::KeyPress && target->isWidgetType()) {
    // highgui's Qt windows are of its class CvWindow; keys in the panel do not count.
    const QWidget* window = static_cast<QWidget*>(target)->window();
    if (window->inherits("CvWindow")) key_ = static_cast<QKeyEvent*>(event)->key();
  }
  return false;
}

HighguiWindows::HighguiWindows() {
  QCoreApplication::instance()->installEventFilter(&keys_);
  QCoreApplication::installTranslator(&spanish_);
  row_.available = QGuiApplication::primaryScreen()->availableGeometry();
}

HighguiWindows::~HighguiWindows() {
  if (!QCoreApplication::instance()) return;
  QCoreApplication::removeTranslator(&spanish_);
  QCoreApplication::instance()->removeEventFilter(&keys_);
}

void HighguiWindows::ArrangeNextRun(const WindowRow& row) {
  row_ = row;
  for (auto& [name, placement] : placements_) {
    placement.arranged_in_run = false;
    // An image window framed already tells the frame better than the panel, whose window
    // manager frame may lack a resizable window's grip.
    if (placement.window && placement.window->isVisible()) {
      const QMargins frame = FrameMargins(*placement.window);
      if (!frame.isNull()) row_.frame = frame;
    }
  }
}

QWidget* HighguiWindows::Window(const std::string& name, Placement& placement) {
  if (placement.window) return placement.window;
  placement = Placement();
  placement.window = FindHighguiWindow(name);
  if (placement.window) TranslateHighguiWindow(*placement.window);
  return placement.window;
}

void HighguiWindows::Arrange(int slot, Placement& placement, QSize image) {
  QWidget& window = *placement.window;
  if (!placement.given.isNull()) {
    placement.moved_by_user |= window.geometry().topLeft() != placement.given.topLeft();
    placement.sized_by_user |= window.size() != placement.given.size();
  }
  QRect geometry = ArrangedWindow(row_, image, BarsHeight(window), slot);
  if (placement.moved_by_user) geometry.moveTopLeft(window.geometry().topLeft());
  if (placement.sized_by_user) geometry.setSize(window.size());
  // Client geometry: before the window manager has framed a new window, a frame position
  // would not yet account for the caption bar.
  window.setGeometry(geometry);
  placement.given = geometry;
  placement.arranged_in_run = true;
}

void HighguiWindows::ShowImage(const std::string& window, const cv::Mat& image) {
  // Flags 0: not auto-sized; does nothing when the window exists.
  cv::namedWindow(window, 0);
  Placement& placement = placements_[window];
  const bool found = Window(window, placement);
  cv::imshow(window, image);
  const int slot = SlotOf(window);
  if (found && slot >= 0 && !placement.arranged_in_run)
    Arrange(slot, placement, {image.cols, image.rows});
}

void HighguiWindows::ShowStatus(const std::string& window, const std::string& text) {
  // highgui fails when no window of its own exists yet.
  const auto shown = placements_.find(window);
  if (shown == placements_.end() || !shown->second.window) return;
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
