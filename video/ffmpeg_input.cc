#include "video/ffmpeg_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

const char* const kSingleFileFormats =
    "avi,matroska,webm,mov,mp4,mpegts,mpeg,mpegvideo,m4v,h264,hevc,flv,asf,ogg,nut,mjpeg,gif,"
    "png_pipe,jpeg_pipe,bmp_pipe,webp_pipe,tiff_pipe,ppm_pipe,pgm_pipe,yuv4mpegpipe";

namespace {

// Reads at the input's own offset (pread), so that several inputs may read one file at once.
int ReadFile(void* opaque, uint8_t* buffer, int size) {
  auto& place = *static_cast<FfmpegInput::Place*>(opaque);
  ssize_t got;
  do {
    got = pread(place.fd, buffer, size, place.offset);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return AVERROR_EOF;
  if (got < 0) return AVERROR(errno);
  place.offset += got;
  return static_cast<int>(got);
}

int64_t SeekFile(void* opaque, int64_t offset, int whence) {
  auto& place = *static_cast<FfmpegInput::Place*>(opaque);
  struct stat info;
  if (fstat(place.fd, &info) != 0) return AVERROR(errno);
  if (whence & AVSEEK_SIZE) return info.st_size;
  const int from = whence & ~AVSEEK_FORCE;
  const int64_t base = from == SEEK_CUR ? place.offset : from == SEEK_END ? info.st_size : 0;
  if (from != SEEK_SET && from != SEEK_CUR && from != SEEK_END) return AVERROR(EINVAL);
  if (offset > INT64_MAX - base || base + offset < 0) return AVERROR(EINVAL);
  place.offset = base + offset;
  return place.offset;
}

// The containers that state their frame count exactly (an AVI's stream header, the sample table
// of an MP4 or MOV file), with the layout that tells whether the file was cut; none for the
// others, whose counts are estimates or missing.
std::optional<BlockLayout> CountingLayout(const AVInputFormat& format) {
  const std::string name = format.name;
  if (name == "avi") return BlockLayout::kRiff;
  if (name.rfind("mov,", 0) == 0) return BlockLayout::kIsoBoxes;
  return std::nullopt;
}

}  // namespace

int RefuseToOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

// Reading the stream info decodes a few pictures; the same limit keeps bombs out of it.
int ReadStreamInfo(AVFormatContext* format) {
  std::vector<AVDictionary*> options(format->nb_streams, nullptr);
  for (AVDictionary*& stream : options) {
    av_dict_set_int(&stream, "max_pixels", kMaxPaddedPicturePixels, 0);
  }
  const int read = avformat_find_stream_info(format, options.data());
  for (AVDictionary*& stream : options) av_dict_free(&stream);
  return read < 0 ? read : 0;
}

FfmpegInput::~FfmpegInput() {
  avformat_close_input(&format_);
  if (reader_) av_freep(&reader_->buffer);
  avio_context_free(&reader_);
  if (fd_ >= 0) close(fd_);
}

int FfmpegInput::Open(int fd, const char* formats) {
  constexpr int kReadSize = 64 * 1024;
  fd_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  place_.fd = fd_;
  format_ = avformat_alloc_context();
  auto* buffer = static_cast<uint8_t*>(av_malloc(kReadSize));
  if (fd_ < 0 || !format_ || !buffer) {
    av_free(buffer);
    return fd_ < 0 ? AVERROR(EBADF) : AVERROR(ENOMEM);
  }
  reader_ = avio_alloc_context(buffer, kReadSize, 0, &place_, ReadFile, nullptr, SeekFile);
  if (!reader_) {
    av_free(buffer);
    return AVERROR(ENOMEM);
  }
  format_->pb = reader_;
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  format_->io_open = RefuseToOpen;
  AVDictionary* options = nullptr;
  // Copied by FFmpeg into the demuxers it opens inside a file (an AVI's subtitle chunk).
  av_dict_set(&options, "format_whitelist", formats, 0);
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  // On failure FFmpeg frees the context; the reader stays ours.
  const int opened = avformat_open_input(&format_, nullptr, nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) return opened;
  layout_ = CountingLayout(*format_->iformat);
  return ReadStreamInfo(format_);
}

std::optional<ReadFailure> FfmpegInput::WhyStopped(int error, int stream, long packets_read) const {
  if (error == AVERROR(ENOMEM)) return ReadFailure{ReadFailure::Kind::kNoMemory};
  const long declared = format_->streams[stream]->nb_frames;
  // Once the demuxer stops: a file that holds fewer frames than its container counts, and whose
  // blocks reach past its end, was cut.
  if (layout_ && packets_read < declared && BlocksPassTheEnd(fd_, *layout_)) {
    return ReadFailure{ReadFailure::Kind::kCut, packets_read, declared};
  }
  if (error == AVERROR_EOF) return std::nullopt;
  return ReadFailure{ReadFailure::Kind::kDamaged};
}
