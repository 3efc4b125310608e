// The image windows as OpenCV's highgui draws them, in Spanish, arranged in a row under the
// panel on their first show in each run (app/window_arrangement) and again whenever the set of
// windows a frame uses changes, with the places and sizes the user gives them kept. They never
// take the keyboard focus by appearing. GUI thread only; needs the application's QApplication,
// which highgui's Qt windows share with the panel.
#ifndef APP_HIGHGUI_WINDOWS_H_
#define APP_HIGHGUI_WINDOWS_H_

#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <map>
#include <set>

#include "app/capture_loop.h"
#include "app/highgui_spanish.h"
#include "app/highgui_status.h"
#include "app/window_arrangement.h"

/// Notes the last key pressed in one of highgui's windows, as Qt delivers it, and the windows
/// whose place or size the window system reported, and has those windows shown without
/// activating them, as a viewer's secondary windows are.
class HighguiEvents : public QObject {
 public:
  /// The key noted since the last call, or -1; forgets it.
  int TakeKey();
  /// Whether the window system reported window's place or size since the last call; forgets it.
  bool TakeGeometryReport(const QWidget* window);

 protected:
  bool eventFilter(QObject* target, QEvent* event) override;

 private:
  int key_ = -1;
  std::set<const QWidget*> reported_;
};

/// Named highgui windows, created on first use (resizable, the image scaled to fit) and never
/// destroyed, so a later capture run reuses them. "Entrada", "Cuadrados" and "Bordes de Canny"
/// take, on their first show in a run, their place in the run's row and the size of the image
/// shown, except a place or a size the user gave them by hand, which they keep from then on;
/// what the window manager gave in answer to the program's request is not the user's.
/// The row holds the windows the last frame used: "Bordes de Canny" joins it when a frame shows
/// edges, and is hidden, the row closing up, when a frame of a run shows none.
class HighguiWindows : public ImageWindows {
 public:
  /// Windows arranged in a row across the primary screen until a run says otherwise.
  HighguiWindows();
  ~HighguiWindows() override;
  /// Starts a run whose windows are arranged in row; hides a window beyond it.
  void ArrangeNextRun(const WindowRow& row);
  void ShowImage(const std::string& window, const cv::Mat& image) override;
  /// In the status bar that highgui's Qt windows carry under the image, once the window exists.
  void ShowStatus(const std::string& window, const std::string& text) override;
  /// Ends the frame shown since the last poll (the row takes its windows), delivers pending GUI
  /// events for at most delay_ms, without sleeping, and returns a key pressed in an image window
  /// since the last poll, or -1.
  int PollKey(int delay_ms) override;
  /// Ends the frame shown, then waits in Qt's event loop until events come or until passes
  /// (a precise timer wakes it), delivering them; a key pressed in an image window, or -1.
  int WaitForEvents(std::optional<std::chrono::steady_clock::time_point> until) override;
  /// Has handler called with highgui's mouse events on "Entrada": the event, x and y in the
  /// image's pixels, and the flags (cv::MouseEventTypes, cv::MouseEventFlags).
  void OnInputMouse(std::function<void(int, int, int, int)> handler);

 private:
  // One window, as this program last placed it.
  struct Placement {
    QPointer<QWidget> window;
    QPointer<HighguiStatus> status;
    // Client geometry last asked for, then the one the window manager gave for it (which
    // may differ: a window kept on the screen); null before the first.
    QRect given;
    bool answer_pending = false;  // asked for, the window system not heard from since
    QSize size_before_request;    // the window's size when the last change was asked for
    QSize image;                  // size of the image last shown
    bool moved_by_user = false;
    bool sized_by_user = false;
    bool arranged_in_run = false;
  };
  QWidget* Window(const std::string& name, Placement& placement);
  void Arrange(int slot, Placement& placement, QSize image);
  /// Lays the row out again for count windows.
  void ArrangeRow(int count);
  /// Hides the windows at slot count and beyond.
  void HideBeyond(int count);
  /// Fits the row to the windows the frame just shown used.
  void EndFrame();
  /// Takes what the window system reported for windows asked to change as given to them.
  void TakeAnswers();

  void WatchInputMouse(QWidget* window);

  HighguiEvents events_;
  std::function<void(int, int, int, int)> input_mouse_;
  QPointer<QWidget> mouse_window_;  // the "Entrada" whose mouse is watched
  HighguiSpanish spanish_;
  WindowRow row_;
  std::map<std::string, Placement> placements_;
  // The highest slot a window shown since the last poll has, or -1.
  int highest_slot_in_frame_ = -1;
};

#endif  // APP_HIGHGUI_WINDOWS_H_
