// Decoding a video file with FFmpeg into 8-bit BGR frames, each converted at its own size and
// turned upright as the file asks. OpenCV's capture converts every frame at the size the file
// declares, so a file whose frames change size mid-stream would show stale or garbled images.
// Used on one thread.
#ifndef VIDEO_FFMPEG_DECODER_H_
#define VIDEO_FFMPEG_DECODER_H_

#include "video/decoder_threads.h"
#include "video/frame_source.h"

/// Opens the regular file open on fd (read through a duplicate; the caller keeps its own) and
/// decodes its first frame, on the threads threading lets it have. No source, with the reason,
/// when no accepted demuxer reads it, it has no video stream but sound or a cover picture, its
/// pictures are over the limit, memory runs out, or no frame of it decodes.
OpenedVideo OpenFfmpegDecoder(int fd, const DecoderThreading& threading = {});

#endif  // VIDEO_FFMPEG_DECODER_H_
