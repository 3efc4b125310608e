#include "cli/run/frame_loop.h"

#include <algorithm>
#include <utility>

#include "analysis/frame_cost.h"
#include "cli/outputs/json_lines.h"
#include "cli/runtime/signals.h"

using analysis::FrameAnalyser;
using analysis::ShapeRefusal;
using rectangulos::FrameAnalysis;

long ExpectedFrames(const CliOptions& options, const FrameSource& source) {
  const long count = source.FrameCount();
  if (!options.max_frames) return count;
  return count > 0 ? std::min(count, *options.max_frames) : *options.max_frames;
}

void WriteVideosOf(const CliOptions& options, VideoOutputs& videos) {
  if (options.annotated_video) videos.WriteKindTo(VideoKind::kAnnotated, *options.annotated_video);
  if (options.edges_video) videos.WriteKindTo(VideoKind::kEdges, *options.edges_video);
}

FrameCosts CostsOf(const CliOptions& options) {
  const int videos = options.annotated_video.has_value() + options.edges_video.has_value();
  // Without a video to write, the images would be drawn only to be thrown away.
  return {options.mode, videos > 0, videos, {}};
}

FrameLoop::FrameLoop(const CliOptions& options, FrameSource& source, JsonWriter& json,
                     VideoSink& videos, const FrameAnalyser& analyse, int frames_in_flight,
                     DecoderThreads decoder)
    : options_(options),
      source_(source),
      json_(json),
      videos_(videos),
      encoders_(options.annotated_video.has_value(), options.edges_video.has_value()),
      pipeline_(analyse, {options.mode, options.threshold, CostsOf(options).images},
                frames_in_flight, encoders_.count() > 0 ? &encoders_ : nullptr, decoder) {}

std::optional<Failure> FrameLoop::Run(const std::function<void(long)>& frame_done) {
  FrameRead read = FrameRead::kFrame;
  long given = 0;
  std::optional<Failure> refused;
  while (!Interrupted()) {
    // The sources deliver every frame upright, so it is analysed as it comes.
    while (read == FrameRead::kFrame && !refused && pipeline_.HasRoom() &&
           (!options_.max_frames || given < *options_.max_frames)) {
      read = source_.NextFrame(pipeline_.NextFrame());
      if (read != FrameRead::kFrame) break;
      // Refused before its analysis or the budget takes any memory for it.
      refused = ShapeFailure(pipeline_.NextFrame().size(), given);
      if (refused) break;
      pipeline_.Give();
      times_.push_back(source_.FrameTime());
      ++given;
    }
    if (pipeline_.InFlight() == 0) break;
    FrameAnalysis found;
    FrameVideos images;
    // A failure in the image library (a frame it cannot take) ends the run with a message,
    // and the files are finished as after any other failure; an analysis cut short by an
    // interrupt just ends the run.
    try {
      found = pipeline_.TakeOldest(&images);
    } catch (const std::exception&) {
      if (Interrupted()) return std::nullopt;
      return Failure::Analyse(done_);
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

std::optional<Failure> FrameLoop::ShapeFailure(cv::Size size, long frame) const {
  const std::optional<std::string> cause = ShapeRefusal(options_.mode, size);
  if (!cause) return std::nullopt;
  return Failure::Shape(frame, size.width, size.height, *cause);
}

bool FrameLoop::Write(const FrameAnalysis& found, FrameVideos& images,
                      std::optional<Failure>& failure) {
  const double time = times_.front();
  times_.pop_front();
  for (const VideoKind kind : {VideoKind::kAnnotated, VideoKind::kEdges}) {
    VideoImage& image = images[static_cast<int>(kind)];
    if (!image.jpeg.empty() || image.failed) videos_.KeepImage(kind, std::move(image));
  }
  if (!videos_.ReserveFrame()) {
    failure = VideoFailure();
    return false;
  }
  if (!json_.Write(DetectionsJsonLine(done_, time, found))) {
    // A write cut short by an interrupt is no failure: the run just ends.
    if (!Interrupted()) failure = Failure::Write(*options_.json, json_.error());
    return false;
  }
  if (!videos_.WriteFrame()) {
    failure = VideoFailure();
    return false;
  }
  return true;
}

std::optional<Failure> FrameLoop::Finish() {
  if (videos_.Finish()) return std::nullopt;
  return VideoFailure();
}

Failure FrameLoop::VideoFailure() const {
  return Failure::Write(*videos_.failed_path(), videos_.failed_error());
}
