// What a run of the command reads, opened from what its settings name: a camera (through
// the camera module, cli/run/camera_module.h), a network stream when the input is written as
// one (rtsp://, http://, https://: video/stream_source.h, read live), a folder of images, or
// several image files named one after the other (video/image_sequence_source.h), and otherwise
// exactly the file named, as a video (video/file_source.h; a single image is a video of one
// frame). Files and images are read one frame ahead (video/read_ahead_source.h). Called on the
// run's thread; the source returned is the caller's.
#ifndef CLI_RUN_RUN_SOURCE_H_
#define CLI_RUN_RUN_SOURCE_H_

#include <memory>
#include <optional>
#include <string>

#include "cli/outputs/json_lines.h"
#include "cli/settings/run_settings.h"
#include "text/run_failures.h"
#include "video/decoder_threads.h"
#include "video/frame_source.h"

/// A source opened for a run, or why it could not be.
struct RunSource {
  /// Null when it could not be opened.
  std::unique_ptr<FrameSource> source;
  /// The kind of input, for what its JSON lines hold.
  LineSource kind = LineSource::kVideo;
  /// Why it could not be opened; nothing when it was, or when it has been told already (a
  /// camera's failures are told by the camera module).
  std::optional<Failure> failure;
};

/// The one input at path, for a run over one input or each input of a batch: a stream (only
/// when streams is true: a batch's inputs are paths, whatever they look like), a folder of
/// images, or a file, whose decoder has the threads threading lets it have.
RunSource OpenInput(const std::string& path, bool streams = true,
                    const DecoderThreading& threading = {});

/// What settings ask a single run to read: the camera, several image files as one sequence,
/// or its one input (a file's decoder on the threads threading lets it have).
RunSource OpenRunSource(const RunSettings& settings, const DecoderThreading& threading = {});

/// How a run over opened, the input at path (empty for several image files), ended, told from
/// failure, how its frame loop ended, and done, the frames it wrote: a stream's failure named by
/// its address, and still images of which none could be read a failure of their own.
std::optional<Failure> RunEndFailure(const RunSource& opened, const std::string& path,
                                     std::optional<Failure> failure, long done);

#endif  // CLI_RUN_RUN_SOURCE_H_
