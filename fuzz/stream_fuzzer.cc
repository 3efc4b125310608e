// libFuzzer target: the input's bytes are the body a web server sends for a stream's address
// (a network camera's multipart MJPEG, a live MPEG-TS, a playlist). They are served from memory
// through the stream opener's own reader, with the same demuxers allowed and every other open
// refused, so that no network is needed; its first frames are decoded as a program would, on
// the caller's thread. The first byte says whether the server declares the body's length.
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavutil/error.h>
}

#include "video/stream_source.h"

namespace {

constexpr int kFramesRead = 8;

// The body, read from memory; sought within when its length is declared.
class MemoryBody : public StreamBytes {
 public:
  MemoryBody(const uint8_t* data, size_t size, bool sized)
      : data_(data), size_(size), sized_(sized) {}
  int Read(uint8_t* buffer, int size) override {
    if (at_ >= size_) return AVERROR_EOF;
    const size_t count = std::min(size_ - at_, static_cast<size_t>(size));
    std::memcpy(buffer, data_ + at_, count);
    at_ += count;
    return static_cast<int>(count);
  }
  int64_t Seek(int64_t offset, int whence) override {
    if (!sized_) return AVERROR(ENOSYS);
    const int64_t base = whence == SEEK_CUR ? at_ : whence == SEEK_END ? size_ : 0;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return AVERROR(EINVAL);
    if (base + offset < 0 || base + offset > static_cast<int64_t>(size_)) return AVERROR(EINVAL);
    at_ = base + offset;
    return at_;
  }
  int64_t Size() const override { return sized_ ? static_cast<int64_t>(size_) : -1; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  bool sized_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto input = std::make_unique<StreamInput>();
  if (input->OpenBody(std::make_unique<MemoryBody>(data + 1, size - 1, data[0] & 1), {5, 5})) {
    return 0;
  }
  const OpenedStream opened = OpenStreamDirectly(std::move(input));
  if (!opened.source) return 0;
  cv::Mat frame;
  for (int i = 0; i < kFramesRead && opened.source->NextFrame(frame) == FrameRead::kFrame; ++i) {
    if (frame.type() != CV_8UC3 || frame.empty() || frame.total() > kMaxPicturePixels) abort();
  }
  return 0;
}
