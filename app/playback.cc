#include "app/playback.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "analysis/frame_region.h"
#include "app/crop_files.h"
#include "app/player/position_text.h"
#include "app/process_frame.h"
#include "app/status_text.h"
#include "app/track_drawing.h"
#include "text/name_characters.h"
#include "text/video_messages.h"

using rectangulos::AnalysisSettings;
using rectangulos::FrameAnalysis;
using Clock = std::chrono::steady_clock;
using Kind = PlayerCommand::Kind;
using analysis::ClippedRegion;
using analysis::FrameAnalyser;

namespace {

// How many frames before the one a step back goes to are kept with it, so that the next steps
// back need no seek.
constexpr long kKeptBefore = 7;

}  // namespace

Playback::Playback(std::unique_ptr<FrameSource> source, CapturePanel& panel, ImageWindows& windows,
                   const FrameAnalyser& analyse, PlaybackSource about)
    : source_(std::move(source)),
      about_(std::move(about)),
      seekable_(dynamic_cast<SeekableSource*>(source_.get())),
      panel_(panel),
      windows_(windows),
      ahead_([&analyse](const cv::Mat& frame, const AnalysisSettings& settings) {
        return ProcessFrame(frame, settings, analyse);
      }) {
  // The panel outlives the run, and the index's thread ends with the source.
  if (seekable_) index_ = seekable_->StartIndexing([&panel] { panel.WakeUp(); });
}

std::optional<std::string> Playback::Play() {
  // The sources deliver every frame upright (top row first, bottom-up files included, and
  // turned as the file asks).
  read_ = Load(0, slots_[next_]);
  if (read_ == FrameRead::kFrame) Start(slots_[next_]);
  while (read_ == FrameRead::kFrame && !key_ && windows_.PollKey(1) == -1 && !StopRequested) {
    if (!ShowNext() || !Control()) break;
  }
  if (analysing_) Take();
  if (!failure_) failure_ = Ending();
  const bool ended = !failure_ && !key_ && read_ == FrameRead::kEnd;
  if (rate_.FramesCounted() > 0) {
    std::string text = ClosingStatusText(ended ? RunEnding::kSourceEnded : RunEnding::kStopped,
                                         rate_.FramesCounted(), rate_.AverageFramesPerSecond());
    if (clock_.EverBehind()) text += " · fue más lento que el vídeo";
    windows_.ShowStatus(kQuadsWindow, text);
  }
  panel_.ShowPosition(RunPosition());
  return failure_;
}

// What the user is told of a run that ended without a failure of its frames: the source's own
// failure (a frame read ahead of it tells nothing of how the run ended), or images none of
// which could be shown.
std::optional<std::string> Playback::Ending() {
  if (read_ == FrameRead::kError) {
    const ReadFailure failure = source_->Failure();
    return about_.address ? StreamReadFailureMessage(*about_.address, failure)
                          : ReadFailureMessage(failure);
  }
  if (about_.images && read_ == FrameRead::kEnd && rate_.FramesCounted() == 0) {
    return NoImagesMessage(*about_.images, source_->SkippedFiles(), source_->SkippedFrames());
  }
  return std::nullopt;
}

// Shows the frame loaded while the one after it is loaded and analysed; false when the run
// must end.
bool Playback::ShowNext() {
  const std::optional<FrameAnalysis> found = Take();
  if (!found) {
    failure_ = kAnalysisFailedMessage;
    return false;
  }
  Slot& showing = slots_[next_];
  next_ = 1 - next_;
  // The panel's settings as they are now go to the next frame, analysed while this one is shown.
  read_ = Load(showing.number + 1, slots_[next_]);
  if (read_ == FrameRead::kFrame) Start(slots_[next_]);
  if (!paused_) Pace(showing.time);
  if (paused_) recent_.Put(showing.number, showing.frame, showing.time, showing.name);
  if (!ShowFrame(showing, *found)) {
    failure_ = kAnalysisFailedMessage;
    return false;
  }
  return true;
}

// The commands given, between frames; paused, waits for them in the event loop. False when
// the run must end.
bool Playback::Control() {
  for (;;) {
    while (const std::optional<PlayerCommand> command = pending_.Take()) Apply(*command);
    while (const std::optional<PlayerCommand> command = panel_.TakeCommand()) Apply(*command);
    if (failure_ || StopRequested || read_ == FrameRead::kError) return false;
    if (!paused_ || std::exchange(step_, false)) {
      step_ = false;
      return true;
    }
    ShowPosition();
    if (windows_.WaitForEvents(std::nullopt) != -1) {
      key_ = true;
      return false;
    }
  }
}

void Playback::Apply(const PlayerCommand& command) {
  switch (command.kind) {
    case Kind::kPauseOrResume:
      paused_ = !paused_;
      clock_.Restart();
      if (paused_) {
        const Slot& shown = slots_[1 - next_];
        recent_.Put(shown.number, shown.frame, shown.time, shown.name);
      }
      ShowStatus(shown_found_);
      ShowPosition();
      return;
    case Kind::kStepForward:
      if (paused_ && read_ == FrameRead::kFrame) step_ = true;
      return;
    case Kind::kStepBack:
      if (paused_) StepBack();
      return;
    case Kind::kSeekToFrame:
      GoTo(static_cast<long>(command.amount));
      return;
    case Kind::kSeekBySeconds:
      if (Seekable()) GoTo(index_->FrameAt(slots_[1 - next_].time + command.amount));
      return;
    case Kind::kSettingsChanged:
      if (paused_) Reanalyse();
      return;
    case Kind::kRedrawInput:
      ShowInput(slots_[1 - next_]);
      return;
    case Kind::kSaveCrops:
      SaveCrops();
      return;
  }
}

// Waits on the event loop until the frame of time is due at the panel's speed, or until a
// command or a key comes.
void Playback::Pace(double time) {
  clock_.SetSpeed(panel_.Speed());
  const std::optional<Clock::time_point> due = clock_.Due(time, windows_.Now());
  if (!due) return;
  while (windows_.Now() < *due && !StopRequested) {
    if (windows_.WaitForEvents(*due) != -1) {
      key_ = true;
      return;
    }
    bool given = false;
    while (const std::optional<PlayerCommand> command = panel_.TakeCommand()) {
      pending_.Give(*command);
      given = true;
    }
    if (given) return;
  }
}

// Shows a frame and what its analysis found, between them the pending GUI messages; false when
// showing the analysis failed. A failure in the image library ends the run with a message,
// never the program.
bool Playback::ShowFrame(const Slot& slot, const FrameAnalysis& found) {
  ShowInput(slot);
  panel_.ProcessPendingMessages();
  try {
    ShowAnalysis(slot, found);
    // The rate told is the machine's; the pacing follows the loop's clock.
    rate_.FrameShown(Clock::now());
    if (!paused_) clock_.Shown(slot.time, windows_.Now());
    ShowStatus(found);
    ShowPosition();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// What the frame's analysis found in "Cuadrados" (and its edges), with its tracks drawn over it
// when tracking: the tracker takes each frame as it is shown, in the order shown.
void Playback::ShowAnalysis(const Slot& slot, const FrameAnalysis& found) {
  tracking_.Follow(slot.frame, slot.number, slot.time, found, panel_.TrackingOn());
  shown_found_ = found;
  if (!tracking_.On() || found.annotated.empty()) {
    ShowFrameAnalysis(found, windows_);
    return;
  }
  FrameAnalysis drawn = found;
  drawn.annotated = found.annotated.clone();
  DrawTracks(tracking_.Tracked(), drawn.annotated);
  ShowFrameAnalysis(drawn, windows_);
}

// "Guardar recortes": the stable rectangles of the frame on show, into the folder the user
// chooses, and what was saved or why not.
void Playback::SaveCrops() {
  const Slot& shown = slots_[1 - next_];
  const std::vector<rectangulos::Track> stable = tracking_.Stable();
  if (const std::optional<std::string> why =
          NoCropsReason(tracking_.On(), shown_found_.mode, stable.size())) {
    panel_.ShowMessage(*why);
  } else if (const std::optional<std::string> folder = panel_.ChooseCropFolder()) {
    const std::string& name = about_.images ? shown.name : about_.name;
    panel_.ShowMessage(
        CropsSavedMessage(::SaveCrops(*folder, name, shown.number, shown.frame, stable)));
  }
  // The time in the dialogs is no frame's lateness.
  clock_.Restart();
}

// The frame in "Entrada", with the region marked on a copy, and the one being dragged.
void Playback::ShowInput(const Slot& slot) {
  const std::optional<cv::Rect> region = panel_.CurrentRegion();
  const std::optional<cv::Rect> drawn = panel_.RegionBeingDrawn();
  if ((!region && !drawn) || slot.frame.empty()) {
    windows_.ShowImage(kInputWindow, slot.frame);
    return;
  }
  cv::Mat marked = slot.frame.clone();
  if (region) cv::rectangle(marked, *region, cv::Scalar(0, 255, 255), 2);
  if (drawn) cv::rectangle(marked, *drawn, cv::Scalar(255, 255, 255), 1);
  windows_.ShowImage(kInputWindow, marked);
}

void Playback::ShowStatus(const FrameAnalysis& found) {
  const std::optional<size_t> objects =
      tracking_.On() ? std::optional<size_t>(tracking_.Stable().size()) : std::nullopt;
  std::string text = StatusText(found, paused_ ? std::nullopt : rate_.FramesPerSecond(), objects);
  // A still image by its file's name: images chosen one by one are named by their paths.
  if (const std::string& name = slots_[1 - next_].name; !name.empty())
    text += " · " + ShownText(name.substr(name.rfind('/') + 1));
  if (const long dropped = source_->DroppedFrames(); dropped > 0) {
    text += " · " + std::to_string(dropped) +
            (dropped == 1 ? " fotograma descartado" : " fotogramas descartados");
  }
  if (paused_) text += " · en pausa";
  if (!paused_ && clock_.BehindLately(windows_.Now())) text += " · va más lento que el vídeo";
  if (region_outside_) text += " · la región queda fuera del fotograma";
  windows_.ShowStatus(kQuadsWindow, text);
}

void Playback::ShowPosition() {
  RunPosition position;
  position.running = true;
  position.paused = paused_;
  position.frame = slots_[1 - next_].number;
  position.time = slots_[1 - next_].time;
  NoFrameIndex why = NoFrameIndex::kNotAFile;
  if (index_ && index_->Ready(&why)) {
    position.frames = index_->Frames();
    position.duration = index_->Duration();
    position.seekable = true;
  } else if (about_.images) {
    position.no_bar = "Sin barra de posición: las imágenes se muestran una tras otra, en orden.";
  } else {
    position.no_bar = NoBarText(index_ ? why : NoFrameIndex::kNotAFile);
  }
  panel_.ShowPosition(position);
}

// Starts analysing the frame with the panel's settings and filters as they are; a region with
// no pixel of this frame (one drawn on another video) is left out, and the status says so.
void Playback::Start(Slot& slot) {
  std::optional<cv::Rect> region = panel_.CurrentRegion();
  region_outside_ = false;
  if (region && ClippedRegion(*region, slot.frame.size()).empty()) {
    region.reset();
    // An empty frame is analysed as having nothing, region or none.
    region_outside_ = !slot.frame.empty();
  }
  ahead_.Start(slot.frame, panel_.CurrentSettings(), region, panel_.CurrentFilters());
  analysing_ = true;
}

// What the analysis of the frame started last found, or nothing when it failed.
std::optional<FrameAnalysis> Playback::Take() {
  analysing_ = false;
  try {
    return ahead_.Take();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Frame number into slot: kept (unless a seek asks for it decoded), the source's next, or the
// source sent there first.
FrameRead Playback::Load(long number, Slot& slot, bool kept_ones) {
  if (const RecentFrames::Kept* kept = kept_ones ? recent_.Find(number) : nullptr) {
    kept->frame.copyTo(slot.frame);
    slot.number = number;
    slot.time = kept->time;
    slot.name = kept->name;
    return FrameRead::kFrame;
  }
  if (number != source_next_) {
    if (!Seekable()) return FrameRead::kEnd;
    seekable_->SeekToFrame(number);
    source_next_ = number;
  }
  const FrameRead read = source_->NextFrame(slot.frame);
  if (read != FrameRead::kFrame) return read;
  slot.number = source_next_++;
  // Still images have no time of their own: they are paced one a second at ×1.
  slot.time = about_.images ? slot.number * kImageSeconds : source_->FrameTime();
  slot.name = source_->FrameName();
  return read;
}

// Shows frame number next, in play or paused; the frame read ahead and the one in analysis
// are dropped.
void Playback::GoTo(long number) {
  if (!Seekable()) return;
  number = std::clamp(number, 0L, index_->Frames() - 1);
  if (number == slots_[1 - next_].number) return;
  if (analysing_) Take();
  // Decoded from the key frame before it, as the file gives it, never a copy kept.
  read_ = Load(number, slots_[next_], false);
  if (read_ == FrameRead::kFrame) Start(slots_[next_]);
  step_ = true;
  clock_.Restart();
}

void Playback::StepBack() {
  const long target = slots_[1 - next_].number - 1;
  if (target < 0 || (!recent_.Find(target) && !Seekable())) return;
  if (analysing_) Take();
  if (!recent_.Find(target)) KeepBefore(target);
  if (read_ == FrameRead::kError) return;
  read_ = Load(target, slots_[next_]);
  if (read_ == FrameRead::kFrame) Start(slots_[next_]);
  step_ = true;
}

// Decodes the frames from a few before number to it, kept for the steps back to come.
void Playback::KeepBefore(long number) {
  const long from = std::max(0L, number - kKeptBefore);
  seekable_->SeekToFrame(from);
  source_next_ = from;
  for (long n = from; n <= number; ++n) {
    const FrameRead read = source_->NextFrame(scratch_);
    if (read != FrameRead::kFrame) {
      read_ = read == FrameRead::kEnd ? FrameRead::kError : read;
      return;
    }
    recent_.Put(n, scratch_, about_.images ? n * kImageSeconds : source_->FrameTime(),
                source_->FrameName());
    source_next_ = n + 1;
  }
}

// The frame on show analysed again with the settings as they are now, then the next one.
void Playback::Reanalyse() {
  if (analysing_) Take();
  Slot& shown = slots_[1 - next_];
  Start(shown);
  const std::optional<FrameAnalysis> found = Take();
  if (!found) {
    failure_ = kAnalysisFailedMessage;
    return;
  }
  ShowInput(shown);
  try {
    ShowAnalysis(shown, *found);
    ShowStatus(*found);
  } catch (const std::exception&) {
    failure_ = kAnalysisFailedMessage;
    return;
  }
  if (read_ == FrameRead::kFrame) Start(slots_[next_]);
}

bool Playback::Seekable() const { return index_ && index_->Ready(); }
