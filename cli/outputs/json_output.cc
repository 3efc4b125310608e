#include "cli/outputs/json_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cli/runtime/signals.h"

namespace {

// False on an error, or on an interrupt: a reader that stopped reading would keep a write
// waiting for ever, so none is started or resumed once the run is asked to stop.
bool WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    if (Interrupted()) return false;
    const ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = EIO;
    if (written <= 0) return false;
    done += written;
  }
  return true;
}

}  // namespace

// Left open by a failure, told already; a close that fails here has no one to tell.
JsonOutput::~JsonOutput() { static_cast<void>(Close()); }

bool JsonOutput::Open(const std::optional<std::string>& path, OutputFileMaker& files) {
  if (!path) return true;
  const bool standard_output = *path == "-";
  fd_ = standard_output ? STDOUT_FILENO : files.Create(*path);
  error_ = fd_ < 0 ? errno : 0;
  owned_ = fd_ >= 0 && !standard_output;
  // A standard output closed at the start was given a read-only stand-in
  // (process/standard_descriptors.h): every line would be lost.
  if (standard_output && (fcntl(fd_, F_GETFL) & O_ACCMODE) == O_RDONLY) {
    fd_ = -1;
    error_ = EBADF;
  }
  struct stat info;
  regular_ = fd_ >= 0 && fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
  return fd_ >= 0;
}

bool JsonOutput::Write(const std::string& line) {
  if (fd_ < 0) return true;
  const off_t start = regular_ ? lseek(fd_, 0, SEEK_CUR) : -1;
  if (WriteAll(fd_, line)) return true;
  error_ = errno;
  // What was written of the line would not parse. Cutting it off needs no room; should even
  // that fail, the write error is still the one reported.
  if (start >= 0) {
    [[maybe_unused]] const int cut = ftruncate(fd_, start);
  }
  return false;
}

bool JsonOutput::Close() {
  const bool closed = !owned_ || close(fd_) == 0;
  if (!closed) error_ = errno;
  fd_ = -1;
  owned_ = false;
  return closed;
}
