// The rate at which a capture run shows its frames: measured over about the last second, so it
// follows a source that speeds up or slows down, and on average over the whole run. The caller
// supplies the time of each frame (steady clock), which keeps the meter free of any clock of its
// own. One thread.
#ifndef APP_FRAME_RATE_H_
#define APP_FRAME_RATE_H_

#include <chrono>
#include <deque>
#include <optional>

/// Frames per second over the frames shown in the last second, and over all of them.
class FrameRateMeter {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  /// Counts a frame shown at when; times never go backwards.
  void FrameShown(TimePoint when);
  /// The current rate; nothing before two frames apart in time have been shown.
  std::optional<double> FramesPerSecond() const;
  /// How many frames have been shown.
  size_t FramesCounted() const { return counted_; }
  /// The rate from the first frame shown to the last; nothing before two frames apart in time.
  std::optional<double> AverageFramesPerSecond() const;

 private:
  // The frames of the last second, and the newest one older than that.
  std::deque<TimePoint> shown_;
  size_t counted_ = 0;
  TimePoint first_;
};

#endif  // APP_FRAME_RATE_H_
