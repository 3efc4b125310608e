#include "app/highgui_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsView>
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

// The program's three windows, closed and destroyed after each test, with a row under a panel
// at the top of the screen.
class ArrangedWindows : public testing::Test {
 protected:
  void TearDown() override {
    for (const char* name : {kInputWindow, kQuadsWindow, kEdgesWindow}) {
      if (WindowTitled(name)) cv::destroyWindow(name);
    }
  }
  // Shows an image of size in window, a run having started with row.
  void Show(const char* window, cv::Size size) {
    windows.ShowImage(window, SolidFrame(size, cv::Scalar(40, 90, 160)));
  }
  // Where the row puts the window at slot for images of size; in a run after the one that
  // showed framed, the row takes the frame the window system gave it.
  static QRect Expected(int slot, cv::Size size, const QWidget* framed = nullptr,
                        int count = kRow.windows) {
    WindowRow row = kRow;
    row.windows = count;
    if (framed) {
      const QRect outer = framed->frameGeometry(), inner = framed->geometry();
      row.frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                           outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    return ArrangedWindow(row, QSize(size.width, size.height), kBars, slot);
  }

  static inline const WindowRow kRow{{0, 0, 800, 600}, {230, 0, 340, 289}, {}, 3};
  static constexpr int kBars = 48;  // highgui's toolbar and status bar
  HighguiWindows windows;
};

TEST_F(ArrangedWindows, TakeTheirPlaceInTheRowAtTheImageSizeOnTheirFirstShow) {
  windows.ArrangeNextRun(kRow);
  const cv::Size size(160, 120);
  const char* names[] = {kInputWindow, kQuadsWindow, kEdgesWindow};
  for (int slot = 0; slot < 3; ++slot) {
    Show(names[slot], size);
    QWidget* window = WindowTitled(names[slot]);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry(), Expected(slot, size)) << names[slot];
    EXPECT_EQ(window->findChild<QGraphicsView*>()->size(), QSize(160, 120))
        << names[slot] << ": the image is shown at its own size";
    EXPECT_LT(window->minimumWidth(), 160) << "still resizable";
  }
}

TEST_F(ArrangedWindows, KeepAPlaceOrASizeTheUserGaveThemInTheNextRuns) {
  const cv::Size first(160, 120), second(240, 180), third(320, 240);
  const QPoint moved_to(20, 350);
  const QSize sized_to(300, 200);
  const struct Case {
    const char* name;
    bool move;
    bool resize;
  } cases[] = {{"left alone", false, false},
               {"moved", true, false},
               {"resized", false, true},
               {"moved and resized", true, true}};
  for (const Case& c : cases) {
    windows.ArrangeNextRun(kRow);
    Show(kQuadsWindow, first);
    QWidget* window = WindowTitled(kQuadsWindow);
    ASSERT_NE(window, nullptr);
    if (c.move) window->move(moved_to);
    if (c.resize) window->resize(sized_to);
    for (cv::Size size : {second, third}) {
      windows.ArrangeNextRun(kRow);
      Show(kQuadsWindow, size);
      const QRect expected = Expected(1, size, window);
      if (c.move) {
        EXPECT_EQ(window->pos(), moved_to) << c.name;
      } else {
        EXPECT_EQ(window->geometry().topLeft(), expected.topLeft()) << c.name;
      }
      EXPECT_EQ(window->size(), c.resize ? sized_to : expected.size()) << c.name;
    }
    TearDown();
  }
}

// Shows kQuadsWindow in a run of row at first, answers the request as a window manager would,
// moving the window by shift and taking shrink off its size, lets the user move it to moved_to
// unless null, and shows it in the next run at second; its place (frame included, as the user
// moves it) and size then.
QRect GeometryInTheNextRun(HighguiWindows& windows, const WindowRow& row, QPoint shift,
                           QSize shrink, QPoint moved_to) {
  windows.ArrangeNextRun(row);
  windows.ShowImage(kQuadsWindow, SolidFrame(cv::Size(160, 120), cv::Scalar(40, 90, 160)));
  QWidget* window = WindowTitled(kQuadsWindow);
  if (!window) return {};
  const QRect asked = window->geometry();
  // The answer arrives through the event loop, as a window manager's would.
  window->setGeometry(QRect(asked.topLeft() + shift, asked.size() - shrink));
  windows.PollKey(1);
  if (!moved_to.isNull()) window->move(moved_to);
  windows.ArrangeNextRun(row);
  windows.ShowImage(kQuadsWindow, SolidFrame(cv::Size(240, 180), cv::Scalar(40, 90, 160)));
  const QRect geometry(window->pos(), window->size());
  cv::destroyWindow(kQuadsWindow);
  return geometry;
}

TEST_F(ArrangedWindows, TakeTheirPlaceAgainWhereTheWindowManagerAdjustedWhatTheyAskedFor) {
  // "Entrada" and "Cuadrados": a frame showing only the latter leaves the row as it is.
  WindowRow row = kRow;
  row.windows = 2;
  const QRect granted = GeometryInTheNextRun(windows, row, {}, {0, 0}, {});
  ASSERT_EQ(granted.size(), Expected(1, cv::Size(240, 180), nullptr, 2).size());
  const QPoint moved_to(20, 350);
  const struct Case {
    const char* name;
    QPoint shift;  // what the window manager moves the window by
    QSize shrink;  // and takes off its size
    QPoint moved_to;
  } cases[] = {{"kept on the screen", {0, -4}, {0, 0}, {}},
               {"kept within its limits", {}, {10, 6}, {}},
               {"both", {-3, -4}, {10, 6}, {}},
               {"kept on the screen, then moved by the user", {0, -4}, {0, 0}, moved_to}};
  for (const Case& c : cases) {
    const QRect geometry = GeometryInTheNextRun(windows, row, c.shift, c.shrink, c.moved_to);
    if (c.moved_to.isNull()) {
      EXPECT_EQ(geometry, granted) << c.name << ": placed as a window given what it asked for";
    } else {
      EXPECT_EQ(geometry, QRect(c.moved_to, granted.size())) << c.name;
    }
  }
}

TEST_F(ArrangedWindows, StayWhereTheUserPutThemForTheRestOfTheRun) {
  windows.ArrangeNextRun(kRow);
  Show(kInputWindow, cv::Size(160, 120));
  QWidget* window = WindowTitled(kInputWindow);
  ASSERT_NE(window, nullptr);
  window->setGeometry(10, 320, 200, 150);
  Show(kInputWindow, cv::Size(160, 120));
  EXPECT_EQ(window->geometry(), QRect(10, 320, 200, 150));
}

TEST_F(ArrangedWindows, AWindowClosedDuringARunReopensWhereItWas) {
  windows.ArrangeNextRun(kRow);
  Show(kEdgesWindow, cv::Size(160, 120));
  QWidget* window = WindowTitled(kEdgesWindow);
  ASSERT_NE(window, nullptr);
  const QRect before = window->geometry();
  window->close();
  ASSERT_FALSE(window->isVisible());
  Show(kEdgesWindow, cv::Size(160, 120));
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->geometry(), before);
}

// Shows one frame of a run in the real order: "Entrada", the edges when the mode has them,
// "Cuadrados", then the poll for a key.
void ShowFrame(HighguiWindows& windows, bool edges, cv::Size size) {
  const cv::Mat image = SolidFrame(size, cv::Scalar(40, 90, 160));
  windows.ShowImage(kInputWindow, image);
  if (edges) windows.ShowImage(kEdgesWindow, image);
  windows.ShowImage(kQuadsWindow, image);
  windows.PollKey(1);
}

TEST_F(ArrangedWindows, TheRowTakesInTheEdgesAndClosesUpWithoutThemSoNoWindowCoversAnother) {
  const cv::Size size(160, 120);
  const struct Step {
    const char* name;
    int run_row;  // windows the run starts with, or 0 for a frame of the same run
    bool edges;
  } steps[] = {
      {"a contours run", 2, false},       {"its mode changed to a Hough mode", 0, true},
      {"and back to contours", 0, false}, {"a Hough run", 3, true},
      {"then a contours run", 2, false},  {"then a run planned for two, showing edges", 2, true},
  };
  // A run takes the frame from the windows already framed, as the first run cannot.
  const QWidget* framed = nullptr;
  for (const Step& step : steps) {
    if (step.run_row > 0) {
      framed = WindowTitled(kInputWindow);
      WindowRow row = kRow;
      row.windows = step.run_row;
      windows.ArrangeNextRun(row);
    }
    ShowFrame(windows, step.edges, size);
    const int count = step.edges ? 3 : 2;
    const char* names[] = {kInputWindow, kQuadsWindow, kEdgesWindow};
    for (int slot = 0; slot < count; ++slot) {
      QWidget* window = WindowTitled(names[slot]);
      ASSERT_NE(window, nullptr) << step.name;
      EXPECT_TRUE(window->isVisible()) << step.name << ": " << names[slot];
      EXPECT_EQ(window->geometry(), Expected(slot, size, framed, count))
          << step.name << ": " << names[slot];
    }
    if (!step.edges && WindowTitled(kEdgesWindow)) {
      EXPECT_FALSE(WindowTitled(kEdgesWindow)->isVisible()) << step.name;
    }
  }
}

TEST_F(ArrangedWindows, AppearWithoutTakingTheFocus) {
  windows.ArrangeNextRun(kRow);
  ShowFrame(windows, true, cv::Size(160, 120));
  for (const char* name : {kInputWindow, kQuadsWindow, kEdgesWindow}) {
    ASSERT_NE(WindowTitled(name), nullptr) << name;
    EXPECT_TRUE(WindowTitled(name)->testAttribute(Qt::WA_ShowWithoutActivating)) << name;
  }
}

TEST(HighguiWindows, ShowsNoStatusInAWindowNotShownYet) {
  HighguiWindows windows;
  windows.ShowStatus("Ventana sin imagen", "nada");  // highgui would throw
  EXPECT_EQ(WindowTitled("Ventana sin imagen"), nullptr);
}

}  // namespace
