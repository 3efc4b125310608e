#include "cli/outputs/output_files.h"

#include <fcntl.h>
#include <unistd.h>

int FilesAtPaths::Create(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

void FilesAtPaths::Remove(const std::string& path) { unlink(path.c_str()); }
