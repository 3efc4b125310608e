// The record kept beside an input's outputs of what they were made from: the input's path as
// given, its size, modification time and the SHA-256 of its bytes, which the file keeps however
// it is copied, then the file as the machine that made the record saw it, and the settings that
// change the outputs. Resuming takes the outputs as done only when the record matches the input
// as it is now, so that an input changed, replaced or run with other settings since is done
// again, never skipped; and it reads the input (its digest, cli/names/input_digest.h) only when
// nothing else can tell. Pure functions, any thread.
//
// The record is a few lines of text, the first naming its format and version:
//   rectangulos-cli origen 2
//   entrada: grabaciones/lunes/puerta.avi
//   tamaño: 1048576
//   modificado: 1767225600
//   sha256: 3a5f…                (64 hexadecimal digits)
//   archivo: inodo 131074, modificado 1767225600.123456789, cambiado 1767225601.987654321
//                                (for a folder of images: "archivo: carpeta, inodo 131074,
//                                estado 9c1e…", the digest of its files' state, FolderState)
//   modo: hough
//   umbral: 40                   (the Hough modes only)
//   max-fotogramas: 100          (only with --max-fotogramas)
//   region: 10,20,320,200        (only with a region)
//   filtros: {"area":[1000,5e4]} (only with a filter)
//   videos: sí                   (or "no")
//   seguimiento: sí              (only with --seguimiento)
//   recortes: 1 4 7              (only with --recortes: the ids of the crops written, maybe none)
// In the path, a byte that is not printable ASCII nor part of a letter, digit or mark
// (text/name_characters.h), and "\" itself, is written "\xHH", so that the record is one line per
// field and shows nothing a terminal would act on. Records of version 1, which held no digest,
// match nothing: their inputs are done again.
#ifndef CLI_NAMES_INPUT_IDENTITY_H_
#define CLI_NAMES_INPUT_IDENTITY_H_

#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/settings/run_settings.h"

/// The most bytes a record may hold: a path of PATH_MAX bytes all written "\xHH", and the other
/// lines. Read no more than this plus one; a longer file is no record.
constexpr size_t kMaxRecordBytes = 4 * 4096 + 1024;

/// The record of input, whose stat was info and whose bytes have the SHA-256 digest (64
/// lowercase hexadecimal digits), made under settings; with crops, the ids of the crops written
/// (--recortes); for a folder of images, folder_state is its files' state (FolderState,
/// cli/names/input_digest.h), empty for a file.
std::string IdentityRecord(const std::string& input, const struct stat& info,
                           const std::string& digest, const RunSettings& settings,
                           const std::vector<long long>* crops = nullptr,
                           const std::string& folder_state = "");

/// How a record stands to an input as it is now.
struct RecordMatch {
  enum class Verdict {
    /// Another path, size, modification second or settings, another version of the record, or
    /// no record at all: not done.
    kDiffers,
    /// All that, and the same file as the record saw it: the same inode, modification and
    /// change times to the nanosecond. No write, replacement or change of times since can
    /// leave all of these as they were, so the input is done without reading it.
    kSameFile,
    /// All that but the same file: a copy (from another machine, or kept with its times), a
    /// file moved, touched or replaced, or a file system that keeps whole seconds only (its
    /// change time's nanoseconds 0). Done only when the input's bytes have the digest.
    kSameIfDigestIs,
  };
  Verdict verdict = Verdict::kDiffers;
  /// For kSameIfDigestIs, the digest the record holds.
  std::string digest;
  /// The ids of the crops the record says were written, when it was made with --recortes.
  std::optional<std::vector<long long>> crops;
};

/// Where record_text, as read back, stands to input as info (and for a folder, folder_state)
/// says it is now under settings. A record made with --videos also covers a run without them
/// (the JSON lines are the same); a record made without them does not cover a run with them;
/// its crops (--recortes) are told in RecordMatch::crops, for the caller to look for. Anything
/// truncated, changed, of another version or longer than kMaxRecordBytes differs, except in its
/// "archivo" line, which only tells whether the digest must be read.
RecordMatch MatchRecord(const std::string& record_text, const std::string& input,
                        const struct stat& info, const RunSettings& settings,
                        const std::string& folder_state = "");

/// The ids of the crops record_text lists (--recortes), whatever else it says; none when it
/// lists none or is no record.
std::vector<long long> RecordedCrops(const std::string& record_text);

/// Whether a and b are the same file in the same state: device, inode, size, modification and
/// change times. Taken before and after a file is read, it tells that nothing changed it.
bool SameFileState(const struct stat& a, const struct stat& b);

#endif  // CLI_NAMES_INPUT_IDENTITY_H_
