#include "testing/track_scores.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

using rectangulos::QuadList;
using rectangulos::Track;

namespace {

using Points = std::vector<cv::Point2d>;

double Share(double part, double whole) { return whole > 0 ? part / whole : 0; }

// a's corners turned (and, when they run the other way round, reversed) to correspond to b's.
Points Aligned(Points a, const Points& b) {
  double twice_area_a = 0, twice_area_b = 0;
  for (size_t i = 0; i < 4; ++i) {
    twice_area_a += a[i].cross(a[(i + 1) % 4]);
    twice_area_b += b[i].cross(b[(i + 1) % 4]);
  }
  if ((twice_area_a < 0) != (twice_area_b < 0)) std::reverse(a.begin() + 1, a.end());
  Points best = a;
  double nearest = std::numeric_limits<double>::infinity();
  for (int k = 0; k < 4; ++k) {
    double sum = 0;
    for (int i = 0; i < 4; ++i) sum += cv::norm(a[(i + k) % 4] - b[i]);
    if (sum < nearest) {
      nearest = sum;
      for (int i = 0; i < 4; ++i) best[i] = a[(i + k) % 4];
    }
  }
  return best;
}

double MeanDistance(const Points& a, const Points& b) {
  double sum = 0;
  for (size_t i = 0; i < 4; ++i) sum += cv::norm(a[i] - b[i]);
  return sum / 4;
}

// How far the corners moved from before to now beyond what the true ones did.
double Jitter(const Points& now, const Points& before, const Points& truth_now,
              const Points& truth_before) {
  double sum = 0;
  for (size_t i = 0; i < 4; ++i) {
    sum += cv::norm((now[i] - before[i]) - (truth_now[i] - truth_before[i]));
  }
  return sum / 4;
}

Points TruthPoints(const TrueSheet& sheet) {
  return Points(sheet.corners.begin(), sheet.corners.end());
}

Points TrackPoints(const Track& track) {
  Points points;
  for (const cv::Point2f& c : track.corners) points.emplace_back(c);
  return points;
}

// The raw quadrilateral nearest the sheet within the match distance, aligned to it.
std::optional<Points> NearestRaw(const Points& truth, const QuadList& raw, double match) {
  std::optional<Points> nearest;
  double least = match;
  for (size_t i = 0; i + 4 <= raw.size(); i += 4) {
    const Points quad = Aligned(Points(raw.begin() + i, raw.begin() + i + 4), truth);
    const double d = MeanDistance(quad, truth);
    if (d <= least) least = d, nearest = quad;
  }
  return nearest;
}

}  // namespace

double MeanCornerDistance(const Points& a, const Points& b) {
  return MeanDistance(Aligned(a, b), b);
}

double TrackScores::RawCoverage() const { return Share(raw_covered, frames); }
double TrackScores::TrackCoverage() const { return Share(track_covered, frames); }
double TrackScores::RawError() const { return Share(raw_error, raw_covered); }
double TrackScores::TrackError() const { return Share(track_error, track_covered); }
double TrackScores::TrackErrorWhereRaw() const {
  return Share(track_error_where_raw, track_where_raw);
}
double TrackScores::RawJitter() const { return Share(raw_jitter, raw_jitter_pairs); }
double TrackScores::TrackJitter() const { return Share(track_jitter, track_jitter_pairs); }

TrackScores& TrackScores::operator+=(const TrackScores& o) {
  objects += o.objects, frames += o.frames, switches += o.switches, fragments += o.fragments;
  raw_covered += o.raw_covered, track_covered += o.track_covered;
  raw_error += o.raw_error, track_error += o.track_error;
  track_error_where_raw += o.track_error_where_raw, track_where_raw += o.track_where_raw;
  raw_jitter += o.raw_jitter, track_jitter += o.track_jitter;
  raw_jitter_pairs += o.raw_jitter_pairs, track_jitter_pairs += o.track_jitter_pairs;
  return *this;
}

TrackScorer::TrackScorer(double match_distance) : match_distance_(match_distance) {}

void TrackScorer::Add(const std::vector<TrueSheet>& truth, const QuadList& raw,
                      const std::vector<Track>& tracks) {
  // Every sheet-track pair within the match distance, nearest first; ties by sheet, then track.
  std::vector<std::tuple<double, size_t, size_t>> pairs;
  for (size_t s = 0; s < truth.size(); ++s) {
    for (size_t t = 0; t < tracks.size(); ++t) {
      const double d = MeanCornerDistance(TrackPoints(tracks[t]), TruthPoints(truth[s]));
      if (d <= match_distance_) pairs.emplace_back(d, s, t);
    }
  }
  std::sort(pairs.begin(), pairs.end());
  std::vector<const Track*> matched(truth.size(), nullptr);
  std::vector<char> taken(tracks.size(), 0);
  for (const auto& [d, s, t] : pairs) {
    if (matched[s] || taken[t]) continue;
    matched[s] = &tracks[t];
    taken[t] = 1;
  }
  for (size_t s = 0; s < truth.size(); ++s) {
    const auto [it, is_new] = sheets_.try_emplace(truth[s].id);
    if (is_new) ++scores_.objects;
    const std::optional<Points> nearest = NearestRaw(TruthPoints(truth[s]), raw, match_distance_);
    Score(truth[s], nearest ? &*nearest : nullptr, matched[s], it->second);
  }
}

void TrackScorer::Identity(Sheet& sheet, int id, std::int64_t track) {
  owners_.try_emplace(track, id);
  if (sheet.track != 0 && sheet.track != track) {
    const bool known = sheet.tracks.count(track) != 0 || owners_.at(track) != id;
    ++(known ? scores_.switches : scores_.fragments);
  }
  sheet.track = track;
  sheet.tracks.insert(track);
}

void TrackScorer::Score(const TrueSheet& truth, const Points* raw, const Track* track,
                        Sheet& sheet) {
  const Points now = TruthPoints(truth);
  if (track) Identity(sheet, truth.id, track->id);
  const Points tracked = track ? Aligned(TrackPoints(*track), now) : Points();
  if (truth.inside) {
    ++scores_.frames;
    if (raw) ++scores_.raw_covered, scores_.raw_error += MeanDistance(*raw, now);
    if (track) ++scores_.track_covered, scores_.track_error += MeanDistance(tracked, now);
    if (raw && track) {
      ++scores_.track_where_raw;
      scores_.track_error_where_raw += MeanDistance(tracked, now);
    }
    const bool still = truth.still && !sheet.truth.empty();
    if (still && raw && !sheet.raw.empty()) {
      ++scores_.raw_jitter_pairs;
      scores_.raw_jitter += Jitter(*raw, sheet.raw, now, sheet.truth);
    }
    if (still && track && !sheet.tracked.empty() && sheet.tracked_by == track->id) {
      ++scores_.track_jitter_pairs;
      scores_.track_jitter += Jitter(tracked, sheet.tracked, now, sheet.truth);
    }
  }
  sheet.truth = truth.inside ? now : Points();
  sheet.raw = raw && truth.inside ? *raw : Points();
  sheet.tracked = truth.inside ? tracked : Points();
  sheet.tracked_by = track ? track->id : 0;
}
