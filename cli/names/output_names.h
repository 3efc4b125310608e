// The names of the files a run with --directorio writes for one input. They come from the
// input's path, as given, and the settings alone, never from the rest of the inputs, so that an
// archive split over machines gets the same names as on one machine; 128 bits of the path's
// SHA-256 in each, so that two inputs never share one; and they are plain names (letters and
// digits of any script and "-", "_", "+", ".", no leading "-" or "."), so that every output
// lands directly in the directory whatever the path says, and shows as what it is. Pure
// functions, any thread.
#ifndef CLI_NAMES_OUTPUT_NAMES_H_
#define CLI_NAMES_OUTPUT_NAMES_H_

#include <string>

#include "cli/settings/run_settings.h"

/// The file names, inside the output directory, of one input's outputs.
struct OutputNames {
  /// "NOMBRE-DIGEST.AJUSTES.jsonl": its presence means the input is done.
  std::string json;
  /// "NOMBRE-DIGEST.AJUSTES.cuadrados.avi".
  std::string annotated;
  /// "NOMBRE-DIGEST.AJUSTES.bordes.avi".
  std::string edges;
  /// "NOMBRE-DIGEST.AJUSTES.origen": what the outputs were made from (cli/names/input_identity.h).
  std::string record;
  /// "NOMBRE-DIGEST.AJUSTES.fallo": why the input's last run failed, until it is done.
  std::string failure;
  /// "NOMBRE-DIGEST.AJUSTES": what every name above starts with, and each crop's name.
  std::string stem;
};

/// "NOMBRE-DIGEST.AJUSTES.recorte-ID.png": the crop of the track numbered id (--recortes).
std::string CropName(const OutputNames& names, long long id);

/// The last component of path without its extension, at most 80 bytes of it cut between
/// characters: letters and digits of any script, "-", "_", "+" and "." kept, and combining
/// marks after a kept letter, digit or mark; every other character (see
/// text/name_characters.h) and every byte of invalid UTF-8 made "_"; leading "-" and "."
/// dropped; "entrada" when nothing is left.
std::string SafeBaseName(const std::string& path);

/// 32 hexadecimal digits: the first 128 bits of the SHA-256 of path's bytes, telling apart
/// inputs of one base name in different folders.
std::string PathDigest(const std::string& path);

/// The region and the filters of settings as the record of an input's outputs holds them, a line
/// each when given: "region: 10,20,320,200\n", "filtros: {\"area\":[1000,50000]}\n"; empty
/// without either.
std::string TuningLines(const RunSettings& settings);

/// What in settings changes the outputs: the mode's command name, "-u" and the threshold in the
/// Hough modes, "-max" and the limit when frames are limited, "-r" and 8 hexadecimal digits of
/// the SHA-256 of TuningLines with a region or a filter (in full in the record, and kept short
/// here so that the longest name still leaves room for a temporary one), "-seg" with
/// --seguimiento. An output made with other settings thus has another name and is never taken
/// as done.
std::string SettingsTag(const RunSettings& settings);

/// The names of input's outputs under settings.
OutputNames OutputNamesFor(const std::string& input, const RunSettings& settings);

#endif  // CLI_NAMES_OUTPUT_NAMES_H_
