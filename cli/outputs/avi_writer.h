// One MJPG AVI file, written through FFmpeg's AVI muxer to the file made for the path given. Before
// each frame, room for it and for the index that finishes the file is taken on disk, so a full disk
// or the file size limit stops the file after its last whole frame, still finished and
// playable. Owns the file; used on one thread.
#ifndef CLI_OUTPUTS_AVI_WRITER_H_
#define CLI_OUTPUTS_AVI_WRITER_H_

#include <cstdint>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "cli/outputs/output_files.h"

struct AVFormatContext;

/// Writes JPEG images as the frames of an AVI file.
class AviWriter {
 public:
  /// Creates the file for path through files, which must outlive the writer, its header
  /// declaring frames of size at fps frames a second; null, with no file left behind and errno
  /// telling why, when it cannot.
  [[nodiscard]] static std::unique_ptr<AviWriter> Create(OutputFileMaker& files,
                                                         const std::string& path, cv::Size size,
                                                         double fps);
  AviWriter(const AviWriter&) = delete;
  AviWriter& operator=(const AviWriter&) = delete;
  /// Finishes the file if Finish was not called.
  ~AviWriter();
  /// Takes room on disk for one more frame of bytes bytes and for the index with it; false
  /// when there is none, the file then still finishing with the frames before.
  [[nodiscard]] bool Reserve(size_t bytes);
  /// Writes a JPEG image as the next frame, into the room taken for it; false when it could not
  /// (the file is then removed when finished).
  [[nodiscard]] bool Write(const std::vector<uchar>& jpeg);
  /// Writes the index and gives back the room not used: a playable file of every frame
  /// written. Removes the file instead when it holds no frame, or when a write failed or the
  /// file could not be finished, which make it false.
  [[nodiscard]] bool Finish();
  /// The system's cause (an errno value) of the first failure, 0 when none or unknown.
  int error() const { return error_; }

 private:
  AviWriter(OutputFileMaker& files, const std::string& path, int fd);
  [[nodiscard]] bool Start(cv::Size size, double fps);
  [[nodiscard]] bool Flush();
  /// False, the cause taken, when a write of FFmpeg's has failed.
  [[nodiscard]] bool Intact();
  /// Takes error as the cause when none was taken yet; false.
  [[nodiscard]] bool Failed(int error);
  static int WriteData(void* writer, uint8_t* data, int size);
  static int64_t Seek(void* writer, int64_t offset, int whence);

  OutputFileMaker& files_;
  std::string path_;
  int fd_;
  AVFormatContext* format_ = nullptr;
  // Whether every write so far went through.
  bool intact_ = true;
  int error_ = 0;
  long frames_ = 0;
  // Where FFmpeg writes next, the end of what it wrote, and the end of the room taken.
  int64_t position_ = 0;
  int64_t end_ = 0;
  int64_t reserved_ = 0;
};

#endif  // CLI_OUTPUTS_AVI_WRITER_H_
