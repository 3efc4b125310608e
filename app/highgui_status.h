// The status line under one highgui window's image, kept: OpenCV writes its own passing messages
// there (the zoom, for a second) and its pixel information beside it, and a program's text would
// be lost to them. The keeper belongs to the window, as its Qt child. GUI thread only.
#ifndef APP_HIGHGUI_STATUS_H_
#define APP_HIGHGUI_STATUS_H_

#include <QObject>
#include <QPointer>
#include <QString>

class QStatusBar;
class QWidget;

/// Shows a text in a highgui window's status bar and brings it back whenever OpenCV's own
/// message expires or the pointer leaves the window; while the pointer is over the window, the
/// bar shows OpenCV's pixel information instead.
class HighguiStatus : public QObject {
 public:
  /// A keeper for window's status bar, owned by window; nullptr when it has none. One a window.
  static HighguiStatus* Attach(QWidget& window);
  /// Shows text until the next text replaces it.
  void Show(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HighguiStatus(QWidget& window, QStatusBar& bar);
  void Restore(const QString& message);

  // Gone before its keeper while the window is being destroyed.
  QPointer<QStatusBar> bar_;
  QString text_;
  bool pointing_ = false;
};

#endif  // APP_HIGHGUI_STATUS_H_
