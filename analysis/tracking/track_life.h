// A track's life, apart from where it is: when it was found, whether it has become stable,
// what state it is in and when it ends. A value, owned by its track; any thread, one at a time.
#ifndef ANALYSIS_TRACKING_TRACK_LIFE_H_
#define ANALYSIS_TRACKING_TRACK_LIFE_H_

#include <cstdint>

#include "rectangulos/tracking.h"

namespace analysis {

/// The frames a track was found in and what follows from them.
class TrackLife {
 public:
  /// A track born, found, in the frame at seconds.
  TrackLife(std::int64_t id, double seconds, const rectangulos::TrackerSettings& settings);

  /// The next frame, at seconds: found in it or not.
  void Found(double seconds);
  void Missed();

  /// Whether the track ends with the frame at seconds: lost for longer than
  /// max_missed_seconds, or new and unable to be found in stable_hits of its first
  /// stable_window frames.
  bool Ends(double seconds) const;

  /// Its state in the last frame.
  rectangulos::TrackState state() const;

  std::int64_t id() const { return id_; }
  int seen() const { return seen_; }
  int age() const { return age_; }
  bool stable() const { return stable_; }
  bool found_last() const { return (recent_ & 1) != 0; }
  double last_seen() const { return last_seen_; }

 private:
  std::int64_t id_;
  int seen_ = 1, age_ = 1;
  // Bit k: found k frames ago.
  std::uint32_t recent_ = 1;
  bool stable_ = false;
  double last_seen_;
  int hits_, window_;
  double max_missed_seconds_;
};

}  // namespace analysis

#endif  // ANALYSIS_TRACKING_TRACK_LIFE_H_
