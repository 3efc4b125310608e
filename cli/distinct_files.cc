#include "cli/distinct_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace {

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

std::optional<FileId> IdOf(const std::string& path) {
  struct stat info;
  if (path == "-") {
    if (fstat(STDOUT_FILENO, &info) != 0) return std::nullopt;
    return FileId{info.st_dev, info.st_ino, ""};
  }
  if (stat(path.c_str(), &info) == 0) return FileId{info.st_dev, info.st_ino, ""};
  // Not there yet (or out of reach, when opening it will fail anyway).
  const std::filesystem::path name(path);
  const std::string directory = name.has_parent_path() ? name.parent_path().string() : ".";
  if (!name.has_filename() || stat(directory.c_str(), &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino, name.filename()};
}

}  // namespace

std::string CheckDistinctFiles(const CliOptions& options) {
  std::vector<std::pair<std::string, std::optional<FileId>>> files;
  if (!options.camera) files.emplace_back("la entrada", IdOf(options.input));
  if (options.json) files.emplace_back("--json", IdOf(*options.json));
  if (options.annotated_video) files.emplace_back("--salida", IdOf(*options.annotated_video));
  if (options.edges_video) files.emplace_back("--bordes", IdOf(*options.edges_video));
  for (size_t i = 0; i < files.size(); ++i) {
    for (size_t j = i + 1; j < files.size(); ++j) {
      if (files[i].second && files[i].second == files[j].second) {
        return files[i].first + " y " + files[j].first + " son el mismo archivo";
      }
    }
  }
  return "";
}
