#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "analysis/tracking/assignment.h"
#include "analysis/tracking/best_frame.h"
#include "analysis/tracking/detections.h"
#include "analysis/tracking/measurement.h"
#include "analysis/tracking/motion_filter.h"
#include "analysis/tracking/settings_check.h"
#include "analysis/tracking/track_geometry.h"
#include "analysis/tracking/track_life.h"
#include "rectangulos/tracking.h"

using analysis::Assign;
using analysis::BestFrame;
using analysis::CheckTrackerSettings;
using analysis::Coordinates;
using analysis::Corners;
using analysis::CornersOf;
using analysis::Detection;
using analysis::FirstCorner;
using analysis::IsKnownMode;
using analysis::Measurement;
using analysis::MotionFilter;
using analysis::Pairing;
using analysis::ReadDetections;
using analysis::RecordOf;
using analysis::ResultKind;
using analysis::TrackGeometry;
using analysis::TrackLife;
using rectangulos::AnalysisMode;
using rectangulos::FrameAnalysis;
using rectangulos::kNoRawIndex;
using rectangulos::Track;
using rectangulos::TrackCrop;
using rectangulos::TrackedFrame;
using rectangulos::Tracker;
using rectangulos::TrackerSettings;
using rectangulos::TrackState;

namespace {

// A track's first speed is unknown: its standard deviation, in gates a second.
constexpr double kSpeedSigmaPerGate = 5;
// A finding whose corners lie within the gate of a track found in this frame on average, not
// taken by it, is a duplicate or a part of its object rather than another object.
constexpr double kAbsorbedShare = 1;

// One live track.
struct TrackRecord {
  TrackLife life;
  MotionFilter filter;
  int raw_index;
  int first_corner;
  // The corners cut off by the frame's border when last found (TrackGeometry::CutPoints): where
  // they truly are was not seen.
  unsigned cut;
  BestFrame best;
};

const char* const kStateNames[] = {"nuevo", "estable", "perdido"};

// The frame's size, or the analysis's images', or none when neither is there.
cv::Size FrameSize(const FrameAnalysis& found, const cv::Mat& frame) {
  if (!frame.empty()) return frame.size();
  if (!found.annotated.empty()) return found.annotated.size();
  return found.edges.size();
}

}  // namespace

const char* rectangulos::TrackStateName(TrackState state) {
  const auto i = static_cast<size_t>(state);
  return i < std::size(kStateNames) ? kStateNames[i] : "";
}

class Tracker::Impl {
 public:
  explicit Impl(const TrackerSettings& settings) : settings_(settings) {
    CheckTrackerSettings(settings);
  }

  TrackedFrame Update(const FrameAnalysis& found, double seconds, const cv::Mat& frame);
  TrackedFrame Finish();
  std::vector<TrackCrop> BestCrops() const;

 private:
  void Check(const FrameAnalysis& found, double seconds, const cv::Mat& frame) const;
  void Begin(AnalysisMode mode, TrackedFrame& out);
  void Predict(double seconds);
  std::vector<Pairing> Pairings(const std::vector<Detection>& detections,
                                cv::Size frame_size) const;
  void Found(TrackRecord& track, const Measurement& m, double seconds, const cv::Mat& frame,
             cv::Size frame_size);
  void KeepBest(TrackRecord& track, const Measurement& m, double seconds, const cv::Mat& frame);
  void EndTracks(double seconds, cv::Size frame_size, TrackedFrame& out);
  void EndDuplicates(TrackedFrame& out);
  void End(TrackRecord& track, TrackedFrame& out) const;
  void Births(const std::vector<Detection>& detections, const std::vector<char>& taken,
              double seconds, const cv::Mat& frame, cv::Size frame_size, TrackedFrame& out);
  bool Absorbed(const Detection& detection) const;
  bool MakeRoom(TrackedFrame& out);
  void Report(TrackedFrame& out);

  TrackerSettings settings_;
  std::optional<AnalysisMode> mode_;
  std::optional<TrackGeometry> geometry_;
  // In the order of their ids, which is their order of birth.
  std::vector<TrackRecord> tracks_;
  std::int64_t next_id_ = 1;
  std::int64_t frames_ = 0;
  std::optional<double> last_seconds_;
};

void Tracker::Impl::Check(const FrameAnalysis& found, double seconds, const cv::Mat& frame) const {
  if (!IsKnownMode(found.mode)) throw std::invalid_argument("modo de análisis desconocido");
  if (!std::isfinite(seconds)) {
    throw std::invalid_argument("el tiempo del fotograma debe ser un número finito");
  }
  if (last_seconds_ && seconds < *last_seconds_) {
    throw std::invalid_argument("el tiempo del fotograma (" + std::to_string(seconds) +
                                " s) es anterior al del fotograma anterior (" +
                                std::to_string(*last_seconds_) + " s)");
  }
  if (!frame.empty() && frame.type() != CV_8UC3) {
    throw std::invalid_argument("el fotograma debe ser BGR de 8 bits (CV_8UC3)");
  }
}

void Tracker::Impl::Begin(AnalysisMode mode, TrackedFrame& out) {
  if (mode_ == mode) return;
  for (TrackRecord& track : tracks_) End(track, out);
  tracks_.clear();
  mode_ = mode;
  geometry_.emplace(RecordOf(mode).result, settings_);
}

void Tracker::Impl::Predict(double seconds) {
  const double elapsed = last_seconds_ ? seconds - *last_seconds_ : 0;
  for (TrackRecord& track : tracks_) {
    track.filter.Predict(elapsed);
    geometry_->Normalise(track.filter);
  }
}

std::vector<Pairing> Tracker::Impl::Pairings(const std::vector<Detection>& detections,
                                             cv::Size frame_size) const {
  std::vector<unsigned> cut(detections.size());
  for (size_t d = 0; d < detections.size(); ++d) {
    cut[d] = geometry_->CutPoints(detections[d].mean, frame_size);
  }
  std::vector<Pairing> pairings;
  for (size_t t = 0; t < tracks_.size(); ++t) {
    const Coordinates& predicted = tracks_[t].filter.position();
    const double gate = geometry_->Gate(tracks_[t].filter.InnovationVariance());
    for (size_t d = 0; d < detections.size(); ++d) {
      // A quick test first, which holds where no corner is cut off.
      if (cut[d] == 0 && tracks_[t].cut == 0 &&
          geometry_->LeastDistance(detections[d].mean, predicted) > gate) {
        continue;
      }
      // Every corner within the gate: a quadrilateral of which some corners are another
      // object's (the part of a sheet not covered by another crossing it) is not this one.
      // Corners cut off by the frame's border are not held to it.
      const Coordinates aligned = geometry_->Aligned(detections[d].mean, predicted);
      const unsigned uncertain = geometry_->CutPoints(aligned, frame_size) | tracks_[t].cut;
      if (geometry_->Farthest(aligned, predicted, uncertain) <= gate) {
        const double cost = geometry_->Distance(aligned, predicted, uncertain) / gate;
        pairings.push_back({static_cast<int>(t), static_cast<int>(d), cost});
      }
    }
  }
  return pairings;
}

void Tracker::Impl::Found(TrackRecord& track, const Measurement& m, double seconds,
                          const cv::Mat& frame, cv::Size frame_size) {
  track.filter.Correct(m.coordinates, m.sigma);
  geometry_->Normalise(track.filter);
  track.cut = geometry_->CutPoints(m.coordinates, frame_size);
  geometry_->FollowCutCorners(track.cut, track.filter);
  track.life.Found(seconds);
  track.raw_index = m.raw_index;
  KeepBest(track, m, seconds, frame);
}

void Tracker::Impl::KeepBest(TrackRecord& track, const Measurement& m, double seconds,
                             const cv::Mat& frame) {
  // A frame whose edges could not be fitted is still a stable track's frame, the least sharp.
  if (!settings_.best_crops || !track.life.stable() || !m.fit) return;
  const Corners c = m.fit->fitted ? m.fit->corners : CornersOf(m.coordinates);
  double twice_area = 0;
  for (int i = 0; i < 4; ++i) twice_area += c[i].cross(c[(i + 1) % 4]);
  if (!(std::fabs(twice_area) > 0) ||
      !track.best.Offer(std::fabs(twice_area) / 2, m.fit->sharpness)) {
    return;
  }
  TrackCrop crop;
  crop.id = track.life.id();
  track.first_corner = FirstCorner(c, track.first_corner);
  for (int k = 0; k < 4; ++k) crop.corners[k] = cv::Point2f(c[(track.first_corner + k) % 4]);
  crop.image = Crop(frame, crop.corners, settings_.crop_longest_side);
  crop.seconds = seconds;
  crop.frame = frames_;
  crop.sharpness = m.fit->sharpness;
  track.best.Keep(std::move(crop));
}

void Tracker::Impl::End(TrackRecord& track, TrackedFrame& out) const {
  out.ended.push_back(track.life.id());
  if (!track.best.crop().image.empty()) out.crops.push_back(track.best.crop());
}

void Tracker::Impl::EndTracks(double seconds, cv::Size frame_size, TrackedFrame& out) {
  const auto ends = [&](const TrackRecord& track) {
    return track.life.Ends(seconds) ||
           (!track.life.found_last() && geometry_->Outside(track.filter.position(), frame_size));
  };
  for (TrackRecord& track : tracks_) {
    if (ends(track)) End(track, out);
  }
  tracks_.erase(std::remove_if(tracks_.begin(), tracks_.end(), ends), tracks_.end());
}

void Tracker::Impl::EndDuplicates(TrackedFrame& out) {
  // Two tracks that have come to follow one object (a track born of a passing shape that was
  // then carried onto another's) are one too many: the one found less often ends, the younger
  // on a tie.
  std::vector<char> ends(tracks_.size(), 0);
  for (size_t i = 0; i < tracks_.size(); ++i) {
    for (size_t j = i + 1; j < tracks_.size() && !ends[i]; ++j) {
      const Coordinates& a = tracks_[i].filter.position();
      const Coordinates& b = tracks_[j].filter.position();
      if (ends[j] || geometry_->LeastDistance(b, a) > geometry_->duplicate_margin() ||
          !geometry_->Duplicates(geometry_->Aligned(b, a), a)) {
        continue;
      }
      ends[tracks_[j].life.seen() <= tracks_[i].life.seen() ? j : i] = 1;
    }
  }
  size_t kept = 0;
  for (size_t i = 0; i < tracks_.size(); ++i) {
    if (ends[i]) {
      End(tracks_[i], out);
    } else {
      tracks_[kept++] = std::move(tracks_[i]);
    }
  }
  tracks_.erase(tracks_.begin() + kept, tracks_.end());
}

bool Tracker::Impl::Absorbed(const Detection& detection) const {
  return std::any_of(tracks_.begin(), tracks_.end(), [&](const TrackRecord& track) {
    // A lost track absorbs nothing: what it could not take may be its object changed.
    if (!track.life.found_last()) return false;
    const Coordinates& at = track.filter.position();
    const double gate = kAbsorbedShare * geometry_->Gate(track.filter.InnovationVariance());
    return geometry_->LeastDistance(detection.mean, at) <= gate &&
           geometry_->Distance(geometry_->Aligned(detection.mean, at), at) <= gate;
  });
}

bool Tracker::Impl::MakeRoom(TrackedFrame& out) {
  if (static_cast<int>(tracks_.size()) < settings_.max_tracks) return true;
  // The track not yet stable and not found in this frame that was found least, the one lost
  // longest among those.
  auto weakest = tracks_.end();
  for (auto it = tracks_.begin(); it != tracks_.end(); ++it) {
    if (it->life.stable() || it->life.found_last()) continue;
    if (weakest == tracks_.end() || it->life.seen() < weakest->life.seen() ||
        (it->life.seen() == weakest->life.seen() &&
         it->life.last_seen() < weakest->life.last_seen())) {
      weakest = it;
    }
  }
  if (weakest == tracks_.end()) return false;
  End(*weakest, out);
  tracks_.erase(weakest);
  return true;
}

void Tracker::Impl::Births(const std::vector<Detection>& detections, const std::vector<char>& taken,
                           double seconds, const cv::Mat& frame, cv::Size frame_size,
                           TrackedFrame& out) {
  for (size_t d = 0; d < detections.size(); ++d) {
    if (taken[d] || Absorbed(detections[d]) || !MakeRoom(out)) continue;
    const Detection& detection = detections[d];
    const Measurement m =
        Measure(detection, detection.findings[0].coordinates, frame, false, *geometry_, settings_);
    const double gate = geometry_->Gate(0);
    TrackRecord track{TrackLife(next_id_++, seconds, settings_),
                      MotionFilter(m.coordinates, geometry_->CoordinateCount(), m.sigma,
                                   settings_.measurement_noise, settings_.acceleration_noise,
                                   kSpeedSigmaPerGate * gate),
                      detection.findings[0].index,
                      -1,
                      geometry_->CutPoints(m.coordinates, frame_size),
                      BestFrame()};
    KeepBest(track, m, seconds, frame);
    tracks_.push_back(std::move(track));
  }
}

void Tracker::Impl::Report(TrackedFrame& out) {
  for (TrackRecord& track : tracks_) {
    Track t;
    t.id = track.life.id();
    t.state = track.life.state();
    t.seen = track.life.seen();
    t.age = track.life.age();
    t.raw_index = track.life.found_last() ? track.raw_index : kNoRawIndex;
    if (geometry_->kind() == ResultKind::kQuadrilaterals) {
      track.first_corner = FirstCorner(CornersOf(track.filter.position()), track.first_corner);
    }
    geometry_->Report(track.filter.position(), track.first_corner, t);
    out.tracks.push_back(t);
  }
}

TrackedFrame Tracker::Impl::Update(const FrameAnalysis& found, double seconds,
                                   const cv::Mat& frame) {
  Check(found, seconds, frame);
  TrackedFrame out;
  out.mode = found.mode;
  Begin(found.mode, out);
  Predict(seconds);
  const std::vector<Detection> detections =
      ReadDetections(found, *geometry_, settings_.max_detections, 4 * settings_.max_tracks);
  const cv::Size frame_size = FrameSize(found, frame);
  const std::vector<int> chosen =
      Assign(static_cast<int>(tracks_.size()), static_cast<int>(detections.size()),
             Pairings(detections, frame_size));
  std::vector<char> taken(detections.size(), 0);
  for (size_t t = 0; t < tracks_.size(); ++t) {
    if (chosen[t] < 0) {
      tracks_[t].life.Missed();
      continue;
    }
    taken[chosen[t]] = 1;
    const Measurement m = Measure(detections[chosen[t]], tracks_[t].filter.position(), frame, true,
                                  *geometry_, settings_);
    Found(tracks_[t], m, seconds, frame, frame_size);
  }
  EndTracks(seconds, frame_size, out);
  EndDuplicates(out);
  Births(detections, taken, seconds, frame, frame_size, out);
  Report(out);
  std::sort(out.ended.begin(), out.ended.end());
  std::sort(out.crops.begin(), out.crops.end(),
            [](const TrackCrop& a, const TrackCrop& b) { return a.id < b.id; });
  ++frames_;
  last_seconds_ = seconds;
  return out;
}

TrackedFrame Tracker::Impl::Finish() {
  TrackedFrame out;
  out.mode = mode_.value_or(AnalysisMode::kContours);
  for (TrackRecord& track : tracks_) End(track, out);
  tracks_.clear();
  mode_.reset();
  geometry_.reset();
  frames_ = 0;
  last_seconds_.reset();
  return out;
}

std::vector<TrackCrop> Tracker::Impl::BestCrops() const {
  std::vector<TrackCrop> crops;
  for (const TrackRecord& track : tracks_) {
    if (track.best.crop().image.empty()) continue;
    crops.push_back(track.best.crop());
    crops.back().image = crops.back().image.clone();
  }
  return crops;
}

Tracker::Tracker(const TrackerSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}
Tracker::~Tracker() = default;
Tracker::Tracker(Tracker&&) noexcept = default;
Tracker& Tracker::operator=(Tracker&&) noexcept = default;

TrackedFrame Tracker::Update(const FrameAnalysis& found, double seconds, const cv::Mat& frame) {
  return impl_->Update(found, seconds, frame);
}

TrackedFrame Tracker::Finish() { return impl_->Finish(); }

std::vector<TrackCrop> Tracker::BestCrops() const { return impl_->BestCrops(); }
