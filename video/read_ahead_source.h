// Decoding the next frame while the caller works on the current one. Wraps another source and
// reads it on a thread of its own, one frame ahead, so that decoding a file and analysing its
// frames share the cores instead of taking turns. The frames, their order, times and names, the
// end, a read error with its reason and the counts of skipped, dropped and passed-over files are
// exactly the wrapped source's. A source that can seek
// (video/seekable_source.h) is wrapped as one: a seek drops the frame read ahead and has the
// reader go there, and it may be made after the end too.
//
// The wrapper owns the wrapped source, which only its reading thread touches once wrapped; the
// wrapper itself is used on one thread, like any source. A delivered frame's pixels are reused
// for the frame after next: copy what must outlive that. The reading thread blocks every
// signal, so signals reach the caller's thread and interrupt its blocked writes as before.
#ifndef VIDEO_READ_AHEAD_SOURCE_H_
#define VIDEO_READ_AHEAD_SOURCE_H_

#include <memory>

#include "video/frame_source.h"

/// source, read one frame ahead on a thread of its own; null when source is null.
[[nodiscard]] std::unique_ptr<FrameSource> ReadAhead(std::unique_ptr<FrameSource> source);

/// An opened video with its source read one frame ahead; the reason as it was when it has none.
[[nodiscard]] OpenedVideo ReadAhead(OpenedVideo opened);

#endif  // VIDEO_READ_AHEAD_SOURCE_H_
