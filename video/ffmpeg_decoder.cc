#include "video/ffmpeg_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

class FfmpegDecoder : public FrameSource {
 public:
  ~FfmpegDecoder() override {
    sws_freeContext(converter_);
    av_frame_free(&picture_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
  }

  // Everything FFmpeg allocates is owned from the start, so a failure half-way frees it all.
  bool Open(const std::string& url) {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&format_, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0 || avformat_find_stream_info(format_, nullptr) < 0) return false;
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_ < 0) return false;
    codec_ = avcodec_alloc_context3(decoder);
    packet_ = av_packet_alloc();
    picture_ = av_frame_alloc();
    if (!codec_ || !packet_ || !picture_ ||
        avcodec_parameters_to_context(codec_, format_->streams[stream_]->codecpar) < 0) {
      return false;
    }
    codec_->thread_count = 0;  // as many decoding threads as the machine has cores
    return avcodec_open2(codec_, decoder, nullptr) >= 0;
  }

  bool NextFrame(cv::Mat& frame) override {
    for (;;) {
      const int received = avcodec_receive_frame(codec_, picture_);
      if (received == 0) return Convert(frame);
      // The end, or a decoder that gave up or wants more after it has been told the end.
      if (received != AVERROR(EAGAIN) || !SendNextPacket()) return false;
    }
  }

  // Figures no video has (a corrupt header) count as unknown.
  double FramesPerSecond() const override {
    const AVStream* stream = format_->streams[stream_];
    double fps = av_q2d(stream->avg_frame_rate);
    if (!(fps > 0)) fps = av_q2d(stream->r_frame_rate);
    return fps > 0 && fps < 1000 ? fps : 0;
  }

  int FrameCount() const override {
    const AVStream* stream = format_->streams[stream_];
    const double count = stream->nb_frames > 0
                             ? stream->nb_frames
                             : format_->duration * FramesPerSecond() / AV_TIME_BASE;
    return count > 0 && count < 1e9 ? static_cast<int>(count + 0.5) : 0;
  }

 private:
  // Sends the next packet of the video stream, or the end of the stream after the last one;
  // false when the end has been sent already. A packet the decoder refuses (a damaged or cut
  // frame) is skipped.
  bool SendNextPacket() {
    if (end_sent_) return false;
    while (av_read_frame(format_, packet_) >= 0) {
      const bool ours = packet_->stream_index == stream_;
      const bool sent = ours && avcodec_send_packet(codec_, packet_) == 0;
      av_packet_unref(packet_);
      if (sent) return true;
    }
    end_sent_ = true;
    avcodec_send_packet(codec_, nullptr);
    return true;
  }

  // The decoded picture as BGR at its own size.
  bool Convert(cv::Mat& frame) {
    const int width = picture_->width, height = picture_->height;
    converter_ = sws_getCachedContext(converter_, width, height,
                                      static_cast<AVPixelFormat>(picture_->format), width, height,
                                      AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!converter_) return false;
    frame.create(height, width, CV_8UC3);
    uint8_t* const rows[] = {frame.data};
    const int stride[] = {static_cast<int>(frame.step)};
    sws_scale(converter_, picture_->data, picture_->linesize, 0, height, rows, stride);
    return true;
  }

  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* picture_ = nullptr;
  SwsContext* converter_ = nullptr;
  int stream_ = -1;
  bool end_sent_ = false;
};

}  // namespace

std::unique_ptr<FrameSource> OpenFfmpegDecoder(const std::string& url) {
  // Only errors on the terminal, as OpenCV's capture left it.
  av_log_set_level(AV_LOG_ERROR);
  auto decoder = std::make_unique<FfmpegDecoder>();
  if (!decoder->Open(url)) return nullptr;
  return decoder;
}
