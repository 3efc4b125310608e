#include "cli/outputs/distinct_files.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// As many links as the kernel follows in one path before it gives up (ELOOP).
constexpr int kMaxLinks = 40;
// File systems that take "A.avi" and "a.avi" for one name, as Linux reports them.
constexpr long kExfatMagic = 0x2011BAB0, kNtfsMagic = 0x5346544e, kCifsMagic = 0xFF534D42,
               kSmb2Magic = 0xFE534D42;

// A file itself: its device and inode, and, for a file not there yet, the name it will have
// in the directory with that device and inode.
struct FileId {
  dev_t device;
  ino_t inode;
  std::string name;
  bool operator==(const FileId& other) const {
    return device == other.device && inode == other.inode && name == other.name;
  }
};

bool IgnoresCase(const std::string& directory) {
  struct statfs system;
  if (statfs(directory.c_str(), &system) == 0) {
    const long type = system.f_type;
    if (type == MSDOS_SUPER_MAGIC || type == kExfatMagic || type == kNtfsMagic ||
        type == kCifsMagic || type == kSmb2Magic) {
      return true;
    }
  }
  // ext4 and f2fs folders made case-insensitive one by one.
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  long flags = 0;
  const bool folded = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL);
  close(fd);
  return folded;
}

// Where creating path makes a file: past any link there, dangling or not, as open(O_CREAT)
// follows it.
std::filesystem::path CreatedAt(const std::filesystem::path& path) {
  std::filesystem::path at = path;
  std::error_code error;
  for (int link = 0; link < kMaxLinks && std::filesystem::is_symlink(at, error); ++link) {
    const std::filesystem::path target = std::filesystem::read_symlink(at, error);
    if (error) break;
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return at;
}

std::optional<FileId> IdOf(const std::string& path) {
  struct stat info;
  if (path == "-") {
    if (fstat(STDOUT_FILENO, &info) != 0) return std::nullopt;
    return FileId{info.st_dev, info.st_ino, ""};
  }
  if (stat(path.c_str(), &info) == 0) return FileId{info.st_dev, info.st_ino, ""};
  // Not there yet (or out of reach, when opening it will fail anyway).
  const std::filesystem::path name = CreatedAt(path);
  const std::string directory = name.has_parent_path() ? name.parent_path().string() : ".";
  if (!name.has_filename() || stat(directory.c_str(), &info) != 0) return std::nullopt;
  std::string file = name.filename();
  if (IgnoresCase(directory)) {
    std::transform(file.begin(), file.end(), file.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  }
  return FileId{info.st_dev, info.st_ino, file};
}

}  // namespace

std::optional<Failure> CheckDistinctFiles(const RunSettings& settings) {
  std::vector<std::pair<RunFile, std::optional<FileId>>> files;
  // Several inputs are images read one after the other: none of them may be an output either.
  if (!settings.camera) {
    for (const std::string& input : settings.inputs) {
      files.emplace_back(RunFile::kInput, IdOf(input));
    }
  }
  const OutputPaths& outputs = settings.outputs;
  if (outputs.json) files.emplace_back(RunFile::kJson, IdOf(*outputs.json));
  if (outputs.annotated_video) {
    files.emplace_back(RunFile::kAnnotatedVideo, IdOf(*outputs.annotated_video));
  }
  if (outputs.edges_video) files.emplace_back(RunFile::kEdgesVideo, IdOf(*outputs.edges_video));
  for (size_t i = 0; i < files.size(); ++i) {
    for (size_t j = i + 1; j < files.size(); ++j) {
      // An image named twice is read twice, as asked.
      const bool inputs = files[i].first == RunFile::kInput && files[j].first == RunFile::kInput;
      if (!inputs && files[i].second && files[i].second == files[j].second) {
        return Failure::SameFile(files[i].first, files[j].first);
      }
    }
  }
  return std::nullopt;
}
