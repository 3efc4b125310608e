// What a frame loop (cli/run/frame_loop.h) writes each frame to: its JSON line and its videos'
// images, already encoded as JPEG where the frame was analysed, and the crops of the tracks that
// end (--recortes), through these small interfaces so
// that the order of writes and the rule that a frame reaches every output or none can be checked
// with fakes. JsonOutput and VideoOutputs are the real ones. Used on the thread of the loop that
// writes through them.
#ifndef CLI_OUTPUTS_FRAME_WRITERS_H_
#define CLI_OUTPUTS_FRAME_WRITERS_H_

#include <array>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

#include "rectangulos/tracking.h"

/// Which image of a frame's analysis a video holds.
enum class VideoKind { kAnnotated, kEdges };

/// One frame's image for one video, encoded.
struct VideoImage {
  /// The JPEG image; empty when the frame has none for the video.
  std::vector<uchar> jpeg;
  /// The video's frame size, which the image has.
  cv::Size size;
  /// Whether the encoder could not have its buffers.
  bool failed = false;
};

/// A frame's images for its videos, by VideoKind.
using FrameVideos = std::array<VideoImage, 2>;

/// Where each frame's JSON line goes.
class JsonWriter {
 public:
  virtual ~JsonWriter() = default;
  /// Writes one line; false when it could not be written whole, or when an interrupt stopped it.
  [[nodiscard]] virtual bool Write(const std::string& line) = 0;
  /// The system's cause (an errno value) of the last failure, 0 when unknown.
  virtual int error() const = 0;
};

/// Where each frame's images go, in two steps, room first and then the images, so that a frame
/// can reach every output or none.
class VideoSink {
 public:
  virtual ~VideoSink() = default;
  /// Keeps the image as the next frame of the video of its kind, if one is written.
  virtual void KeepImage(VideoKind kind, VideoImage image) = 0;
  /// Takes room for the images kept; false when there is none.
  [[nodiscard]] virtual bool ReserveFrame() = 0;
  /// Writes the images kept into the room taken for them; false when one could not be written.
  [[nodiscard]] virtual bool WriteFrame() = 0;
  /// Finishes every video; false when one could not be finished.
  [[nodiscard]] virtual bool Finish() = 0;
  /// The path of the first video that failed, if any.
  virtual const std::optional<std::string>& failed_path() const = 0;
  /// The system's cause (an errno value) of that failure, 0 when unknown.
  virtual int failed_error() const = 0;
};

/// Where the crops of a run's stable tracks go, each once, as its track ends.
class CropSink {
 public:
  virtual ~CropSink() = default;
  /// Writes one track's crop; false when it could not be written whole.
  [[nodiscard]] virtual bool Keep(const rectangulos::TrackCrop& crop) = 0;
  /// The path of the crop that could not be written, and the system's cause (an errno value, 0
  /// when unknown).
  virtual const std::string& failed_path() const = 0;
  virtual int failed_error() const = 0;
};

#endif  // CLI_OUTPUTS_FRAME_WRITERS_H_
