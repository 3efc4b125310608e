// Videos of many sizes, codecs and pixel formats, made by the ffmpeg command, decode frame for
// frame as that command decodes them. The rows are where FFmpeg's converter writes past a row's
// end (odd and small widths, 4:2:2 and 4:4:4 chroma); the guard page behind the converter's
// buffer turns any write past it into a crash here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/avi_files.h"
#include "testing/run_command.h"

namespace {

struct Encoding {
  const char* name;
  std::vector<std::string> options;
  std::vector<cv::Size> sizes;
};

// Every width from 1 to 64, each with an odd height.
std::vector<cv::Size> NarrowSizes() {
  std::vector<cv::Size> sizes;
  for (int width = 1; width <= 64; ++width) sizes.emplace_back(width, 3 + 2 * (width % 4));
  return sizes;
}

// 192 pixels wide: rows converted straight into the frame, as every multiple of 64 pixels.
const std::vector<cv::Size> kOddSizes = {{1, 1},     {7, 5},     {13, 9},   {24, 7},
                                         {27, 11},   {90, 60},   {120, 90}, {192, 21},
                                         {200, 150}, {200, 200}, {3000, 2}};
const std::vector<cv::Size> kEvenSizes = {{2, 2},    {12, 6},    {26, 10},   {90, 60}, {120, 90},
                                          {192, 20}, {200, 150}, {200, 200}, {3000, 2}};

const Encoding kEncodings[] = {
    {"mjpeg420", {"-c:v", "mjpeg", "-pix_fmt", "yuvj420p"}, NarrowSizes()},
    {"mjpeg422", {"-c:v", "mjpeg", "-pix_fmt", "yuvj422p"}, kOddSizes},
    {"mjpeg444", {"-c:v", "mjpeg", "-pix_fmt", "yuvj444p"}, kOddSizes},
    {"mpeg4", {"-c:v", "mpeg4", "-pix_fmt", "yuv420p"}, kOddSizes},
    {"ffv1", {"-c:v", "ffv1", "-pix_fmt", "yuv420p"}, kOddSizes},
    {"bgr", {"-c:v", "rawvideo", "-pix_fmt", "bgr24"}, NarrowSizes()},
    {"gris", {"-c:v", "rawvideo", "-pix_fmt", "gray"}, kOddSizes},
    {"paleta", {"-c:v", "rawvideo", "-pix_fmt", "pal8"}, kOddSizes},
    {"h264", {"-c:v", "libx264", "-pix_fmt", "yuv420p"}, kEvenSizes},
};

constexpr int kFrames = 3;
constexpr const char* kFfmpeg = "/usr/bin/ffmpeg";

std::string SizeName(const char* encoding, cv::Size size) {
  return std::string(encoding) + "_" + std::to_string(size.width) + "x" +
         std::to_string(size.height);
}

// Makes every video of the encoding from one moving, colourful test pattern, in one run of
// ffmpeg, and decodes each into raw BGR frames ("NAME.bgr") in another.
std::vector<std::string> MakeVideos(const Encoding& encoding, const TemporaryDirectory& dir) {
  std::vector<std::string> names;
  std::vector<std::string> encode = {"-v", "error", "-f", "lavfi", "-i", "testsrc2=s=256x256:r=5"};
  std::vector<std::string> decode = {"-v", "error"};
  for (const cv::Size size : encoding.sizes) {
    const std::string name = SizeName(encoding.name, size);
    names.push_back(name);
    const std::string scale =
        "scale=" + std::to_string(size.width) + ":" + std::to_string(size.height);
    encode.insert(encode.end(), {"-vf", scale, "-frames:v", std::to_string(kFrames)});
    encode.insert(encode.end(), encoding.options.begin(), encoding.options.end());
    encode.push_back(dir / (name + ".avi"));
    decode.insert(decode.end(), {"-i", dir / (name + ".avi")});
  }
  for (size_t i = 0; i < names.size(); ++i) {
    decode.insert(decode.end(), {"-map", std::to_string(i) + ":v", "-f", "rawvideo", "-pix_fmt",
                                 "bgr24", dir / (names[i] + ".bgr")});
  }
  const CommandResult encoded = RunCommand(kFfmpeg, encode);
  EXPECT_EQ(encoded.status, 0) << encoding.name << ": " << encoded.err;
  const CommandResult decoded = RunCommand(kFfmpeg, decode);
  EXPECT_EQ(decoded.status, 0) << encoding.name << ": " << decoded.err;
  return names;
}

// The frames of a raw BGR file of frames of one size.
std::vector<cv::Mat> ReadRawFrames(const std::string& path, cv::Size size) {
  std::ifstream in(path, std::ios::binary);
  std::vector<cv::Mat> frames;
  for (cv::Mat frame(size, CV_8UC3);
       in.read(reinterpret_cast<char*>(frame.data), frame.total() * 3);
       frame = cv::Mat(size, CV_8UC3)) {
    frames.push_back(frame);
  }
  return frames;
}

TEST(OpenVideoFile, DecodesEverySizeCodecAndPixelFormatAsFfmpegDoes) {
  for (const Encoding& encoding : kEncodings) {
    TemporaryDirectory dir;
    const std::vector<std::string> names = MakeVideos(encoding, dir);
    for (size_t i = 0; i < names.size(); ++i) {
      const std::vector<cv::Mat> expected =
          ReadRawFrames(dir / (names[i] + ".bgr"), encoding.sizes[i]);
      const std::vector<cv::Mat> decoded = DecodeVideoFile(dir / (names[i] + ".avi"));
      ASSERT_EQ(expected.size(), size_t(kFrames)) << names[i];
      ASSERT_EQ(decoded.size(), expected.size()) << names[i];
      for (size_t f = 0; f < decoded.size(); ++f) {
        ASSERT_EQ(decoded[f].size(), expected[f].size()) << names[i] << " frame " << f;
        EXPECT_EQ(cv::norm(decoded[f], expected[f], cv::NORM_INF), 0) << names[i] << " frame " << f;
      }
    }
  }
}

}  // namespace
