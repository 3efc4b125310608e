#include "video/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "video/ffmpeg_decoder.h"

namespace {

// A file descriptor closed when it goes out of scope, and the error that kept it from opening.
struct OpenFile {
  int fd;
  int error;
  // Non-blocking, so that a named pipe is refused at once instead of waiting for a writer.
  explicit OpenFile(const std::string& path)
      : fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)), error(fd < 0 ? errno : 0) {}
  ~OpenFile() {
    if (fd >= 0) close(fd);
  }
};

VideoOpenFailure FailureOfOpening(int error) {
  if (error == EACCES || error == EPERM) return VideoOpenFailure::kNoPermission;
  if (error == ENOMEM) return VideoOpenFailure::kNoMemory;
  if (error == ENOENT || error == ENOTDIR) return VideoOpenFailure::kNoSuchFile;
  return VideoOpenFailure::kNoVideo;
}

}  // namespace

OpenedVideo OpenVideoFile(const std::string& path, const DecoderThreading& threading) {
  const OpenFile file(path);
  if (file.fd < 0) return {nullptr, FailureOfOpening(file.error)};
  struct stat info;
  if (fstat(file.fd, &info) != 0) return {};
  if (S_ISDIR(info.st_mode)) return {nullptr, VideoOpenFailure::kFolder};
  if (!S_ISREG(info.st_mode)) return {};
  // FFmpeg reads the file through the descriptor just opened, so nothing in the name (a
  // "%02d", a "proto:" prefix, a pipeline text) can make it open anything else.
  return OpenFfmpegDecoder(file.fd, kSingleFileFormats, threading);
}
