#include "video/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "video/ffmpeg_decoder.h"

namespace {

// A file descriptor closed when it goes out of scope.
struct OpenFile {
  int fd;
  // Non-blocking, so that a named pipe is refused at once instead of waiting for a writer.
  explicit OpenFile(const std::string& path)
      : fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  ~OpenFile() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

std::unique_ptr<FrameSource> OpenVideoFile(const std::string& path) {
  const OpenFile file(path);
  struct stat info;
  if (file.fd < 0 || fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  // FFmpeg reads the file through the descriptor just opened, so nothing in the name (a
  // "%02d", a "proto:" prefix, a pipeline text) can make it open anything else.
  return OpenFfmpegDecoder(file.fd);
}
