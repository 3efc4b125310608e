// The cameras and the network stream on the real panel, headless: the cameras listed from a fake
// machine that answers as V4L2 does (testing/fake_v4l2_device.h), the streams from the tests'
// own servers on 127.0.0.1 (testing/loopback_server.h). Every wait is the server's own doing.
#include "app/source_controls.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <fstream>
#include <opencv2/imgcodecs.hpp>

#include "app/Unit1.h"
#include "app/fake_capture.h"
#include "app/gui_testing.h"
#include "app/process_frame.h"
#include "testing/avi_files.h"
#include "testing/fake_v4l2_device.h"
#include "testing/loopback_server.h"

namespace {

// The fake machine's cameras: a UVC webcam at 0 (and its metadata node at 1), a device of
// ranges at 2.
std::unique_ptr<CameraSystem> FakeMachine() {
  return std::make_unique<FakeCameraSystem>(
      std::map<int, FakeCamera>{{0, UvcWebcam()}, {1, UvcMetadataNode()}, {2, StepwiseCamera()}});
}

QStringList Items(const QComboBox& box) {
  QStringList items;
  for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
  return items;
}

std::vector<cv::Mat> Frames(int count) {
  std::vector<cv::Mat> frames;
  for (int i = 0; i < count; ++i) frames.push_back(SolidFrame({160, 120}, cv::Scalar::all(9 * i)));
  return frames;
}

// The panel on screen with fake image windows; what each opener was asked is kept.
class SourcePanel : public testing::Test {
 protected:
  void SetUp() override {
    form.show();
    form.Sources->UseCameras([this] {
      ++listings;
      return FakeMachine();
    });
    UseOpeners(open);
  }
  void UseOpeners(SourceOpeners openers) {
    openers.camera = [this] {
      ++any_camera_runs;
      return std::make_unique<FakeFrameSource>(Frames(3));
    };
    form.UseCaptureDevices(windows, openers);
  }

  TForm1 form;
  FakeImageWindows windows;
  SourceOpeners open;
  int listings = 0;
  int any_camera_runs = 0;
};

TEST_F(SourcePanel, ListsTheMachinesCamerasByNameAndTheirModesAsTheChooserServesThem) {
  EXPECT_EQ(Items(*form.Sources->CameraBox),
            QStringList({"cualquier cámara disponible", "HD Webcam (/dev/video0)",
                         "Stepwise Camera (/dev/video2)"}));
  EXPECT_EQ(form.Sources->CameraBox->currentIndex(), 0);
  EXPECT_EQ(Items(*form.Sources->CameraModeBox), QStringList({"modo propio de la cámara"}));
  EXPECT_FALSE(form.Sources->CameraModeBox->isEnabled()) << "no mode to choose for any camera";
  QTest::keyClick(form.Sources->CameraBox, Qt::Key_Down);
  EXPECT_EQ(Items(*form.Sources->CameraModeBox),
            QStringList({"modo propio de la cámara", "1920x1080@30 (MJPG)", "1280x720@30 (MJPG)",
                         "1280x720@10 (YUYV)", "640x480@30 (YUYV)", "640x480@15 (YUYV)"}));
  EXPECT_TRUE(form.Sources->CameraModeBox->isEnabled());
  // Listed again as the camera is picked, keeping the one chosen.
  const int before = listings;
  QTest::mouseClick(form.RadioButton2, Qt::LeftButton);
  QTest::mouseClick(form.RadioButton1, Qt::LeftButton);
  EXPECT_EQ(listings, before + 1);
  EXPECT_EQ(form.Sources->CameraBox->currentText(), "HD Webcam (/dev/video0)");
}

// The width the text of box's current item has.
int FieldWidth(QComboBox& box) {
  QStyleOptionComboBox option;
  option.initFrom(&box);
  option.frame = true;
  return box.style()
      ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box)
      .width();
}

TEST_F(SourcePanel, ShowsTheRowsTextsWholeWithNoControlOverAnother) {
  SourceControls& row = *form.Sources;
  QTest::keyClick(row.CameraBox, Qt::Key_Down);  // HD Webcam (/dev/video0), and its modes
  for (QComboBox* box : {row.CameraBox, row.CameraModeBox}) {
    for (int i = 0; i < box->count(); ++i) {
      EXPECT_LE(box->fontMetrics().horizontalAdvance(box->itemText(i)), FieldWidth(*box))
          << box->itemText(i).toStdString() << " is clipped";
    }
  }
  EXPECT_LE(row.CameraLabel->fontMetrics().horizontalAdvance(row.CameraLabel->text()),
            row.CameraLabel->width());
  EXPECT_LE(row.NetworkButton->sizeHint().width(), row.NetworkButton->width());
  EXPECT_LE(row.AddressField->fontMetrics().horizontalAdvance(row.AddressField->placeholderText()),
            row.AddressField->width() - 8);
  const QWidget* controls[] = {row.CameraLabel, row.CameraBox, row.CameraModeBox, row.NetworkButton,
                               row.AddressField};
  for (const QWidget* a : controls) {
    EXPECT_TRUE(form.rect().contains(a->geometry())) << a->metaObject()->className();
    for (QWidget* other : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (other != a && other->isVisible()) {
        EXPECT_FALSE(a->geometry().intersects(other->geometry()))
            << a->metaObject()->className() << " over " << other->metaObject()->className();
      }
    }
  }
}

TEST_F(SourcePanel, OpensTheCameraAndModeChosenOnTheFakeMachineAndSaysWhyItCannot) {
  std::vector<CameraRequest> asked;
  open.requested_camera = [&asked](const CameraRequest& request) {
    asked.push_back(request);
    const std::unique_ptr<CameraSystem> machine = FakeMachine();
    return OpenRequestedCamera(request, *machine);
  };
  UseOpeners(open);
  QTest::keyClick(form.Sources->CameraBox, Qt::Key_Down);  // HD Webcam (/dev/video0)
  form.Sources->CameraModeBox->setCurrentIndex(2);         // 1280x720@30 (MJPG)
  std::vector<std::string> texts;
  {
    ModalAnswers modals({PressOk(texts)});
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_EQ(modals.Unexpected(), 0);
  }
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].device, 0);
  ASSERT_TRUE(asked[0].mode);
  EXPECT_EQ(asked[0].mode->width, 1280u);
  EXPECT_EQ(asked[0].mode->height, 720u);
  EXPECT_EQ(asked[0].mode->fps, 30);
  // The fake device's node opens nothing for the capture library.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "No se puede abrir la cámara «/dev/video0» en 1280x720@30 (MJPG).");
  EXPECT_TRUE(windows.shown.empty());
  EXPECT_EQ(any_camera_runs, 0);
  // The panel goes on: any available camera, as before.
  form.Sources->CameraBox->setCurrentIndex(0);
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(any_camera_runs, 1);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(windows.In(kInputWindow).size(), 3u);
}

TEST_F(SourcePanel, TellsTheModeTheDriverSetInsteadThenPlaysTheCamera) {
  open.requested_camera = [](const CameraRequest&) {
    OpenedCamera opened;
    opened.source = std::make_unique<FakeFrameSource>(Frames(2));
    opened.path = "/dev/video0";
    opened.chosen = ChosenMode{Fourcc('M', 'J', 'P', 'G'), 1280, 720, 30.0};
    opened.set = ChosenMode{Fourcc('Y', 'U', 'Y', 'V'), 640, 480, 30.0};
    return opened;
  };
  UseOpeners(open);
  QTest::keyClick(form.Sources->CameraBox, Qt::Key_Down);
  form.Sources->CameraModeBox->setCurrentIndex(2);
  std::vector<std::string> texts;
  ModalAnswers modals({PressOk(texts)});
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(texts, std::vector<std::string>{"La cámara «/dev/video0» se ha abierto en "
                                            "640x480@30 (YUYV), no en 1280x720@30 (MJPG)."});
  EXPECT_EQ(windows.In(kInputWindow).size(), 2u);
}

// Answers the file dialog with its button for a folder of images, on folder.
ModalAnswers::Answer ChooseImageFolder(const std::string& folder) {
  return [folder](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) {
      ADD_FAILURE() << "expected a file dialog, got " << modal->metaObject()->className();
      modal->close();
      return;
    }
    dialog->setDirectory(QString::fromStdString(folder));
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      if (button->text() == "Abrir &carpeta de imágenes") return button->click();
    }
    ADD_FAILURE() << "no button for a folder";
    dialog->reject();
  };
}

TEST_F(SourcePanel, PlaysAFoldersImagesInNameOrderOrThoseChosenInTheirOrderNamingEach) {
  TemporaryDirectory dir;
  const cv::Mat a = SolidFrame({160, 120}, cv::Scalar(200, 0, 0));
  const cv::Mat b = SolidFrame({120, 90}, cv::Scalar(0, 200, 0));
  const cv::Mat c = SolidFrame({80, 60}, cv::Scalar(0, 0, 200));
  ASSERT_TRUE(cv::imwrite(dir / "b.png", b) && cv::imwrite(dir / "c.bmp", c) &&
              cv::imwrite(dir / "a.jpg", a));
  std::ofstream(dir / "notas.txt") << "no es una imagen";
  const struct Case {
    const char* name;
    ModalAnswers::Answer answer;
    std::vector<cv::Size> sizes;
    std::vector<std::string> names;
  } cases[] = {
      {"the folder",
       ChooseImageFolder(dir.path()),
       {a.size(), b.size(), c.size()},
       {"a.jpg", "b.png", "c.bmp"}},
      {"two of them, in the order chosen",
       ChooseFileNamed("\"" + (dir / "c.bmp") + "\" \"" + (dir / "b.png") + "\""),
       {c.size(), b.size()},
       {"c.bmp", "b.png"}},
  };
  QTest::mouseClick(form.RadioButton2, Qt::LeftButton);
  for (const Case& c : cases) {
    windows.shown.clear();
    windows.statuses.clear();
    ModalAnswers modals({c.answer});
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_EQ(modals.Given(), 1u) << c.name;
    EXPECT_EQ(modals.Unexpected(), 0) << c.name << ": no message";
    std::vector<cv::Size> sizes;
    for (const cv::Mat& image : windows.In(kInputWindow)) sizes.push_back(image.size());
    EXPECT_EQ(sizes, c.sizes) << c.name;
    std::vector<std::string> named;
    for (const auto& [window, text] : windows.statuses) {
      for (const std::string& name : c.names) {
        if (window == kQuadsWindow && text.find(" · " + name) != std::string::npos &&
            (named.empty() || named.back() != name)) {
          named.push_back(name);
        }
      }
    }
    EXPECT_EQ(named, c.names) << c.name;
  }
}

TEST_F(SourcePanel, SaysWhenAFolderChosenHasNoImageThatCanBeRead) {
  TemporaryDirectory dir;
  std::ofstream(dir / "notas.txt") << "no es una imagen";
  std::ofstream(dir / "rota.png") << "no es un PNG";
  QTest::mouseClick(form.RadioButton2, Qt::LeftButton);
  std::vector<std::string> texts;
  ModalAnswers modals({ChooseImageFolder(dir.path()), PressOk(texts)});
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(texts, std::vector<std::string>{"La carpeta «" + dir.path() +
                                            "» no tiene ninguna imagen que se pueda leer: 2 "
                                            "archivos que no son imágenes."});
  EXPECT_TRUE(windows.shown.empty());
  EXPECT_TRUE(form.Button1->isEnabled());
}

class StreamPanel : public SourcePanel {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TemporaryDirectory;
    for (int i = 0; i < kSent; ++i) {
      std::ofstream(Jpeg(i), std::ios::binary) << JpegBytes(Frames(kSent)[i]);
    }
  }
  static void TearDownTestSuite() { delete dir_; }
  static std::string Jpeg(int i) { return *dir_ / ("marco" + std::to_string(i) + ".jpg"); }
  // The web server sending kSent MJPEG frames, then ending so ("close" or "stall").
  static std::vector<std::string> Mjpeg(const char* end) {
    std::vector<std::string> args = {"mjpeg", std::to_string(kSent), end};
    for (int i = 0; i < kSent; ++i) args.push_back(Jpeg(i));
    return args;
  }
  // Types address into the field, as a user does.
  void Type(const std::string& address) {
    form.Sources->AddressField->clear();
    QTest::keyClicks(form.Sources->AddressField, QString::fromStdString(address));
  }

  static constexpr int kSent = 12;
  static TemporaryDirectory* dir_;
};

TemporaryDirectory* StreamPanel::dir_ = nullptr;

TEST_F(StreamPanel, PlaysAStreamWhoseServerStopsMidwayThenSaysWhyAndThePanelGoesOn) {
  LoopbackServer server("http_test_server.py", Mjpeg("close"));
  const std::string address = server.Address("http", "/video.mjpg");
  Type(address);
  EXPECT_TRUE(form.Sources->NetworkButton->isChecked()) << "typing picks it";
  EXPECT_FALSE(form.RadioButton1->isChecked());
  std::vector<std::string> texts;
  {
    ModalAnswers modals({PressOk(texts)});
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_EQ(modals.Unexpected(), 0);
  }
  EXPECT_EQ(texts,
            std::vector<std::string>{"La transmisión «" + address +
                                     "» se ha cortado: el servidor ha cerrado la conexión."});
  const size_t shown = windows.In(kInputWindow).size();
  EXPECT_GT(shown, 0u);
  EXPECT_LE(shown, static_cast<size_t>(kSent));
  EXPECT_TRUE(form.Button1->isEnabled());
  // The panel goes on: the camera plays.
  QTest::mouseClick(form.RadioButton1, Qt::LeftButton);
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(any_camera_runs, 1);
  EXPECT_EQ(windows.In(kInputWindow).size(), shown + 3);
}

TEST_F(StreamPanel, AnswersWhileAServerThatNeverAnswersIsWaitedForThenSaysSo) {
  LoopbackServer server("http_test_server.py", {"silent"});
  std::atomic<bool> connecting = false;
  open.stream = [&connecting](const std::string& url) {
    connecting = true;
    OpenedStream opened = OpenStream(url, {1, 1});
    connecting = false;
    return opened;
  };
  UseOpeners(open);
  const std::string address = server.Address("http", "/video.mjpg");
  Type(address);
  // Events delivered while the connection is waited for (a second, the server's silence), and
  // whether the start button was off then.
  std::vector<bool> start_enabled;
  QTimer during;
  QObject::connect(&during, &QTimer::timeout, [&] {
    if (connecting) start_enabled.push_back(form.Button1->isEnabled());
  });
  during.start(0);
  std::vector<std::string> texts;
  ModalAnswers modals({PressOk(texts)});
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  during.stop();
  EXPECT_EQ(texts, std::vector<std::string>{"No se puede conectar con «" + address +
                                            "»: no responde (se esperó 1 s)."});
  ASSERT_FALSE(start_enabled.empty()) << "no event delivered while it waited";
  EXPECT_EQ(std::count(start_enabled.begin(), start_enabled.end(), true), 0);
  EXPECT_TRUE(windows.shown.empty());
  EXPECT_TRUE(form.Button1->isEnabled());
}

TEST_F(StreamPanel, RefusesAnAddressOfAnyOtherKindWithoutOpeningAnything) {
  int streams = 0;
  open.stream = [&streams](const std::string& url) {
    ++streams;
    return OpenStream(url);
  };
  open.file = [](const std::string&) -> OpenedVideo {
    ADD_FAILURE() << "a file opened";
    return {};
  };
  UseOpeners(open);
  const struct Case {
    std::string address;
    std::string message;
  } cases[] = {
      {"",
       "No se ha escrito ninguna dirección de red: escriba una que empiece por rtsp://, "
       "http:// o https://."},
      {"file:///etc/passwd",
       "«file:///etc/passwd» no es una dirección que se pueda leer: solo se aceptan rtsp://, "
       "http:// y https://, con el nombre del servidor."},
      {"/tmp/clip.avi",
       "«/tmp/clip.avi» no es una dirección que se pueda leer: solo se aceptan rtsp://, "
       "http:// y https://, con el nombre del servidor."},
      {"ftp://127.0.0.1/clip.avi",
       "«ftp://127.0.0.1/clip.avi» no es una dirección que se pueda leer: solo se aceptan rtsp://, "
       "http:// y https://, con el nombre del servidor."},
  };
  for (const Case& c : cases) {
    Type(c.address);
    form.Sources->NetworkButton->setChecked(true);
    std::vector<std::string> texts;
    ModalAnswers modals({PressOk(texts)});
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_EQ(texts, std::vector<std::string>{c.message}) << c.address;
  }
  EXPECT_EQ(streams, 0);
  EXPECT_TRUE(windows.shown.empty());
}

}  // namespace
