#include "cli/outputs/avi_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace {

constexpr int kBufferBytes = 1 << 16;
// The largest numerator or denominator of the frame duration: rates such as 30000/1001 are
// kept exactly.
constexpr int kMaxRateTerm = 1 << 20;
// What finishing the file may write after the last frame, the most it writes at once: idx1
// takes 16 bytes a frame, OpenDML's ix00 (written at the end or when a 1 GB part is full) 8,
// and a few chunk headers the rest.
constexpr int64_t kIndexBytesPerFrame = 32;
constexpr int64_t kIndexFixedBytes = 4096;
// A frame's chunk header and the byte that may pad it to an even size.
constexpr int64_t kChunkOverhead = 9;

struct PacketDeleter {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

}  // namespace

std::unique_ptr<AviWriter> AviWriter::Create(OutputFileMaker& files, const std::string& path,
                                             cv::Size size, double fps) {
  const int fd = files.Create(path);
  if (fd < 0) return nullptr;
  std::unique_ptr<AviWriter> writer(new AviWriter(files, path, fd));
  if (writer->Start(size, fps)) return writer;
  writer->intact_ = false;
  // The start's error is the one told; the file is being given up.
  static_cast<void>(writer->Finish());
  errno = writer->error_;
  return nullptr;
}

AviWriter::AviWriter(OutputFileMaker& files, const std::string& path, int fd)
    : files_(files), path_(path), fd_(fd) {}

AviWriter::~AviWriter() {
  // Left unfinished by a failure, told already; a finish that fails here has no one to tell.
  static_cast<void>(Finish());
  if (!format_) return;
  if (format_->pb) av_freep(&format_->pb->buffer);
  avio_context_free(&format_->pb);
  avformat_free_context(format_);
}

bool AviWriter::Start(cv::Size size, double fps) {
  if (avformat_alloc_output_context2(&format_, nullptr, "avi", nullptr) < 0) return Failed(ENOMEM);
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
  format_->pb = avio_alloc_context(buffer, kBufferBytes, 1, this, nullptr, &WriteData, &Seek);
  if (!format_->pb) av_free(buffer);
  AVStream* stream = avformat_new_stream(format_, nullptr);
  if (!format_->pb || !stream) return Failed(ENOMEM);
  AVCodecParameters& codec = *stream->codecpar;
  codec.codec_type = AVMEDIA_TYPE_VIDEO;
  codec.codec_id = AV_CODEC_ID_MJPEG;
  codec.codec_tag = MKTAG('M', 'J', 'P', 'G');
  codec.width = size.width;
  codec.height = size.height;
  stream->time_base = av_inv_q(av_d2q(fps, kMaxRateTerm));
  return avformat_write_header(format_, nullptr) >= 0 && Flush();
}

bool AviWriter::Flush() {
  avio_flush(format_->pb);
  return Intact();
}

bool AviWriter::Intact() {
  return format_->pb->error == 0 || Failed(AVUNERROR(format_->pb->error));
}

bool AviWriter::Failed(int error) {
  if (error_ == 0) error_ = error;
  return false;
}

bool AviWriter::Reserve(size_t bytes) {
  const int64_t needed = avio_tell(format_->pb) + kChunkOverhead + static_cast<int64_t>(bytes) +
                         kIndexFixedBytes + kIndexBytesPerFrame * (frames_ + 1);
  if (needed <= reserved_) return true;
  int error;
  do {
    error = posix_fallocate(fd_, reserved_, needed - reserved_);
  } while (error == EINTR);
  if (error != 0) return Failed(error);
  reserved_ = needed;
  return true;
}

bool AviWriter::Write(const std::vector<uchar>& jpeg) {
  const std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
  if (!packet) return intact_ = Failed(ENOMEM);
  // The muxer copies the data out before returning.
  packet->data = const_cast<uchar*>(jpeg.data());
  packet->size = static_cast<int>(jpeg.size());
  packet->flags = AV_PKT_FLAG_KEY;
  // One tick of the stream's time base a frame, as AVI counts time.
  packet->pts = packet->dts = frames_;
  packet->duration = 1;
  intact_ = intact_ && av_write_frame(format_, packet.get()) >= 0 && Intact();
  if (intact_) ++frames_;
  return intact_;
}

bool AviWriter::Finish() {
  if (fd_ < 0) return intact_;
  const bool keep = intact_ && frames_ > 0;
  intact_ = !keep || (av_write_trailer(format_) >= 0 && Flush() &&
                      (ftruncate(fd_, end_) == 0 || Failed(errno)));
  if (!keep || !intact_) {
    // No playable file. Emptied as well as unlinked, as the name may be a link to it.
    [[maybe_unused]] const int emptied = ftruncate(fd_, 0);
    files_.Remove(path_);
  }
  intact_ = (close(fd_) == 0 || Failed(errno)) && intact_;
  fd_ = -1;
  return intact_;
}

int AviWriter::WriteData(void* opaque, uint8_t* data, int size) {
  AviWriter& writer = *static_cast<AviWriter*>(opaque);
  for (int done = 0; done < size;) {
    const ssize_t written = pwrite(writer.fd_, data + done, size - done, writer.position_ + done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return AVERROR(written < 0 ? errno : EIO);
    done += written;
  }
  writer.position_ += size;
  writer.end_ = std::max(writer.end_, writer.position_);
  return size;
}

int64_t AviWriter::Seek(void* opaque, int64_t offset, int whence) {
  // FFmpeg only seeks to positions it wrote; the end of the file is past the room taken.
  if (whence != SEEK_SET) return AVERROR(ENOSYS);
  static_cast<AviWriter*>(opaque)->position_ = offset;
  return offset;
}
