#include "app/capture_loop.h"

#include "app/playback.h"

using analysis::FrameAnalyser;

bool StopRequested = false;

namespace {

using Kind = SourceChoice::Kind;

// What the panel has picked: a stream when an address is given for one, else the camera, else
// what the file dialog chooses.
SourceChoice ChoiceOf(CapturePanel& panel) {
  SourceChoice choice;
  if (const std::optional<std::string> address = panel.StreamAddress()) {
    choice.kind = Kind::kStream;
    choice.address = *address;
  } else if (panel.CameraSelected()) {
    choice.kind = Kind::kCamera;
    choice.camera = panel.CameraChoice();
  } else {
    choice.kind = Kind::kFiles;
    choice.files = panel.ChooseInput();
  }
  return choice;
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

// Opens the source picked; while a stream connects, the panel's events are delivered with the
// start button off.
OpenedRun OpenPicked(CapturePanel& panel, const SourceChoice& choice, const SourceOpeners& open) {
  if (choice.kind != Kind::kStream) return OpenRunSource(choice, open, nullptr);
  const StartButtonDisabled disabled(panel);
  return OpenRunSource(choice, open, [&panel] { panel.ProcessPendingMessages(); });
}

}  // namespace

ChosenInput CapturePanel::ChooseInput() {
  ChosenInput chosen;
  if (const std::optional<std::string> file = ChooseFile()) chosen.paths.push_back(*file);
  return chosen;
}

void RunCapture(CapturePanel& panel, ImageWindows& windows, const SourceOpeners& open,
                const FrameAnalyser& analyse) {
  StopRequested = false;
  OpenedRun run = OpenPicked(panel, ChoiceOf(panel), open);
  if (!run.source) {
    panel.ShowMessage(run.message);
    return;
  }
  // "Parar vídeo", or the panel closed, while a stream connected.
  if (StopRequested) return;
  if (run.note) panel.ShowMessage(*run.note);
  if (run.file) panel.VideoOpened(*run.file);
  const PlaybackSource about{run.name, run.images, run.address};
  std::optional<std::string> ending;
  {
    const StartButtonDisabled disabled(panel);
    ending = Playback(std::move(run.source), panel, windows, analyse, about).Play();
  }
  if (ending) panel.ShowMessage(*ending);
}
