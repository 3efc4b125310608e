// The geometry of what a Tracker follows, one kind of finding at a time: a rectangle as its four
// corners, a line as rho and theta, a segment as its end points, each written as the coordinates
// of a MotionFilter; how two of them are brought into correspondence (which corner is which,
// which end is which, which of a line's two writings), how far apart they are, and when two
// findings are one object found twice. A value type; pure functions, any thread.
#ifndef ANALYSIS_TRACKING_TRACK_GEOMETRY_H_
#define ANALYSIS_TRACKING_TRACK_GEOMETRY_H_

#include <array>
#include <opencv2/core.hpp>

#include "analysis/modes.h"
#include "analysis/tracking/motion_filter.h"
#include "rectangulos/tracking.h"

namespace analysis {

/// A rectangle's corners, x0, y0, ..., x3, y3 of Coordinates.
using Corners = std::array<cv::Point2d, 4>;

/// The corners held in coordinates, and back.
Corners CornersOf(const Coordinates& coordinates);
Coordinates CoordinatesOf(const Corners& corners);

/// The four corners clockwise on the screen (image coordinates, y down), starting at the one of
/// smallest x + y (the first of them on a tie).
Corners Clockwise(const cv::Point* quad);

/// Index of the corner reported first: the one of smallest x + y, unless the current first
/// one's x + y is within a tenth of the mean side of it, so that a rectangle turned by 45
/// degrees does not swap its first corner from frame to frame.
int FirstCorner(const Corners& corners, int current);

/// How one kind of finding is compared, with a tracker's settings.
class TrackGeometry {
 public:
  TrackGeometry(ResultKind kind, const rectangulos::TrackerSettings& settings);

  ResultKind kind() const { return kind_; }

  /// How many of a filter's coordinates the kind uses: 8, 2 or 4.
  int CoordinateCount() const;

  /// The i-th finding of its kind in found, as coordinates (rectangles clockwise).
  Coordinates Finding(const rectangulos::FrameAnalysis& found, int i) const;

  /// found written to correspond to reference: corners turned, end points swapped or a line's
  /// theta moved by a half turn (rho negated), whichever lies nearest.
  Coordinates Aligned(const Coordinates& found, const Coordinates& reference) const;

  /// How far apart two corresponding shapes are, in pixels: the mean distance of corners or
  /// end points, leaving out those whose bit is set in cut (see CutPoints); for lines, the
  /// larger of the rho and the scaled theta difference.
  double Distance(const Coordinates& a, const Coordinates& b, unsigned cut = 0) const;

  /// The farthest any corner or end point of a lies from b's, in pixels, leaving out those cut;
  /// for lines, Distance.
  double Farthest(const Coordinates& a, const Coordinates& b, unsigned cut = 0) const;

  /// The distance within which every corner or end point (for lines, rho and scaled theta) of a
  /// finding must lie for a track's prediction, of the given innovation variance, to take it.
  double Gate(double innovation_variance) const;

  /// Whether two corresponding findings are one object found twice.
  bool Duplicates(const Coordinates& a, const Coordinates& b) const;

  /// The box of a finding's points (rectangles, segments) or of its rho and scaled theta
  /// (lines), which two duplicates' lie within duplicate_margin of each other.
  cv::Rect2d Box(const Coordinates& coordinates) const;
  double duplicate_margin() const { return duplicate_margin_; }

  /// A lower bound of Distance(Aligned(a, b), b), quicker to work out: the distance of the
  /// points' centres (0 for lines).
  double LeastDistance(const Coordinates& a, const Coordinates& b) const;

  /// Whether the shape lies wholly outside a frame of the given size (never, for an empty
  /// size).
  bool Outside(const Coordinates& coordinates, cv::Size frame) const;

  /// A line's coordinates with theta back in [0, pi), or the coordinates themselves.
  Coordinates Normalised(const Coordinates& coordinates) const;

  /// A line's filter with theta back in [0, pi) (rho and its speed negated for each half turn
  /// taken off); other filters as they are.
  void Normalise(MotionFilter& filter) const;

  /// Half a turn of theta in scaled coordinates: the same line, its rho negated.
  double HalfTurn() const { return CV_PI * theta_scale_; }

  /// The corners (end points) of a finding that lie on the border of a frame of the given
  /// size, where a shape entering or leaving it is cut off, as bits (bit k: corner k); 0 when
  /// none or all do (the frame's own outline), for lines and for an empty size. Where a corner
  /// is cut, the true one lies beyond the border: such corners are not held to a track's gate.
  unsigned CutPoints(const Coordinates& coordinates, cv::Size frame) const;

  /// After a correction by a finding with the given cut corners: those corners move as the
  /// others do on average, so that when the true corner comes into view, or while the track is
  /// lost, it is predicted where the rest of the shape takes it rather than held still.
  void FollowCutCorners(unsigned cut, MotionFilter& filter) const;

  /// The track's coordinates as the caller sees them, in t.
  void Report(const Coordinates& coordinates, int first_corner, rectangulos::Track& t) const;

 private:
  ResultKind kind_;
  double gate_;
  double duplicate_distance_;
  double line_duplicate_rho_, line_duplicate_theta_;
  double duplicate_margin_;
  // Pixels a radian of a line's theta counts as: line_gate_rho / line_gate_theta.
  double theta_scale_;
};

}  // namespace analysis

#endif  // ANALYSIS_TRACKING_TRACK_GEOMETRY_H_
