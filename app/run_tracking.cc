#include "app/run_tracking.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using rectangulos::FrameAnalysis;
using rectangulos::Track;
using rectangulos::TrackedFrame;
using rectangulos::TrackState;

void RunTracking::Follow(const cv::Mat& frame, long number, double time, const FrameAnalysis& found,
                         bool on) {
  on_ = on;
  if (!on) {
    tracker_.reset();
    tracked_ = TrackedFrame();
    number_ = -1;
    return;
  }
  const bool again = tracker_ && number == number_;
  if (again && found.mode == tracked_.mode) return;
  if (!std::isfinite(time)) time = time_;
  const bool next = tracker_ && number == number_ + 1 && time >= time_;
  if (!again && !next) Restart();
  // A frame shown again keeps its time: the tracker takes no time going backwards.
  const double at = again ? time_ : time;
  try {
    TrackedFrame tracked = tracker_->Update(found, at, frame);
    for (Track& track : tracked.tracks) {
      track.id += first_id_;
      highest_id_ = std::max(highest_id_, track.id);
    }
    for (std::int64_t& id : tracked.ended) id += first_id_;
    tracked_ = std::move(tracked);
    number_ = number;
    time_ = at;
  } catch (const std::invalid_argument&) {
    // A frame the tracker cannot take (none a run gives): nothing drawn, and it starts again.
    tracked_ = TrackedFrame();
    tracked_.mode = found.mode;
    tracker_.reset();
    number_ = -1;
  }
}

std::vector<Track> RunTracking::Stable() const {
  std::vector<Track> stable;
  std::copy_if(tracked_.tracks.begin(), tracked_.tracks.end(), std::back_inserter(stable),
               [](const Track& track) { return track.state == TrackState::kStable; });
  return stable;
}

void RunTracking::Restart() {
  first_id_ = highest_id_;
  tracker_.emplace();
}
