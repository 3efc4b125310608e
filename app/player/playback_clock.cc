#include "app/player/playback_clock.h"

using std::chrono::duration;
using std::chrono::duration_cast;

void PlaybackClock::SetSpeed(std::optional<double> speed) {
  if (speed != speed_) anchored_ = false;
  speed_ = speed;
}

std::optional<PlaybackClock::TimePoint> PlaybackClock::Due(double frame_time, TimePoint now) {
  if (!speed_) return std::nullopt;
  // A time before the anchor (a file whose times go back) starts again from it.
  if (!anchored_ || frame_time < anchor_time_) {
    anchored_ = true;
    anchor_ = now;
    anchor_time_ = frame_time;
  }
  const duration<double> after((frame_time - anchor_time_) / *speed_);
  return anchor_ + duration_cast<std::chrono::steady_clock::duration>(after);
}

void PlaybackClock::Shown(double frame_time, TimePoint shown) {
  if (!speed_ || !anchored_) return;
  // The first frame paced is due when it is shown: making the windows for it, or decoding it
  // after a seek, is no lag of the run.
  if (frame_time == anchor_time_) {
    anchor_ = shown;
    return;
  }
  const std::optional<TimePoint> due = Due(frame_time, shown);
  if (shown - *due <= kLateness) return;
  last_behind_ = shown;
  ever_behind_ = true;
  anchor_ = shown;
  anchor_time_ = frame_time;
}

bool PlaybackClock::BehindLately(TimePoint now) const {
  return last_behind_ && now - *last_behind_ < std::chrono::seconds(1);
}
