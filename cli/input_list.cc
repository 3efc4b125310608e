#include "cli/input_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "cli/signals.h"

std::vector<std::string> ListedPaths(const std::string& text) {
  std::vector<std::string> paths;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) paths.push_back(line);
    start = end + 1;
  }
  return paths;
}

std::optional<std::vector<std::string>> ReadInputList(const std::string& path) {
  const bool standard_input = path == "-";
  const int fd = standard_input ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[65536];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) != 0) {
    // An interrupt stops a list that is still being typed or piped.
    if (got < 0 && errno == EINTR && !Interrupted()) continue;
    if (got < 0) break;
    text.append(buffer, got);
  }
  if (!standard_input) close(fd);
  if (got < 0) return std::nullopt;
  return ListedPaths(text);
}
