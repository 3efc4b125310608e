// What a video file's decoder is told of its pictures before it opens, so that its caller can
// give it frame threads within its memory. FFmpeg decodes on threads in two ways: slices of one
// picture, on threads that share it, which costs next to nothing, or whole pictures side by
// side, one per "frame thread", each with a picture, a copy of the decoder's state and a packet
// of its own, some two pictures' bytes per thread. The decoder opens with every CPU the process
// may use as slice threads unless told otherwise, and asks its caller how many frame threads it
// may have when its codec has them. Pure; any thread.
#ifndef VIDEO_DECODER_THREADS_H_
#define VIDEO_DECODER_THREADS_H_

#include <functional>
#include <opencv2/core.hpp>

/// One of a stream's pictures as its decoder will hold it.
struct DecodedPicture {
  /// Its size as the container declares it (the pixel limit's when it declares none).
  cv::Size size;
  /// Its bytes, in the pixel format the container declares (the largest when unknown).
  long long bytes = 0;
};

/// The frame threads a caller gives a decoder of such pictures, 1 for none; called once, as it
/// opens.
using FrameThreadsFor = std::function<int(const DecodedPicture&)>;

/// The threads a caller lets a decoder have.
struct DecoderThreading {
  /// Its frame threads; when not given, every CPU the process may use.
  FrameThreadsFor frame_threads;
  /// Whether its slices are decoded on every CPU the process may use, or on the thread that
  /// reads the file alone.
  bool slice_threads = true;
};

/// A picture of width x height in FFmpeg's pixel_format (an AVPixelFormat); an unknown format
/// counts as the largest, an unknown size as the pixel limit.
DecodedPicture DecodedPictureOf(int pixel_format, int width, int height);

#endif  // VIDEO_DECODER_THREADS_H_
