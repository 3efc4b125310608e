// The record kept beside an input's outputs of what they were made from: the input's path as
// given, its size and modification time, and the settings that change the outputs. Resuming
// takes the outputs as done only when the record matches the input as it is now, so that an
// input changed, replaced or run with other settings since is done again, never skipped. Pure
// functions, any thread.
//
// The record is a few lines of text, the first naming its format and version:
//   rectangulos-cli origen 1
//   entrada: grabaciones/lunes/puerta.avi
//   tamaño: 1048576
//   modificado: 1767225600
//   modo: hough
//   umbral: 40                (the Hough modes only)
//   max-fotogramas: 100       (only with --max-fotogramas)
//   videos: sí                (or "no")
// In the path, a byte that is not printable ASCII nor part of a letter, digit or mark
// (text/name_characters.h), and "\" itself, is written "\xHH", so that the record is one line per
// field and shows nothing a terminal would act on.
#ifndef CLI_INPUT_IDENTITY_H_
#define CLI_INPUT_IDENTITY_H_

#include <sys/stat.h>

#include <cstddef>
#include <string>

#include "cli/cli_options.h"

/// The most bytes a record may hold: a path of PATH_MAX bytes all written "\xHH", and the other
/// lines. Read no more than this plus one; a longer file is no record.
constexpr size_t kMaxRecordBytes = 4 * 4096 + 1024;

/// The record of input, whose stat (size, modification time to the second) is info, made
/// under options.
std::string IdentityRecord(const std::string& input, const struct stat& info,
                           const CliOptions& options);

/// Whether record_text, as read back, is the record of input as info says it is now under
/// options. A record made with --videos also covers a run without them (the JSON lines are
/// the same); a record made without them does not cover a run with them. Anything truncated,
/// changed, of another version or longer than kMaxRecordBytes does not match.
bool MatchesRecord(const std::string& record_text, const std::string& input,
                   const struct stat& info, const CliOptions& options);

#endif  // CLI_INPUT_IDENTITY_H_
