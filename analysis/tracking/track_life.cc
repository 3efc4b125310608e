#include "analysis/tracking/track_life.h"

#include <bitset>

using rectangulos::TrackerSettings;
using rectangulos::TrackState;

namespace analysis {

TrackLife::TrackLife(std::int64_t id, double seconds, const TrackerSettings& settings)
    : id_(id),
      stable_(settings.stable_hits <= 1),
      last_seen_(seconds),
      hits_(settings.stable_hits),
      window_(settings.stable_window),
      max_missed_seconds_(settings.max_missed_seconds) {}

void TrackLife::Found(double seconds) {
  recent_ = recent_ << 1 | 1;
  ++seen_, ++age_;
  last_seen_ = seconds;
  const std::uint32_t window = window_ >= 32 ? ~0u : (1u << window_) - 1;
  if (static_cast<int>(std::bitset<32>(recent_ & window).count()) >= hits_) stable_ = true;
}

void TrackLife::Missed() {
  recent_ <<= 1;
  ++age_;
}

bool TrackLife::Ends(double seconds) const {
  if (found_last()) return false;
  if (!stable_ && seen_ + (window_ - age_) < hits_) return true;
  return seconds - last_seen_ > max_missed_seconds_;
}

TrackState TrackLife::state() const {
  if (!found_last()) return TrackState::kLost;
  return stable_ ? TrackState::kStable : TrackState::kNew;
}

}  // namespace analysis
