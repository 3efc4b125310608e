// What a file holds, for tests that compare what a program wrote. Any thread.
#ifndef TESTING_FILE_CONTENTS_H_
#define TESTING_FILE_CONTENTS_H_

#include <fstream>
#include <iterator>
#include <string>

/// The bytes of the file at path; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

#endif  // TESTING_FILE_CONTENTS_H_
