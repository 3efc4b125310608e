#include "testing/avi_files.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <stdexcept>

#include "video/capture_source.h"

namespace {

std::string U32(uint32_t v) {
  return {char(v & 255), char((v >> 8) & 255), char((v >> 16) & 255), char(v >> 24)};
}
std::string U16(uint16_t v) { return {char(v & 255), char(v >> 8)}; }

std::string Chunk(const std::string& fourcc, const std::string& data) {
  return fourcc + U32(data.size()) + data + (data.size() % 2 ? std::string(1, '\0') : "");
}
std::string List(const std::string& kind, const std::string& data) {
  return Chunk("LIST", kind + data);
}

// The rows of a frame as a DIB stores them: 4-byte aligned, in the given order.
std::string DibRows(const cv::Mat& frame, bool bottom_up) {
  const int stride = (frame.cols * 3 + 3) & ~3;
  std::string bytes;
  for (int i = 0; i < frame.rows; ++i) {
    const cv::Mat row = frame.row(bottom_up ? frame.rows - 1 - i : i);
    std::string line(reinterpret_cast<const char*>(row.data), frame.cols * 3);
    bytes += line + std::string(stride - frame.cols * 3, '\0');
  }
  return bytes;
}

// One video stream as an AVI file declares it, and the bytes of its frames.
struct AviStream {
  int width;
  int height;  // negative for DIB rows stored top-down
  std::string handler;
  uint32_t compression;
  std::string chunk_id;
  std::vector<std::string> frames;
};

uint32_t Fourcc(const char* code) {
  return code[0] | code[1] << 8 | code[2] << 16 | uint32_t(code[3]) << 24;
}

// A subtitle stream with no format of its own, as AVIs carrying GAB2 subtitles declare it.
std::string SubtitleStreamList() {
  const std::string strh = "txts" + U32(0) + U32(0) + U16(0) + U16(0) + U32(0) + U32(1) + U32(1) +
                           U32(0) + U32(1) + U32(0) + U32(0xffffffff) + U32(0) + U16(0) + U16(0) +
                           U16(0) + U16(0);
  return List("strl", Chunk("strh", strh) + Chunk("strf", ""));
}

// The one chunk of that stream: a subtitle file wrapped in a GAB2 header, titled "x".
std::string Gab2Chunk(const std::string& file) {
  const std::string title("x\0\0\0", 4);  // UTF-16, with its terminator
  return Chunk("01tx", std::string("GAB2\0", 5) + U16(2) + U32(title.size()) + title + U16(4) +
                           U32(file.size()) + file);
}

// Writes the stream at rate / scale frames per second, and a GAB2 subtitle stream holding
// subtitle_file when it is not empty.
void WriteAvi(const std::string& path, const AviStream& stream, int rate, int scale = 1,
              const std::string& subtitle_file = "") {
  const int w = stream.width, h = std::abs(stream.height);
  const uint32_t count = stream.frames.size();
  uint32_t size = 0;
  for (const std::string& frame : stream.frames) size = std::max<uint32_t>(size, frame.size());
  const bool subtitles = !subtitle_file.empty();
  const std::string avih = U32(1000000LL * scale / rate) + U32(0) + U32(0) + U32(0x10) +
                           U32(count) + U32(0) + U32(subtitles ? 2 : 1) + U32(size) + U32(w) +
                           U32(h) + std::string(16, '\0');
  const std::string strh = "vids" + stream.handler + U32(0) + U16(0) + U16(0) + U32(0) +
                           U32(scale) + U32(rate) + U32(0) + U32(count) + U32(size) +
                           U32(0xffffffff) + U32(0) + U16(0) + U16(0) + U16(w) + U16(h);
  const std::string strf = U32(40) + U32(w) + U32(stream.height) + U16(1) + U16(24) +
                           U32(stream.compression) + U32(size) + std::string(16, '\0');
  std::string movi = subtitles ? Gab2Chunk(subtitle_file) : "";
  for (const std::string& frame : stream.frames) movi += Chunk(stream.chunk_id, frame);
  const std::string hdrl =
      List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf)) +
                       (subtitles ? SubtitleStreamList() : ""));
  std::ofstream(path, std::ios::binary) << Chunk("RIFF", "AVI " + hdrl + List("movi", movi));
}

}  // namespace

void WriteUncompressedAvi(const std::string& path, const std::vector<cv::Mat>& frames,
                          bool bottom_up, int rate, int scale) {
  AviStream stream{
      frames.at(0).cols, bottom_up ? frames[0].rows : -frames[0].rows, "DIB ", 0, "00db", {}};
  for (const cv::Mat& frame : frames) stream.frames.push_back(DibRows(frame, bottom_up));
  WriteAvi(path, stream, rate, scale);
}

void WriteJpegAvi(const std::string& path, const std::vector<cv::Mat>& frames, int fps) {
  AviStream stream{frames.at(0).cols, frames[0].rows, "MJPG", Fourcc("MJPG"), "00dc", {}};
  for (const cv::Mat& frame : frames) stream.frames.push_back(JpegBytes(frame));
  WriteAvi(path, stream, fps);
}

void WriteCodedAvi(const std::string& path, cv::Size size, const char* fourcc,
                   const std::vector<std::string>& frames, int fps) {
  WriteAvi(path, {size.width, size.height, fourcc, Fourcc(fourcc), "00dc", frames}, fps);
}

void WriteAviWithSubtitleFile(const std::string& path, const std::vector<cv::Mat>& frames,
                              const std::string& subtitle_file) {
  AviStream stream{frames.at(0).cols, frames[0].rows, "DIB ", 0, "00db", {}};
  for (const cv::Mat& frame : frames) stream.frames.push_back(DibRows(frame, true));
  WriteAvi(path, stream, 25, 1, subtitle_file);
}

std::string JpegBytes(const cv::Mat& frame) {
  std::vector<uchar> jpeg;
  cv::imencode(".jpg", frame, jpeg);
  return {jpeg.begin(), jpeg.end()};
}

bool WriteMjpgAvi(const std::string& path, const std::vector<cv::Mat>& frames, double fps) {
  cv::VideoWriter writer(path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), fps,
                         frames.at(0).size());
  if (!writer.isOpened()) return false;
  for (const cv::Mat& frame : frames) writer.write(frame);
  return true;
}

std::vector<cv::Mat> DecodeVideoFile(const std::string& path) {
  std::vector<cv::Mat> frames;
  const std::unique_ptr<FrameSource> source = OpenVideoFile(path).source;
  cv::Mat frame;
  while (source && source->NextFrame(frame) == FrameRead::kFrame) frames.push_back(frame.clone());
  return frames;
}

cv::Mat SolidFrame(cv::Size size, cv::Scalar colour) { return cv::Mat(size, CV_8UC3, colour); }

std::vector<cv::Mat> MovingRectangleFrames(int count) {
  std::vector<cv::Mat> frames;
  for (int i = 0; i < count; ++i) {
    cv::Mat frame = SolidFrame(cv::Size(320, 240), cv::Scalar(40, 50, 60));
    cv::rectangle(frame, cv::Rect(30 + 7 * i, 25 + 4 * i, 170 + 6 * i, 120 + 3 * i),
                  cv::Scalar(210, 190, 170), cv::FILLED);
    cv::line(frame, cv::Point(10, 200 - 5 * i), cv::Point(310, 150 + 3 * i),
             cv::Scalar(230, 230, 230), 4);
    frames.push_back(frame);
  }
  return frames;
}

TemporaryDirectory::TemporaryDirectory() : path_("/tmp/rectangulos-test-XXXXXX") {
  if (!mkdtemp(path_.data())) throw std::runtime_error("mkdtemp failed");
}

TemporaryDirectory::~TemporaryDirectory() { std::filesystem::remove_all(path_); }
