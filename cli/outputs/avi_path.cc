#include "cli/outputs/avi_path.h"

#include <filesystem>

bool IsAviPath(const std::string& path) {
  const std::filesystem::path extension = std::filesystem::path(path).extension();
  return extension == ".avi" || extension == ".AVI";
}
