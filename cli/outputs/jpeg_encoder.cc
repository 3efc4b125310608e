#include "cli/outputs/jpeg_encoder.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <opencv2/imgproc.hpp>

namespace {

// FFmpeg's quantiser scale, 1 (finest) to 31: 1 keeps photographs as close to the images as
// OpenCV's encoder at its default quality, 95, did (44.6 dB against 42.3 at 640 x 480), in
// files of about the same size (141 kB against 153); 2 loses 3 dB.
// cli/outputs/jpeg_encoder_test.cc holds the closeness.
constexpr int kQuantiser = 1;
// The largest images coded with Huffman tables made for each.
constexpr int kMostPixelsWithOwnTables = 3840 * 2160;
// Rows converted to YCrCb at a time.
constexpr int kBandRows = 64;

// Chroma averaged over each 2 x 2 block (the part of one at an odd edge), as JPEG encoders
// subsample it; the planes are Cb then Cr.
void Subsample(const cv::Mat& cr, const cv::Mat& cb, cv::Mat cb_half, cv::Mat cr_half) {
  cv::resize(cb, cb_half, cb_half.size(), 0, 0, cv::INTER_AREA);
  cv::resize(cr, cr_half, cr_half.size(), 0, 0, cv::INTER_AREA);
}

// An MJPEG encoder of images of size, opened; null when FFmpeg cannot make one.
AVCodecContext* OpenEncoder(cv::Size size) {
  const AVCodec* mjpeg = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
  AVCodecContext* codec = mjpeg ? avcodec_alloc_context3(mjpeg) : nullptr;
  if (!codec) return nullptr;
  codec->width = size.width;
  codec->height = size.height;
  // The full-range format: the encoder then writes a JFIF file with JPEG's own levels.
  codec->pix_fmt = AV_PIX_FMT_YUVJ420P;
  codec->color_range = AVCOL_RANGE_JPEG;
  codec->time_base = AVRational{1, 25};
  codec->flags |= AV_CODEC_FLAG_QSCALE;
  codec->global_quality = FF_QP2LAMBDA * kQuantiser;
  codec->qmin = kQuantiser;  // Its default, 2, would override the quality asked for.
  codec->thread_count = 1;
  // Above 4K, JPEG's standard Huffman tables rather than tables made for each image, which keep
  // every coefficient of the image until it is coded: 6 bytes a pixel, 200 MB per video at
  // 7680 x 4320. The images decode to the same pixels; the files are some 15% larger.
  if (size.area() > kMostPixelsWithOwnTables) {
    av_opt_set(codec->priv_data, "huffman", "default", 0);
  }
  if (avcodec_open2(codec, mjpeg, nullptr) < 0) avcodec_free_context(&codec);
  return codec;
}

}  // namespace

std::unique_ptr<JpegEncoder> JpegEncoder::Create(cv::Size size) {
  // The command reports failures by status and message; FFmpeg's log would only add noise.
  av_log_set_level(AV_LOG_QUIET);
  std::unique_ptr<JpegEncoder> encoder(new JpegEncoder());
  if (size.width <= 0 || size.height <= 0 || !encoder->Start(size)) return nullptr;
  return encoder;
}

bool JpegEncoder::Start(cv::Size size) {
  size_ = size;
  if (!(codec_ = OpenEncoder(size))) return false;
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!frame_ || !packet_) return false;
  frame_->format = codec_->pix_fmt;
  frame_->width = size.width;
  frame_->height = size.height;
  frame_->color_range = AVCOL_RANGE_JPEG;
  return av_frame_get_buffer(frame_, 0) >= 0;
}

JpegEncoder::~JpegEncoder() {
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&codec_);
}

void JpegEncoder::ToPlanes(const cv::Mat& image) {
  const auto plane = [this](int index, cv::Size size) {
    return cv::Mat(size, CV_8UC1, frame_->data[index], frame_->linesize[index]);
  };
  const cv::Mat luma = plane(0, image.size());
  const cv::Size half((image.cols + 1) / 2, (image.rows + 1) / 2);
  const cv::Mat cb = plane(1, half), cr = plane(2, half);
  // With even sides every 2 x 2 block of chroma lies in one band, subsampled on its own; with
  // an odd side the whole image's chroma is kept and subsampled at the end.
  const bool in_bands = image.cols % 2 == 0 && image.rows % 2 == 0;
  for (cv::Mat& chroma : chroma_)
    chroma.create(in_bands ? kBandRows : image.rows, image.cols, CV_8UC1);
  // OpenCV's YCrCb is JPEG's own (full range, BT.601). OpenCV rather than swscale, which reads
  // past the pixels it is given in images one pixel wide or high. A band of rows at a time,
  // each pixel on its own: the whole image in YCrCb and its chroma would be three more images'
  // worth of memory per video, 270 MB at 7680 x 4320.
  for (int top = 0; top < image.rows; top += kBandRows) {
    const cv::Range rows(top, std::min(image.rows, top + kBandRows));
    const cv::Range chroma_rows = in_bands ? cv::Range(0, rows.size()) : rows;
    cv::cvtColor(image.rowRange(rows), band_, cv::COLOR_BGR2YCrCb);
    cv::Mat planes[] = {luma.rowRange(rows), chroma_[0].rowRange(chroma_rows),
                        chroma_[1].rowRange(chroma_rows)};
    cv::split(band_, planes);
    if (in_bands) {
      const cv::Range halves(rows.start / 2, rows.end / 2);
      Subsample(planes[1], planes[2], cb.rowRange(halves), cr.rowRange(halves));
    }
  }
  if (!in_bands) Subsample(chroma_[0], chroma_[1], cb, cr);
}

void JpegEncoder::GreyToPlanes(const cv::Mat& grey) {
  // What the conversion to YCrCb gives a pixel whose three channels are equal: its level as
  // luma (the weights sum to one exactly) and both chroma 128, so grey skips the BGR copy and
  // the conversion, a good part of an edge video's time.
  grey.copyTo(cv::Mat(grey.size(), CV_8UC1, frame_->data[0], frame_->linesize[0]));
  const cv::Size half((grey.cols + 1) / 2, (grey.rows + 1) / 2);
  for (int index : {1, 2}) {
    cv::Mat(half, CV_8UC1, frame_->data[index], frame_->linesize[index]).setTo(128);
  }
}

bool JpegEncoder::Encode(const cv::Mat& image, std::vector<uchar>& jpeg) {
  if ((image.type() != CV_8UC3 && image.type() != CV_8UC1) || image.size() != size_) {
    return false;
  }
  if (!codec_ && !(codec_ = OpenEncoder(size_))) return false;
  if (av_frame_make_writable(frame_) < 0) return false;
  if (image.channels() == 1) {
    GreyToPlanes(image);
  } else {
    ToPlanes(image);
  }
  frame_->quality = codec_->global_quality;
  const bool encoded =
      avcodec_send_frame(codec_, frame_) >= 0 && avcodec_receive_packet(codec_, packet_) >= 0;
  if (encoded) jpeg.assign(packet_->data, packet_->data + packet_->size);
  av_packet_unref(packet_);
  // An encoder for each image: FFmpeg's keeps the last picture it coded and its own copies of it
  // as though the next could refer to it, some 160 MB a video at 7680 x 4320, where every JPEG
  // stands alone. The bytes are the same; opening one takes nothing measurable beside the coding.
  avcodec_free_context(&codec_);
  return encoded;
}
