// Small video files written by tests.
#ifndef TESTING_AVI_FILES_H_
#define TESTING_AVI_FILES_H_

#include <opencv2/core.hpp>
#include <string>
#include <vector>

/// Writes 8-bit BGR frames of one size as an uncompressed AVI, byte by byte, with the rows
/// stored bottom-up (as DIBs usually are) or top-down (negative height), declaring rate / scale
/// frames a second.
void WriteUncompressedAvi(const std::string& path, const std::vector<cv::Mat>& frames,
                          bool bottom_up, int rate = 25, int scale = 1);

/// Writes frames as an MJPG AVI, byte by byte: each frame a JPEG of its own size and channels
/// (one channel makes a greyscale JPEG), the header declaring the first frame's size.
void WriteJpegAvi(const std::string& path, const std::vector<cv::Mat>& frames, int fps = 25);

/// Writes an AVI whose video stream is declared size in the codec fourcc ("MJPG", "H264", ...)
/// at fps frames a second and whose chunks hold exactly the given bytes: frames that are
/// damaged or not what the header says, or frames encoded one at a time.
void WriteCodedAvi(const std::string& path, cv::Size size, const char* fourcc,
                   const std::vector<std::string>& frames, int fps = 25);

/// Writes frames as a bottom-up uncompressed AVI with a second, subtitle stream whose one
/// chunk holds subtitle_file in a GAB2 header, as some AVIs carry their subtitle files.
void WriteAviWithSubtitleFile(const std::string& path, const std::vector<cv::Mat>& frames,
                              const std::string& subtitle_file);

/// The frame encoded as a JPEG file (one channel makes a greyscale JPEG).
std::string JpegBytes(const cv::Mat& frame);

/// Writes frames as an MJPG AVI through OpenCV's writer; false when it could not.
bool WriteMjpgAvi(const std::string& path, const std::vector<cv::Mat>& frames, double fps = 25);

/// Every frame of a video file as OpenVideoFile decodes it; none when it cannot be opened.
std::vector<cv::Mat> DecodeVideoFile(const std::string& path);

/// A frame of the given size filled with one colour.
cv::Mat SolidFrame(cv::Size size, cv::Scalar colour);

/// count frames of 320 x 240: a light rectangle that grows and moves across a dark frame, and
/// a bar across it, so that every analysis mode finds something.
std::vector<cv::Mat> MovingRectangleFrames(int count);

/// A fresh, empty directory under /tmp for one test's files, removed with everything in it.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  /// The full path of name inside the directory.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

#endif  // TESTING_AVI_FILES_H_
