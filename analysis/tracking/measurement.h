// What a track takes from the frame it is found in: its detection's coordinates written to
// correspond to the track, the one of the detection's findings reported as taken, and, for a
// rectangle with the frame at hand, its corners fitted to the frame's edges, with how rough the
// measurement is. Pure; any thread.
#ifndef ANALYSIS_TRACKING_MEASUREMENT_H_
#define ANALYSIS_TRACKING_MEASUREMENT_H_

#include <optional>

#include "analysis/tracking/detections.h"
#include "analysis/tracking/edge_fit.h"
#include "analysis/tracking/track_geometry.h"
#include "rectangulos/tracking.h"

namespace analysis {

/// A detection as a track takes it.
struct Measurement {
  Coordinates coordinates;
  /// The finding reported as taken: the nearest where the track was expected.
  int raw_index;
  /// The measurement's error, its standard deviation in pixels.
  double sigma;
  /// The edges' fit, where one was tried.
  std::optional<EdgeFit> fit;
};

/// The detection as the track at reference takes it, in frame (empty when not given).
/// predicted: reference is the track's prediction, about which the edges are looked for; else
/// it is the detection's own first finding (a track being born). A rectangle's corners not
/// fitted to the edges are taken as four times rougher than settings.measurement_noise.
Measurement Measure(const Detection& detection, const Coordinates& reference, const cv::Mat& frame,
                    bool predicted, const TrackGeometry& geometry,
                    const rectangulos::TrackerSettings& settings);

}  // namespace analysis

#endif  // ANALYSIS_TRACKING_MEASUREMENT_H_
