// The panel's player and tuning controls as a user drives them: the threshold's value always
// shown, the player's keys from any control without pressing it, the settings saved and opened
// back (a damaged file changing nothing), the recent videos, the region dragged on "Entrada",
// and every control reachable by the keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <fstream>
#include <opencv2/highgui.hpp>
#include <set>

#include "app/Unit1.h"
#include "app/fake_capture.h"
#include "app/gui_testing.h"
#include "testing/avi_files.h"

namespace {

// Fake image windows whose waits are Qt's event loop, as the real windows' are.
struct LoopWindows : FakeImageWindows {
  int waits = 0;
  int WaitForEvents(std::optional<std::chrono::steady_clock::time_point>) override {
    ++waits;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return -1;
  }
};

// Runs action among the events a capture run delivers next.
void Soon(QObject* context, std::function<void()> action) {
  QMetaObject::invokeMethod(context, std::move(action), Qt::QueuedConnection);
}

class PlayerPanel : public testing::Test {
 protected:
  void SetUp() override {
    form.show();
    // The keys are the panel window's: it has the keyboard, as the user's panel has.
    QApplication::setActiveWindow(&form);
    form.UseCaptureDevices(windows, SourceOpeners());
  }
  // Plays path through the file dialog, as "Abrir vídeo" does.
  void PlayFile(const std::string& path) {
    form.RadioButton2->setChecked(true);
    ModalAnswers modals({ChooseFileNamed(path)});
    QTest::mouseClick(form.Button1, Qt::LeftButton);
  }

  TemporaryDirectory dir;
  TForm1 form;
  LoopWindows windows;
};

TEST_F(PlayerPanel, ShowsTheThresholdsValueBesideTheSliderAlways) {
  EXPECT_EQ(form.ThresholdValue->text(), "40");
  EXPECT_EQ(form.ThresholdValue->geometry(), QRect(308, 112, 30, 16));
  QTest::keyClick(form.TrackBar1, Qt::Key_End);
  EXPECT_EQ(form.ThresholdValue->text(), "100");
  EXPECT_EQ(form.TrackBar1->toolTip(), "Umbral: 100") << "the tooltip too";
  EXPECT_TRUE(form.ThresholdValue->isVisible());
}

TEST_F(PlayerPanel, PPausesFromAFocusedButtonWithoutPressingItAndTheDotStepsAFrame) {
  WriteJpegAvi(dir / "clip.avi", MovingRectangleFrames(6), 25);
  SourceOpeners open;
  open.camera = [this] { return ReadAhead(OpenVideoFile(dir / "clip.avi")).source; };
  form.UseCaptureDevices(windows, open);
  size_t held = 0;
  bool stop_pressed = false;
  Soon(&form, [&] {
    form.Button2->setFocus();
    QTest::keyClick(form.Button2, Qt::Key_P);
    Soon(&form, [&] {
      held = windows.In(kInputWindow).size();
      stop_pressed = StopRequested;
      QTest::keyClick(form.Button2, Qt::Key_Period);
      Soon(&form, [&] {
        EXPECT_EQ(windows.In(kInputWindow).size(), held + 1) << "one frame forward";
        QTest::keyClick(form.ComboBox1, Qt::Key_P);
      });
    });
  });
  // What was posted comes as the run's first frame is shown.
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_FALSE(stop_pressed) << "P is no click of the focused button";
  EXPECT_GT(windows.waits, 0) << "paused in the event loop";
  EXPECT_EQ(windows.In(kInputWindow).size(), 6u);
  EXPECT_EQ(form.ComboBox1->currentIndex(), 0) << "P picks no item of the list";
  EXPECT_EQ(form.Player->PauseButton->text(), "Pausa (P)");
  EXPECT_FALSE(form.Player->PauseButton->isEnabled()) << "no run";
}

TEST_F(PlayerPanel, SavesTheSettingsAndOpensThemBackAsTheyWere) {
  form.ComboBox1->setCurrentIndex(2);
  form.TrackBar1->setValue(61);
  form.Tuning->RegionField->setText("12,34,200,100");
  form.Tuning->DirectionCheck->setChecked(true);
  form.Tuning->DirectionFrom->setValue(170);
  form.Tuning->DirectionTo->setValue(10);
  form.Tuning->LengthCheck->setChecked(true);
  form.Tuning->LengthMin->setValue(25);
  form.Player->SpeedBox->setCurrentIndex(3);
  const SharedSettings saved = form.PanelSettings();
  EXPECT_EQ(saved.region, cv::Rect(12, 34, 200, 100));
  EXPECT_EQ(saved.speed, 1.0);
  {
    ModalAnswers modals({ChooseFileNamed(dir / "ajustes.json")});
    QTest::mouseClick(form.SaveSettingsButton, Qt::LeftButton);
    EXPECT_EQ(modals.Given(), 1u);
  }
  form.ShowSettings(SharedSettings());
  EXPECT_FALSE(form.PanelSettings() == saved);
  ModalAnswers modals({ChooseFileNamed(dir / "ajustes.json")});
  QTest::mouseClick(form.OpenSettingsButton, Qt::LeftButton);
  EXPECT_EQ(modals.Given(), 1u);
  EXPECT_TRUE(form.PanelSettings() == saved);
  EXPECT_EQ(form.ComboBox1->currentIndex(), 2);
  EXPECT_EQ(form.Tuning->RegionField->text(), "12,34,200,100");
}

TEST_F(PlayerPanel, ADamagedSettingsFileChangesNothingAndSaysWhy) {
  std::ofstream(dir / "roto.json") << "{\"formato\": \"rectangulos-ajustes\", \"version\": 1, "
                                      "\"modo\": \"hough\", \"umbral\": 900}";
  form.TrackBar1->setValue(33);
  const SharedSettings before = form.PanelSettings();
  std::vector<std::string> texts;
  ModalAnswers modals({ChooseFileNamed(dir / "roto.json"), PressOk(texts)});
  QTest::mouseClick(form.OpenSettingsButton, Qt::LeftButton);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "No se pueden abrir los ajustes; no se ha cambiado nada.\n«" + dir.path() +
                          "/roto.json»: «umbral» debe ser un número entero de 1 a 100.");
  EXPECT_TRUE(form.PanelSettings() == before);
}

TEST_F(PlayerPanel, OffersTheLastFiveVideosOpenedNewestFirstAndPlaysOne) {
  std::vector<std::string> names;
  for (int i = 0; i < 6; ++i) {
    names.push_back("v" + std::to_string(i) + ".avi");
    WriteJpegAvi(dir / names.back(), MovingRectangleFrames(2), 25);
    PlayFile(dir / names.back());
  }
  ASSERT_EQ(form.RecentBox->count(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(form.RecentBox->itemText(i).toStdString(), names[5 - i]) << i;
  }
  TForm1 later;  // kept in the configuration, for the next start
  EXPECT_EQ(later.RecentBox->count(), 5);
  form.RecentBox->setCurrentIndex(4);
  windows.shown.clear();
  QTest::mouseClick(form.OpenRecentButton, Qt::LeftButton);
  for (int round = 0; round < 100 && windows.shown.empty(); ++round) {
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(windows.In(kInputWindow).size(), 2u);
  EXPECT_EQ(form.RecentBox->itemText(0).toStdString(), names[1]);
}

TEST_F(PlayerPanel, ARegionDraggedOnEntradaIsTypedInAndTheRightButtonClearsIt) {
  form.Tuning->InputMouse(cv::EVENT_LBUTTONDOWN, 10, 20, cv::EVENT_FLAG_LBUTTON);
  form.Tuning->InputMouse(cv::EVENT_MOUSEMOVE, 60, 70, cv::EVENT_FLAG_LBUTTON);
  EXPECT_EQ(form.RegionBeingDrawn(), cv::Rect(10, 20, 50, 50));
  form.Tuning->InputMouse(cv::EVENT_LBUTTONUP, 110, 100, 0);
  EXPECT_EQ(form.Tuning->RegionField->text(), "10,20,100,80");
  EXPECT_EQ(form.CurrentRegion(), cv::Rect(10, 20, 100, 80));
  EXPECT_FALSE(form.RegionBeingDrawn());
  form.Tuning->InputMouse(cv::EVENT_LBUTTONDOWN, 5, 5, cv::EVENT_FLAG_LBUTTON);
  form.Tuning->InputMouse(cv::EVENT_LBUTTONUP, 5, 5, 0);
  EXPECT_EQ(form.CurrentRegion(), cv::Rect(10, 20, 100, 80)) << "a click is no region";
  form.Tuning->InputMouse(cv::EVENT_RBUTTONDOWN, 5, 5, cv::EVENT_FLAG_RBUTTON);
  EXPECT_FALSE(form.CurrentRegion());
  form.Tuning->RegionField->setText("1,2,3");
  EXPECT_FALSE(form.CurrentRegion()) << "a text that is no region: the whole frame";
}

TEST_F(PlayerPanel, TheBarMovedByTheUserSeeksAndMovedByTheRunDoesNot) {
  form.Player->ShowPosition({true, true, 12, 0.48, 100, 4, true, ""});
  EXPECT_EQ(form.Player->PositionBar->value(), 12);
  EXPECT_EQ(form.Player->PositionBar->maximum(), 99);
  EXPECT_EQ(form.Player->PositionLabel->text(), "00:00,4 / 00:04,0 · fotograma 12");
  EXPECT_FALSE(form.Player->TakeCommand()) << "the run's own move is no seek";
  EXPECT_TRUE(form.Player->PositionBar->isEnabled());
  QTest::keyClick(form.Player->PositionBar, Qt::Key_Right);
  const std::optional<PlayerCommand> seek = form.Player->TakeCommand();
  ASSERT_TRUE(seek);
  EXPECT_EQ(seek->kind, PlayerCommand::Kind::kSeekToFrame);
  EXPECT_EQ(seek->amount, 13);
  form.Player->ShowPosition({true, false, 3, 0.1, 0, 0, false, "Sin barra: por esto."});
  EXPECT_FALSE(form.Player->PositionBar->isEnabled());
  EXPECT_FALSE(form.Player->ForwardButton->isEnabled());
  EXPECT_EQ(form.Player->NoBarLabel->text(), "Sin barra: por esto.");
  EXPECT_EQ(form.Player->PositionLabel->text(), "00:00,1 · fotograma 3");
}

TEST_F(PlayerPanel, EveryControlIsReachedByTheTabKey) {
  form.Player->ShowPosition({true, false, 0, 0, 10, 1, true, ""});
  std::set<QWidget*> reached;
  QWidget* at = form.Button1;
  for (int i = 0; i < 100; ++i, at = at->nextInFocusChain()) reached.insert(at);
  const std::vector<QWidget*> controls = {
      form.Player->SpeedBox,          form.Player->PauseButton,
      form.Player->StepBackButton,    form.Player->StepForwardButton,
      form.Player->BackButton,        form.Player->ForwardButton,
      form.Player->PositionBar,       form.RecentBox,
      form.OpenRecentButton,          form.Tuning->RegionField,
      form.Tuning->ClearRegionButton, form.Tuning->AreaCheck,
      form.Tuning->AreaMin,           form.Tuning->AspectMax,
      form.Tuning->DirectionTo,       form.Tuning->LengthMin,
      form.SaveSettingsButton,        form.OpenSettingsButton};
  for (QWidget* control : controls) {
    EXPECT_TRUE(reached.count(control)) << control->metaObject()->className();
    EXPECT_NE(control->focusPolicy() & Qt::TabFocus, 0) << control->metaObject()->className();
  }
}

}  // namespace
