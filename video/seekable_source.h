// A source whose frames can be reached by number: a video file, once its frame index is read
// (video/frame_index.h). Frame N is the N-th frame the file gives when played from the start,
// counted from 0 as the command counts its frames; going to it decodes from the key frame
// before it and drops the pictures before it, so that it is the same frame, with the same time,
// as when played to it. Used on one thread, as any source.
#ifndef VIDEO_SEEKABLE_SOURCE_H_
#define VIDEO_SEEKABLE_SOURCE_H_

#include <functional>
#include <memory>

#include "video/frame_index.h"
#include "video/frame_source.h"

/// A frame source that can also go to a frame by number.
class SeekableSource : public FrameSource {
 public:
  /// Starts reading the file's frame index, when not started yet, and returns it; done runs on
  /// the index's thread once it is read (or found unavailable). Null when this source cannot
  /// seek at all.
  virtual std::shared_ptr<const FrameIndex> StartIndexing(std::function<void()> done) = 0;
  /// The number of the frame last delivered; -1 before the first.
  virtual long FrameNumber() const = 0;
  /// The next NextFrame delivers frame n (0 to the index's Frames() - 1), decoded from the key
  /// frame before it; only once the index is ready. A file that turns out unable to go there
  /// gives FrameRead::kError then, with its reason.
  virtual void SeekToFrame(long n) = 0;
};

#endif  // VIDEO_SEEKABLE_SOURCE_H_
