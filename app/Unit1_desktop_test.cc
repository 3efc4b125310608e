// The panel as a program of the desktop: the threshold's value shown, messages over the panel,
// a video file named on the command line or dropped on the panel played at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <filesystem>

#include "app/Unit1.h"
#include "app/fake_capture.h"
#include "app/gui_testing.h"
#include "testing/avi_files.h"

namespace {

cv::Mat Frame(int n) { return SolidFrame(cv::Size(160, 120), cv::Scalar::all(40 * n)); }

// Runs action among the events the next ProcessPendingMessages of a capture run delivers.
void DuringTheRun(QObject* context, std::function<void()> action) {
  QMetaObject::invokeMethod(context, std::move(action), Qt::QueuedConnection);
}

// The panel on screen, with fake image windows and a camera of two frames; files are opened for
// real.
class DesktopPanel : public testing::Test {
 protected:
  void SetUp() override {
    form.show();
    SourceOpeners open;
    open.camera = [] { return std::make_unique<FakeFrameSource>(std::vector{Frame(1), Frame(2)}); };
    form.UseCaptureDevices(windows, open);
  }

  TForm1 form;
  FakeImageWindows windows;
};

// Lets the message loop deliver what is pending, and what that posts, up to a hundred rounds,
// until done says so.
void DeliverEventsUntil(const std::function<bool()>& done) {
  for (int round = 0; round < 100 && !done(); ++round) QCoreApplication::processEvents();
}

// Writes a video of two frames as name in dir; its path.
std::string TwoFrameVideo(const TemporaryDirectory& dir, const std::string& name) {
  WriteUncompressedAvi(dir / name, {Frame(1), Frame(2)}, true);
  return dir / name;
}

TEST_F(DesktopPanel, ShowsTheThresholdOnHoveringAndWhileDraggingWithoutMovingTheSlider) {
  QSlider* bar = form.TrackBar1;
  EXPECT_EQ(bar->toolTip(), "Umbral: 40");
  QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), bar->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(bar, &hover);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), "Umbral: 40");
  QToolTip::hideText();

  QStyleOptionSlider option;
  option.initFrom(bar);
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->value();
  const QPoint handle =
      bar->style()
          ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar)
          .center();
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, handle);
  EXPECT_EQ(QToolTip::text(), "Umbral: 40") << "from the moment the handle is taken";
  QMouseEvent drag(QEvent::MouseMove, handle + QPoint(60, 0), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(bar, &drag);
  ASSERT_GT(form.TrackBar1->value(), 40);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), QString("Umbral: %1").arg(form.TrackBar1->value()));
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, handle + QPoint(60, 0));
  QToolTip::hideText();

  QTest::keyClick(bar, Qt::Key_End);
  EXPECT_EQ(bar->toolTip(), "Umbral: 100");
  EXPECT_EQ(bar->geometry(), QRect(96, 104, 209, 33));
}

TEST_F(DesktopPanel, MessagesAreTitledWithThePanelsCaptionAndShownOverIt) {
  SourceOpeners open;
  open.camera = [] { return nullptr; };
  form.UseCaptureDevices(windows, open);
  QString title;
  QWidget* owner = nullptr;
  ModalAnswers modals({[&](QWidget* modal) {
    title = modal->windowTitle();
    owner = modal->parentWidget();
    modal->close();
  }});
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(modals.Given(), 1u);
  EXPECT_EQ(title, "Detección de rectángulos");
  EXPECT_EQ(owner, &form);
}

TEST_F(DesktopPanel, PlaysAFileNamedOnTheCommandLineAtOnceThenGoesOnAsAfterAnyRun) {
  TemporaryDirectory dir;
  {
    ModalAnswers none({});
    form.OpenVideo(QString::fromStdString(TwoFrameVideo(dir, "de la línea de órdenes.avi")));
    EXPECT_TRUE(windows.shown.empty()) << "not before the message loop runs";
    DeliverEventsUntil([this] { return !windows.shown.empty(); });
    EXPECT_EQ(windows.In(kInputWindow).size(), 2u);
    EXPECT_EQ(none.Unexpected(), 0) << "no file dialog";
  }
  EXPECT_TRUE(form.RadioButton2->isChecked());
  EXPECT_TRUE(form.Button1->isEnabled());

  std::vector<std::string> texts;
  ModalAnswers next({CancelFileDialog(), PressOk(texts)});
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(next.Given(), 2u) << "the next run asks for a file";
}

TEST_F(DesktopPanel, PlaysTheFirstOfTwoFilesNamedOnTheCommandLineAndSaysTheOtherIsNotOpened) {
  TemporaryDirectory dir;
  std::vector<std::string> texts;
  ModalAnswers modals({PressOk(texts)});
  form.OpenVideos({QString::fromStdString(TwoFrameVideo(dir, "a.avi")),
                   QString::fromStdString(TwoFrameVideo(dir, "b.avi"))});
  DeliverEventsUntil([this] { return !windows.shown.empty(); });
  EXPECT_EQ(windows.In(kInputWindow).size(), 2u);
  EXPECT_EQ(texts,
            std::vector<std::string>{
                "Se abre un solo vídeo cada vez: se reproduce «a.avi»; no se abre «b.avi»."});
}

TEST_F(DesktopPanel, ShowsTheNamesOfFilesItDoesNotOpenMasked) {
  TemporaryDirectory dir;
  std::vector<std::string> texts;
  ModalAnswers modals({PressOk(texts)});
  form.OpenVideos({QString::fromStdString(TwoFrameVideo(dir, "a.avi")),
                   QString::fromUtf8("/v/\u202Eiva.exe\n"), QString::fromUtf8("<i>c.avi")});
  DeliverEventsUntil([this] { return !windows.shown.empty(); });
  EXPECT_EQ(texts, std::vector<std::string>{"Se abre un solo vídeo cada vez: se reproduce «a.avi»; "
                                            "no se abre «?iva.exe?», «<i>c.avi»."});
}

TEST_F(DesktopPanel, TellsWhyAFileNamedOnTheCommandLineCannotBeOpenedAndNamesIt) {
  TemporaryDirectory dir;
  const std::string folder = dir / "carpeta\u202E\nx.avi";
  std::filesystem::create_directory(folder);
  std::vector<std::string> texts;
  ModalAnswers modals({PressOk(texts)});
  form.OpenVideo(QString::fromStdString(folder));
  DeliverEventsUntil([&texts] { return !texts.empty(); });
  EXPECT_EQ(texts, std::vector<std::string>{"El archivo no se encuentra o no es un AVI válido.\n«" +
                                            dir.path() + "/carpeta??x.avi»: es una carpeta."});
  EXPECT_TRUE(windows.shown.empty());
  EXPECT_TRUE(form.Button1->isEnabled());
}

TEST_F(DesktopPanel, TheThresholdsTipSaysWhenTheModeCanFindNoLineThere) {
  const int multiscale = 3;  // the list's item for the multi-scale mode
  const struct Case {
    int mode;
    int value;
    const char* tip;
  } cases[] = {
      {multiscale, 42, "Umbral: 42"},
      {multiscale, 43, "Umbral: 43 (por encima de 42: este modo no puede hallar ninguna línea)"},
      {0, 43, "Umbral: 43"},
      {2, 100, "Umbral: 100"},
      {multiscale, 100, "Umbral: 100 (por encima de 42: este modo no puede hallar ninguna línea)"},
  };
  for (const Case& c : cases) {
    form.ComboBox1->setCurrentIndex(c.mode);
    form.TrackBar1->setValue(c.value);
    EXPECT_EQ(form.TrackBar1->toolTip(), c.tip) << c.mode << " " << c.value;
  }
  form.TrackBar1->setValue(60);
  form.ComboBox1->setCurrentIndex(multiscale);
  EXPECT_EQ(form.TrackBar1->toolTip(),
            "Umbral: 60 (por encima de 42: este modo no puede hallar ninguna línea)")
      << "told again when the mode changes";
}

TEST_F(DesktopPanel, PlaysTheOneLocalFileDroppedOnItWhenNoRunIsInProgress) {
  TemporaryDirectory dir;
  const QUrl video = QUrl::fromLocalFile(QString::fromStdString(TwoFrameVideo(dir, "soltado.avi")));
  const struct Case {
    const char* name;
    QList<QUrl> urls;
    bool taken;
  } cases[] = {
      {"one local file", {video}, true},
      {"two files", {video, video}, false},
      {"a web address", {QUrl("https://example.org/video.avi")}, false},
      {"no file", {}, false},
  };
  {
    ModalAnswers none({});
    for (const Case& c : cases) {
      windows.shown.clear();
      QTest::mouseClick(form.RadioButton1, Qt::LeftButton);
      QMimeData data;
      data.setUrls(c.urls);
      QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&form, &enter);
      EXPECT_EQ(enter.isAccepted(), c.taken) << c.name;
      QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&form, &drop);
      EXPECT_TRUE(windows.shown.empty()) << c.name << ": not before the drop is done";
      DeliverEventsUntil([this] { return !windows.shown.empty(); });
      EXPECT_EQ(windows.In(kInputWindow).size(), c.taken ? 2u : 0u) << c.name;
      EXPECT_EQ(form.RadioButton2->isChecked(), c.taken) << c.name;
    }
    EXPECT_EQ(none.Unexpected(), 0) << "no file dialog";
  }

  // During a run the panel takes no drop.
  QMimeData data;
  data.setUrls({video});
  bool taken_during_run = true;
  DuringTheRun(&form, [&] {
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    taken_during_run = enter.isAccepted();
  });
  QTest::mouseClick(form.RadioButton1, Qt::LeftButton);
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(windows.In(kInputWindow).size(), 2u) << "the camera's run";
  EXPECT_FALSE(taken_during_run);
}

}  // namespace
