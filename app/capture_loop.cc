#include "app/capture_loop.h"

#include "app/playback.h"
#include "text/name_characters.h"
#include "text/video_messages.h"

using analysis::FrameAnalyser;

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
  if (path) panel.VideoOpened(*path);
  std::optional<std::string> ending;
  {
    const StartButtonDisabled disabled(panel);
    ending = Playback(std::move(opened.source), panel, windows, analyse).Play();
  }
  if (ending) panel.ShowMessage(*ending);
}
