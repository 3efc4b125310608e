#include "video/decoder_threads.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include "video/ffmpeg_input.h"

namespace {

// The most bytes a decoded pixel takes: four samples of 16 bits.
constexpr long long kMostBytesPerPixel = 8;

}  // namespace

DecodedPicture DecodedPictureOf(int pixel_format, int width, int height) {
  const bool sized = width > 0 && height > 0;
  const long long pixels = sized ? static_cast<long long>(width) * height : kMaxPicturePixels;
  const long long bytes =
      sized ? av_image_get_buffer_size(static_cast<AVPixelFormat>(pixel_format), width, height, 1)
            : -1;
  return {pixels, bytes > 0 ? bytes : kMostBytesPerPixel * pixels};
}
