#include "settings/settings_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "text/output_messages.h"

namespace {

// A descriptor closed when it goes out of scope.
struct Descriptor {
  int fd;
  explicit Descriptor(int opened) : fd(opened) {}
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

std::string ReasonNotRead(int error) {
  if (error == ENOENT || error == ENOTDIR) return "no existe";
  if (error == EACCES || error == EPERM) return "no hay permiso para leerlo";
  if (error == EISDIR) return "es una carpeta";
  return "no se puede leer";
}

// Up to limit bytes of fd and whether there was more; false when reading failed.
bool ReadUpTo(int fd, size_t limit, std::string& bytes, bool& more) {
  bytes.assign(limit + 1, '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t read_now = read(fd, bytes.data() + got, bytes.size() - got);
    if (read_now < 0 && errno == EINTR) continue;
    if (read_now < 0) return false;
    if (read_now == 0) break;
    got += static_cast<size_t>(read_now);
  }
  more = got > limit;
  bytes.resize(std::min(got, limit));
  return true;
}

// A hidden name in the folder that nobody can guess, for the file being written.
std::string TemporaryName(const std::string& name) {
  unsigned char random[16];
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return "";
  std::string hex;
  for (const unsigned char byte : random) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", byte);
    hex += digits;
  }
  return ".tmp-" + hex + "-" + name;
}

// Writes all of text to fd; false with errno set when it cannot.
bool WriteAll(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t now = write(fd, text.data() + written, text.size() - written);
    if (now < 0 && errno == EINTR) continue;
    if (now < 0) return false;
    written += static_cast<size_t>(now);
  }
  return fsync(fd) == 0;
}

}  // namespace

SettingsRead ReadSettingsFile(const std::string& path) {
  // Non-blocking, so that a named pipe is refused at once instead of waiting for a writer.
  const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.fd < 0) return {std::nullopt, ReasonNotRead(errno)};
  struct stat info;
  if (fstat(file.fd, &info) != 0) return {std::nullopt, ReasonNotRead(errno)};
  if (S_ISDIR(info.st_mode)) return {std::nullopt, "es una carpeta"};
  if (!S_ISREG(info.st_mode)) return {std::nullopt, "no es un archivo normal"};
  std::string bytes;
  bool more = false;
  if (!ReadUpTo(file.fd, kMaxSettingsBytes, bytes, more))
    return {std::nullopt, ReasonNotRead(errno)};
  if (more) {
    return {std::nullopt, "es demasiado grande para ser un archivo de ajustes (más de " +
                              std::to_string(kMaxSettingsBytes / 1024) + " KiB)"};
  }
  return SettingsFromJson(bytes);
}

std::optional<std::string> WriteSettingsFile(const std::string& path,
                                             const SharedSettings& settings) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const Descriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.fd < 0 || name.empty())
    return CannotWriteMessage(path, name.empty() ? EISDIR : errno);
  const std::string temporary = TemporaryName(name);
  if (temporary.empty()) return CannotWriteMessage(path, errno);
  // A new file, never one someone put there under that name, nor through a link.
  const Descriptor file(openat(directory.fd, temporary.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (file.fd < 0) return CannotWriteMessage(path, errno);
  if (!WriteAll(file.fd, SettingsJson(settings)) ||
      renameat(directory.fd, temporary.c_str(), directory.fd, name.c_str()) != 0) {
    const int error = errno;
    unlinkat(directory.fd, temporary.c_str(), 0);
    return CannotWriteMessage(path, error);
  }
  return std::nullopt;
}
