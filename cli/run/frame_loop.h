// The frame loop of a headless run over one source: read, analyse and write frame after frame
// until the source ends, the frame limit is reached, a frame's shape is refused (before it is
// analysed: analysis/frame_cost.h), an output fails or the run is interrupted, which also cuts
// the analyses under way short (analysis/runtime/stop_request.h).
// A frame reaches every output or none: the videos take room for it before its JSON line is
// written, and get it after. Up to frames_in_flight frames are in flight, analysed and their
// images encoded on threads of the loop's own (cli/run/analysis_pipeline.h), and written in order,
// through the small interfaces of cli/outputs/frame_writers.h. With --seguimiento or crops to
// write, the frames' analyses are tracked (rectangulos/tracking.h) as they are written, in their
// order on the loop's thread, so that the tracks are the same whatever the frames in flight and
// the threads; a crop is written when its track ends, the crops of the tracks still alive when
// the loop finishes. Borrows the source, the settings, the paths, the JSON writer, the videos, the
// crops' sink and the analyser, which must outlive it. Used on one thread; several loops may run on
// several threads.
#ifndef CLI_RUN_FRAME_LOOP_H_
#define CLI_RUN_FRAME_LOOP_H_

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analysis/frame_analyser.h"
#include "cli/outputs/frame_writers.h"
#include "cli/outputs/json_lines.h"
#include "cli/outputs/video_encoders.h"
#include "cli/outputs/video_outputs.h"
#include "cli/run/analysis_pipeline.h"
#include "cli/settings/run_settings.h"
#include "rectangulos/tracking.h"
#include "text/run_failures.h"
#include "video/frame_source.h"

/// The frames a run under settings over source is expected to analyse, 0 when unknown.
long ExpectedFrames(const RunSettings& settings, const FrameSource& source);

/// Makes videos write the kinds paths names (annotated_video, edges_video) to them.
void WriteVideosOf(const OutputPaths& paths, VideoOutputs& videos);

/// What a run under settings, writing the outputs at paths, keeps per pixel of its frames, but
/// for its decoder.
FrameCosts CostsOf(const RunSettings& settings, const OutputPaths& paths);

/// Analyses a source under settings into json and videos, which write the outputs at paths
/// (json, annotated_video, edges_video; settings' own outputs are not looked at), and crops
/// when given: paths.json is the path a JSON failure names. Each line holds what the kind of
/// input, kind, adds: an image's file, a stream's dropped frames. decoder: the frame threads of
/// the source's decoder, counted in the memory budget.
class FrameLoop {
 public:
  FrameLoop(const RunSettings& settings, const OutputPaths& paths, FrameSource& source,
            JsonWriter& json, VideoSink& videos, const analysis::FrameAnalyser& analyse,
            int frames_in_flight, CropSink* crops = nullptr, LineSource kind = LineSource::kVideo,
            DecoderThreads decoder = {});
  /// Runs to the end, calling frame_done with the count after each frame; why it stopped
  /// early, or nothing (also when interrupted).
  [[nodiscard]] std::optional<Failure> Run(const std::function<void(long)>& frame_done);
  /// Finishes the videos and writes the crops of the tracks still alive; why one could not be,
  /// or nothing.
  [[nodiscard]] std::optional<Failure> Finish();
  /// Frames written to every output.
  long done() const { return done_; }

 private:
  /// Writes one frame's analysis to every output; false when it could not, with the reason in
  /// failure (none when an interrupt cut the write short).
  [[nodiscard]] bool Write(const rectangulos::FrameAnalysis& found, FrameVideos& images,
                           std::optional<Failure>& failure);
  /// The tracks of the frame just taken, at time; nothing without a tracker.
  std::optional<rectangulos::TrackedFrame> Track(const rectangulos::FrameAnalysis& found,
                                                 double time);
  /// Writes crops to the crops' sink, if any; false with the failure set when one could not be.
  [[nodiscard]] bool KeepCrops(const std::vector<rectangulos::TrackCrop>& crops,
                               std::optional<Failure>& failure);
  /// The failure of the videos.
  Failure VideoFailure() const;
  /// Why the frame numbered frame, of size, cannot be analysed in the run's mode and region;
  /// nothing when it can.
  [[nodiscard]] std::optional<Failure> ShapeFailure(cv::Size size, long frame) const;

  const RunSettings& settings_;
  const OutputPaths& paths_;
  FrameSource& source_;
  JsonWriter& json_;
  VideoSink& videos_;
  VideoEncoders encoders_;
  AnalysisPipeline pipeline_;
  // Where the frames in flight came from, as the source told when it gave each, oldest first.
  struct GivenFrame {
    double time;
    LineOrigin origin;
  };
  /// What the source tells of the frame it just gave.
  GivenFrame Given();

  // The filters that run, as each line tells them; empty when none does.
  const std::string filters_json_;
  CropSink* const crops_;
  // With --seguimiento or crops; fed the frames in their order, at times that never go back.
  std::unique_ptr<rectangulos::Tracker> tracker_;
  double tracked_time_ = 0;
  LineSource kind_;
  std::deque<GivenFrame> given_;
  // The source's dropped frames up to the frame last given.
  long dropped_ = 0;
  long done_ = 0;
};

#endif  // CLI_RUN_FRAME_LOOP_H_
