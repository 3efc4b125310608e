// Decoding a video file, a network stream or an image with FFmpeg into 8-bit BGR frames, each
// converted at its own size and turned upright as its stream asks. OpenCV's capture converts
// every frame at the size the file declares, so a file whose frames change size mid-stream
// would show stale or garbled images. A decoder owns its input; used on one thread.
#ifndef VIDEO_FFMPEG_DECODER_H_
#define VIDEO_FFMPEG_DECODER_H_

#include <memory>

#include "video/decoder_threads.h"
#include "video/demuxed_input.h"
#include "video/ffmpeg_input.h"
#include "video/frame_source.h"

/// Opens the regular file open on fd (read through a duplicate; the caller keeps its own) with
/// one of the demuxers named in formats, and decodes its first frame, on the threads threading
/// lets it have. No source, with the reason, when none of them reads it, it has no video stream
/// but sound or a cover picture, its pictures are over the limit, memory runs out, its data ends
/// before its first frame, or no frame of it decodes.
[[nodiscard]] OpenedVideo OpenFfmpegDecoder(int fd, const char* formats = kSingleFileFormats,
                                            const DecoderThreading& threading = {});

/// A decoder opened on an input, or why it could not be.
struct OpenedDecoder {
  /// The decoder, owning the input; null when it could not be opened.
  std::unique_ptr<FrameSource> source;
  /// Why, when source is null.
  VideoOpenFailure failure = VideoOpenFailure::kNoVideo;
  /// When source is null: why reading stopped before a first frame, as the input tells it.
  ReadFailure stopped;
};

/// Decodes the best video stream of input, which it takes, up to its first frame, on the threads
/// threading lets it have.
[[nodiscard]] OpenedDecoder OpenDecoder(std::unique_ptr<DemuxedInput> input,
                                        const DecoderThreading& threading = {});

/// Keeps FFmpeg's log quiet for the whole process; any thread, before any other FFmpeg call.
void QuietFfmpeg();

#endif  // VIDEO_FFMPEG_DECODER_H_
