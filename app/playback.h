// The frames of one capture run, shown in turn as the panel's player asks: as fast as they come
// or at a speed by their times, paused (blocked in the event loop, so using no processor), a
// frame forward or back, or at another frame of a file (the frame read ahead and the one in
// analysis dropped), the shown frame analysed again when the settings change while paused. Each
// frame is analysed on the run's analysis thread while the one before it is shown
// (app/analysis_ahead.h), with the filters after the analysis on; with "Seguimiento", each frame
// shown is tracked (app/run_tracking.h) and its tracks drawn and counted, and "Guardar recortes"
// saves the stable rectangles of the frame on show. Everything but the analysis runs on the
// GUI thread. Owned by RunCapture for one run; the source is owned from then on.
#ifndef APP_PLAYBACK_H_
#define APP_PLAYBACK_H_

#include <memory>
#include <optional>
#include <string>

#include "app/analysis_ahead.h"
#include "app/capture_loop.h"
#include "app/frame_rate.h"
#include "app/player/playback_clock.h"
#include "app/player/recent_frames.h"
#include "app/run_tracking.h"
#include "video/seekable_source.h"

/// What a run is told of its source beside its frames.
struct PlaybackSource {
  /// What the crops of its frames are named after (app/crop_files.h); for still images, each
  /// image's own name.
  std::string name;
  /// For still images, their folder (empty for images chosen one by one): each image is shown
  /// a second after the one before at ×1, and named in the status bar.
  std::optional<std::string> images;
  /// For a network stream, its address, to name it when it breaks.
  std::optional<std::string> address;
};

/// How long a still image of a sequence stays at ×1, in seconds: one image a second.
inline constexpr double kImageSeconds = 1;

/// One run's frames, from its first to its end.
class Playback {
 public:
  Playback(std::unique_ptr<FrameSource> source, CapturePanel& panel, ImageWindows& windows,
           const analysis::FrameAnalyser& analyse, PlaybackSource about = {});
  /// Shows frame after frame until the source ends, a stop is requested, a key is pressed in an
  /// image window or a frame fails; the closing status then. What the user must be told of how
  /// the run ended (also when still images gave no frame to show), or nothing.
  std::optional<std::string> Play();

 private:
  // A frame of the run: its pixels, number, time and, for a still image, its file's name.
  struct Slot {
    cv::Mat frame;
    long number = -1;
    double time = 0;
    std::string name;
  };

  bool ShowNext();
  bool Control();
  void Apply(const PlayerCommand& command);
  void Pace(double time);
  bool ShowFrame(const Slot& slot, const rectangulos::FrameAnalysis& found);
  void ShowAnalysis(const Slot& slot, const rectangulos::FrameAnalysis& found);
  void SaveCrops();
  std::optional<std::string> Ending();
  void ShowInput(const Slot& slot);
  void ShowStatus(const rectangulos::FrameAnalysis& found);
  void ShowPosition();
  void Start(Slot& slot);
  std::optional<rectangulos::FrameAnalysis> Take();
  FrameRead Load(long number, Slot& slot, bool kept_ones = true);
  void GoTo(long number);
  void StepBack();
  void Reanalyse();
  bool Seekable() const;
  void KeepBefore(long number);

  std::unique_ptr<FrameSource> source_;
  const PlaybackSource about_;
  SeekableSource* const seekable_;
  std::shared_ptr<const FrameIndex> index_;
  CapturePanel& panel_;
  ImageWindows& windows_;
  AnalysisAhead ahead_;
  // The frame loaded next (in analysis when analysing_) and the one on show take turns.
  Slot slots_[2];
  int next_ = 0;
  bool analysing_ = false;
  FrameRead read_ = FrameRead::kEnd;
  // The number of the frame the source gives next when not told to seek.
  long source_next_ = 0;
  rectangulos::FrameAnalysis shown_found_;
  bool paused_ = false;
  bool step_ = false;
  bool key_ = false;
  bool region_outside_ = false;
  PlayerCommands pending_;
  PlaybackClock clock_;
  FrameRateMeter rate_;
  RecentFrames recent_;
  RunTracking tracking_;
  cv::Mat scratch_;
  std::optional<std::string> failure_;
};

#endif  // APP_PLAYBACK_H_
