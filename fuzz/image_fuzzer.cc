// libFuzzer target: the input's bytes are a photograph a user puts in a folder. It goes through
// the image path as a sequence reads it: the kind told by content, the decoder of that kind
// alone, the EXIF orientation read and applied. The orientation reader also walks the bytes as
// each kind that carries one, whatever their signature says.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "video/exif_orientation.h"
#include "video/ffmpeg_input.h"
#include "video/image_decoder.h"

namespace {

// A file in memory holding data; closed on destruction.
struct MemoryFile {
  int fd = memfd_create("image", MFD_CLOEXEC);
  MemoryFile(const uint8_t* data, size_t size) {
    if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size)) abort();
    lseek(fd, 0, SEEK_SET);
  }
  ~MemoryFile() { close(fd); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const MemoryFile file(data, size);
  for (const ImageKind kind :
       {ImageKind::kJpeg, ImageKind::kPng, ImageKind::kWebp, ImageKind::kTiff, ImageKind::kBmp}) {
    const int orientation = ExifOrientation(file.fd, kind);
    if (orientation < 1 || orientation > 8) abort();
  }
  cv::Mat frame;
  if (DecodeImage(file.fd, frame) != ImageRead::kImage) return 0;
  if (frame.type() != CV_8UC3 || frame.empty() || frame.total() > kMaxPicturePixels) abort();
  return 0;
}
