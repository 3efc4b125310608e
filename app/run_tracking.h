// The tracker of one capture run ("Seguimiento"): fed each frame the panel shows, with what its
// analysis found, it keeps the frame's tracks to draw, count and crop. A tracker follows frames
// in order, so it takes a frame only right after the one it took last; any other frame (a seek,
// a step back) starts it again, and so does turning tracking off and on; the same frame shown
// again (its analysis redone while paused) keeps its tracks, unless the mode changed, which ends
// them and starts tracks of the new mode's kind. Ids count on across restarts, so that none is
// given twice in a run. Owned by the run's Playback; GUI thread only.
#ifndef APP_RUN_TRACKING_H_
#define APP_RUN_TRACKING_H_

#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

#include "rectangulos/tracking.h"

/// Tracks the frames of a run as they are shown.
class RunTracking {
 public:
  /// Follows frame number (shown at time seconds; frame is its 8-bit BGR image, found its
  /// analysis after the filters); with on false, forgets every track and takes nothing.
  void Follow(const cv::Mat& frame, long number, double time,
              const rectangulos::FrameAnalysis& found, bool on);
  /// Whether the last frame was followed with tracking on.
  bool On() const { return on_; }
  /// The tracks of the last frame followed (none when off).
  const rectangulos::TrackedFrame& Tracked() const { return tracked_; }
  /// The stable tracks of the last frame followed: the objects the status bar counts and
  /// "Guardar recortes" crops.
  std::vector<rectangulos::Track> Stable() const;

 private:
  void Restart();

  bool on_ = false;
  std::optional<rectangulos::Tracker> tracker_;
  rectangulos::TrackedFrame tracked_;
  // What the ids of the tracker in use are counted on from, and the highest given in the run.
  std::int64_t first_id_ = 0;
  std::int64_t highest_id_ = 0;
  long number_ = -1;
  double time_ = 0;
};

#endif  // APP_RUN_TRACKING_H_
