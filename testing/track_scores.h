// How well tracks follow the true sheets of a clip (sheet_clips.h), frame after frame, beside
// the raw findings of the contours mode: identity switches and fragments, coverage, corner
// error and jitter. Used by the tracker's tests and by bench/tracking_score; one thread at a
// time.
//
// In each frame a true sheet is matched to at most one track and a track to at most one sheet,
// nearest first, when their corners lie within the match distance of each other on average
// (whatever corner each starts at); a raw quadrilateral matches a sheet the same way, several
// sheets sharing one if need be. Coverage and corner error count the frames in which the sheet
// is wholly inside the frame, hidden ones included; jitter counts pairs of consecutive such
// frames in which the sheet holds still and is matched in both (by the same track), and is how
// far the matched corners move from one to the other beyond what the true ones do (the shake).
#ifndef TESTING_TRACK_SCORES_H_
#define TESTING_TRACK_SCORES_H_

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "rectangulos/analysis.h"
#include "rectangulos/tracking.h"
#include "testing/sheet_clips.h"

/// Sums over the frames scored, and the measures made of them.
struct TrackScores {
  /// True sheets seen, and sheet-frames wholly inside the frame.
  int objects = 0;
  int frames = 0;
  /// Frames in which a sheet's track changed to one that had followed another sheet
  /// (switches), or to one new to it (fragments).
  int switches = 0;
  int fragments = 0;
  /// Sheet-frames inside the frame matched by a raw quadrilateral, by a track.
  int raw_covered = 0;
  int track_covered = 0;
  /// Sums of the matched corners' mean errors, pixels: raw, tracked, and tracked on the
  /// frames where a raw quadrilateral matched too.
  double raw_error = 0, track_error = 0, track_error_where_raw = 0;
  int track_where_raw = 0;
  /// Sums of the still sheets' frame-to-frame corner movements, pixels, and their counts.
  double raw_jitter = 0, track_jitter = 0;
  int raw_jitter_pairs = 0, track_jitter_pairs = 0;

  /// Shares and means; 0 where nothing was counted.
  double RawCoverage() const;
  double TrackCoverage() const;
  double RawError() const;
  double TrackError() const;
  double TrackErrorWhereRaw() const;
  double RawJitter() const;
  double TrackJitter() const;

  /// These scores and another clip's together.
  TrackScores& operator+=(const TrackScores& other);
};

/// Scores one clip, frame by frame.
class TrackScorer {
 public:
  /// match_distance: pixels, as the corners' mean distance.
  explicit TrackScorer(double match_distance = 10);

  /// The next frame: its truth, the raw quadrilaterals found in it and its tracks.
  void Add(const std::vector<TrueSheet>& truth, const rectangulos::QuadList& raw,
           const std::vector<rectangulos::Track>& tracks);

  const TrackScores& scores() const { return scores_; }

 private:
  // What the scorer remembers of one true sheet.
  struct Sheet {
    std::int64_t track = 0;  // 0 before its first match
    std::set<std::int64_t> tracks;
    // Last frame's corners: true, raw and tracked (empty when unmatched), and its track.
    std::vector<cv::Point2d> truth, raw, tracked;
    std::int64_t tracked_by = 0;
  };

  void Identity(Sheet& sheet, int id, std::int64_t track);
  void Score(const TrueSheet& truth, const std::vector<cv::Point2d>* raw,
             const rectangulos::Track* track, Sheet& sheet);

  double match_distance_;
  TrackScores scores_;
  std::map<int, Sheet> sheets_;
  // Which sheet each track followed first.
  std::map<std::int64_t, int> owners_;
};

/// The mean distance of corners a to corners b, over the turn of a's order nearest b: each
/// of a's corners is matched to one of b's, in the same order round.
double MeanCornerDistance(const std::vector<cv::Point2d>& a, const std::vector<cv::Point2d>& b);

#endif  // TESTING_TRACK_SCORES_H_
