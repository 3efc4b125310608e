#include "app/capture_loop.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <opencv2/imgproc.hpp>
#include <utility>

#include "analysis/modes.h"
#include "app/fake_capture.h"
#include "app/fake_seams.h"
#include "app/process_frame.h"
#include "app/status_text.h"
#include "testing/avi_files.h"
#include "testing/same_image.h"
#include "text/video_messages.h"

using analysis::FrameAnalyser;
using analysis::kModes;
using analysis::ModeRecord;
using analysis::RecordOf;
using analysis::ResultKind;
using rectangulos::Analyse;
using rectangulos::AnalysisMode;
using rectangulos::AnalysisSettings;
using rectangulos::FrameAnalysis;

namespace {

// Frame i is a grey level of its own with a white square, so frames tell apart and show lines.
std::vector<cv::Mat> NumberedFrames(int count, cv::Size size = cv::Size(160, 120)) {
  std::vector<cv::Mat> frames;
  for (int i = 0; i < count; ++i) {
    cv::Mat frame = SolidFrame(size, cv::Scalar::all(20 + 10 * i));
    cv::rectangle(frame, cv::Rect(40, 30, 60, 50), cv::Scalar::all(250), cv::FILLED);
    frames.push_back(frame);
  }
  return frames;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Openers whose camera delivers the given frames and whose files cannot be opened.
SourceOpeners CameraDelivering(std::vector<cv::Mat> frames, bool* released = nullptr) {
  SourceOpeners open;
  open.camera = [frames, released] { return std::make_unique<FakeFrameSource>(frames, released); };
  open.file = [](const std::string&) { return OpenedVideo{}; };
  return open;
}

TEST(RunCapture, ShowsAndAnalysesEveryFrameThenReleasesAndReenables) {
  FakeCapturePanel panel;
  FakeImageWindows windows;
  bool released = false;
  const std::vector<cv::Mat> frames = NumberedFrames(3);
  RunCapture(panel, windows, CameraDelivering(frames, &released));

  const std::vector<cv::Mat> input = windows.In(kInputWindow);
  ASSERT_EQ(input.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(SameImage(input[i], frames[i])) << i;
  EXPECT_EQ(windows.In(kQuadsWindow).size(), 3u);
  EXPECT_EQ(panel.pending_message_calls, 3);
  EXPECT_TRUE(released);
  EXPECT_EQ(panel.start_button_changes, (std::vector<bool>{false, true}));
  EXPECT_TRUE(panel.messages.empty());
  // Every window shows in order: the input first, then the analysis of that same frame.
  EXPECT_EQ(windows.shown[0].first, kInputWindow);
  EXPECT_EQ(windows.shown[1].first, kQuadsWindow);
}

TEST(RunCapture, AStopRequestEndsTheRunAfterTheFrameInProgress) {
  FakeCapturePanel panel;
  FakeImageWindows windows;
  panel.on_pending_messages = [](int call) {
    if (call == 2) StopRequested = true;  // "Parar vídeo" clicked during the second frame
  };
  RunCapture(panel, windows, CameraDelivering(NumberedFrames(5)));
  EXPECT_EQ(windows.In(kInputWindow).size(), 2u);
  const std::vector<cv::Mat> result = windows.In(kQuadsWindow);
  ASSERT_EQ(result.size(), 2u) << "the second frame is still analysed and shown";
  EXPECT_EQ(panel.start_button_changes.back(), true);
}

TEST(RunCapture, AKeyInAnImageWindowEndsTheRunBeforeTheNextFrame) {
  FakeCapturePanel panel;
  FakeImageWindows windows;
  windows.keys = {-1, -1, 'q'};
  RunCapture(panel, windows, CameraDelivering(NumberedFrames(5)));
  EXPECT_EQ(windows.In(kInputWindow).size(), 2u);
  EXPECT_EQ(windows.polls, 3);
  EXPECT_TRUE(windows.keys.empty()) << "the key is consumed";
}

TEST(RunCapture, ASourceWithoutAFirstFrameShowsNothing) {
  FakeCapturePanel panel;
  FakeImageWindows windows;
  bool released = false;
  RunCapture(panel, windows, CameraDelivering({}, &released));
  EXPECT_TRUE(windows.shown.empty());
  EXPECT_TRUE(released);
  EXPECT_TRUE(panel.messages.empty());
  EXPECT_EQ(panel.start_button_changes, (std::vector<bool>{false, true}));
}

TEST(RunCapture, ACameraUnpluggedMidRunEndsTheRunAndTheNextStartSaysThereIsNone) {
  FakeCapturePanel panel;
  FakeImageWindows windows;
  SourceOpeners open;
  // Delivers two frames, then stops as an unplugged camera's capture does, and is gone.
  open.camera = [opened = false]() mutable -> std::unique_ptr<FrameSource> {
    if (std::exchange(opened, true)) return nullptr;
    return std::make_unique<FakeFrameSource>(NumberedFrames(2));
  };
  RunCapture(panel, windows, open);
  EXPECT_EQ(windows.In(kInputWindow).size(), 2u);
  EXPECT_TRUE(panel.messages.empty());
  EXPECT_EQ(panel.start_button_changes, (std::vector<bool>{false, true}));

  RunCapture(panel, windows, open);
  EXPECT_EQ(panel.messages, std::vector<std::string>{kNoCameraMessage});
  EXPECT_EQ(panel.start_button_changes.back(), true);
}

TEST(RunCapture, ReportsASourceThatCannotBeOpenedWithItsNameAndReason) {
  TemporaryDirectory dir;
  std::ofstream(dir / "texto.avi") << "no es un vídeo";
  WriteJpegAvi(dir / "enorme.avi", {cv::Mat(4321, 7680, CV_8UC1, cv::Scalar(128))});
  std::filesystem::create_directory(dir / "carpeta.avi");
  const std::string bad_file = std::string(kBadFileMessage) + "\n«" + dir.path() + "/";
  struct Case {
    const char* name;
    bool camera;
    std::optional<std::string> chosen;
    std::string message;
  } cases[] = {
      {"no camera", true, std::nullopt, kNoCameraMessage},
      {"dialog cancelled", false, std::nullopt, kBadFileMessage},
      {"missing file", false, dir / "no-existe.avi", bad_file + "no-existe.avi»: no existe."},
      {"a folder", false, dir / "carpeta.avi", bad_file + "carpeta.avi»: es una carpeta."},
      {"not a video", false, dir / "texto.avi",
       bad_file + "texto.avi»: no es un vídeo que se pueda leer."},
      {"too large", false, dir / "enorme.avi",
       bad_file +
           "enorme.avi»: el vídeo es demasiado grande: sus fotogramas tienen más píxeles que uno "
           "de 7680 × 4320."},
  };
  for (const Case& c : cases) {
    FakeCapturePanel panel;
    FakeImageWindows windows;
    panel.camera = c.camera;
    panel.chosen_file = c.chosen;
    StopRequested = true;
    SourceOpeners open;
    open.camera = [] { return nullptr; };
    RunCapture(panel, windows, open);
    EXPECT_EQ(panel.messages, std::vector<std::string>{c.message}) << c.name;
    EXPECT_TRUE(panel.start_button_changes.empty()) << c.name;
    EXPECT_TRUE(windows.shown.empty()) << c.name;
    EXPECT_FALSE(StopRequested) << c.name << ": a new run clears an earlier stop request";
  }
}

TEST(RunCapture, NamesEachCauseAFileCannotBeOpenedForWithTheNameMasked) {
  const std::string bad_file = std::string(kBadFileMessage) + "\n";
  const struct Case {
    std::string chosen;
    VideoOpenFailure failure;
    std::string second_line;
  } cases[] = {
      {"/v/x.avi", VideoOpenFailure::kNoSuchFile, "«/v/x.avi»: no existe."},
      {"/v/x.avi", VideoOpenFailure::kNoPermission,
       "«/v/x.avi»: no hay permiso para leer el archivo."},
      {"/v/x.avi", VideoOpenFailure::kFolder, "«/v/x.avi»: es una carpeta."},
      {"/v/x.avi", VideoOpenFailure::kNoVideo, "«/v/x.avi»: no es un vídeo que se pueda leer."},
      {"/v/x.avi", VideoOpenFailure::kNoVideoStream,
       "«/v/x.avi»: el archivo no tiene vídeo: solo sonido, una carátula u otros datos."},
      {"/v/x.avi", VideoOpenFailure::kCut,
       "«/v/x.avi»: el vídeo está cortado antes de su primer fotograma."},
      {"/v/x.avi", VideoOpenFailure::kTooLarge,
       "«/v/x.avi»: el vídeo es demasiado grande: sus fotogramas tienen más píxeles que uno de "
       "7680 × 4320."},
      {"/v/x.avi", VideoOpenFailure::kNoMemory,
       "«/v/x.avi»: no hay memoria suficiente para abrir el vídeo."},
      // A line break would make the name pass for a line of the message of its own, and the
      // override would show "«/v/iva.exe»"; neither reaches the user.
      {"/v/x.avi\nOtro archivo", VideoOpenFailure::kNoSuchFile,
       "«/v/x.avi?Otro archivo»: no existe."},
      {"/v/\xE2\x80\xAE"
       "exe.avi",
       VideoOpenFailure::kNoSuchFile, "«/v/?exe.avi»: no existe."},
  };
  for (const Case& c : cases) {
    FakeCapturePanel panel;
    FakeImageWindows windows;
    panel.camera = false;
    panel.chosen_file = c.chosen;
    SourceOpeners open;
    std::vector<std::string> opened;
    open.file = [&](const std::string& path) {
      opened.push_back(path);
      return OpenedVideo{nullptr, c.failure};
    };
    RunCapture(panel, windows, open);
    EXPECT_EQ(opened, std::vector<std::string>{c.chosen}) << "the name as chosen is opened";
    EXPECT_EQ(panel.messages, std::vector<std::string>{bad_file + c.second_line});
    EXPECT_TRUE(windows.shown.empty());
  }
}

TEST(RunCapture, PlaysABottomUpFileUpright) {
  TemporaryDirectory dir;
  cv::Mat upright = SolidFrame(cv::Size(64, 48), cv::Scalar::all(0));
  upright.rowRange(0, 10).setTo(cv::Scalar(0, 0, 255));
  WriteUncompressedAvi(dir / "de abajo arriba.avi", {upright, upright}, true);
  FakeCapturePanel panel;
  FakeImageWindows windows;
  panel.camera = false;
  panel.chosen_file = dir / "de abajo arriba.avi";
  RunCapture(panel, windows);
  const std::vector<cv::Mat> input = windows.In(kInputWindow);
  ASSERT_EQ(input.size(), 2u);
  for (const cv::Mat& frame : input) EXPECT_TRUE(SameImage(frame, upright));
}

TEST(RunCapture, FollowsAFrameSizeChange) {
  std::vector<cv::Mat> frames = NumberedFrames(2, cv::Size(160, 120));
  for (const cv::Mat& frame : NumberedFrames(2, cv::Size(90, 200))) frames.push_back(frame);
  FakeCapturePanel panel;
  FakeImageWindows windows;
  RunCapture(panel, windows, CameraDelivering(frames));
  const std::vector<cv::Mat> input = windows.In(kInputWindow);
  const std::vector<cv::Mat> result = windows.In(kQuadsWindow);
  ASSERT_EQ(input.size(), 4u);
  ASSERT_EQ(result.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(SameImage(input[i], frames[i])) << i;
    EXPECT_EQ(result[i].size(), frames[i].size()) << i;
  }
}

TEST(RunCapture, PanelChangesDuringARunTakeEffectFromTheNextFrameStarted) {
  FakeCapturePanel panel;
  FakeImageWindows windows;
  const std::vector<cv::Mat> frames = NumberedFrames(4);
  panel.on_pending_messages = [&panel](int call) {
    // A Hough mode picked while the second frame is shown, the third already in analysis.
    if (call == 2) panel.mode = AnalysisMode::kStandardHough;
  };
  panel.slider = 5;
  RunCapture(panel, windows, CameraDelivering(frames));
  EXPECT_EQ(windows.In(kEdgesWindow).size(), 1u) << "frame 4 alone in the Hough mode";
  const std::vector<cv::Mat> input = windows.In(kInputWindow);
  const std::vector<cv::Mat> result = windows.In(kQuadsWindow);
  ASSERT_EQ(result.size(), 4u);
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(SameImage(input[i], frames[i])) << "Entrada never shows lines";
  EXPECT_TRUE(SameImage(result[2], Analyse(frames[2], {AnalysisMode::kContours, 5}).annotated));
  EXPECT_FALSE(SameImage(result[3], frames[3])) << "red lines drawn in Cuadrados";
}

// What the status says a kind of result counts: the three rectangles of the fixture, or lines
// or segments.
const char* Counted(ResultKind result) {
  switch (result) {
    case ResultKind::kQuadrilaterals:
      return "3 rectángulos";
    case ResultKind::kLines:
      return "líneas";
    case ResultKind::kSegments:
      return "segmentos";
  }
  return "";
}

// How many quadrilaterals, lines or segments the analysis found.
size_t Found(const FrameAnalysis& found) {
  switch (RecordOf(found.mode).result) {
    case ResultKind::kQuadrilaterals:
      return found.quads.size() / 4;
    case ResultKind::kLines:
      return found.lines.size();
    case ResultKind::kSegments:
      return found.segments.size();
  }
  return 0;
}

TEST(RunCapture, TellsUnderCuadradosWhatEachFrameHoldsAndTheRate) {
  cv::Mat frame = SolidFrame(cv::Size(320, 240), cv::Scalar::all(30));
  for (const cv::Rect& box :
       {cv::Rect(20, 20, 80, 60), cv::Rect(150, 40, 120, 70), cv::Rect(60, 140, 200, 70)}) {
    cv::rectangle(frame, box, cv::Scalar::all(230), cv::FILLED);
  }
  struct Case {
    AnalysisMode mode;
    const char* found;
  };
  std::vector<Case> cases;
  for (const ModeRecord& record : kModes) cases.push_back({record.mode, Counted(record.result)});
  for (const Case& c : cases) {
    const int threshold = 20;
    const FrameAnalysis expected = Analyse(frame, {c.mode, threshold});
    const size_t count = Found(expected);
    ASSERT_GT(count, 1u) << c.found << ": the fixture must hold something to count";
    const std::string said = StatusText(expected, std::nullopt);
    EXPECT_NE(said.find(c.found), std::string::npos) << said;

    FakeCapturePanel panel;
    panel.mode = c.mode;
    panel.slider = threshold;
    FakeImageWindows windows;
    RunCapture(panel, windows, CameraDelivering({frame, frame, frame}));
    ASSERT_EQ(windows.statuses.size(), 4u) << c.found << ": one a frame, then the closing one";
    for (const auto& [window, text] : windows.statuses) EXPECT_EQ(window, kQuadsWindow);
    EXPECT_EQ(windows.statuses[0].second, said) << "no rate after a single frame";
    for (size_t i = 1; i < 3; ++i) {
      const std::string& text = windows.statuses[i].second;
      EXPECT_EQ(text.rfind(said + " · ", 0), 0u) << text;
      EXPECT_TRUE(EndsWith(text, " fps")) << text;
    }
  }
}

TEST(RunCapture, SaysAtTheEndHowTheRunEndedAndHowManyFramesItShowed) {
  const struct Case {
    const char* name;
    int frames;
    int stop_during_frame;  // 0: never
    std::deque<int> keys;
    const char* closing;  // nullptr: no closing status
  } cases[] = {
      {"the source ends", 3, 0, {}, "Fin del vídeo · 3 fotogramas · "},
      {"Parar vídeo", 5, 2, {}, "Detenido · 2 fotogramas · "},
      {"a key in an image window", 5, 0, {-1, -1, 'q'}, "Detenido · 2 fotogramas · "},
      {"no first frame", 0, 0, {}, nullptr},
  };
  for (const Case& c : cases) {
    FakeCapturePanel panel;
    FakeImageWindows windows;
    windows.keys = c.keys;
    panel.on_pending_messages = [&c](int call) {
      if (call == c.stop_during_frame) StopRequested = true;
    };
    RunCapture(panel, windows, CameraDelivering(NumberedFrames(c.frames)));
    if (!c.closing) {
      EXPECT_TRUE(windows.statuses.empty()) << c.name;
      continue;
    }
    ASSERT_FALSE(windows.statuses.empty()) << c.name;
    const auto& [window, text] = windows.statuses.back();
    EXPECT_EQ(window, kQuadsWindow) << c.name;
    EXPECT_EQ(text.rfind(c.closing, 0), 0u) << c.name << ": " << text;
    EXPECT_TRUE(EndsWith(text, " fps de media")) << c.name << ": " << text;
  }
}

// An analysis that fails as the image library does on a frame it cannot take.
FrameAnalysis FailingAnalysis(const cv::Mat&, const AnalysisSettings&) {
  throw cv::Exception(cv::Error::StsAssert, "i >= 0", "HoughLinesSDiv", "hough.cpp", 343);
}

TEST(RunCapture, EndsWithAMessageWhenTheFileOrTheAnalysisFailsMidRun) {
  const struct {
    FrameRead after_last;
    ReadFailure failure;
    FrameAnalyser analyse;
    size_t frames_shown;
    const char* message;
  } cases[] = {
      {FrameRead::kError, {}, Analyse, 2, kDamagedFileMessage},
      {FrameRead::kError,
       {ReadFailure::Kind::kCut, 2, 60},
       Analyse,
       2,
       "El vídeo está cortado: tiene 2 de los 60 fotogramas que declara."},
      {FrameRead::kEnd, {}, FailingAnalysis, 0, kAnalysisFailedMessage},
  };
  for (const auto& c : cases) {
    FakeCapturePanel panel;
    FakeImageWindows windows;
    SourceOpeners open;
    open.camera = [&c] {
      auto source = std::make_unique<FakeFrameSource>(NumberedFrames(2));
      source->after_last = c.after_last;
      source->failure = c.failure;
      return source;
    };
    RunCapture(panel, windows, open, c.analyse);
    EXPECT_EQ(windows.In(kQuadsWindow).size(), c.frames_shown) << c.message;
    EXPECT_EQ(panel.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(panel.start_button_changes, (std::vector<bool>{false, true})) << c.message;
  }
}

}  // namespace
