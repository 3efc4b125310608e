#include "app/Unit1.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <fstream>
#include <map>
#include <opencv2/imgproc.hpp>

#include "analysis/modes.h"
#include "app/fake_capture.h"
#include "app/gui_testing.h"
#include "app/process_frame.h"
#include "testing/avi_files.h"
#include "testing/same_image.h"
#include "text/video_messages.h"

using analysis::kModes;
using analysis::ModeRecord;
using rectangulos::Analyse;
using rectangulos::AnalysisMode;

namespace {

// Frame n (from 1) is a grey of its own with a white square, so frames tell apart and show lines.
cv::Mat NumberedFrame(int n) {
  cv::Mat frame = SolidFrame(cv::Size(160, 120), cv::Scalar::all(20 + 10 * n));
  cv::rectangle(frame, cv::Rect(40, 30, 60, 50), cv::Scalar::all(250), cv::FILLED);
  return frame;
}

// A camera delivering numbered frames; before_frame(n) runs as it delivers frame n.
class ScriptedCamera : public FrameSource {
 public:
  ScriptedCamera(int frame_count, std::function<void(int)> before_frame)
      : frame_count_(frame_count), before_frame_(std::move(before_frame)) {}
  FrameRead NextFrame(cv::Mat& frame) override {
    if (delivered_ == frame_count_) return FrameRead::kEnd;
    ++delivered_;
    if (before_frame_) before_frame_(delivered_);
    frame = NumberedFrame(delivered_);
    return FrameRead::kFrame;
  }
  double FramesPerSecond() const override { return 0; }
  int FrameCount() const override { return 0; }

 private:
  int frame_count_;
  int delivered_ = 0;
  std::function<void(int)> before_frame_;
};

// Runs action among the events the next ProcessPendingMessages of a capture run delivers, as if
// the user had done it while the frame in progress was shown.
void DuringTheRun(QObject* context, std::function<void()> action) {
  QMetaObject::invokeMethod(context, std::move(action), Qt::QueuedConnection);
}

// The panel on screen, with fake image windows and a camera of three scripted frames; files are
// opened for real.
class PanelTest : public testing::Test {
 protected:
  void SetUp() override {
    form.show();
    UseCamera([] { return std::make_unique<ScriptedCamera>(3, nullptr); });
  }
  void UseCamera(std::function<std::unique_ptr<FrameSource>()> camera) {
    SourceOpeners open;
    open.camera = [this, camera] {
      ++camera_runs;
      return camera();
    };
    form.UseCaptureDevices(windows, open);
  }
  // Runs before_frame(n) as the camera delivers frame n of frame_count; the run reads frame n
  // while it shows frame n - 1.
  void ScriptCamera(int frame_count, std::function<void(int)> before_frame) {
    UseCamera([=] { return std::make_unique<ScriptedCamera>(frame_count, before_frame); });
  }

  TForm1 form;
  FakeImageWindows windows;
  int camera_runs = 0;
};

TEST_F(PanelTest, StartsWithTheCameraContoursAndThreshold40) {
  EXPECT_TRUE(form.RadioButton1->isChecked());
  EXPECT_FALSE(form.RadioButton2->isChecked());
  EXPECT_TRUE(form.CameraSelected());
  EXPECT_EQ(form.ComboBox1->currentText(), "Contornos");
  EXPECT_EQ(form.CurrentSettings().mode, AnalysisMode::kContours);
  EXPECT_EQ(form.CurrentSettings().threshold, 40);
  EXPECT_EQ(form.focusWidget(), form.Button1);
  EXPECT_TRUE(form.Button1->isDefault());
  EXPECT_FALSE(form.Button2->isDefault());
}

TEST_F(PanelTest, ListsEveryModeInOrder) {
  QStringList items, modes;
  for (int i = 0; i < form.ComboBox1->count(); ++i) items << form.ComboBox1->itemText(i);
  for (const ModeRecord& record : kModes) modes << QString::fromUtf8(record.panel_item);
  EXPECT_EQ(items, modes);
  EXPECT_EQ(items.mid(0, 4), QStringList({"Contornos", "Transf. Hough", "Transf. Hough Prob.",
                                          "Tr.. Hough multiescala"}));
  EXPECT_FALSE(form.ComboBox1->isEditable());
  EXPECT_EQ(form.ComboBox1->view()->sizeHintForRow(0), 16);
}

TEST_F(PanelTest, OffersAThresholdFrom1To100WithATickForEveryValueBelow) {
  EXPECT_EQ(form.TrackBar1->orientation(), Qt::Horizontal);
  EXPECT_EQ(form.TrackBar1->minimum(), 1);
  EXPECT_EQ(form.TrackBar1->maximum(), 100);
  EXPECT_EQ(form.TrackBar1->tickInterval(), 1);
  EXPECT_EQ(form.TrackBar1->tickPosition(), QSlider::TicksBelow);
}

TEST_F(PanelTest, IsAFixedDialogAtTheTopCentreOfTheScreen) {
  EXPECT_EQ(form.windowTitle(), "Detección de rectángulos");
  // The panel's own controls at the left, as they always were, the player's and the tuning
  // ones in two columns beside them, the cameras and the network stream in a row under them.
  EXPECT_EQ(form.size(), QSize(960, 326));
  EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "not resizable";
  const Qt::WindowFlags flags = form.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(form.palette().color(QPalette::Window), form.palette().color(QPalette::Button));
  EXPECT_EQ(form.font().family(), "MS Sans Serif");
  EXPECT_EQ(form.font().pixelSize(), 11);
  EXPECT_EQ(form.frameGeometry().top(), 0);
  // Placed at creation, before the window system has framed it: the outer width was 960 then.
  EXPECT_EQ(form.frameGeometry().left(), ScreenWidth() / 2 - 960 / 2);
}

TEST_F(PanelTest, PlacesEveryControlAsDesigned) {
  struct Placement {
    const char* name;
    QWidget* control;
    QRect geometry;
    QString text;
    int font_px;
    bool bold;
    int tab_order;  // -1: takes no focus
  } table[] = {
      {"Button1", form.Button1, {104, 144, 129, 33}, "Abrir vídeo", 11, false, 0},
      {"RadioButton1", form.RadioButton1, {64, 8, 161, 25}, "Entrada de cámara", 11, false, 1},
      {"RadioButton2", form.RadioButton2, {72, 40, 161, 17}, "Entrada de AVI", 11, false, 2},
      {"Button2", form.Button2, {104, 184, 129, 33}, "Parar vídeo", 11, false, 3},
      {"ComboBox1", form.ComboBox1, {104, 72, 201, 24}, "", 11, false, 4},
      {"TrackBar1", form.TrackBar1, {96, 104, 209, 33}, "", 11, false, 5},
      {"Label4", form.Label4, {56, 74, 38, 16}, "Modo:", 11, false, -1},
      {"Label5", form.Label5, {48, 110, 47, 16}, "Umbral:", 11, false, -1},
      {"Label1", form.Label1, {8, 232, 281, 16}, form.Label1->text(), 13, true, -1},
      {"Label2", form.Label2, {8, 248, 160, 16}, form.Label2->text(), 13, false, -1},
      {"Label3", form.Label3, {8, 264, 172, 16}, form.Label3->text(), 12, false, -1},
  };
  std::vector<QWidget*> tab_chain(6);
  for (const Placement& p : table) {
    EXPECT_EQ(p.control->geometry(), p.geometry) << p.name;
    EXPECT_EQ(p.control->font().pixelSize(), p.font_px) << p.name;
    EXPECT_EQ(p.control->font().bold(), p.bold) << p.name;
    if (auto* button = qobject_cast<QAbstractButton*>(p.control)) {
      EXPECT_EQ(button->text(), p.text) << p.name;
    }
    if (auto* label = qobject_cast<QLabel*>(p.control)) {
      EXPECT_EQ(label->text(), p.text) << p.name;
      EXPECT_FALSE(p.text.isEmpty()) << p.name;
      EXPECT_LE(label->fontMetrics().horizontalAdvance(p.text), p.geometry.width())
          << p.name << " is clipped";
    }
    if (p.tab_order >= 0) tab_chain[p.tab_order] = p.control;
    EXPECT_EQ(p.control->focusPolicy() == Qt::NoFocus, p.tab_order < 0) << p.name;
  }
  // The focus chain passes the controls in tab order, whatever lies between them.
  std::vector<QWidget*> chain;
  for (QWidget* w = form.Button1; chain.size() < tab_chain.size(); w = w->nextInFocusChain()) {
    if (std::find(tab_chain.begin(), tab_chain.end(), w) != tab_chain.end()) chain.push_back(w);
  }
  EXPECT_EQ(chain, tab_chain);
}

TEST_F(PanelTest, TheRadioButtonsAreOneGroup) {
  QTest::mouseClick(form.RadioButton2, Qt::LeftButton);
  EXPECT_TRUE(form.RadioButton2->isChecked());
  EXPECT_FALSE(form.RadioButton1->isChecked());
  EXPECT_FALSE(form.CameraSelected());
  QTest::mouseClick(form.RadioButton1, Qt::LeftButton);
  EXPECT_TRUE(form.RadioButton1->isChecked());
  EXPECT_FALSE(form.RadioButton2->isChecked());
}

TEST_F(PanelTest, EnterStartsARunFromAnyControl) {
  QWidget* controls[] = {form.Button1, form.RadioButton1, form.RadioButton2, form.ComboBox1,
                         form.TrackBar1};
  int expected_runs = 0;
  for (QWidget* control : controls) {
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Return);
    EXPECT_EQ(camera_runs, ++expected_runs) << control->metaObject()->className();
  }
  EXPECT_EQ(windows.In(kInputWindow).size(), 3u * expected_runs);
  EXPECT_TRUE(form.Button1->isEnabled());
}

TEST_F(PanelTest, EnterDuringARunStartsNoOtherRun) {
  bool start_enabled_during_run = true;
  ScriptCamera(3, [this, &start_enabled_during_run](int n) {
    if (n != 2) return;
    start_enabled_during_run = form.Button1->isEnabled();
    DuringTheRun(&form, [this] { QTest::keyClick(form.ComboBox1, Qt::Key_Return); });
  });
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(camera_runs, 1);
  EXPECT_FALSE(start_enabled_during_run);
  EXPECT_EQ(windows.In(kInputWindow).size(), 3u) << "the run itself went on";
  EXPECT_TRUE(form.Button1->isEnabled());
}

TEST_F(PanelTest, StopOutsideARunHasNoLastingEffect) {
  QTest::mouseClick(form.Button2, Qt::LeftButton);
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(windows.In(kInputWindow).size(), 3u);
  EXPECT_EQ(windows.In(kQuadsWindow).size(), 3u);
}

TEST_F(PanelTest, StopDuringARunEndsItAfterTheFrameInProgress) {
  ScriptCamera(5, [this](int n) {
    if (n == 3) DuringTheRun(&form, [this] { QTest::mouseClick(form.Button2, Qt::LeftButton); });
  });
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(windows.In(kInputWindow).size(), 2u);
  EXPECT_EQ(windows.In(kQuadsWindow).size(), 2u) << "the frame in progress is still analysed";
  EXPECT_TRUE(form.isVisible());
}

TEST_F(PanelTest, ClosingDuringARunEndsTheRunAfterTheFrameInProgressThenTheProgram) {
  ScriptCamera(5, [this](int n) {
    if (n == 3) DuringTheRun(&form, [this] { form.close(); });
  });
  QTimer::singleShot(0, &form, [this] {
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    // Reached only when the program did not end with the run.
    QTimer::singleShot(0, &form, [] { QCoreApplication::exit(1); });
  });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_EQ(windows.In(kInputWindow).size(), 2u);
  EXPECT_EQ(windows.In(kQuadsWindow).size(), 2u) << "the frame in progress is still analysed";
  EXPECT_FALSE(form.isVisible());
}

TEST_F(PanelTest, ClosingWhenIdleEndsTheProgramAtOnce) {
  QTimer::singleShot(0, &form, [this] {
    form.close();
    QTimer::singleShot(0, &form, [] { QCoreApplication::exit(1); });
  });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_EQ(camera_runs, 0);
}

TEST_F(PanelTest, ReportsASourceItCannotOpenWithTheFilesNameAndWhy) {
  TemporaryDirectory dir;
  std::ofstream(dir / "no es vídeo.avi") << "texto";
  const std::string bad_file = std::string(kBadFileMessage) + "\n«" + dir.path() + "/";
  struct Case {
    const char* name;
    QRadioButton* source;
    std::vector<ModalAnswers::Answer> dialog;
    std::string message;
  } cases[] = {
      {"no camera", form.RadioButton1, {}, "No se puede encontrar ninguna cámara."},
      {"dialog cancelled",
       form.RadioButton2,
       {CancelFileDialog()},
       "El archivo no se encuentra o no es un AVI válido."},
      {"missing file",
       form.RadioButton2,
       {ChooseFileNamed(dir / "no está.avi")},
       bad_file + "no está.avi»: no existe."},
      {"not a video",
       form.RadioButton2,
       {ChooseFileNamed(dir / "no es vídeo.avi")},
       bad_file + "no es vídeo.avi»: no es un vídeo que se pueda leer."},
      // A right-to-left override would show the name as "«…/exe.avi»".
      {"a name that turns the text around",
       form.RadioButton2,
       {ChooseFileNamed(dir / "\u202Eiva.exe")},
       bad_file + "?iva.exe»: no existe."},
  };
  UseCamera([] { return nullptr; });
  for (Case& c : cases) {
    std::vector<std::string> texts;
    std::vector<ModalAnswers::Answer> answers = c.dialog;
    answers.push_back(PressOk(texts));
    ModalAnswers modals(answers);
    QTest::mouseClick(c.source, Qt::LeftButton);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_EQ(texts, std::vector<std::string>{c.message}) << c.name;
    EXPECT_EQ(modals.Given(), answers.size()) << c.name;
    EXPECT_EQ(modals.Unexpected(), 0) << c.name;
    EXPECT_TRUE(windows.shown.empty()) << c.name;
    EXPECT_TRUE(form.Button1->isEnabled()) << c.name;
  }
}

TEST_F(PanelTest, ModeAndThresholdChangesTakeEffectFromTheNextFrameStarted) {
  ScriptCamera(3, [this](int n) {
    if (n != 2) return;
    DuringTheRun(&form, [this] {
      QTest::keyClick(form.ComboBox1, Qt::Key_Down);  // "Transf. Hough"
      QTest::keyClick(form.TrackBar1, Qt::Key_Home);  // threshold 1
    });
  });
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(form.CurrentSettings().mode, AnalysisMode::kStandardHough);
  EXPECT_EQ(form.CurrentSettings().threshold, 1);

  const std::vector<cv::Mat> results = windows.In(kQuadsWindow);
  ASSERT_EQ(results.size(), 3u);
  for (int n = 1; n <= 3; ++n) {
    FakePanel in_force;
    // Changed while frame 1 was shown, and frame 2 already in analysis with what it started with.
    in_force.mode = n <= 2 ? AnalysisMode::kContours : AnalysisMode::kStandardHough;
    in_force.slider = n <= 2 ? 40 : 1;
    const cv::Mat expected = Analyse(NumberedFrame(n), in_force.CurrentSettings()).annotated;
    EXPECT_TRUE(SameImage(results[n - 1], expected)) << "frame " << n;
  }
  // Only a threshold of 1 finds lines in these frames, so the results above show it was used.
  const cv::Mat at_40 = Analyse(NumberedFrame(3), {AnalysisMode::kStandardHough, 40}).annotated;
  EXPECT_FALSE(SameImage(results[2], at_40));
}

TEST_F(PanelTest, ChoosingTheOtherSourceDuringARunWaitsForTheNextRun) {
  ScriptCamera(3, [this](int n) {
    if (n == 2)
      DuringTheRun(&form, [this] { QTest::mouseClick(form.RadioButton2, Qt::LeftButton); });
  });
  ModalAnswers modals({});
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(windows.In(kInputWindow).size(), 3u);
  EXPECT_EQ(modals.Unexpected(), 0) << "no file dialog";
  EXPECT_TRUE(form.RadioButton2->isChecked());
}

TEST_F(PanelTest, AnExceptionInARunIsShownAndThePanelGoesOn) {
  const cv::Exception error(cv::Error::StsError, "la cámara falló", "NextFrame", "camara.cc", 1);
  UseCamera([error]() -> std::unique_ptr<FrameSource> { throw error; });
  std::vector<std::string> texts;
  {
    ModalAnswers modals({PressOk(texts)});
    QTest::mouseClick(form.Button1, Qt::LeftButton);
  }
  EXPECT_EQ(texts, std::vector<std::string>{kUnexpectedErrorMessage});
  UseCamera([] { return std::make_unique<ScriptedCamera>(3, nullptr); });
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(windows.In(kInputWindow).size(), 3u);
}

TEST(PanelWithImageWindows, PlaysAChosenFileInTheThreeWindowsSideBySideUnderThePanel) {
  TemporaryDirectory dir;
  WriteUncompressedAvi(dir / "cuadro.avi", {NumberedFrame(1), NumberedFrame(2)}, true);
  TForm1 form;
  form.show();
  QTest::mouseClick(form.RadioButton2, Qt::LeftButton);
  form.ComboBox1->setCurrentIndex(2);
  ModalAnswers modals({ChooseFileNamed(dir / "cuadro.avi")});
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(modals.Given(), 1u);
  EXPECT_EQ(modals.Unexpected(), 0);
  std::map<QString, QRect> shown;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window != &form) shown[window->windowTitle()] = window->geometry();
  }
  ASSERT_EQ(shown.size(), 3u);
  const QRect row[] = {shown["Entrada"], shown["Cuadrados"], shown["Bordes de Canny"]};
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_EQ(row[slot].size(), QSize(160, 120 + 48)) << slot << ": the frame's size, and bars";
    EXPECT_GT(row[slot].top(), form.frameGeometry().bottom()) << slot;
    EXPECT_EQ(row[slot].top(), row[0].top()) << slot;
    if (slot > 0) {
      EXPECT_GT(row[slot].left(), row[slot - 1].right()) << slot;
    }
  }
}

}  // namespace
