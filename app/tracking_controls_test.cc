// "Seguimiento" and "Guardar recortes" on the real panel, headless, with a camera whose frames
// the test makes: a light sheet moving slowly across a dark frame, a 25th of a second apart.
#include "app/tracking_controls.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "app/Unit1.h"
#include "app/fake_capture.h"
#include "app/gui_testing.h"
#include "app/process_frame.h"
#include "app/status_text.h"
#include "app/track_drawing.h"
#include "testing/avi_files.h"
#include "testing/same_image.h"

using rectangulos::Analyse;

namespace {

// Frame n (from 1): the sheet, 120 x 80, n pixels right of where it starts.
cv::Mat SheetFrame(int n) {
  cv::Mat frame = SolidFrame(cv::Size(320, 240), cv::Scalar(40, 50, 30));
  cv::rectangle(frame, cv::Rect(60 + n, 70, 120, 80), cv::Scalar(235, 240, 245), cv::FILLED);
  return frame;
}

// A camera of count sheet frames with their times; before_frame(n) runs as it delivers frame n.
class SheetCamera : public FrameSource {
 public:
  SheetCamera(int count, std::function<void(int)> before_frame)
      : count_(count), before_frame_(std::move(before_frame)) {}
  FrameRead NextFrame(cv::Mat& frame) override {
    if (delivered_ == count_) return FrameRead::kEnd;
    ++delivered_;
    if (before_frame_) before_frame_(delivered_);
    frame = SheetFrame(delivered_);
    return FrameRead::kFrame;
  }
  double FrameTime() const override { return delivered_ / 25.0; }
  double FramesPerSecond() const override { return 0; }
  int FrameCount() const override { return 0; }

 private:
  int count_;
  int delivered_ = 0;
  std::function<void(int)> before_frame_;
};

// How many pixels of image are within a little of colour.
int PixelsOf(const cv::Mat& image, const cv::Scalar& colour) {
  cv::Mat near;
  cv::inRange(image, colour - cv::Scalar::all(30), colour + cv::Scalar::all(30), near);
  return cv::countNonZero(near);
}

// The status texts shown under "Cuadrados", in order.
std::vector<std::string> QuadsStatuses(const FakeImageWindows& windows) {
  std::vector<std::string> texts;
  for (const auto& [window, text] : windows.statuses) {
    if (window == kQuadsWindow) texts.push_back(text);
  }
  return texts;
}

// Whether status is count alone, or count and the rate, "… · 24,3 fps", as before tracking.
bool CountThenRate(const std::string& status, const std::string& count) {
  if (status == count) return true;
  const std::string rate = status.substr(std::min(status.size(), count.size()));
  return status.rfind(count, 0) == 0 && rate.rfind(" · ", 0) == 0 &&
         rate.find(" · ", 1) == std::string::npos && rate.size() > 4 &&
         rate.compare(rate.size() - 4, 4, " fps") == 0;
}

class TrackingPanel : public testing::Test {
 protected:
  void SetUp() override {
    form.show();
    PlayFrames(8, nullptr);
  }
  // Runs before_frame(n) as the camera delivers frame n of count.
  void PlayFrames(int count, std::function<void(int)> before_frame) {
    SourceOpeners open;
    open.camera = [this, count, before_frame] {
      ++camera_runs;
      return std::make_unique<SheetCamera>(count, before_frame);
    };
    open.requested_camera = [this](const CameraRequest&) {
      ++requested_runs;
      return OpenedCamera();
    };
    form.UseCaptureDevices(windows, open);
  }

  TForm1 form;
  FakeImageWindows windows;
  int camera_runs = 0;
  int requested_runs = 0;
};

TEST_F(TrackingPanel, WithEverythingOffDrawsAndSaysExactlyWhatTheAnalysisFoundAsBefore) {
  EXPECT_FALSE(form.Tracking->TrackingCheck->isChecked());
  EXPECT_EQ(form.Sources->CameraBox->currentText(), "cualquier cámara disponible");
  std::vector<std::string> texts;
  ModalAnswers modals({});
  bool crops_enabled = true;
  PlayFrames(8, [this, &crops_enabled](int n) {
    if (n == 4) crops_enabled = form.Tracking->SaveCropsButton->isEnabled();
    // The crops' key, pressed by a user with tracking off, does nothing.
    if (n == 5) QTest::keyClick(form.Button2, Qt::Key_G);
  });
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(camera_runs, 1) << "any available camera, opened as before";
  EXPECT_EQ(requested_runs, 0);
  EXPECT_EQ(modals.Unexpected(), 0) << "no message, no dialog";
  EXPECT_FALSE(crops_enabled);
  const std::vector<cv::Mat> quads = windows.In(kQuadsWindow);
  const std::vector<std::string> statuses = QuadsStatuses(windows);
  ASSERT_EQ(quads.size(), 8u);
  for (int n = 1; n <= 8; ++n) {
    const rectangulos::FrameAnalysis found = Analyse(SheetFrame(n), form.CurrentSettings());
    EXPECT_TRUE(SameImage(quads[n - 1], found.annotated)) << "frame " << n;
    EXPECT_EQ(PixelsOf(quads[n - 1], TrackColour(1)), PixelsOf(found.annotated, TrackColour(1)));
    // What was found, then the rate alone: no objects counted.
    const std::string count = StatusText(found, std::nullopt);
    ASSERT_GE(statuses.size(), static_cast<size_t>(n));
    EXPECT_TRUE(CountThenRate(statuses[n - 1], count)) << statuses[n - 1];
  }
}

TEST_F(TrackingPanel, TickedDrawsTheSheetInItsTrackColourCountsItOnceStableAndSavesItsCrop) {
  TemporaryDirectory dir;
  QTest::mouseClick(form.Tracking->TrackingCheck, Qt::LeftButton);
  ASSERT_TRUE(form.TrackingOn());
  std::vector<std::string> texts;
  ModalAnswers modals({ChooseFileNamed(dir.path()), PressOk(texts)});
  PlayFrames(10, [this](int n) {
    // Pressed as frame 9 is shown: its stable sheet is cropped.
    if (n == 10) QTest::keyClick(form.Button2, Qt::Key_G);
  });
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(modals.Given(), 2u);
  EXPECT_EQ(modals.Unexpected(), 0);

  const std::vector<cv::Mat> quads = windows.In(kQuadsWindow);
  ASSERT_EQ(quads.size(), 10u);
  for (int n = 1; n <= 10; ++n) {
    const cv::Mat raw = Analyse(SheetFrame(n), form.CurrentSettings()).annotated;
    EXPECT_GT(PixelsOf(quads[n - 1], TrackColour(1)), PixelsOf(raw, TrackColour(1)) + 300)
        << "frame " << n << ": the sheet's outline and its id in its colour";
  }
  // New until found in three frames, then stable: the sheet, and the frame's own edge, which
  // the analysis finds as a rectangle too.
  const std::vector<std::string> statuses = QuadsStatuses(windows);
  ASSERT_GE(statuses.size(), 10u);
  for (int n = 1; n <= 10; ++n) {
    const char* objects = n < 3 ? " · 0 objetos" : " · 2 objetos";
    EXPECT_NE(statuses[n - 1].find(objects), std::string::npos) << n << ": " << statuses[n - 1];
  }

  // Frame 9 is number 8, as the command counts.
  const std::vector<std::string> names = {"camara_fotograma_8_objeto_1.png",
                                          "camara_fotograma_8_objeto_2.png"};
  EXPECT_EQ(texts, std::vector<std::string>{"Se han guardado 2 recortes en «" + dir.path() +
                                            "»: " + names[0] + ", " + names[1] + "."});
  int sheets = 0;
  for (const std::string& name : names) {
    const cv::Mat crop = cv::imread(dir / name);
    ASSERT_FALSE(crop.empty()) << name;
    const double ratio = static_cast<double>(crop.cols) / crop.rows;
    if (std::fabs(ratio - 1.5) < 0.05 && cv::mean(crop)[0] > 200) ++sheets;
  }
  EXPECT_EQ(sheets, 1) << "the sheet, straight, in its own proportions";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            2);
}

TEST_F(TrackingPanel, TheCropsButtonWorksOnlyWhileARunPlaysWithTrackingOn) {
  EXPECT_FALSE(form.Tracking->SaveCropsButton->isEnabled());
  QTest::mouseClick(form.Tracking->TrackingCheck, Qt::LeftButton);
  EXPECT_FALSE(form.Tracking->SaveCropsButton->isEnabled()) << "no run";
  std::vector<bool> enabled;
  PlayFrames(5, [this, &enabled](int n) {
    enabled.push_back(form.Tracking->SaveCropsButton->isEnabled());
    if (n == 4) QTest::mouseClick(form.Tracking->TrackingCheck, Qt::LeftButton);
  });
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  // Frames 1 and 2 are read before the first is shown; unticked as frame 4 is read.
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, true, true, false}));
  EXPECT_FALSE(form.Tracking->SaveCropsButton->isEnabled());
}

}  // namespace
