// Decoding a video file with FFmpeg into 8-bit BGR frames, each converted at its own size.
// OpenCV's capture converts every frame at the size the file declares, so a file whose frames
// change size mid-stream would show stale or garbled images. Used on one thread.
#ifndef VIDEO_FFMPEG_DECODER_H_
#define VIDEO_FFMPEG_DECODER_H_

#include <memory>
#include <string>

#include "video/frame_source.h"

/// Opens the file at url (read through FFmpeg's file protocol only) and its best video stream;
/// null when it has none or no decoder reads it. The caller owns the source.
std::unique_ptr<FrameSource> OpenFfmpegDecoder(const std::string& url);

#endif  // VIDEO_FFMPEG_DECODER_H_
