#include "app/highgui_status.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <opencv2/highgui.hpp>

#include "testing/avi_files.h"

namespace {

// A highgui window showing an image, its status kept.
class KeptStatus : public testing::Test {
 protected:
  void SetUp() override {
    cv::namedWindow(kName, 0);
    cv::imshow(kName, SolidFrame(cv::Size(64, 48), cv::Scalar(0, 128, 0)));
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->inherits("CvWindow") && top->objectName() == kName) window = top;
    }
    ASSERT_NE(window, nullptr);
    bar = window->findChild<QStatusBar*>();
    ASSERT_NE(bar, nullptr);
    status = HighguiStatus::Attach(*window);
    ASSERT_NE(status, nullptr);
  }
  void TearDown() override { cv::destroyWindow(kName); }
  // The action of the window's own whose text starts with text.
  QAction* Action(const QString& text) const {
    for (QAction* action : window->findChildren<QAction*>()) {
      if (action->text().startsWith(text)) return action;
    }
    return nullptr;
  }
  void Send(QEvent::Type type) {
    QEvent event(type);
    QApplication::sendEvent(window, &event);
  }

  static inline const char* kName = "Ventana con estado guardado";
  QWidget* window = nullptr;
  QStatusBar* bar = nullptr;
  HighguiStatus* status = nullptr;
};

TEST_F(KeptStatus, ComesBackWhenHighguisZoomMessageRunsOut) {
  status->Show("Fin del vídeo · 120 fotogramas");
  QAction* zoom_in = Action("Zoom in");
  ASSERT_NE(zoom_in, nullptr);
  zoom_in->trigger();
  EXPECT_NE(bar->currentMessage(), "Fin del vídeo · 120 fotogramas") << "the zoom is told";
  EXPECT_TRUE(QTest::qWaitFor([this] { return !bar->currentMessage().startsWith("Zoom"); }, 3000));
  EXPECT_EQ(bar->currentMessage(), "Fin del vídeo · 120 fotogramas");
}

TEST_F(KeptStatus, GivesWayToThePixelInformationWhilePointedAtAndComesBackAfter) {
  status->Show("Fin del vídeo · 120 fotogramas");
  Send(QEvent::Enter);
  EXPECT_EQ(bar->currentMessage(), "") << "the pixel information beside it shows";
  bar->showMessage("Ampliación: 110 %", 1);
  EXPECT_TRUE(QTest::qWaitFor([this] { return bar->currentMessage().isEmpty(); }, 3000));
  // Whatever the message's end set going has run.
  QCoreApplication::processEvents();
  EXPECT_EQ(bar->currentMessage(), "") << "still pointed at";
  Send(QEvent::Leave);
  EXPECT_EQ(bar->currentMessage(), "Fin del vídeo · 120 fotogramas");
  status->Show("Detenido");
  EXPECT_EQ(bar->currentMessage(), "Detenido") << "a new text replaces it";
}

}  // namespace
