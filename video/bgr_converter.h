// Converting FFmpeg's decoded pictures into 8-bit BGR frames at their own size. FFmpeg's
// converter writes its rows in blocks that may pass a row's last pixel, so it writes into
// memory with the alignment and padding FFmpeg's own pictures have, behind a guard page: where
// rows need padding (widths not a multiple of 64 pixels), a buffer the frame is copied out of;
// elsewhere the frame itself, made in guarded memory. Owned by its creator; used on one thread.
#ifndef VIDEO_BGR_CONVERTER_H_
#define VIDEO_BGR_CONVERTER_H_

#include <opencv2/core.hpp>

#include "video/guarded_buffer.h"

struct AVFrame;
struct SwsContext;

/// Converts pictures of any size and pixel format FFmpeg can convert.
class BgrConverter {
 public:
  BgrConverter() = default;
  BgrConverter(const BgrConverter&) = delete;
  BgrConverter& operator=(const BgrConverter&) = delete;
  ~BgrConverter();

  /// Writes picture into frame as 8-bit BGR of the picture's size: 0, AVERROR(ENOMEM) when
  /// memory runs out, AVERROR(EINVAL) when it cannot be converted (an unknown pixel format).
  [[nodiscard]] int Convert(const AVFrame& picture, cv::Mat& frame);

 private:
  // Converts picture into rows of stride bytes; false when the conversion fails.
  [[nodiscard]] bool Scale(const AVFrame& picture, uint8_t* rows, int stride);

  SwsContext* context_ = nullptr;
  GuardedBuffer rows_;
};

#endif  // VIDEO_BGR_CONVERTER_H_
