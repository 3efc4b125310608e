#include "video/ffmpeg_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "video/bgr_converter.h"
#include "video/ffmpeg_input.h"

namespace {

class FfmpegDecoder : public FrameSource {
 public:
  ~FfmpegDecoder() override {
    av_frame_free(&picture_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
  }

  // Everything FFmpeg allocates is owned from the start, so a failure half-way frees it all.
  // A file is only taken when its first frame decodes: one that opens but shows nothing is
  // no video to the user.
  bool Open(int fd) {
    if (!input_.Open(fd)) return false;
    AVFormatContext* format = input_.format();
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_ < 0) return false;
    codec_ = avcodec_alloc_context3(decoder);
    packet_ = av_packet_alloc();
    picture_ = av_frame_alloc();
    if (!codec_ || !packet_ || !picture_ ||
        avcodec_parameters_to_context(codec_, format->streams[stream_]->codecpar) < 0) {
      return false;
    }
    codec_->thread_count = 0;  // as many decoding threads as the machine has cores
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "max_pixels", kMaxPicturePixels, 0);
    const int opened = avcodec_open2(codec_, decoder, &options);
    av_dict_free(&options);
    return opened >= 0 && ReadFrame(first_) == FrameRead::kFrame;
  }

  FrameRead NextFrame(cv::Mat& frame) override {
    if (first_.empty()) return ReadFrame(frame);
    frame = first_;
    first_.release();
    return FrameRead::kFrame;
  }

  long SkippedFrames() const override { return skipped_; }

  // Figures no video has (a corrupt header) count as unknown.
  double FramesPerSecond() const override {
    const AVStream* stream = input_.format()->streams[stream_];
    double fps = av_q2d(stream->avg_frame_rate);
    if (!(fps > 0)) fps = av_q2d(stream->r_frame_rate);
    return fps > 0 && fps < 1000 ? fps : 0;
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
  // Decodes pictures until one converts into frame, the stream ends, or reading fails.
  // Pictures the decoder reports damaged, or larger than the limit, are skipped and counted.
  FrameRead ReadFrame(cv::Mat& frame) {
    for (;;) {
      const int received = avcodec_receive_frame(codec_, picture_);
      if (received == 0) {
        const bool too_large =
            static_cast<long>(picture_->width) * picture_->height > kMaxPicturePixels;
        if (too_large) {
          ++skipped_;
          continue;
        }
        return converter_.Convert(*picture_, frame) ? FrameRead::kFrame : FrameRead::kError;
      }
      if (received == AVERROR_EOF) return FrameRead::kEnd;
      if (received == AVERROR(EAGAIN)) {
        const int sent = SendNextPacket();
        if (sent == AVERROR_EOF) return FrameRead::kEnd;
        if (sent < 0) return FrameRead::kError;
      } else if (!CountAsDamaged(received)) {
        return FrameRead::kError;
      }
    }
  }

  // True, counting it, for a decoder's complaint about one frame's data; false for a failure
  // that ends decoding (no memory).
  bool CountAsDamaged(int error) {
    if (error == AVERROR(ENOMEM)) return false;
    ++skipped_;
    return true;
  }

  // Sends the next packet of the video stream, or the end of the stream after the last one:
  // 0 when sent, AVERROR_EOF when the end was sent already, another error when the file
  // cannot be read on. A packet the decoder refuses (a damaged or cut frame) is skipped.
  int SendNextPacket() {
    if (end_sent_) return AVERROR_EOF;
    int read;
    while ((read = av_read_frame(input_.format(), packet_)) >= 0) {
      if (packet_->stream_index != stream_) {
        av_packet_unref(packet_);
        continue;
      }
      const int sent = avcodec_send_packet(codec_, packet_);
      av_packet_unref(packet_);
      if (sent == 0) return 0;
      if (!CountAsDamaged(sent)) return sent;
    }
    if (read != AVERROR_EOF) return read;
    end_sent_ = true;
    avcodec_send_packet(codec_, nullptr);
    return 0;
  }

  FfmpegInput input_;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* picture_ = nullptr;
  BgrConverter converter_;
  cv::Mat first_;
  int stream_ = -1;
  long skipped_ = 0;
  bool end_sent_ = false;
};

}  // namespace

std::unique_ptr<FrameSource> OpenFfmpegDecoder(int fd) {
  // FFmpeg's English log lines would reach the user's terminal, or whatever file took the
  // place of a closed standard error; what matters reaches the user as the programs' messages.
  av_log_set_level(AV_LOG_QUIET);
  auto decoder = std::make_unique<FfmpegDecoder>();
  if (!decoder->Open(fd)) return nullptr;
  return decoder;
}
