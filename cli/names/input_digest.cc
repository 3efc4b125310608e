#include "cli/names/input_digest.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "cli/names/input_identity.h"
#include "cli/names/sha256.h"
#include "cli/runtime/signals.h"

namespace {

InputDigest Ended(InputDigest::End end) { return {end, {}}; }

// The digest of the file open at fd, read from its start.
InputDigest DigestOfOpen(int fd, const struct stat& info) {
  struct stat now;
  if (fstat(fd, &now) != 0 || !S_ISREG(now.st_mode)) return Ended(InputDigest::End::kUnreadable);
  if (!SameFileState(now, info)) return Ended(InputDigest::End::kChanged);
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  Sha256Stream stream;
  // Small enough for a thousand workers at once, large enough that the reads cost nothing
  // beside the digest.
  std::vector<uint8_t> block(256 * 1024);
  for (;;) {
    if (Interrupted()) return Ended(InputDigest::End::kInterrupted);
    const ssize_t got = read(fd, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Ended(InputDigest::End::kUnreadable);
    if (got == 0) break;
    stream.Add(block.data(), static_cast<size_t>(got));
  }
  // Unchanged until now: the bytes read are those of the file info describes.
  if (fstat(fd, &now) != 0 || !SameFileState(now, info)) return Ended(InputDigest::End::kChanged);
  return {InputDigest::End::kRead, HexDigits(stream.Finish(), 32)};
}

}  // namespace

InputDigest DigestOfInput(const std::string& path, const struct stat& info) {
  // A path with a null byte would open the file named by its first part.
  if (path.find('\0') != std::string::npos) return Ended(InputDigest::End::kUnreadable);
  // O_NONBLOCK: a FIFO put at the path must not keep the run waiting; it is then refused as no
  // regular file.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Ended(InputDigest::End::kUnreadable);
  InputDigest digest = DigestOfOpen(fd, info);
  close(fd);
  return digest;
}
