// What the decoder (video/ffmpeg_decoder.h) reads packets from: an open FFmpeg demuxer, a
// file's (video/ffmpeg_input.h) or a network stream's (video/stream_input.h), and what its
// stopping means, which only the input can tell: the end of a whole file, a cut one, a server
// that closed its connection. Owned by the decoder that reads it; used on that decoder's thread,
// but for what an input says any thread may call.
#ifndef VIDEO_DEMUXED_INPUT_H_
#define VIDEO_DEMUXED_INPUT_H_

#include <optional>

#include "video/video_failures.h"

struct AVFormatContext;

/// An open demuxer, with its streams' information read.
class DemuxedInput {
 public:
  virtual ~DemuxedInput() = default;
  /// The demuxer, owned by the input.
  virtual AVFormatContext* format() const = 0;
  /// Why the demuxer gave no more packets, once it stopped with FFmpeg's error (AVERROR_EOF at
  /// the end of its data) after packets_read packets of the decoded stream (its index): nothing
  /// for the input's own end, the failure otherwise.
  virtual std::optional<ReadFailure> WhyStopped(int error, int stream, long packets_read) const = 0;
  /// Told before each packet is asked of the demuxer: a stream's wait for it starts.
  virtual void WillReadPacket() {}
  /// The regular file read, open, for reading it again (a frame index, video/frame_index.h);
  /// -1 for an input that is no file.
  virtual int FileDescriptor() const { return -1; }
};

#endif  // VIDEO_DEMUXED_INPUT_H_
