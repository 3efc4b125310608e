#include "video/decoder_threads.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "video/ffmpeg_input.h"

namespace {

TEST(DecodedPictureOf, CountsTheBytesOfTheStreamsFormat) {
  const struct {
    AVPixelFormat format;
    int width, height;
    cv::Size size;
    long long bytes;
  } cases[] = {
      // 4:2:0 in 8 bits: a byte and a half a pixel.
      {AV_PIX_FMT_YUV420P, 7680, 4320, {7680, 4320}, 49'766'400},
      // An odd side rounds the chroma up: 9 + 2 x 4 bytes.
      {AV_PIX_FMT_YUV420P, 3, 3, {3, 3}, 17},
      // ProRes' 4:2:2 in 10 bits, two bytes a sample.
      {AV_PIX_FMT_YUV422P10LE, 3840, 2160, {3840, 2160}, 33'177'600},
      // Unknown: the largest pixels, four samples of 16 bits.
      {AV_PIX_FMT_NONE, 1920, 1080, {1920, 1080}, 16'588'800},
      // No size: the pixel limit's, in the largest pixels.
      {AV_PIX_FMT_YUV420P, 0, 0, {7680, 4320}, 8 * kMaxPicturePixels},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " " << c.width << "x" << c.height);
    const DecodedPicture picture = DecodedPictureOf(c.format, c.width, c.height);
    EXPECT_EQ(picture.size, c.size);
    EXPECT_EQ(picture.bytes, c.bytes);
  }
}

}  // namespace
