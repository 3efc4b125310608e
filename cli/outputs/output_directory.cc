#include "cli/outputs/output_directory.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>

#include "cli/names/sha256.h"

namespace {

constexpr size_t kRandomBytes = 16;
constexpr size_t kMaxNameBytes = 255;

// Random bytes from the kernel; a failure (no entropy source at all) leaves a name that
// O_EXCL still keeps from being taken over, so it is not fatal.
std::string RandomHex() {
  std::array<uint8_t, 32> bytes = {};
  for (size_t got = 0; got < kRandomBytes;) {
    const ssize_t n = getrandom(bytes.data() + got, kRandomBytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  return HexDigits(bytes, kRandomBytes);
}

}  // namespace

std::string TemporaryName(const std::string& name) {
  const std::string hidden = ".tmp-" + RandomHex();
  // A name is at most 255 bytes; a long output name is left out rather than cut.
  return hidden.size() + 1 + name.size() <= kMaxNameBytes ? hidden + "-" + name : hidden;
}

std::unique_ptr<OutputDirectory> OutputDirectory::Open(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return OpenExisting(path);
}

std::unique_ptr<OutputDirectory> OutputDirectory::OpenExisting(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::unique_ptr<OutputDirectory>(new OutputDirectory(path, fd));
}

OutputDirectory::~OutputDirectory() { close(fd_); }

bool OutputDirectory::HoldsFile(const std::string& name) const {
  struct stat info;
  return fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> OutputDirectory::ReadSmallFile(const std::string& name,
                                                          size_t max_bytes) const {
  // O_NONBLOCK: a FIFO planted under the name must not keep the run waiting.
  const int fd = openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info;
  std::optional<std::string> text;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<size_t>(info.st_size) <= max_bytes) {
    text.emplace(max_bytes + 1, '\0');
    const ssize_t got = pread(fd, text->data(), text->size(), 0);
    if (got < 0 || static_cast<size_t>(got) > max_bytes) {
      text.reset();
    } else {
      text->resize(got);
    }
  }
  close(fd);
  return text;
}

bool OutputDirectory::RemoveEntry(const std::string& name) const {
  return unlinkat(fd_, name.c_str(), 0) == 0 || errno == ENOENT;
}

TemporaryOutputs::~TemporaryOutputs() {
  for (const auto& [path, temporary] : temporaries_)
    unlinkat(directory_.fd(), temporary.c_str(), 0);
}

int TemporaryOutputs::Create(const std::string& path) {
  Remove(path);
  const std::string temporary = TemporaryName(directory_.NameOf(path));
  const int fd = openat(directory_.fd(), temporary.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0) temporaries_[path] = temporary;
  return fd;
}

void TemporaryOutputs::Remove(const std::string& path) {
  const auto found = temporaries_.find(path);
  if (found == temporaries_.end()) return;
  unlinkat(directory_.fd(), found->second.c_str(), 0);
  temporaries_.erase(found);
}

bool TemporaryOutputs::Publish(const std::string& path) {
  const auto found = temporaries_.find(path);
  if (found == temporaries_.end()) return true;
  if (renameat(directory_.fd(), found->second.c_str(), directory_.fd(),
               directory_.NameOf(path).c_str()) != 0) {
    return false;
  }
  temporaries_.erase(found);
  return true;
}
