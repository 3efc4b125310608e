// Opening a network stream for FFmpeg's demuxers so that it reads the one address named and
// nothing else, and never waits without end.
//
// - Protocols: an rtsp:// address is read with FFmpeg's RTSP client over TCP alone ("rtsp,tcp"):
//   its pictures come interleaved in the one connection the client opened, so the machine
//   opens no UDP port that anyone could send packets to. An http:// or https:// address is read
//   with "http,https,tls,tcp": HTTP's own redirections stay within HTTP and HTTPS (FFmpeg's
//   client refuses any other), and an HTTPS server's certificate is checked against the
//   system's trusted authorities. Nothing else is ever opened: file:, pipe:, data:, concat:,
//   subfile:, udp: and the rest are on no list.
// - Demuxers: RTSP's own, and for an HTTP body those of single files (video/ffmpeg_input.h)
//   and multipart MJPEG, the stream many network cameras serve. A playlist or a manifest (HLS,
//   DASH, a concatenation script, SDP) names other addresses or files to open: it is refused
//   by name, never followed, and any other open a demuxer asks for is refused too.
// - Waits: every blocking step gives up at a deadline (FFmpeg's interrupt callback), besides
//   the protocols' own timeouts: connecting and the server's first answer within
//   answer_seconds, then every packet, the first picture included, within read_seconds of the
//   last one.
// - Memory: probing reads at most kProbeBytes; an HTTP body may not send more than
//   kMaxBytesPerPacket without a packet coming of it; pictures keep to kMaxPicturePixels as a
//   file's do. RTSP's packets are put together by FFmpeg's RTP depacketizers, out of reach of
//   a byte count of ours: a JPEG picture's fragments are bounded by their 24-bit offsets, an
//   H.264 picture's only by what its server sends for it.
//
// Owned by the decoder that reads it (video/ffmpeg_decoder.h); used on that decoder's thread,
// except Interrupt, which any thread may call while the input lives.
#ifndef VIDEO_STREAM_INPUT_H_
#define VIDEO_STREAM_INPUT_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "video/demuxed_input.h"
#include "video/ffmpeg_input.h"

struct AVIOContext;

/// How long a stream's reader waits.
struct StreamWaits {
  /// For the server to answer: connecting, and its reply up to the stream's description.
  int answer_seconds = 10;
  /// For anything more to come once it has answered: the first picture, and every packet after.
  int read_seconds = 10;
  /// Asked while any step waits, on whichever thread reads (the command's interrupt): true
  /// makes that step and every later one give up at once. Must be safe on any thread.
  bool (*give_up)() = nullptr;
};

/// The demuxers an HTTP body may be read with: those of single files, and multipart MJPEG.
extern const char* const kStreamBodyFormats;

/// Bytes probed to tell what a stream holds, and to read its streams' information.
inline constexpr int kProbeBytes = 5'000'000;

/// The most an HTTP body may send before a packet comes of it: room for the largest picture at
/// four bytes a pixel, more than any coded form of it needs.
inline constexpr int64_t kMaxBytesPerPacket = 4 * kMaxPicturePixels;

/// Where an HTTP body's bytes come from: the server's connection, or memory (the fuzzer).
class StreamBytes {
 public:
  virtual ~StreamBytes() = default;
  /// Up to size bytes into buffer: how many, or FFmpeg's error (AVERROR_EOF at the end).
  [[nodiscard]] virtual int Read(uint8_t* buffer, int size) = 0;
  /// Moves to offset as lseek would (whence SEEK_SET, SEEK_CUR, SEEK_END); the new offset or
  /// FFmpeg's error. By default the bytes cannot be sought.
  virtual int64_t Seek(int64_t offset, int whence);
  /// The body's length as the server declares it; negative when it declares none, as a live
  /// stream does.
  virtual int64_t Size() const { return -1; }
};

/// One network stream open for demuxing, with what its streams hold already read.
class StreamInput : public DemuxedInput {
 public:
  StreamInput() = default;
  StreamInput(const StreamInput&) = delete;
  StreamInput& operator=(const StreamInput&) = delete;
  ~StreamInput() override;

  /// Connects to url (as CheckedStreamAddress gives it) and opens what it sends; why not when
  /// it cannot.
  [[nodiscard]] std::optional<StreamOpenFailure> Open(const std::string& url,
                                                      const StreamWaits& waits);
  /// Opens an HTTP body coming from bytes as a stream's is opened, with the same demuxers.
  [[nodiscard]] std::optional<StreamOpenFailure> OpenBody(std::unique_ptr<StreamBytes> bytes,
                                                          const StreamWaits& waits);

  AVFormatContext* format() const override { return format_; }
  /// The end of a body whose length the server declared, or of an RTSP stream of declared
  /// length read to within a second of it; otherwise a closed or broken connection, a wait run
  /// out, no memory, damage.
  std::optional<ReadFailure> WhyStopped(int error, int stream, long packets_read) const override;
  /// Gives the next packet read_seconds.
  void WillReadPacket() override;
  /// Makes every blocking step give up at once, and every later one; any thread.
  void Interrupt() { interrupted_ = true; }
  /// The waits it was opened with.
  const StreamWaits& waits() const { return waits_; }

 private:
  [[nodiscard]] std::optional<StreamOpenFailure> OpenRtsp(const std::string& url);
  [[nodiscard]] std::optional<StreamOpenFailure> OpenHttp(const std::string& url);
  // Tells what the body holds, and refuses what no accepted demuxer reads.
  [[nodiscard]] std::optional<StreamOpenFailure> ProbeBody(const struct AVInputFormat** format);
  // Whether an RTSP stream of declared length was read to its end.
  bool ReachedItsLength(int stream, long packets_read) const;
  // Reads the streams' information within read_seconds.
  [[nodiscard]] std::optional<StreamOpenFailure> ReadInfo();
  // Why a step of opening failed with FFmpeg's error.
  StreamOpenFailure FailureOf(int error, bool answered) const;
  // The deadline from now.
  void WaitAtMost(int seconds);
  static int ShouldGiveUp(void* input);
  static int ReadBody(void* input, uint8_t* buffer, int size);
  static int64_t SeekBody(void* input, int64_t offset, int whence);

  StreamWaits waits_;
  std::unique_ptr<StreamBytes> bytes_;
  AVIOContext* reader_ = nullptr;
  AVFormatContext* format_ = nullptr;
  // The deadline of the step under way, on the steady clock in microseconds.
  std::atomic<int64_t> deadline_{INT64_MAX};
  std::atomic<bool> interrupted_{false};
  // Whether a wait ran out.
  mutable std::atomic<bool> ran_out_{false};
  // The body's bytes read since the last packet was asked for.
  int64_t bytes_since_packet_ = 0;
};

#endif  // VIDEO_STREAM_INPUT_H_
