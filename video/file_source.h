// Opening a video file, decoded with FFmpeg, as a FrameSource. The source is owned by the
// caller and used on one thread.
#ifndef VIDEO_FILE_SOURCE_H_
#define VIDEO_FILE_SOURCE_H_

#include <string>

#include "video/decoder_threads.h"
#include "video/frame_source.h"

/// Opens exactly the regular file at path as a video, never as an image-sequence pattern, a
/// capture pipeline or a URL, and reads nothing but that file; its decoder has the threads
/// threading lets it have. No source, with the reason, when nothing is there, it is a folder or
/// no regular file, it may not be read, is no video of an accepted container, has sound or a
/// cover picture but no video, has pictures over the limit, is cut before its first frame, or
/// has no frame that decodes.
[[nodiscard]] OpenedVideo OpenVideoFile(const std::string& path,
                                        const DecoderThreading& threading = {});

#endif  // VIDEO_FILE_SOURCE_H_
