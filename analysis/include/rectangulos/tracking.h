// Following what the analysis finds from frame to frame: a Tracker is fed each frame's
// FrameAnalysis, in order, with the frame's time, and returns the frame's tracks, each an object
// (a rectangle, a line or a segment) that keeps its id across frames, with its smoothed place and
// where it is carried through frames in which nothing was found for it. The per-frame result
// stays as Analyse made it; the tracks stand beside it. Crop straightens a quadrilateral of a
// frame to its own proportions.
//
// A Tracker holds the state of one run and is used by one thread at a time (distinct Trackers
// are independent); it spreads no work over threads, so its tracks are the same whatever
// cv::setNumThreads says. What Update, Finish and BestCrops return belongs to the caller: the
// crops' images are their own copies. Crop and TrackStateName depend on their arguments alone
// and may run on any thread.
#ifndef RECTANGULOS_TRACKING_H_
#define RECTANGULOS_TRACKING_H_

#include <array>
#include <cstdint>
#include <memory>
#include <opencv2/core.hpp>
#include <vector>

#include "rectangulos/analysis.h"

namespace rectangulos {

/// Where a track stands in a frame.
enum class TrackState {
  /// Found, but not yet in enough of the recent frames to be trusted.
  kNew,
  /// Found in enough recent frames, and found in this one.
  kStable,
  /// Not found in this frame: carried where its motion so far predicts.
  kLost,
};

/// The state's name as the programs write it: "nuevo", "estable", "perdido".
const char* TrackStateName(TrackState state);

/// How a Tracker follows what is found. The defaults suit 640 x 480 to 1920 x 1080 footage at 25
/// to 60 frames a second of objects that move up to a few hundred pixels a second; Tracker's
/// constructor throws std::invalid_argument, naming the field, for a value outside its range.
struct TrackerSettings {
  /// Seconds a track is carried on its predicted motion without being found before it ends
  /// (more than 0, finite). Counted by the frames' times, not their number.
  double max_missed_seconds = 1.0;
  /// A new track becomes stable once it was found in stable_hits of the last stable_window
  /// frames (1 <= stable_hits <= stable_window <= 32); a new track that can no longer manage
  /// that within its first stable_window frames ends, so that what is found once and never again
  /// does not linger. Once stable, a track is stable again whenever it is found after a miss.
  int stable_hits = 3;
  int stable_window = 6;
  /// The farthest, in pixels, any corner of a rectangle or end point of a segment may lie from
  /// where its track predicts it for the two to be matched (more than 0): every corner, so that
  /// the part of a sheet left uncovered by another crossing it is not taken for the sheet.
  /// Corners on the frame's border, cut off there, are not held to it. The gate widens to three
  /// standard deviations of the prediction's error when that is larger, as it grows while a
  /// track is lost, up to three times this (for lines, likewise).
  double gate_distance = 20;
  /// Lines: the farthest rho (pixels) and theta (radians) may lie from a track's prediction for
  /// the two to be matched (more than 0).
  double line_gate_rho = 20;
  double line_gate_theta = 0.06;
  /// Found rectangles (each corner within this many pixels of a corner of the other, both ways,
  /// as DistinctQuadrilaterals says) or segments (both end points within it, either way round)
  /// are one object found more than once: they are matched together and one track takes them
  /// all (0 or more).
  double duplicate_distance = kSameRectangleTolerance;
  /// Lines within both of these of each other are one line found more than once (0 or more).
  double line_duplicate_rho = 3;
  double line_duplicate_theta = 0.035;
  /// The smoothing: how far a measurement may lie from the truth (the standard deviation, in
  /// pixels, of a rectangle's corners fitted to the frame's edges, of a segment's end points, of
  /// a line's rho, and of its theta in proportion to line_gate_rho / line_gate_theta; a
  /// rectangle's corners as found, not fitted, count four times rougher), and how quickly, in
  /// pixels a second per second, an object's motion may change (both more than 0, finite). A
  /// larger ratio of measurement_noise to acceleration_noise smooths more and follows turns
  /// later; a measurement far off the prediction for both is taken as the motion changing, and
  /// taken up within a few frames.
  double measurement_noise = 1;
  double acceleration_noise = 100;
  /// At most this many tracks are alive at once (1 to 4096). A new object found when all are
  /// taken replaces the track, of those not yet stable and not found in this frame, that was
  /// found least (the one lost longest among those); if there is none, it gets no track.
  int max_tracks = 64;
  /// At most this many of a frame's raw findings (rectangles, lines or segments, in their
  /// order) are read (1 to 100000), and at most 4 x max_tracks distinct objects made of them:
  /// the rest are left out, so that a frame's cost is bounded.
  int max_detections = 4096;
  /// Whether a rectangle's corners are refined to a fraction of a pixel on the frame (when
  /// Update is given it), by fitting each side to the edge nearest it.
  bool refine_corners = true;
  /// Whether each rectangle's track that became stable keeps a crop of its best frame: among
  /// the frames in which it was found stable with at least 80 % of the largest area it has had,
  /// the one whose outline is sharpest. Needs the frame given to Update. Crops are handed out when
  /// their track ends (TrackedFrame::crops) and on request (Tracker::BestCrops); each is at most
  /// crop_longest_side pixels on its longest side (16 to 8192), so at most max_tracks crops of
  /// that size are kept.
  bool best_crops = false;
  int crop_longest_side = 1024;
};

/// Track::raw_index when the track took none of the frame's findings.
inline constexpr int kNoRawIndex = -1;

/// One object followed across frames, as it stands in one frame.
struct Track {
  /// 1 for the run's first track, then one more for each track born after it; never reused.
  std::int64_t id = 0;
  TrackState state = TrackState::kNew;
  /// Rectangles: the four corners, smoothed, in frame coordinates (pixel centres at whole
  /// numbers). Clockwise on the screen, starting at the top-left one (the smallest x + y; a
  /// corner stays first until another's x + y is smaller by a tenth of the mean side).
  std::array<cv::Point2f, 4> corners{};
  /// Lines (standard and multi-scale modes): rho and theta, smoothed, theta in [0, pi).
  cv::Vec2f line{};
  /// Segments (probabilistic mode): x1, y1, x2, y2, smoothed, the end points in the order the
  /// track first had them.
  cv::Vec4f segment{};
  /// The frames in which it was found, and the frames since its birth, that one included.
  int seen = 0;
  int age = 0;
  /// Which of the frame's findings it took: an index into FrameAnalysis::quads (counting
  /// rectangles, not points), lines or segments; kNoRawIndex when lost. The finding's
  /// duplicates are taken with it and start no track of their own.
  int raw_index = kNoRawIndex;
};

/// A stable track's straightened crop from its best frame.
struct TrackCrop {
  std::int64_t id = 0;
  /// The crop, 8-bit BGR, in the rectangle's own proportions.
  cv::Mat image;
  /// The corners it was cut from, in that frame, as Track::corners orders them.
  std::array<cv::Point2f, 4> corners{};
  /// That frame: its time, and its number in the run (the first frame given to Update is 0).
  double seconds = 0;
  std::int64_t frame = 0;
  /// How sharp the outline was there: the median of the steepest slope across its sides' edge
  /// over the step's height, in 1 / pixels (about 1 for an edge a pixel wide, less when
  /// blurred); 0 where the edges could not be fitted.
  double sharpness = 0;
};

/// What the tracker says of one frame.
struct TrackedFrame {
  /// The mode of the analysis the tracks follow.
  AnalysisMode mode = AnalysisMode::kContours;
  /// The live tracks, in the order of their ids.
  std::vector<Track> tracks;
  /// The ids of the tracks that ended with this frame (in ascending order), each reported once;
  /// they are not among tracks.
  std::vector<std::int64_t> ended;
  /// The best crops of the tracks among ended that had become stable (with
  /// TrackerSettings::best_crops), by id.
  std::vector<TrackCrop> crops;
};

/// Follows the rectangles, lines or segments of a run's frames.
class Tracker {
 public:
  /// Throws std::invalid_argument for settings outside their ranges.
  explicit Tracker(const TrackerSettings& settings = TrackerSettings());
  ~Tracker();
  /// A Tracker moved from may only be destroyed or assigned to.
  Tracker(Tracker&&) noexcept;
  Tracker& operator=(Tracker&&) noexcept;

  /// Takes the next frame's analysis and its time in seconds (finite, never less than the last
  /// frame's), with the 8-bit BGR frame itself when corners are refined or crops kept (an empty
  /// one otherwise), and returns that frame's tracks. What is followed is the kind the analysis's
  /// mode finds; when the mode changes, every track ends and tracks of the new kind begin.
  /// The frame's size (else that of the analysis's images, when it has them) tells when a lost
  /// track has left the frame. Throws std::invalid_argument for a time that is not finite or is
  /// less than the last frame's, a frame that is neither empty nor 8-bit BGR, or a mode outside
  /// AnalysisMode; the tracker is then as it was.
  TrackedFrame Update(const FrameAnalysis& found, double seconds, const cv::Mat& frame = cv::Mat());

  /// Ends every live track, as at the end of a run: their ids and crops. Ids go on counting.
  TrackedFrame Finish();

  /// The best crops kept so far of the live tracks that became stable, by id.
  std::vector<TrackCrop> BestCrops() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

/// The longest side of Crop's result unless another is asked for.
inline constexpr int kDefaultCropSide = 1024;

/// The quadrilateral corners (clockwise or not, starting at any corner) of an 8-bit frame,
/// straightened by a perspective transform: corners[0] goes to the crop's top-left, corners[1]
/// to its top-right. Its aspect is the rectangle's own, estimated from the perspective of its
/// corners (the camera's centre taken at the frame's); it keeps about the pixel count the
/// quadrilateral covers, no larger than longest_side on its longest side. Parts outside the
/// frame are black. Throws std::invalid_argument for an empty frame, corners that are not
/// finite or enclose no area, or a longest_side under 1.
cv::Mat Crop(const cv::Mat& frame, const std::array<cv::Point2f, 4>& corners,
             int longest_side = kDefaultCropSide);

}  // namespace rectangulos

#endif  // RECTANGULOS_TRACKING_H_
