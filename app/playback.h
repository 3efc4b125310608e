// The frames of one capture run, shown in turn as the panel's player asks: as fast as they come
// or at a speed by their times, paused (blocked in the event loop, so using no processor), a
// frame forward or back, or at another frame of a file (the frame read ahead and the one in
// analysis dropped), the shown frame analysed again when the settings change while paused. Each
// frame is analysed on the run's analysis thread while the one before it is shown
// (app/analysis_ahead.h), with the filters after the analysis on; everything else runs on the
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
#include "video/seekable_source.h"

/// One run's frames, from its first to its end.
class Playback {
 public:
  Playback(std::unique_ptr<FrameSource> source, CapturePanel& panel, ImageWindows& windows,
           const analysis::FrameAnalyser& analyse);
  /// Shows frame after frame until the source ends, a stop is requested, a key is pressed in an
  /// image window or a frame fails; the closing status then. What the user must be told of how
  /// the run ended, or nothing.
  std::optional<std::string> Play();

 private:
  // A frame of the run: its pixels, number and time.
  struct Slot {
    cv::Mat frame;
    long number = -1;
    double time = 0;
  };

  bool ShowNext();
  bool Control();
  void Apply(const PlayerCommand& command);
  void Pace(double time);
  bool ShowFrame(const Slot& slot, const rectangulos::FrameAnalysis& found);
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
  cv::Mat scratch_;
  std::optional<std::string> failure_;
};

#endif  // APP_PLAYBACK_H_
