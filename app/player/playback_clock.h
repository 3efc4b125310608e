// When each frame of a run is due on the screen at a chosen speed: by the frames' presentation
// times against the steady clock, from an anchor that a pause, a seek or a change of speed sets
// again; and whether the run falls behind. No clock of its own: the caller gives the times.
// One thread (the GUI thread).
#ifndef APP_PLAYER_PLAYBACK_CLOCK_H_
#define APP_PLAYER_PLAYBACK_CLOCK_H_

#include <chrono>
#include <optional>

/// Paces frames by their times at a speed, and tells when it cannot keep up.
class PlaybackClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  /// How late a frame may be shown before the run counts as behind: more than the scheduling
  /// of a busy machine, less than a frame of ordinary video.
  static constexpr std::chrono::milliseconds kLateness{40};

  /// Times the video's own rate, or none: as fast as frames come ("Máxima"). From the next frame.
  void SetSpeed(std::optional<double> speed);
  std::optional<double> Speed() const { return speed_; }
  /// The next frame starts the pacing again, due at once (after a pause or a seek).
  void Restart() { anchored_ = false; }
  /// When the frame of time frame_time (seconds) is due, at now; none without a speed.
  std::optional<TimePoint> Due(double frame_time, TimePoint now);
  /// Notes that the frame of frame_time was shown at shown. A frame later than kLateness
  /// counts as behind, and the pacing starts again from it, so that the frames after it are not
  /// hurried to catch up.
  void Shown(double frame_time, TimePoint shown);
  /// Whether a frame was behind within the second before now.
  bool BehindLately(TimePoint now) const;
  /// Whether any frame was behind since the run started.
  bool EverBehind() const { return ever_behind_; }

 private:
  std::optional<double> speed_;
  bool anchored_ = false;
  TimePoint anchor_;
  double anchor_time_ = 0;
  std::optional<TimePoint> last_behind_;
  bool ever_behind_ = false;
};

#endif  // APP_PLAYER_PLAYBACK_CLOCK_H_
