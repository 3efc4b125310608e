// Writes the JSON Schema of a line (line_schema.h) to the file named, at build time.
#include <cstdio>
#include <fstream>

#include "cli/outputs/line_schema.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s ARCHIVO\n", argv[0]);
    return 2;
  }
  std::ofstream file(argv[1], std::ios::binary);
  file << LineSchema();
  file.close();
  if (!file) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
