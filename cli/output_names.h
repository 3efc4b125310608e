// The names of the files a run with --directorio writes for one input. They come from the
// input's path, as given, and the settings alone, never from the rest of the inputs, so that an
// archive split over machines gets the same names as on one machine; and they are plain names
// (no "/", no leading ".", no control characters), so that every output lands directly in the
// directory whatever the path says. Pure functions, any thread.
#ifndef CLI_OUTPUT_NAMES_H_
#define CLI_OUTPUT_NAMES_H_

#include <string>

#include "cli/cli_options.h"

/// The file names, inside the output directory, of one input's outputs.
struct OutputNames {
  /// "NOMBRE-HASH.AJUSTES.jsonl": its presence means the input is done.
  std::string json;
  /// "NOMBRE-HASH.AJUSTES.cuadrados.avi".
  std::string annotated;
  /// "NOMBRE-HASH.AJUSTES.bordes.avi".
  std::string edges;
};

/// The last component of path without its extension, each byte that is not a letter, digit,
/// "-", "_", "+", "." or part of a valid UTF-8 character made "_", without leading dots, at
/// most 80 bytes; "entrada" when nothing is left.
std::string SafeBaseName(const std::string& path);

/// Eight hexadecimal digits of a hash (FNV-1a) of path's bytes, telling apart inputs of one
/// base name in different folders.
std::string PathHash(const std::string& path);

/// What in options changes the outputs: the mode's command name, "-u" and the threshold in the
/// Hough modes, "-max" and the limit when frames are limited. An output made with other
/// settings thus has another name and is never taken as done.
std::string SettingsTag(const CliOptions& options);

/// The names of input's outputs under options.
OutputNames OutputNamesFor(const std::string& input, const CliOptions& options);

#endif  // CLI_OUTPUT_NAMES_H_
