#include "cli/names/input_digest.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "cli/names/input_identity.h"
#include "cli/names/sha256.h"
#include "cli/runtime/signals.h"
#include "video/image_listing.h"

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

// The folder at path open, when it is the one info describes; -1 otherwise.
int OpenFolder(const std::string& path, const struct stat& info) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
  struct stat now;
  if (fd >= 0 && fstat(fd, &now) == 0 && SameFileState(now, info)) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// The entry name of the folder open at folder, opened as its images are read: following no
// link, never waiting on a pipe; -1 with info unset when it is no regular file.
int OpenEntry(int folder, const std::string& name, struct stat& info) {
  const int fd =
      openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

std::string Nanoseconds(const struct timespec& time) {
  return std::to_string(static_cast<long long>(time.tv_sec)) + "." +
         std::to_string(static_cast<long>(time.tv_nsec));
}

// What a file's inode, size and times say of it, on one line.
std::string StateLine(const std::string& name, const struct stat& info) {
  return name + '\0' + std::to_string(static_cast<unsigned long long>(info.st_ino)) + " " +
         std::to_string(static_cast<long long>(info.st_size)) + " " + Nanoseconds(info.st_mtim) +
         " " + Nanoseconds(info.st_ctim) + "\n";
}

// The digest of the folder open at folder: each regular file's name, size and digest.
InputDigest DigestOfFolder(int folder, const struct stat& info) {
  const FolderListing listing = ListFolder(folder);
  if (listing.failure) return Ended(InputDigest::End::kUnreadable);
  Sha256Stream stream;
  for (const std::string& name : listing.names) {
    struct stat entry;
    const int fd = OpenEntry(folder, name, entry);
    if (fd < 0) continue;
    const InputDigest file = DigestOfOpen(fd, entry);
    close(fd);
    if (file.end != InputDigest::End::kRead) return file;
    const std::string line =
        name + '\0' + std::to_string(static_cast<long long>(entry.st_size)) + " " + file.hex + "\n";
    stream.Add(reinterpret_cast<const uint8_t*>(line.data()), line.size());
  }
  struct stat now;
  if (fstat(folder, &now) != 0 || !SameFileState(now, info))
    return Ended(InputDigest::End::kChanged);
  return {InputDigest::End::kRead, HexDigits(stream.Finish(), 32)};
}

}  // namespace

std::string FolderState(const std::string& path, const struct stat& info) {
  if (!S_ISDIR(info.st_mode) || path.find('\0') != std::string::npos) return {};
  const int folder = OpenFolder(path, info);
  if (folder < 0) return {};
  const FolderListing listing = ListFolder(folder);
  Sha256Stream stream;
  const std::string own = StateLine(".", info);
  stream.Add(reinterpret_cast<const uint8_t*>(own.data()), own.size());
  for (const std::string& name : listing.names) {
    struct stat entry;
    // Not there, or no regular file: the listing's name alone tells it.
    if (fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) entry = {};
    const std::string line = StateLine(name, entry);
    stream.Add(reinterpret_cast<const uint8_t*>(line.data()), line.size());
  }
  close(folder);
  if (listing.failure) return {};
  return HexDigits(stream.Finish(), 32);
}

InputDigest DigestOfInput(const std::string& path, const struct stat& info) {
  // A path with a null byte would open the file named by its first part.
  if (path.find('\0') != std::string::npos) return Ended(InputDigest::End::kUnreadable);
  if (S_ISDIR(info.st_mode)) {
    const int folder = OpenFolder(path, info);
    if (folder < 0) return Ended(InputDigest::End::kChanged);
    InputDigest digest = DigestOfFolder(folder, info);
    close(folder);
    return digest;
  }
  // O_NONBLOCK: a FIFO put at the path must not keep the run waiting; it is then refused as no
  // regular file.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Ended(InputDigest::End::kUnreadable);
  InputDigest digest = DigestOfOpen(fd, info);
  close(fd);
  return digest;
}
