#include "video/ffmpeg_decoder.h"

#include <algorithm>
#include <optional>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "video/bgr_converter.h"
#include "video/container_blocks.h"
#include "video/display_rotation.h"
#include "video/ffmpeg_input.h"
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

// The containers that state their frame count exactly (an AVI's stream header, the sample table
// of an MP4 or MOV file), with the layout that tells whether the file was cut; none for the
// others, whose counts are estimates or missing.
std::optional<BlockLayout> CountingLayout(const AVInputFormat& format) {
  const std::string name = format.name;
  if (name == "avi") return BlockLayout::kRiff;
  if (name.rfind("mov,", 0) == 0) return BlockLayout::kIsoBoxes;
  return std::nullopt;
}

bool OverTheLimit(long width, long height) { return width * height > kMaxPicturePixels; }

VideoOpenFailure FailureOf(int error) {
  return error == AVERROR(ENOMEM) ? VideoOpenFailure::kNoMemory : VideoOpenFailure::kNoVideo;
}

class FfmpegDecoder : public FrameSource {
 public:
  ~FfmpegDecoder() override {
    av_frame_free(&picture_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
  }

  // Everything FFmpeg allocates is owned from the start, so a failure half-way frees it all.
  // A file is only taken when its first frame decodes: one that opens but shows nothing is
  // no video to the user. The reason when it is not taken.
  std::optional<VideoOpenFailure> Open(int fd, const DecoderThreading& threading) {
    const int opened = input_.Open(fd);
    if (opened < 0) return FailureOf(opened);
    if (const std::optional<VideoOpenFailure> refused = ChooseStream()) return refused;
    const int decoding = OpenDecoder(threading);
    if (decoding < 0) return FailureOf(decoding);
    if (ReadFrame(first_) == FrameRead::kFrame) return std::nullopt;
    if (failure_.kind == ReadFailure::Kind::kNoMemory) return VideoOpenFailure::kNoMemory;
    return too_large_seen_ ? VideoOpenFailure::kTooLarge : VideoOpenFailure::kNoVideo;
  }

  FrameRead NextFrame(cv::Mat& frame) override {
    if (first_.empty()) return ReadFrame(frame);
    frame = first_;
    first_.release();
    return FrameRead::kFrame;
  }

  double FrameTime() const override { return time_; }
  long SkippedFrames() const override { return skipped_; }
  ReadFailure Failure() const override { return failure_; }

  // Figures no video has (a corrupt header) count as unknown.
  double FramesPerSecond() const override {
    const AVStream* stream = input_.format()->streams[stream_];
    double fps = av_q2d(stream->avg_frame_rate);
    if (!(fps > 0)) fps = av_q2d(stream->r_frame_rate);
    return fps > 0 && fps <= 1000 ? fps : 0;
  }

  int FrameCount() const override {
    const AVFormatContext* format = input_.format();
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
    const AVFormatContext* format = input_.format();
    stream_ = BestVideoStream(input_.format(), &decoder_);
    if (stream_ == AVERROR_STREAM_NOT_FOUND) return VideoOpenFailure::kNoVideoStream;
    if (stream_ < 0) return VideoOpenFailure::kNoVideo;
    const AVStream& stream = *format->streams[stream_];
    if (OverTheLimit(stream.codecpar->width, stream.codecpar->height)) {
      return VideoOpenFailure::kTooLarge;
    }
    layout_ = CountingLayout(*format->iformat);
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
        avcodec_parameters_to_context(codec_, input_.format()->streams[stream_]->codecpar);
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
  // with a picture of its own, only as many as the caller gives.
  void ChooseThreads(const DecoderThreading& threading) {
    const int cpus = UsableCpus();
    codec_->thread_count = threading.slice_threads ? cpus : 1;
    codec_->thread_type = FF_THREAD_SLICE;
    if (!(decoder_->capabilities & AV_CODEC_CAP_FRAME_THREADS)) return;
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
        if (!OverTheLimit(picture_->width, picture_->height)) return Deliver(frame);
        too_large_seen_ = true;
        ++skipped_;
        continue;
      }
      if (received == AVERROR_EOF) return end_;
      if (received == AVERROR(EAGAIN)) {
        const int sent = SendNextPacket();
        if (sent == AVERROR_EOF) return end_;
        if (sent < 0) return Fail(sent);
      } else if (!CountAsDamaged(received)) {
        return Fail(received);
      }
    }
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
    const AVStream& stream = *input_.format()->streams[stream_];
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

  // The error that ended reading, with its reason: no memory, a cut file, or damage.
  FrameRead Fail(int error) {
    if (error == AVERROR(ENOMEM)) {
      failure_.kind = ReadFailure::Kind::kNoMemory;
    } else {
      NoteIfCut();
    }
    return FrameRead::kError;
  }

  // Once the demuxer stops: a file that holds fewer frames than its container counts, and whose
  // blocks reach past its end, was cut. True, with the counts in failure_, when so.
  bool NoteIfCut() {
    const long declared = input_.format()->streams[stream_]->nb_frames;
    if (!layout_ || packets_read_ >= declared || !BlocksPassTheEnd(input_.fd(), *layout_)) {
      return false;
    }
    failure_ = {ReadFailure::Kind::kCut, packets_read_, declared};
    return true;
  }

  // Sends the next packet of the video stream, or the end of the stream after the last one:
  // 0 when sent, AVERROR_EOF when the end was sent already, another error when the file
  // cannot be read on. A packet the decoder refuses (a damaged or cut frame) is skipped. The
  // frames of a cut file are all delivered before its end is told as an error.
  int SendNextPacket() {
    if (end_sent_) return AVERROR_EOF;
    int read;
    while ((read = av_read_frame(input_.format(), packet_)) >= 0) {
      if (packet_->stream_index != stream_) {
        av_packet_unref(packet_);
        continue;
      }
      ++packets_read_;
      const int sent = avcodec_send_packet(codec_, packet_);
      av_packet_unref(packet_);
      if (sent == 0) return 0;
      if (!CountAsDamaged(sent)) return sent;
    }
    if (read != AVERROR_EOF) return read;
    end_sent_ = true;
    if (NoteIfCut()) end_ = FrameRead::kError;
    avcodec_send_packet(codec_, nullptr);
    return 0;
  }

  FfmpegInput input_;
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
  std::optional<BlockLayout> layout_;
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
};

}  // namespace

OpenedVideo OpenFfmpegDecoder(int fd, const DecoderThreading& threading) {
  // FFmpeg's English log lines would reach the user's terminal, or whatever file took the
  // place of a closed standard error; what matters reaches the user as the programs' messages.
  av_log_set_level(AV_LOG_QUIET);
  auto decoder = std::make_unique<FfmpegDecoder>();
  if (const std::optional<VideoOpenFailure> refused = decoder->Open(fd, threading)) {
    return {nullptr, *refused};
  }
  return {std::move(decoder)};
}
