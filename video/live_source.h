// Reading a live source (a network stream) on a thread of its own, keeping only the newest
// frame: a source that sends at its own pace cannot be made to wait, so the frames the caller
// could not keep up with are dropped, and counted (DroppedFrames), rather than queued without
// end or allowed to make the server's data pile up. Each frame is delivered at most once, in
// order; when the source ends or fails, the newest frame not yet taken is delivered first,
// then the end or the failure, on every later call. FrameTime is the source's own time of the
// frame, or, for a source that tells none (multipart MJPEG), the time since its first frame
// came.
//
// The wrapper owns the wrapped source, which only its reading thread touches once wrapped; the
// wrapper itself is used on one thread, like any source. interrupt, given with the source, is
// called from the wrapper's destructor on the caller's thread to make a read that blocks give
// up at once, and must be safe then. A delivered frame's pixels are reused once the next frame
// is asked for: copy what must outlive that. The reading thread blocks every signal.
#ifndef VIDEO_LIVE_SOURCE_H_
#define VIDEO_LIVE_SOURCE_H_

#include <functional>
#include <memory>

#include "video/frame_source.h"

/// source, read on a thread of its own as fast as it delivers, its newest frame kept.
std::unique_ptr<FrameSource> ReadLive(std::unique_ptr<FrameSource> source,
                                      std::function<void()> interrupt);

#endif  // VIDEO_LIVE_SOURCE_H_
