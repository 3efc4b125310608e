#include "app/capture_loop.h"

#include "app/frame_rate.h"
#include "app/process_frame.h"
#include "app/status_text.h"
#include "text/video_messages.h"

using rectangulos::FrameAnalysis;

bool StopRequested = false;

namespace {

// The selected source, or the message that tells why it could not be opened.
OpenedVideo OpenSelectedSource(bool camera, CapturePanel& panel, const SourceOpeners& open) {
  if (camera) return {open.camera()};
  const std::optional<std::string> path = panel.ChooseFile();
  return path ? open.file(*path) : OpenedVideo{};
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

// Analyses one frame and shows what it found; false when the analysis failed. A failure in
// the image library (a frame it cannot take) ends the run with a message, never the program.
bool AnalyseFrame(const cv::Mat& upright, CapturePanel& panel, ImageWindows& windows,
                  const FrameAnalyser& analyse, FrameRateMeter& rate) {
  try {
    const FrameAnalysis found = ProcessFrame(upright, panel, windows, analyse);
    rate.FrameShown(std::chrono::steady_clock::now());
    windows.ShowStatus(kQuadsWindow, StatusText(found, rate.FramesPerSecond()));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Replaces the last frame's live status with how the run ended, when it showed any frame.
void ShowClosingStatus(ImageWindows& windows, const FrameRateMeter& rate, RunEnding ending) {
  if (rate.FramesCounted() == 0) return;
  windows.ShowStatus(
      kQuadsWindow, ClosingStatusText(ending, rate.FramesCounted(), rate.AverageFramesPerSecond()));
}

// Shows and analyses frame after frame; the source and the frames are released on return.
// Returns what the user must be told of how the run ended, or nothing.
std::optional<std::string> PlayFrames(std::unique_ptr<FrameSource> source, CapturePanel& panel,
                                      ImageWindows& windows, const FrameAnalyser& analyse) {
  cv::Mat captured, upright;
  FrameRateMeter rate;
  std::optional<std::string> failure;
  FrameRead read = source->NextFrame(captured);
  while (read == FrameRead::kFrame && windows.PollKey(1) == -1 && !StopRequested) {
    // The sources deliver every frame upright (top row first, bottom-up files included, and
    // turned as the file asks), so the upright frame is a plain copy; it takes the new size
    // when the source's size changes.
    captured.copyTo(upright);
    windows.ShowImage(kInputWindow, upright);
    panel.ProcessPendingMessages();
    if (!AnalyseFrame(upright, panel, windows, analyse, rate)) {
      failure = kAnalysisFailedMessage;
      break;
    }
    read = source->NextFrame(captured);
  }
  if (read == FrameRead::kError) failure = ReadFailureMessage(source->Failure());
  ShowClosingStatus(windows, rate,
                    read == FrameRead::kEnd ? RunEnding::kSourceEnded : RunEnding::kStopped);
  return failure;
}

}  // namespace

void RunCapture(CapturePanel& panel, ImageWindows& windows, const SourceOpeners& open,
                const FrameAnalyser& analyse) {
  StopRequested = false;
  const bool camera = panel.CameraSelected();
  OpenedVideo opened = OpenSelectedSource(camera, panel, open);
  if (!opened.source) {
    panel.ShowMessage(camera ? kNoCameraMessage : OpenFailureMessage(opened.failure));
    return;
  }
  std::optional<std::string> ending;
  {
    const StartButtonDisabled disabled(panel);
    ending = PlayFrames(std::move(opened.source), panel, windows, analyse);
  }
  if (ending) panel.ShowMessage(*ending);
}
