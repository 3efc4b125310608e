#include "cli/input_identity.h"

#include <cstdio>

#include "analysis/modes.h"
#include "text/name_characters.h"

namespace {

// path with every byte that could be misread or act on a terminal written "\xHH".
std::string Escaped(const std::string& path) {
  std::string escaped;
  for (size_t i = 0; i < path.size();) {
    const Utf8Character c = NextCharacter(path, i);
    const bool plain = c.code_point >= 0x20 && c.code_point < 0x7F && c.code_point != '\\';
    if (plain || (c.code_point >= 0x80 && ClassifyForName(c.code_point) != NameCharacter::kOther)) {
      escaped.append(path, i, c.length);
    } else {
      for (size_t k = 0; k < c.length; ++k) {
        char byte[5];
        std::snprintf(byte, sizeof byte, "\\x%02x", static_cast<unsigned char>(path[i + k]));
        escaped += byte;
      }
    }
    i += c.length;
  }
  return escaped;
}

std::string ModificationTime(const struct stat& info) {
  char text[48];
  // To the second: copies across machines (rsync, GNU parallel's transfers) and some file
  // systems keep no finer time, and an input copied with its time must still match.
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(info.st_mtim.tv_sec));
  return text;
}

}  // namespace

std::string IdentityRecord(const std::string& input, const struct stat& info,
                           const CliOptions& options) {
  std::string record = "rectangulos-cli origen 1\n";
  record += "entrada: " + Escaped(input) + "\n";
  record += "tamaño: " + std::to_string(static_cast<long long>(info.st_size)) + "\n";
  record += "modificado: " + ModificationTime(info) + "\n";
  record += "modo: " + std::string(RecordOf(options.mode).command_name) + "\n";
  // As in the names: a mode that does not use the threshold makes the same outputs for any.
  if (UsesThreshold(options.mode)) {
    record += "umbral: " + std::to_string(options.threshold) + "\n";
  }
  if (options.max_frames) record += "max-fotogramas: " + std::to_string(*options.max_frames) + "\n";
  record += std::string("videos: ") + (options.videos ? "sí" : "no") + "\n";
  return record;
}

bool MatchesRecord(const std::string& record_text, const std::string& input,
                   const struct stat& info, const CliOptions& options) {
  if (record_text.size() > kMaxRecordBytes) return false;
  if (record_text == IdentityRecord(input, info, options)) return true;
  CliOptions with_videos = options;
  with_videos.videos = true;
  return record_text == IdentityRecord(input, info, with_videos);
}
