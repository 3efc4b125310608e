#include "app/highgui_windows.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <QWindow>
#include <algorithm>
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

int HighguiEvents::TakeKey() { return std::exchange(key_, -1); }

bool HighguiEvents::TakeGeometryReport(const QWidget* window) {
  return reported_.erase(window) > 0;
}

bool HighguiEvents::eventFilter(QObject* target, QEvent* event) {
  // The window system's reports reach the native window before the widget, which hears of
  // them only when they differ from what the program last asked for.
  const bool geometry = event->type() == QEvent::Move || event->type() == QEvent::Resize;
  if (geometry && target->isWindowType() && event->spontaneous()) {
    const QWidget* window = QWidget::find(static_cast<QWindow*>(target)->winId());
    if (window && window->inherits("CvWindow")) reported_.insert(window);
  }
  if (!target->isWidgetType()) return false;
  if (auto* dialog = qobject_cast<QFileDialog*>(target); dialog && event->type() == QEvent::Show) {
    // highgui's view inside the window asks where to save.
    if (dialog->parentWidget() && dialog->parentWidget()->window()->inherits("CvWindow"))
      TranslateSaveDialog(*dialog);
  }
  // highgui's Qt windows are of its class CvWindow; keys in the panel do not count.
  QWidget* window = static_cast<QWidget*>(target)->window();
  if (!window->inherits("CvWindow")) return false;
  if (event->type() == QEvent::KeyPress) key_ = static_cast<QKeyEvent*>(event)->key();
  // Qt sends a window its show event before asking the window system to map it, so the
  // attribute still decides whether the window manager gives it the focus: the keys the user
  // presses in the panel (the arrows picking a mode) must stay there.
  if (event->type() == QEvent::Show && target == window) {
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    // The X11 platform reads the window's own property when it maps the window.
    if (window->windowHandle())
      window->windowHandle()->setProperty("_q_showWithoutActivating", true);
  }
  return false;
}

HighguiWindows::HighguiWindows() {
  QCoreApplication::instance()->installEventFilter(&events_);
  QCoreApplication::installTranslator(&spanish_);
  row_.available = QGuiApplication::primaryScreen()->availableGeometry();
}

HighguiWindows::~HighguiWindows() {
  if (!QCoreApplication::instance()) return;
  QCoreApplication::removeTranslator(&spanish_);
  QCoreApplication::instance()->removeEventFilter(&events_);
}

void HighguiWindows::ArrangeNextRun(const WindowRow& row) {
  row_ = row;
  highest_slot_in_frame_ = -1;
  // Left from a run in another mode, the window would cover the new row with an old clip.
  HideBeyond(row_.windows);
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
  if (!placement.window) return nullptr;
  TranslateHighguiWindow(*placement.window);
  placement.status = HighguiStatus::Attach(*placement.window);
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
  // would not yet account for the caption bar. The window system answers only a request that
  // changes something; a report from before this one is no answer to it.
  if (window.geometry() != geometry) {
    events_.TakeGeometryReport(&window);
    placement.size_before_request = window.size();
    window.setGeometry(geometry);
    placement.answer_pending = true;
  }
  placement.given = geometry;
  placement.arranged_in_run = true;
}

void HighguiWindows::ShowImage(const std::string& window, const cv::Mat& image) {
  // Flags 0: not auto-sized; does nothing when the window exists.
  cv::namedWindow(window, 0);
  Placement& placement = placements_[window];
  const bool found = Window(window, placement);
  cv::imshow(window, image);
  if (found && window == kInputWindow) WatchInputMouse(placement.window);
  const int slot = SlotOf(window);
  if (!found || slot < 0) return;
  placement.image = QSize(image.cols, image.rows);
  highest_slot_in_frame_ = std::max(highest_slot_in_frame_, slot);
  if (slot >= row_.windows) ArrangeRow(slot + 1);
  if (!placement.arranged_in_run) Arrange(slot, placement, placement.image);
}

void HighguiWindows::ArrangeRow(int count) {
  row_.windows = count;
  for (auto& [name, placement] : placements_) {
    const int slot = SlotOf(name);
    // A window not shown yet in the run takes its place on its first show, at its new size.
    if (slot >= 0 && placement.arranged_in_run && placement.window && placement.window->isVisible())
      Arrange(slot, placement, placement.image);
  }
}

void HighguiWindows::HideBeyond(int count) {
  for (auto& [name, placement] : placements_) {
    if (SlotOf(name) >= count && placement.window) placement.window->hide();
  }
}

void HighguiWindows::EndFrame() {
  // "Entrada" and "Cuadrados" always make the row.
  const int count = std::max(highest_slot_in_frame_ + 1, 2);
  if (highest_slot_in_frame_ >= 0 && count < row_.windows) {
    HideBeyond(count);
    ArrangeRow(count);
  }
  highest_slot_in_frame_ = -1;
}

void HighguiWindows::ShowStatus(const std::string& window, const std::string& text) {
  // highgui fails when no window of its own exists yet.
  const auto shown = placements_.find(window);
  if (shown == placements_.end() || !shown->second.status) return;
  shown->second.status->Show(QString::fromStdString(text));
}

int HighguiWindows::PollKey(int delay_ms) {
  // highgui's own key wait always waits out its delay (over 2 ms with its Qt timer), several
  // times the cost of the rest of the loop; the same key presses reach the catcher through
  // the same Qt event loop.
  EndFrame();
  QCoreApplication::processEvents(QEventLoop::AllEvents, delay_ms);
  TakeAnswers();
  return events_.TakeKey();
}

void HighguiWindows::TakeAnswers() {
  for (auto& [name, placement] : placements_) {
    if (!placement.window || !placement.answer_pending) continue;
    if (!events_.TakeGeometryReport(placement.window)) continue;
    // A new window's first mapping, at highgui's own size, may be reported after the request
    // that resized it went out: no answer to that request.
    const QSize size = placement.window->size();
    if (size == placement.size_before_request && size != placement.given.size()) continue;
    // The window manager may keep a window on the screen or within its limits; a move or a
    // resize by the user is one away from what it gave.
    placement.given = placement.window->geometry();
    placement.answer_pending = false;
  }
}

int HighguiWindows::WaitForEvents(std::optional<std::chrono::steady_clock::time_point> until) {
  EndFrame();
  QTimer wake;
  if (until) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return PollKey(0);
    wake.setTimerType(Qt::PreciseTimer);
    wake.setSingleShot(true);
    wake.start(static_cast<int>(left.count()));
  }
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  TakeAnswers();
  return events_.TakeKey();
}

void HighguiWindows::OnInputMouse(std::function<void(int, int, int, int)> handler) {
  input_mouse_ = std::move(handler);
}

void HighguiWindows::WatchInputMouse(QWidget* window) {
  if (mouse_window_ == window) return;
  mouse_window_ = window;
  cv::setMouseCallback(
      kInputWindow,
      [](int event, int x, int y, int flags, void* self) {
        const auto& handler = static_cast<HighguiWindows*>(self)->input_mouse_;
        if (handler) handler(event, x, y, flags);
      },
      this);
}
