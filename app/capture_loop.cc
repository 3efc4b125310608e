#include "app/capture_loop.h"

#include "app/analysis_ahead.h"
#include "app/frame_rate.h"
#include "app/process_frame.h"
#include "app/status_text.h"
#include "text/name_characters.h"
#include "text/video_messages.h"

using analysis::FrameAnalyser;
using rectangulos::AnalysisSettings;
using rectangulos::FrameAnalysis;

bool StopRequested = false;

namespace {

// The selected source: the camera, or the file chosen at path when one was.
OpenedVideo OpenSelectedSource(bool camera, const std::optional<std::string>& path,
                               const SourceOpeners& open) {
  if (camera) return {open.camera()};
  return path ? open.file(*path) : OpenedVideo{};
}

// What the user is told when the selected source could not be opened: for a file, its name and
// why; with the file dialog cancelled, the bad-file text alone.
std::string OpenFailureText(bool camera, const std::optional<std::string>& path,
                            VideoOpenFailure failure) {
  if (camera) return kNoCameraMessage;
  return path ? FileNotOpenedMessage(failure, ShownText(*path)) : kBadFileMessage;
}

// Keeps the start button disabled for as long as it lives, however the run ends.
class StartButtonDisabled {
 public:
  explicit StartButtonDisabled(CapturePanel& panel) : panel_(panel) {
    panel_.SetStartButtonEnabled(false);
  }
  ~StartButtonDisabled() { panel_.SetStartButtonEnabled(true); }

 private:
  CapturePanel& panel_;
};

// Shows a frame and what its analysis found, between them the pending GUI messages; false when
// showing the analysis failed. A failure in the image library ends the run with a message,
// never the program.
bool ShowFrame(const cv::Mat& frame, const FrameAnalysis& found, CapturePanel& panel,
               ImageWindows& windows, FrameRateMeter& rate) {
  windows.ShowImage(kInputWindow, frame);
  panel.ProcessPendingMessages();
  try {
    ShowFrameAnalysis(found, windows);
    rate.FrameShown(std::chrono::steady_clock::now());
    windows.ShowStatus(kQuadsWindow, StatusText(found, rate.FramesPerSecond()));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// What the analysis of the frame started last found, or nothing when it failed.
std::optional<FrameAnalysis> TakeAnalysis(AnalysisAhead& ahead) {
  try {
    return ahead.Take();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Replaces the last frame's live status with how the run ended, when it showed any frame.
void ShowClosingStatus(ImageWindows& windows, const FrameRateMeter& rate, RunEnding ending) {
  if (rate.FramesCounted() == 0) return;
  windows.ShowStatus(
      kQuadsWindow, ClosingStatusText(ending, rate.FramesCounted(), rate.AverageFramesPerSecond()));
}

// Shows frame after frame while the next one is analysed; the source and the frames are
// released on return, with no analysis left running. Returns what the user must be told of how
// the run ended, or nothing.
std::optional<std::string> PlayFrames(std::unique_ptr<FrameSource> source, CapturePanel& panel,
                                      ImageWindows& windows, const FrameAnalyser& analyse) {
  // The sources deliver every frame upright (top row first, bottom-up files included, and
  // turned as the file asks). The frame shown and the one in analysis take turns in the two.
  cv::Mat frames[2];
  int shown = 0;
  FrameRateMeter rate;
  std::optional<std::string> failure;
  AnalysisAhead ahead([&analyse](const cv::Mat& frame, const AnalysisSettings& settings) {
    return ProcessFrame(frame, settings, analyse);
  });
  FrameRead read = source->NextFrame(frames[shown]);
  if (read == FrameRead::kFrame) ahead.Start(frames[shown], panel.CurrentSettings());
  while (read == FrameRead::kFrame && windows.PollKey(1) == -1 && !StopRequested) {
    const std::optional<FrameAnalysis> found = TakeAnalysis(ahead);
    if (!found) {
      failure = kAnalysisFailedMessage;
      break;
    }
    // The panel's settings as they are now go to the next frame, analysed while this one is
    // shown.
    read = source->NextFrame(frames[1 - shown]);
    if (read == FrameRead::kFrame) ahead.Start(frames[1 - shown], panel.CurrentSettings());
    if (!ShowFrame(frames[shown], *found, panel, windows, rate)) {
      failure = kAnalysisFailedMessage;
      break;
    }
    shown = 1 - shown;
  }
  // A frame read ahead of one that failed tells nothing of how the run ended.
  if (!failure && read == FrameRead::kError) failure = ReadFailureMessage(source->Failure());
  const bool ended = !failure && read == FrameRead::kEnd;
  ShowClosingStatus(windows, rate, ended ? RunEnding::kSourceEnded : RunEnding::kStopped);
  return failure;
}

}  // namespace

void RunCapture(CapturePanel& panel, ImageWindows& windows, const SourceOpeners& open,
                const FrameAnalyser& analyse) {
  StopRequested = false;
  const bool camera = panel.CameraSelected();
  const std::optional<std::string> path = camera ? std::nullopt : panel.ChooseFile();
  OpenedVideo opened = OpenSelectedSource(camera, path, open);
  if (!opened.source) {
    panel.ShowMessage(OpenFailureText(camera, path, opened.failure));
    return;
  }
  std::optional<std::string> ending;
  {
    const StartButtonDisabled disabled(panel);
    ending = PlayFrames(std::move(opened.source), panel, windows, analyse);
  }
  if (ending) panel.ShowMessage(*ending);
}
