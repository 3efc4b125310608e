// Where each frame of a video file is: the presentation times of its frames in order, found by
// reading the file's packets (no decoding) on a thread of the index's own, so that a player can
// go to frame N, the N-th frame the file gives when played from the start, and tell a frame's
// number and time. Made by a seekable source when asked (video/seekable_source.h); the thread
// reads through a descriptor and demuxer of its own and ends when the index is done or
// destroyed. Any thread may ask the index what it knows; the callback runs on the index's
// thread, once, when it is done either way.
#ifndef VIDEO_FRAME_INDEX_H_
#define VIDEO_FRAME_INDEX_H_

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "locks/mutex.h"

/// Why a file's frames cannot be reached by number.
enum class NoFrameIndex {
  kPending,       ///< the file is still being read
  kNoTimestamps,  ///< some of its frames carry no presentation time
  kCannotSeek,    ///< its demuxer cannot move in it (no index, a broken one)
  kUnreadable,    ///< reading its packets failed
  kNotAFile,      ///< the source is no file (a camera, a stream)
};

/// The presentation times of a file's frames, once read.
class FrameIndex {
 public:
  /// Starts reading the video stream stream of the regular file open on fd (read through a
  /// duplicate, at an offset of its own) on a thread of its own; done runs there when it ends.
  FrameIndex(int fd, int stream, std::function<void()> done);
  /// Stops the reading, if under way, and waits for it.
  ~FrameIndex();
  FrameIndex(const FrameIndex&) = delete;
  FrameIndex& operator=(const FrameIndex&) = delete;

  /// Whether the times are known: true, or false with why not.
  bool Ready(NoFrameIndex* why = nullptr) const;
  /// How many frames the file has; 0 until ready.
  long Frames() const;
  /// The presentation timestamp of frame n (0 to Frames() - 1), in the stream's time base.
  int64_t Timestamp(long n) const;
  /// The number of the first frame whose timestamp is at least timestamp; Frames() past the last.
  long FrameAtOrAfter(int64_t timestamp) const;
  /// When frame n is shown, in seconds from the stream's start, as the file's source tells it
  /// (FrameSource::FrameTime).
  double TimeOf(long n) const;
  /// The last frame shown at or before seconds (within a microsecond), 0 before the first.
  long FrameAt(double seconds) const;
  /// How long the video lasts: its last frame's time and one frame's mean duration after it.
  double Duration() const;

 private:
  void Read(int fd, int stream);

  mutable Mutex mutex_;
  std::vector<int64_t> timestamps_ GUARDED_BY(mutex_);  // sorted, once ready
  double time_base_ GUARDED_BY(mutex_) = 0;             // seconds a timestamp unit
  int64_t start_ GUARDED_BY(mutex_) = 0;                // the stream's start, as a timestamp
  NoFrameIndex state_ GUARDED_BY(mutex_) = NoFrameIndex::kPending;
  bool ready_ GUARDED_BY(mutex_) = false;
  std::atomic<bool> stopping_{false};
  std::function<void()> done_;
  std::thread reader_;  // last, so that it starts once the rest is made
};

#endif  // VIDEO_FRAME_INDEX_H_
