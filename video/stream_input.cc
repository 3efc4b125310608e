#include "video/stream_input.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/mem.h>
}

#include "video/ffmpeg_decoder.h"
#include "video/stream_address.h"

const char* const kStreamBodyFormats =
    "avi,matroska,webm,mov,mp4,mpegts,mpeg,mpegvideo,m4v,h264,hevc,flv,asf,ogg,nut,mjpeg,gif,"
    "png_pipe,jpeg_pipe,bmp_pipe,webp_pipe,tiff_pipe,ppm_pipe,pgm_pipe,yuv4mpegpipe,mpjpeg";

int64_t StreamBytes::Seek(int64_t, int) { return AVERROR(ENOSYS); }

namespace {

// The demuxers that would open the addresses or files their text names, told apart from other
// refused kinds so that the user learns why.
constexpr const char* kPlaylistFormats = "hls,dash,concat,sdp,webm_dash_manifest";

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool InList(const char* name, const char* list) { return av_match_list(name, list, ',') > 0; }

// An HTTP body read from the server's connection.
class HttpBytes : public StreamBytes {
 public:
  explicit HttpBytes(AVIOContext* connection) : connection_(connection) {}
  ~HttpBytes() override { avio_closep(&connection_); }
  int Read(uint8_t* buffer, int size) override {
    const int got = avio_read_partial(connection_, buffer, size);
    return got == 0 ? AVERROR_EOF : got;
  }
  int64_t Seek(int64_t offset, int whence) override {
    return avio_seek(connection_, offset, whence);
  }
  int64_t Size() const override { return avio_size(connection_); }

 private:
  AVIOContext* connection_;
};

// The options every step of a stream is opened with: the protocols, the demuxers and the
// protocols' own timeouts, a little longer than the deadlines so that those tell first.
AVDictionary* StreamOptions(const char* protocols, const char* formats, const StreamWaits& waits) {
  // FFmpeg takes some of them as int, in microseconds: 2,000 s at most.
  const int64_t longest = std::min(std::max(waits.answer_seconds, waits.read_seconds) + 1, 2000);
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", protocols, 0);
  av_dict_set(&options, "format_whitelist", formats, 0);
  av_dict_set_int(&options, "timeout", longest * 1'000'000, 0);
  av_dict_set_int(&options, "rw_timeout", longest * 1'000'000, 0);
  av_dict_set_int(&options, "probesize", kProbeBytes, 0);
  return options;
}

}  // namespace

StreamInput::~StreamInput() {
  avformat_close_input(&format_);
  if (reader_) av_freep(&reader_->buffer);
  avio_context_free(&reader_);
}

std::optional<StreamOpenFailure> StreamInput::Open(const std::string& url,
                                                   const StreamWaits& waits) {
  QuietFfmpeg();
  waits_ = waits;
  const std::optional<StreamProtocol> protocol = StreamProtocolOf(url);
  if (!protocol || CheckedStreamAddress(url) != url) return StreamOpenFailure{};
  if (*protocol == StreamProtocol::kRtsp) return OpenRtsp(url);
  return OpenHttp(url);
}

std::optional<StreamOpenFailure> StreamInput::OpenRtsp(const std::string& url) {
  format_ = avformat_alloc_context();
  if (!format_) return StreamOpenFailure{StreamOpenFailure::Kind::kNoMemory};
  format_->interrupt_callback = {ShouldGiveUp, this};
  format_->io_open = RefuseToOpen;
  AVDictionary* options = StreamOptions("rtsp,tcp", "rtsp", waits_);
  av_dict_set(&options, "rtsp_transport", "tcp", 0);
  av_dict_set(&options, "allowed_media_types", "video", 0);
  WaitAtMost(waits_.answer_seconds);
  // On failure FFmpeg frees the context.
  const int opened =
      avformat_open_input(&format_, url.c_str(), av_find_input_format("rtsp"), &options);
  av_dict_free(&options);
  if (opened < 0) return FailureOf(opened, false);
  return ReadInfo();
}

std::optional<StreamOpenFailure> StreamInput::OpenHttp(const std::string& url) {
  AVIOContext* connection = nullptr;
  const AVIOInterruptCB give_up = {ShouldGiveUp, this};
  AVDictionary* options = StreamOptions("http,https,tls,tcp", kStreamBodyFormats, waits_);
  av_dict_set(&options, "tls_verify", "1", 0);
  av_dict_set(&options, "icy", "0", 0);
  WaitAtMost(waits_.answer_seconds);
  const int opened = avio_open2(&connection, url.c_str(), AVIO_FLAG_READ, &give_up, &options);
  av_dict_free(&options);
  if (opened < 0) return FailureOf(opened, false);
  return OpenBody(std::make_unique<HttpBytes>(connection), waits_);
}

std::optional<StreamOpenFailure> StreamInput::OpenBody(std::unique_ptr<StreamBytes> bytes,
                                                       const StreamWaits& waits) {
  constexpr int kReadSize = 64 * 1024;
  QuietFfmpeg();
  waits_ = waits;
  bytes_ = std::move(bytes);
  format_ = avformat_alloc_context();
  auto* buffer = static_cast<uint8_t*>(av_malloc(kReadSize));
  if (format_ && buffer) {
    reader_ = avio_alloc_context(buffer, kReadSize, 0, this, ReadBody, nullptr, SeekBody);
  }
  if (!reader_) {
    av_free(buffer);
    return StreamOpenFailure{StreamOpenFailure::Kind::kNoMemory};
  }
  format_->pb = reader_;
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  format_->io_open = RefuseToOpen;
  format_->interrupt_callback = {ShouldGiveUp, this};
  WaitAtMost(waits_.read_seconds);
  const AVInputFormat* probed = nullptr;
  if (const std::optional<StreamOpenFailure> refused = ProbeBody(&probed)) return refused;
  // The body's demuxer reads nothing but the body: it may open no protocol at all.
  AVDictionary* options = StreamOptions("none", kStreamBodyFormats, waits_);
  const int opened = avformat_open_input(&format_, "", probed, &options);
  av_dict_free(&options);
  if (opened < 0) return FailureOf(opened, true);
  return ReadInfo();
}

std::optional<StreamOpenFailure> StreamInput::ProbeBody(const AVInputFormat** format) {
  const int probed = av_probe_input_buffer2(reader_, format, "", nullptr, 0, kProbeBytes);
  if (probed < 0) {
    if (probed == AVERROR_INVALIDDATA) return StreamOpenFailure{StreamOpenFailure::Kind::kNotVideo};
    return FailureOf(probed, true);
  }
  if (InList((*format)->name, kStreamBodyFormats)) return std::nullopt;
  const bool playlist = InList((*format)->name, kPlaylistFormats);
  return StreamOpenFailure{playlist ? StreamOpenFailure::Kind::kPlaylist
                                    : StreamOpenFailure::Kind::kNotVideo};
}

std::optional<StreamOpenFailure> StreamInput::ReadInfo() {
  WaitAtMost(waits_.read_seconds);
  bytes_since_packet_ = 0;
  const int read = ReadStreamInfo(format_);
  if (read < 0) return FailureOf(read, true);
  return std::nullopt;
}

StreamOpenFailure StreamInput::FailureOf(int error, bool answered) const {
  using Kind = StreamOpenFailure::Kind;
  if (ran_out_ || error == AVERROR(ETIMEDOUT)) {
    return answered ? StreamOpenFailure{Kind::kNoPicture, waits_.read_seconds}
                    : StreamOpenFailure{Kind::kNoAnswer, waits_.answer_seconds};
  }
  switch (error) {
    case AVERROR(ECONNREFUSED):
      return {Kind::kConnectionRefused};
    case AVERROR_HTTP_NOT_FOUND:
      return {Kind::kNotFound};
    case AVERROR_HTTP_UNAUTHORIZED:
    case AVERROR_HTTP_FORBIDDEN:
      return {Kind::kNotAuthorized};
    case AVERROR_HTTP_BAD_REQUEST:
    case AVERROR_HTTP_OTHER_4XX:
    case AVERROR_HTTP_SERVER_ERROR:
      return {Kind::kServerError};
    case AVERROR(ENOMEM):
      return {Kind::kNoMemory};
    case AVERROR_INVALIDDATA:
      return {Kind::kNotVideo};
    // The address was checked: what is left invalid is where the server sent the client on.
    case AVERROR(EINVAL):
      return {answered ? Kind::kNotVideo : Kind::kRefusedRedirect};
    case AVERROR_EOF:
      return {Kind::kClosed};
  }
  return {Kind::kNetwork};
}

std::optional<ReadFailure> StreamInput::WhyStopped(int error, int stream, long packets_read) const {
  using Kind = ReadFailure::Kind;
  if (ran_out_ || error == AVERROR(ETIMEDOUT)) {
    ReadFailure stalled{Kind::kStreamStalled};
    stalled.waited_seconds = waits_.read_seconds;
    return stalled;
  }
  if (error == AVERROR(ENOMEM)) return ReadFailure{Kind::kNoMemory};
  if (error == AVERROR_INVALIDDATA || error == AVERROR(EFBIG)) return ReadFailure{Kind::kDamaged};
  if (error == AVERROR_EOF &&
      (bytes_ ? bytes_->Size() >= 0 : ReachedItsLength(stream, packets_read))) {
    return std::nullopt;
  }
  return ReadFailure{Kind::kStreamClosed};
}

bool StreamInput::ReachedItsLength(int stream, long packets_read) const {
  // FFmpeg's RTSP client tells a closed connection as the end, as it tells the server's own
  // end: only a stream of declared length (a file the server plays) read to within two frames
  // of it has ended.
  const double fps = av_q2d(format_->streams[stream]->avg_frame_rate);
  if (format_->duration <= 0 || !(fps > 0)) return false;
  const double seconds = static_cast<double>(format_->duration) / AV_TIME_BASE;
  return packets_read >= seconds * fps - 2;
}

void StreamInput::WillReadPacket() {
  WaitAtMost(waits_.read_seconds);
  bytes_since_packet_ = 0;
}

void StreamInput::WaitAtMost(int seconds) { deadline_ = Now() + int64_t{seconds} * 1'000'000; }

int StreamInput::ShouldGiveUp(void* opaque) {
  auto* input = static_cast<StreamInput*>(opaque);
  if (input->interrupted_) return 1;
  if (input->waits_.give_up && input->waits_.give_up()) {
    input->interrupted_ = true;
    return 1;
  }
  if (Now() < input->deadline_) return 0;
  input->ran_out_ = true;
  return 1;
}

int StreamInput::ReadBody(void* opaque, uint8_t* buffer, int size) {
  auto* input = static_cast<StreamInput*>(opaque);
  if (input->bytes_since_packet_ > kMaxBytesPerPacket) return AVERROR(EFBIG);
  const int got = input->bytes_->Read(buffer, size);
  if (got > 0) {
    input->bytes_since_packet_ += got;
    // Bytes that come are no stall: the wait starts again from them.
    input->WaitAtMost(input->waits_.read_seconds);
  }
  return got;
}

int64_t StreamInput::SeekBody(void* opaque, int64_t offset, int whence) {
  auto* input = static_cast<StreamInput*>(opaque);
  if (whence & AVSEEK_SIZE) return input->bytes_->Size();
  return input->bytes_->Seek(offset, whence & ~AVSEEK_FORCE);
}
