#include "cli/run/frame_loop.h"

#include <algorithm>
#include <opencv2/core.hpp>
#include <utility>

#include "analysis/frame_cost.h"
#include "analysis/frame_region.h"
#include "analysis/tuned_analysis.h"
#include "cli/outputs/json_lines.h"
#include "cli/run/out_of_memory.h"
#include "cli/runtime/signals.h"
#include "settings/shared_settings.h"

using analysis::ClippedRegion;
using analysis::FrameAnalyser;
using analysis::ShapeRefusal;
using analysis::TunedAnalyser;
using rectangulos::FrameAnalysis;
using rectangulos::TrackCrop;
using rectangulos::TrackedFrame;
using rectangulos::Tracker;
using rectangulos::TrackerSettings;

long ExpectedFrames(const RunSettings& settings, const FrameSource& source) {
  const long count = source.FrameCount();
  if (!settings.max_frames) return count;
  return count > 0 ? std::min(count, *settings.max_frames) : *settings.max_frames;
}

namespace {

// The tracker of a run that tracks (--seguimiento) or writes crops; null otherwise.
std::unique_ptr<Tracker> TrackerFor(const RunSettings& settings, const CropSink* crops) {
  if (!settings.tracking && !crops) return nullptr;
  TrackerSettings tracker;
  tracker.best_crops = crops != nullptr;
  return std::make_unique<Tracker>(tracker);
}

}  // namespace

void WriteVideosOf(const OutputPaths& paths, VideoOutputs& videos) {
  if (paths.annotated_video) videos.WriteKindTo(VideoKind::kAnnotated, *paths.annotated_video);
  if (paths.edges_video) videos.WriteKindTo(VideoKind::kEdges, *paths.edges_video);
}

FrameCosts CostsOf(const RunSettings& settings, const OutputPaths& paths) {
  const int videos = paths.annotated_video.has_value() + paths.edges_video.has_value();
  // Without a video to write, the images would be drawn only to be thrown away.
  return {settings.mode, videos > 0, videos, settings.crops.has_value(), {}};
}

FrameLoop::FrameLoop(const RunSettings& settings, const OutputPaths& paths, FrameSource& source,
                     JsonWriter& json, VideoSink& videos, const FrameAnalyser& analyse,
                     int frames_in_flight, CropSink* crops, LineSource kind, DecoderThreads decoder)
    : settings_(settings),
      paths_(paths),
      source_(source),
      json_(json),
      videos_(videos),
      encoders_(paths.annotated_video.has_value(), paths.edges_video.has_value()),
      pipeline_(TunedAnalyser(analyse, settings.region, settings.filters),
                {settings.mode, settings.threshold, CostsOf(settings, paths).images},
                frames_in_flight, encoders_.count() > 0 ? &encoders_ : nullptr, crops != nullptr,
                decoder),
      filters_json_(rectangulos::AnyFilter(settings.filters) ? FiltersJson(settings.filters) : ""),
      crops_(crops),
      tracker_(TrackerFor(settings, crops)),
      kind_(kind) {}

FrameLoop::GivenFrame FrameLoop::Given() {
  GivenFrame given{source_.FrameTime(), {kind_, {}, 0}};
  if (kind_ == LineSource::kImages) given.origin.file = source_.FrameName();
  const long dropped = source_.DroppedFrames();
  given.origin.dropped = dropped - dropped_;
  dropped_ = dropped;
  return given;
}

std::optional<Failure> FrameLoop::Run(const std::function<void(long)>& frame_done) {
  FrameRead read = FrameRead::kFrame;
  long given = 0;
  std::optional<Failure> refused;
  while (!Interrupted()) {
    // The sources deliver every frame upright, so it is analysed as it comes.
    while (read == FrameRead::kFrame && !refused && pipeline_.HasRoom() &&
           (!settings_.max_frames || given < *settings_.max_frames)) {
      read = source_.NextFrame(pipeline_.NextFrame());
      if (read != FrameRead::kFrame) break;
      // Refused before its analysis or the budget takes any memory for it.
      refused = ShapeFailure(pipeline_.NextFrame().size(), given);
      if (refused) break;
      pipeline_.Give();
      given_.push_back(Given());
      ++given;
    }
    if (pipeline_.InFlight() == 0) break;
    FrameAnalysis found;
    FrameVideos images;
    // A failure in the image library (a frame it cannot take) or of memory ends the run with
    // a message, and the files are finished as after any other failure; an analysis cut short
    // by an interrupt just ends the run.
    try {
      found = pipeline_.TakeOldest(&images);
    } catch (const std::exception& failure) {
      if (Interrupted()) return std::nullopt;
      return OutOfMemory(failure) ? Failure::NoMemory(done_) : Failure::Analyse(done_);
    }
    std::optional<Failure> failure;
    if (!Write(found, images, failure)) return failure;
    frame_done(++done_);
  }
  if (Interrupted()) return std::nullopt;
  // The frames before a refused or damaged one, or before the end of a cut file, are written
  // first.
  if (refused) return refused;
  if (read == FrameRead::kError) return Failure::Read(source_.Failure());
  return std::nullopt;
}

// Within a region, what is analysed is the region cut out.
std::optional<Failure> FrameLoop::ShapeFailure(cv::Size size, long frame) const {
  cv::Size analysed = size;
  if (const std::optional<cv::Rect>& region = settings_.region) {
    analysed = ClippedRegion(*region, size).size();
    if (analysed.empty()) {
      return Failure::RegionOutside(frame, size.width, size.height, RegionText(*region));
    }
  }
  const std::optional<std::string> cause = ShapeRefusal(settings_.mode, analysed);
  if (!cause) return std::nullopt;
  return Failure::Shape(frame, size.width, size.height, *cause);
}

bool FrameLoop::Write(const FrameAnalysis& found, FrameVideos& images,
                      std::optional<Failure>& failure) {
  const GivenFrame given = std::move(given_.front());
  given_.pop_front();
  for (const VideoKind kind : {VideoKind::kAnnotated, VideoKind::kEdges}) {
    VideoImage& image = images[static_cast<int>(kind)];
    if (!image.jpeg.empty() || image.failed) videos_.KeepImage(kind, std::move(image));
  }
  if (!videos_.ReserveFrame()) {
    failure = VideoFailure();
    return false;
  }
  std::optional<TrackedFrame> tracked;
  try {
    tracked = Track(found, given.time);
  } catch (const std::exception& thrown) {
    // What the tracker takes is its own; only memory can fail it.
    failure = OutOfMemory(thrown) ? Failure::NoMemory(done_) : Failure::Analyse(done_);
    return false;
  }
  const TrackedFrame* tracks = settings_.tracking && tracked ? &*tracked : nullptr;
  if (!json_.Write(
          DetectionsJsonLine(done_, given.time, found, filters_json_, tracks, given.origin))) {
    // A write cut short by an interrupt is no failure: the run just ends.
    if (!Interrupted()) failure = Failure::Write(*paths_.json, json_.error());
    return false;
  }
  if (!videos_.WriteFrame()) {
    failure = VideoFailure();
    return false;
  }
  return !tracked || KeepCrops(tracked->crops, failure);
}

std::optional<TrackedFrame> FrameLoop::Track(const FrameAnalysis& found, double time) {
  if (!tracker_) return std::nullopt;
  // A file's times may step back (damaged or reordered timestamps); the tracker takes them as
  // the last.
  tracked_time_ = done_ == 0 ? time : std::max(tracked_time_, time);
  return tracker_->Update(found, tracked_time_, pipeline_.TakenFrame());
}

bool FrameLoop::KeepCrops(const std::vector<TrackCrop>& crops, std::optional<Failure>& failure) {
  if (!crops_) return true;
  for (const TrackCrop& crop : crops) {
    if (!crops_->Keep(crop)) {
      failure = Failure::Write(crops_->failed_path(), crops_->failed_error());
      return false;
    }
  }
  return true;
}

std::optional<Failure> FrameLoop::Finish() {
  std::optional<Failure> failure;
  // The videos are finished even when a crop could not be written: failure then says why.
  if (tracker_) static_cast<void>(KeepCrops(tracker_->Finish().crops, failure));
  if (!videos_.Finish()) return VideoFailure();
  return failure;
}

Failure FrameLoop::VideoFailure() const {
  return Failure::Write(*videos_.failed_path(), videos_.failed_error());
}
