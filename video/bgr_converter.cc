#include "video/bgr_converter.h"

#include <cerrno>

#include "video/guarded_frame_allocator.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace {

// As FFmpeg lays out its own pictures: rows of a width rounded up to 64 pixels, so that no
// block of a row passes its end, and 64 bytes more after the last row.
constexpr int kAlignment = 64;

int PaddedStride(int width) { return 3 * ((width + kAlignment - 1) / kAlignment * kAlignment); }

}  // namespace

BgrConverter::~BgrConverter() { sws_freeContext(context_); }

int BgrConverter::Convert(const AVFrame& picture, cv::Mat& frame) {
  const int width = picture.width, height = picture.height;
  if (width <= 0 || height <= 0) return AVERROR(EINVAL);
  context_ =
      sws_getCachedContext(context_, width, height, static_cast<AVPixelFormat>(picture.format),
                           width, height, AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (!context_) return AVERROR(EINVAL);
  const int stride = PaddedStride(width);
  if (stride == 3 * width) {
    // Rows that need no padding go straight into the frame, whose memory is guarded as rows_.
    if (!IsGuardedFrame(frame) || frame.rows != height || frame.cols != width ||
        frame.type() != CV_8UC3) {
      cv::Mat guarded;
      guarded.allocator = GuardedFrameAllocator();
      try {
        guarded.create(height, width, CV_8UC3);
      } catch (const cv::Exception&) {
        return AVERROR(ENOMEM);
      }
      frame = guarded;
    }
    return Scale(picture, frame.data, stride) ? 0 : AVERROR(EINVAL);
  }
  if (!rows_.Resize(static_cast<size_t>(stride) * height + kAlignment)) return AVERROR(ENOMEM);
  if (!Scale(picture, rows_.data(), stride)) return AVERROR(EINVAL);
  try {
    cv::Mat(height, width, CV_8UC3, rows_.data(), stride).copyTo(frame);
  } catch (const cv::Exception&) {
    return AVERROR(ENOMEM);
  }
  return 0;
}

bool BgrConverter::Scale(const AVFrame& picture, uint8_t* rows, int stride) {
  uint8_t* const planes[] = {rows, nullptr, nullptr, nullptr};
  const int strides[] = {stride, 0, 0, 0};
  return sws_scale(context_, picture.data, picture.linesize, 0, picture.height, planes, strides) ==
         picture.height;
}
