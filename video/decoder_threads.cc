#include "video/decoder_threads.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace {

// The most bytes a decoded pixel takes: four samples of 16 bits.
constexpr long long kMostBytesPerPixel = 8;

}  // namespace

DecodedPicture DecodedPictureOf(int pixel_format, int width, int height) {
  const bool sized = width > 0 && height > 0;
  // The pixel limit's size, 7680 x 4320.
  const cv::Size size = sized ? cv::Size(width, height) : cv::Size(7680, 4320);
  const long long bytes =
      sized ? av_image_get_buffer_size(static_cast<AVPixelFormat>(pixel_format), width, height, 1)
            : -1;
  return {size, bytes > 0 ? bytes : kMostBytesPerPixel * static_cast<long long>(size.area())};
}
