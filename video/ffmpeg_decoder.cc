#include "video/ffmpeg_decoder.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "locks/mutex.h"
#include "video/bgr_converter.h"
#include "video/container_blocks.h"
#include "video/display_rotation.h"
#include "video/ffmpeg_input.h"
#include "video/seekable_source.h"
#include "video/usable_cpus.h"

namespace {

bool IsAttachedPicture(const AVStream* stream) {
  return stream->disposition & AV_DISPOSITION_ATTACHED_PIC;
}

// The video stream to decode: the best one that is a moving picture, never a cover picture
// attached to sound; a negative FFmpeg error when there is none.
int BestVideoStream(AVFormatContext* format, const AVCodec** decoder) {
  const int best = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, decoder, 0);
  if (best < 0 || !IsAttachedPicture(format->streams[best])) return best;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* stream = format->streams[i];
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !IsAttachedPicture(stream)) {
      return av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, i, -1, decoder, 0);
    }
  }
  return AVERROR_STREAM_NOT_FOUND;
}

// The demuxers of single pictures are FFmpeg's image pipes ("png_pipe", "webp_pipe").
bool IsStillImage(const AVInputFormat& format) {
  const std::string name = format.name;
  return name.size() > 5 && name.compare(name.size() - 5, 5, "_pipe") == 0;
}

bool OverTheLimit(long width, long height) { return width * height > kMaxPicturePixels; }

VideoOpenFailure FailureOf(int error) {
  return error == AVERROR(ENOMEM) ? VideoOpenFailure::kNoMemory : VideoOpenFailure::kNoVideo;
}

// Why FFmpeg could not read the container on fd, for error: a file cut before its header's end
// (or, for an MP4 written without its sample table first, before the table at its end) is an AVI
// or MP4 whose blocks reach past its end.
VideoOpenFailure FailureOfContainer(int fd, int error) {
  if (error == AVERROR(ENOMEM)) return VideoOpenFailure::kNoMemory;
  const std::optional<BlockLayout> layout = LayoutBySignature(fd);
  return layout && BlocksPassTheEnd(fd, *layout) ? VideoOpenFailure::kCut
                                                 : VideoOpenFailure::kNoVideo;
}

class FfmpegDecoder : public SeekableSource {
 public:
  ~FfmpegDecoder() override {
    av_frame_free(&picture_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
  }

  explicit FfmpegDecoder(std::unique_ptr<DemuxedInput> input) : input_(std::move(input)) {}

  // Everything FFmpeg allocates is owned from the start, so a failure half-way frees it all.
  // An input is only taken when its first frame decodes: one that opens but shows nothing is
  // no video to the user. The reason when it is not taken.
  std::optional<VideoOpenFailure> Open(const DecoderThreading& threading) {
    if (const std::optional<VideoOpenFailure> refused = ChooseStream()) return refused;
    const int decoding = OpenDecoder(threading);
    if (decoding < 0) return FailureOf(decoding);
    if (ReadFrame(first_) == FrameRead::kFrame) return std::nullopt;
    if (failure_.kind == ReadFailure::Kind::kNoMemory) return VideoOpenFailure::kNoMemory;
    if (failure_.kind == ReadFailure::Kind::kCut) return VideoOpenFailure::kCut;
    return too_large_seen_ ? VideoOpenFailure::kTooLarge : VideoOpenFailure::kNoVideo;
  }

  FrameRead NextFrame(cv::Mat& frame) override {
    if (seek_to_ >= 0) return SeekAndRead(std::exchange(seek_to_, -1), frame);
    if (first_.empty()) return Numbered(ReadFrame(frame));
    frame = first_;
    first_.release();
    return Numbered(FrameRead::kFrame);
  }

  // Any thread: a read-ahead wrapper asks while its reader decodes.
  std::shared_ptr<const FrameIndex> StartIndexing(std::function<void()> done) override {
    const MutexLock lock(index_mutex_);
    if (!index_ && input_->FileDescriptor() >= 0) {
      index_ = std::make_shared<FrameIndex>(input_->FileDescriptor(), stream_, std::move(done));
    }
    return index_;
  }
  long FrameNumber() const override { return number_; }
  void SeekToFrame(long n) override { seek_to_ = n; }

  double FrameTime() const override { return time_; }
  long SkippedFrames() const override { return skipped_; }
  ReadFailure Failure() const override { return failure_; }

  // Figures no video has (a corrupt header) count as unknown.
  double FramesPerSecond() const override {
    const AVStream* stream = input_->format()->streams[stream_];
    double fps = av_q2d(stream->avg_frame_rate);
    if (!(fps > 0)) fps = av_q2d(stream->r_frame_rate);
    return fps > 0 && fps <= 1000 ? fps : 0;
  }

  int FrameCount() const override {
    const AVFormatContext* format = input_->format();
    const AVStream* stream = format->streams[stream_];
    const double count = stream->nb_frames > 0
                             ? stream->nb_frames
                             : format->duration * FramesPerSecond() / AV_TIME_BASE;
    return count > 0 && count < 1e9 ? static_cast<int>(count + 0.5) : 0;
  }

 private:
  // Picks the stream to decode, and learns what its container tells of it; the reason when
  // there is none to decode.
  std::optional<VideoOpenFailure> ChooseStream() {
    AVFormatContext* format = input_->format();
    stream_ = BestVideoStream(format, &decoder_);
    if (stream_ == AVERROR_STREAM_NOT_FOUND) return VideoOpenFailure::kNoVideoStream;
    if (stream_ < 0) return VideoOpenFailure::kNoVideo;
    const AVStream& stream = *format->streams[stream_];
    if (OverTheLimit(stream.codecpar->width, stream.codecpar->height)) {
      return VideoOpenFailure::kTooLarge;
    }
    quarter_turns_ = UprightQuarterTurns(stream);
    return std::nullopt;
  }

  // 0, or FFmpeg's error code when the decoder cannot be made ready.
  int OpenDecoder(const DecoderThreading& threading) {
    codec_ = avcodec_alloc_context3(decoder_);
    packet_ = av_packet_alloc();
    picture_ = av_frame_alloc();
    if (!codec_ || !packet_ || !picture_) return AVERROR(ENOMEM);
    const int copied =
        avcodec_parameters_to_context(codec_, input_->format()->streams[stream_]->codecpar);
    if (copied < 0) return copied;
    ChooseThreads(threading);
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "max_pixels", kMaxPaddedPicturePixels, 0);
    const int opened = avcodec_open2(codec_, decoder_, &options);
    av_dict_free(&options);
    return opened < 0 ? opened : 0;
  }

  // Slice threads, which share one picture, on every CPU the process may use (not the
  // machine's count, 0, which ignores cgroup quotas) unless told otherwise; frame threads, each
  // with a picture of its own, only as many as the caller gives. A still image is one picture,
  // which frame threads cannot share out, and FFmpeg 5.1's WebP decoder aborts the process on a
  // damaged picture with them (fuzz/image_corpus/damaged_threaded.webp): one thread.
  void ChooseThreads(const DecoderThreading& threading) {
    const int cpus = UsableCpus();
    const bool still = IsStillImage(*input_->format()->iformat);
    codec_->thread_count = threading.slice_threads && !still ? cpus : 1;
    codec_->thread_type = FF_THREAD_SLICE;
    if (still || !(decoder_->capabilities & AV_CODEC_CAP_FRAME_THREADS)) return;
    const int given = threading.frame_threads ? threading.frame_threads(DecodedPictureOf(
                                                    codec_->pix_fmt, codec_->width, codec_->height))
                                              : cpus;
    if (given < 2) return;
    codec_->thread_count = std::min(given, cpus);
    codec_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  }

  // Decodes pictures until one converts into frame, the stream ends, or reading fails.
  // Pictures the decoder reports damaged, or larger than the limit, are skipped and counted.
  FrameRead ReadFrame(cv::Mat& frame) {
    for (;;) {
      const int received = avcodec_receive_frame(codec_, picture_);
      if (received == 0) {
        if (DroppedBeforeTarget()) continue;
        if (!OverTheLimit(picture_->width, picture_->height)) return Deliver(frame);
        too_large_seen_ = true;
        ++skipped_;
        continue;
      }
      if (received == AVERROR_EOF) return end_;
      if (received == AVERROR(EAGAIN)) {
        const int sent = SendNextPacket();
        if (sent == AVERROR_EOF) return end_;
        if (sent < 0) return FrameRead::kError;
      } else if (!CountAsDamaged(received)) {
        return RunOutOfMemory();
      }
    }
  }

  FrameRead Numbered(FrameRead read) {
    if (read == FrameRead::kFrame) number_ = next_number_++;
    return read;
  }

  // After a seek, whether the picture just decoded comes before the one sought, and so is
  // dropped unconverted; the time of the first one decoded is noted.
  bool DroppedBeforeTarget() {
    if (seeking_before_ == AV_NOPTS_VALUE) return false;
    const int64_t pts = picture_->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) return true;
    if (first_after_seek_ == AV_NOPTS_VALUE) first_after_seek_ = pts;
    return pts < seeking_before_;
  }

  // Delivers frame n: from the key frame before it, or, when decoding from there starts past it
  // (a key frame found by its decode time, pictures reordered after it), from further back, at
  // last from the file's first byte (a transport stream's timestamps may not find its start).
  FrameRead SeekAndRead(long n, cv::Mat& frame) {
    std::shared_ptr<const FrameIndex> index;
    {
      const MutexLock lock(index_mutex_);
      index = index_;
    }
    if (!index || !index->Ready() || n < 0 || n >= index->Frames()) return FailedSeek();
    first_.release();
    const int64_t target = index->Timestamp(n);
    const bool by_byte = !(input_->format()->iformat->flags & AVFMT_NO_BYTE_SEEK);
    for (const long back : {0L, 8L, 64L, 512L, n, n + 1}) {
      const bool from_start = back > n;
      if (from_start && !by_byte) break;
      const int moved = from_start ? av_seek_frame(input_->format(), -1, 0, AVSEEK_FLAG_BYTE)
                                   : av_seek_frame(input_->format(), stream_,
                                                   index->Timestamp(std::max(0L, n - back)),
                                                   AVSEEK_FLAG_BACKWARD);
      if (moved < 0) continue;
      // Landed past it: at the end with the pictures before the last dropped, or beyond it.
      const FrameRead read = ReadFromSeek(target, frame);
      if (read == FrameRead::kError) return read;
      if (read == FrameRead::kEnd || first_after_seek_ > target) continue;
      // The index must agree with the pictures, or frame numbers would mean nothing.
      if (picture_->best_effort_timestamp != target) return FailedSeek();
      number_ = n;
      next_number_ = n + 1;
      return FrameRead::kFrame;
    }
    return FailedSeek();
  }

  // Decodes from where the demuxer was moved, dropping the pictures before target.
  FrameRead ReadFromSeek(int64_t target, cv::Mat& frame) {
    avcodec_flush_buffers(codec_);
    end_sent_ = false;
    end_ = FrameRead::kEnd;
    seeking_before_ = target;
    first_after_seek_ = AV_NOPTS_VALUE;
    const FrameRead read = ReadFrame(frame);
    seeking_before_ = AV_NOPTS_VALUE;
    return read;
  }

  FrameRead FailedSeek() {
    failure_.kind = ReadFailure::Kind::kDamaged;
    return FrameRead::kError;
  }

  // Converts the decoded picture into frame, upright; an error, with its reason, when it
  // cannot be converted.
  FrameRead Deliver(cv::Mat& frame) {
    const int converted = converter_.Convert(*picture_, quarter_turns_ == 0 ? frame : stored_);
    const bool turned =
        converted == 0 && (quarter_turns_ == 0 || TurnClockwise(stored_, quarter_turns_, frame));
    if (turned) {
      NoteTime();
      return FrameRead::kFrame;
    }
    if (converted != AVERROR(EINVAL)) failure_.kind = ReadFailure::Kind::kNoMemory;
    return FrameRead::kError;
  }

  // The decoded picture's presentation time from the stream's start, in seconds. A picture
  // without a timestamp is taken to follow the last one delivered by a frame's duration.
  void NoteTime() {
    const AVStream& stream = *input_->format()->streams[stream_];
    const int64_t pts = picture_->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) {
      const double fps = FramesPerSecond();
      time_ = delivered_ == 0 ? 0 : time_ + (fps > 0 ? 1 / fps : 0);
    } else {
      const int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
      time_ = static_cast<double>(pts - start) * av_q2d(stream.time_base);
    }
    ++delivered_;
  }

  // True, counting it, for a decoder's complaint about one frame's data; false for a failure
  // that ends decoding (no memory).
  bool CountAsDamaged(int error) {
    if (error == AVERROR(ENOMEM)) return false;
    ++skipped_;
    return true;
  }

  FrameRead RunOutOfMemory() {
    failure_.kind = ReadFailure::Kind::kNoMemory;
    return FrameRead::kError;
  }

  // Sends the next packet of the video stream, or the end of the stream after the last one:
  // 0 when sent, AVERROR_EOF when the end was sent already, another error (with its reason in
  // failure_) when the input cannot be read on. A packet the decoder refuses (a damaged or cut
  // frame) is skipped.
  int SendNextPacket() {
    if (end_sent_) return AVERROR_EOF;
    int read;
    while (input_->WillReadPacket(), (read = av_read_frame(input_->format(), packet_)) >= 0) {
      if (packet_->stream_index != stream_) {
        av_packet_unref(packet_);
        continue;
      }
      ++packets_read_;
      const int sent = avcodec_send_packet(codec_, packet_);
      av_packet_unref(packet_);
      if (sent == 0) return 0;
      if (!CountAsDamaged(sent)) {
        RunOutOfMemory();
        return sent;
      }
    }
    return Stopped(read);
  }

  // The demuxer stopped with error. At the input's end, at the end of a cut file and when a
  // stream stops, every frame received is delivered before the end or the failure is told;
  // other failures are told at once.
  int Stopped(int error) {
    const std::optional<ReadFailure> why = input_->WhyStopped(error, stream_, packets_read_);
    if (why) {
      failure_ = *why;
      end_ = FrameRead::kError;
    }
    const bool stream_stop = why && (why->kind == ReadFailure::Kind::kStreamClosed ||
                                     why->kind == ReadFailure::Kind::kStreamStalled);
    if (error != AVERROR_EOF && !stream_stop) return error;
    end_sent_ = true;
    avcodec_send_packet(codec_, nullptr);
    return 0;
  }

  std::unique_ptr<DemuxedInput> input_;
  const AVCodec* decoder_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* picture_ = nullptr;
  BgrConverter converter_;
  cv::Mat first_;
  // The picture as stored, before it is turned upright.
  cv::Mat stored_;
  int stream_ = -1;
  int quarter_turns_ = 0;
  long packets_read_ = 0;
  long skipped_ = 0;
  // Pictures delivered, and the last one's time.
  long delivered_ = 0;
  double time_ = 0;
  bool too_large_seen_ = false;
  bool end_sent_ = false;
  // What the decoder's end is told as: the end, or an error for a cut file.
  FrameRead end_ = FrameRead::kEnd;
  ReadFailure failure_;
  // The frame index, once asked for; the number of the frame delivered last and of the next.
  Mutex index_mutex_;
  std::shared_ptr<FrameIndex> index_ GUARDED_BY(index_mutex_);
  long number_ = -1;
  long next_number_ = 0;
  // A seek asked for and not made yet, or -1; while one is made, the time of the frame sought
  // and of the first picture decoded.
  long seek_to_ = -1;
  int64_t seeking_before_ = AV_NOPTS_VALUE;
  int64_t first_after_seek_ = AV_NOPTS_VALUE;
};

}  // namespace

OpenedDecoder OpenDecoder(std::unique_ptr<DemuxedInput> input, const DecoderThreading& threading) {
  auto decoder = std::make_unique<FfmpegDecoder>(std::move(input));
  if (const std::optional<VideoOpenFailure> refused = decoder->Open(threading)) {
    return {nullptr, *refused, decoder->Failure()};
  }
  return {std::move(decoder), VideoOpenFailure::kNoVideo, {}};
}

OpenedVideo OpenFfmpegDecoder(int fd, const char* formats, const DecoderThreading& threading) {
  QuietFfmpeg();
  auto input = std::make_unique<FfmpegInput>();
  const int opened = input->Open(fd, formats);
  if (opened < 0) return {nullptr, FailureOfContainer(fd, opened)};
  OpenedDecoder decoder = OpenDecoder(std::move(input), threading);
  return {std::move(decoder.source), decoder.failure};
}

void QuietFfmpeg() {
  // FFmpeg's English log lines would reach the user's terminal, or whatever file took the
  // place of a closed standard error; what matters reaches the user as the programs' messages.
  av_log_set_level(AV_LOG_QUIET);
}
