#include "app/highgui_status.h"

#include <QEvent>
#include <QStatusBar>
#include <QWidget>

HighguiStatus* HighguiStatus::Attach(QWidget& window) {
  auto* bar = window.findChild<QStatusBar*>();
  return bar ? new HighguiStatus(window, *bar) : nullptr;
}

HighguiStatus::HighguiStatus(QWidget& window, QStatusBar& bar) : QObject(&window), bar_(&bar) {
  window.installEventFilter(this);
  connect(&bar, &QStatusBar::messageChanged, this, &HighguiStatus::Restore);
}

void HighguiStatus::Show(const QString& text) {
  text_ = text;
  if (bar_) bar_->showMessage(text_);
}

void HighguiStatus::Restore(const QString& message) {
  // A message of OpenCV's own ran out; the pixel information beside it stays while pointed at.
  if (bar_ && message.isEmpty() && !pointing_ && !text_.isEmpty()) bar_->showMessage(text_);
}

bool HighguiStatus::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::Enter) {
    pointing_ = true;
    // The message hides the pixel information OpenCV writes beside it.
    if (bar_) bar_->clearMessage();
  } else if (event->type() == QEvent::Leave) {
    pointing_ = false;
    Restore(QString());
  }
  return false;
}
