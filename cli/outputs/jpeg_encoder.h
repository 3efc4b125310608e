// JPEG images for the command's MJPG videos, encoded by FFmpeg's MJPEG encoder: the command
// already loads FFmpeg to write the files, and OpenCV's encoder would load imgcodecs and the
// image libraries behind it. Baseline JPEG, 4:2:0 in full range as JFIF says, so every player
// shows the colours as OpenCV's encoder made them. Owns its encoder, one for each image; used on
// one thread at a time.
#ifndef CLI_OUTPUTS_JPEG_ENCODER_H_
#define CLI_OUTPUTS_JPEG_ENCODER_H_

#include <memory>
#include <opencv2/core.hpp>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

/// Encodes images of one size as JPEG.
class JpegEncoder {
 public:
  /// An encoder for images of size; null when FFmpeg cannot make one.
  static std::unique_ptr<JpegEncoder> Create(cv::Size size);
  JpegEncoder(const JpegEncoder&) = delete;
  JpegEncoder& operator=(const JpegEncoder&) = delete;
  ~JpegEncoder();
  /// Encodes image, 8-bit BGR or grey of the encoder's size, into jpeg; false for another image
  /// or when FFmpeg fails. A grey image gives the bytes of its BGR copy.
  [[nodiscard]] bool Encode(const cv::Mat& image, std::vector<uchar>& jpeg);

 private:
  JpegEncoder() = default;
  [[nodiscard]] bool Start(cv::Size size);
  // Fills the frame's planes with the BGR image's luma and subsampled chroma.
  void ToPlanes(const cv::Mat& image);
  // Fills them with the grey image's levels and neutral chroma.
  void GreyToPlanes(const cv::Mat& grey);

  cv::Size size_;
  // The encoder of the next image, opened for it alone.
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  // A band of the image's rows in YCrCb, and its Cr and Cb planes (the whole image's with an
  // odd side), kept across frames.
  cv::Mat band_;
  cv::Mat chroma_[2];
};

#endif  // CLI_OUTPUTS_JPEG_ENCODER_H_
