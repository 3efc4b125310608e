#include "video/image_decoder.h"

#include <unistd.h>

#include "video/display_rotation.h"
#include "video/exif_orientation.h"
#include "video/ffmpeg_decoder.h"

namespace {

ImageRead FromOpenFailure(VideoOpenFailure failure) {
  switch (failure) {
    case VideoOpenFailure::kTooLarge:
      return ImageRead::kTooLarge;
    case VideoOpenFailure::kNoMemory:
      return ImageRead::kNoMemory;
    case VideoOpenFailure::kNoVideo:
    case VideoOpenFailure::kNoSuchFile:
    case VideoOpenFailure::kFolder:
    case VideoOpenFailure::kCut:
    case VideoOpenFailure::kNoPermission:
    case VideoOpenFailure::kNoVideoStream:
      break;
  }
  return ImageRead::kDamaged;
}

}  // namespace

ImageRead DecodeImage(int fd, cv::Mat& frame) {
  uint8_t start[kImageSignatureBytes];
  const ssize_t got = pread(fd, start, sizeof start, 0);
  const std::optional<ImageKind> kind = got > 0 ? ImageKindOf(start, got) : std::nullopt;
  if (!kind) return ImageRead::kNotImage;
  const OpenedVideo opened = OpenFfmpegDecoder(fd, ImageDemuxer(*kind));
  if (!opened.source) return FromOpenFailure(opened.failure);
  cv::Mat stored;
  if (opened.source->NextFrame(stored) != FrameRead::kFrame) return ImageRead::kDamaged;
  const int orientation = ExifOrientation(fd, *kind);
  if (orientation == 1) {
    frame = stored;
    return ImageRead::kImage;
  }
  return OrientAsExif(stored, orientation, frame) ? ImageRead::kImage : ImageRead::kNoMemory;
}
