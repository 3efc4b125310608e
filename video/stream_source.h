// Opening a network stream (rtsp://, http://, https://) as a live FrameSource: its frames are
// read on a thread of its own as fast as the server sends them, the newest kept, those the
// caller could not keep up with dropped and counted (video/live_source.h). What is opened and
// how long anything is waited for: video/stream_input.h. Only an input IsStreamAddress
// (video/stream_address.h) takes is a stream; a local path is opened as a file
// (video/file_source.h), whatever it looks like.
//
// The source is owned by the caller and used on one thread; it owns its reading thread and
// the connection, both ended when it is destroyed, at once even while a read waits. Frames:
// 8-bit BGR, upright as the stream asks, each at its own size, no larger than
// kMaxPicturePixels; FrameCount is 0 (a live stream declares no end), FrameTime the stream's
// own time of the frame, or when it tells none (multipart MJPEG) the time since the first came. The
// end of the stream is FrameRead::kEnd only when the stream itself ends (an HTTP body of declared
// length read whole, an RTSP server's end); a connection that closes or breaks, or a server that
// sends nothing for read_seconds, is FrameRead::kError with ReadFailure::Kind::kStreamClosed or
// kStreamStalled, after every frame received is delivered. Messages: text/video_messages.h
// (StreamOpenFailureMessage, StreamReadFailureMessage), which never show the address's credentials.
#ifndef VIDEO_STREAM_SOURCE_H_
#define VIDEO_STREAM_SOURCE_H_

#include <memory>
#include <string>

#include "video/frame_source.h"
#include "video/stream_address.h"
#include "video/stream_input.h"

/// A network stream opened as a source, or why it could not be.
struct OpenedStream {
  /// The source, owned by whoever opened it; null when the stream could not be opened.
  std::unique_ptr<FrameSource> source;
  /// Why, when source is null.
  StreamOpenFailure failure;
};

/// Connects to url, an address IsStreamAddress takes, and reads it up to its first picture,
/// waiting as waits say. No source, with the reason, when the address is refused, the server
/// cannot be reached or does not answer, refuses the request, sends a playlist, or sends no
/// video of an accepted kind whose first picture decodes in time.
[[nodiscard]] OpenedStream OpenStream(const std::string& url, const StreamWaits& waits = {});

/// The stream as OpenStream opens it, its frames read on the caller's thread rather than live:
/// none dropped. For the fuzzer and tests; a program reads streams live.
[[nodiscard]] OpenedStream OpenStreamDirectly(std::unique_ptr<StreamInput> input);

#endif  // VIDEO_STREAM_SOURCE_H_
