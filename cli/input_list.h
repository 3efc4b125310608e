// The inputs a run with --lista reads: a file of paths, one a line. Reads the file system or
// standard input only; any thread.
#ifndef CLI_INPUT_LIST_H_
#define CLI_INPUT_LIST_H_

#include <optional>
#include <string>
#include <vector>

/// The paths listed in text, one a line, in order: empty lines skipped and the "\r" of a line
/// ended by "\r\n" dropped; anything else, spaces included, is part of the path.
std::vector<std::string> ListedPaths(const std::string& text);

/// The paths listed in the file at path ("-" for standard input); nothing when it cannot be
/// read.
std::optional<std::vector<std::string>> ReadInputList(const std::string& path);

#endif  // CLI_INPUT_LIST_H_
