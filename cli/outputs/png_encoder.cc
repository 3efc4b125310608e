#include "cli/outputs/png_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include <opencv2/imgproc.hpp>

namespace {

// FFmpeg's objects for one image, freed together.
struct PngCoding {
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  ~PngCoding() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
  }
};

bool Open(PngCoding& coding, cv::Size size) {
  const AVCodec* png = avcodec_find_encoder(AV_CODEC_ID_PNG);
  if (!png || !(coding.codec = avcodec_alloc_context3(png))) return false;
  coding.codec->width = size.width;
  coding.codec->height = size.height;
  coding.codec->pix_fmt = AV_PIX_FMT_RGB24;
  coding.codec->time_base = AVRational{1, 25};
  coding.codec->thread_count = 1;
  if (avcodec_open2(coding.codec, png, nullptr) < 0) return false;
  coding.frame = av_frame_alloc();
  coding.packet = av_packet_alloc();
  if (!coding.frame || !coding.packet) return false;
  coding.frame->format = AV_PIX_FMT_RGB24;
  coding.frame->width = size.width;
  coding.frame->height = size.height;
  return av_frame_get_buffer(coding.frame, 0) >= 0;
}

}  // namespace

bool EncodePng(const cv::Mat& image, std::vector<uchar>& png) {
  if (image.type() != CV_8UC3 || image.empty()) return false;
  // The command reports failures by status and message; FFmpeg's log would only add noise.
  av_log_set_level(AV_LOG_QUIET);
  PngCoding coding;
  if (!Open(coding, image.size())) return false;
  cv::Mat rgb(image.size(), CV_8UC3, coding.frame->data[0], coding.frame->linesize[0]);
  cv::cvtColor(image, rgb, cv::COLOR_BGR2RGB);
  if (avcodec_send_frame(coding.codec, coding.frame) < 0 ||
      avcodec_receive_packet(coding.codec, coding.packet) < 0) {
    return false;
  }
  png.assign(coding.packet->data, coding.packet->data + coding.packet->size);
  return true;
}
