#include "app/highgui_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStatusBar>
#include <QTest>
#include <opencv2/highgui.hpp>

#include "app/gui_testing.h"
#include "testing/avi_files.h"

namespace {

// The messages of the status bars in the top-level windows with the given title.
QStringList StatusMessages(const QString& title) {
  QStringList texts;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->windowTitle() != title) continue;
    for (const QStatusBar* bar : window->findChildren<QStatusBar*>())
      texts << bar->currentMessage();
  }
  return texts;
}

TEST(HighguiWindows, ShowsTheStatusUnderTheImageUntilTheNextOne) {
  const std::string name = "Ventana con estado";
  HighguiWindows windows;
  windows.ShowImage(name, SolidFrame(cv::Size(64, 48), cv::Scalar(0, 128, 0)));
  windows.ShowStatus(name, "3 rectángulos · 28,4 fps");
  EXPECT_EQ(StatusMessages(QString::fromStdString(name)), QStringList{"3 rectángulos · 28,4 fps"});
  windows.ShowStatus(name, "1 rectángulo · 30,0 fps");
  EXPECT_EQ(StatusMessages(QString::fromStdString(name)), QStringList{"1 rectángulo · 30,0 fps"});
  cv::destroyWindow(name);
}

// The top-level highgui window with the given title.
QWidget* WindowTitled(const std::string& title) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->windowTitle() == QString::fromStdString(title)) return window;
  }
  return nullptr;
}

TEST(HighguiWindows, PollKeyReturnsAKeyPressedInAnImageWindowOnce) {
  const std::string name = "Ventana con tecla";
  HighguiWindows windows;
  windows.ShowImage(name, SolidFrame(cv::Size(64, 48), cv::Scalar(0, 128, 0)));
  EXPECT_EQ(windows.PollKey(1), -1);
  QWidget* window = WindowTitled(name);
  ASSERT_NE(window, nullptr);
  QTest::keyClick(window, Qt::Key_Q);
  EXPECT_NE(windows.PollKey(1), -1);
  EXPECT_EQ(windows.PollKey(1), -1) << "the key is consumed";

  // Keys pressed elsewhere, such as in the panel, do not count.
  QWidget panel;
  panel.show();
  QTest::keyClick(&panel, Qt::Key_Q);
  EXPECT_EQ(windows.PollKey(1), -1);
  cv::destroyWindow(name);
}

}  // namespace
