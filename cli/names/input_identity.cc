#include "cli/names/input_identity.h"

#include <cstdio>

#include "analysis/modes.h"
#include "cli/names/output_names.h"
#include "text/name_characters.h"

using analysis::RecordOf;
using analysis::UsesThreshold;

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

// To the second: copies across machines (rsync, GNU parallel's transfers) and some file systems
// keep no finer time, and an input copied with its time must still match, by its digest.
std::string Seconds(const struct timespec& time) {
  return std::to_string(static_cast<long long>(time.tv_sec));
}

std::string Nanoseconds(const struct timespec& time) {
  char text[48];
  std::snprintf(text, sizeof text, "%lld.%09ld", static_cast<long long>(time.tv_sec),
                static_cast<long>(time.tv_nsec));
  return text;
}

// The file as this machine sees it. No device: a shared file system has a device number of its
// own on each machine that mounts it, where its inodes and times are the same.
std::string FileLine(const struct stat& info, const std::string& folder_state) {
  // A folder's own times do not change when one of its files is written: its files' do.
  if (!folder_state.empty()) {
    return "archivo: carpeta, inodo " +
           std::to_string(static_cast<unsigned long long>(info.st_ino)) + ", estado " +
           folder_state + "\n";
  }
  return "archivo: inodo " + std::to_string(static_cast<unsigned long long>(info.st_ino)) +
         ", modificado " + Nanoseconds(info.st_mtim) + ", cambiado " + Nanoseconds(info.st_ctim) +
         "\n";
}

std::string RecordWith(const std::string& input, const struct stat& info, const std::string& digest,
                       const std::string& file_line, const RunSettings& settings) {
  std::string record = "rectangulos-cli origen 2\n";
  record += "entrada: " + Escaped(input) + "\n";
  record += "tamaño: " + std::to_string(static_cast<long long>(info.st_size)) + "\n";
  record += "modificado: " + Seconds(info.st_mtim) + "\n";
  record += "sha256: " + digest + "\n";
  record += file_line;
  record += "modo: " + std::string(RecordOf(settings.mode).command_name) + "\n";
  // As in the names: a mode that does not use the threshold makes the same outputs for any.
  if (UsesThreshold(settings.mode)) {
    record += "umbral: " + std::to_string(settings.threshold) + "\n";
  }
  if (settings.max_frames)
    record += "max-fotogramas: " + std::to_string(*settings.max_frames) + "\n";
  record += TuningLines(settings);
  record += std::string("videos: ") + (settings.videos ? "sí" : "no") + "\n";
  if (settings.tracking) record += "seguimiento: sí\n";
  return record;
}

constexpr char kCropsKey[] = "recortes:";

std::string CropsLine(const std::vector<long long>& crops) {
  std::string line = kCropsKey;
  for (const long long id : crops) line += " " + std::to_string(id);
  return line + "\n";
}

// The ids of a crops line as CropsLine writes it; nothing when it is not one.
std::optional<std::vector<long long>> CropsOf(const std::string& line) {
  std::vector<long long> ids;
  size_t at = sizeof kCropsKey - 1;
  while (at + 1 < line.size()) {
    const size_t end = line.find_first_of(" \n", at + 1);
    const std::string digits = line.substr(at + 1, end - at - 1);
    if (line[at] != ' ' || digits.empty() || digits.size() > 18 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    ids.push_back(std::stoll(digits));
    at = end;
  }
  return ids;
}

// The whole line of text that starts with key, with its "\n"; empty when there is none. A
// record's path cannot hold a line break, so a key after one starts a line of its own.
std::string LineOf(const std::string& text, const std::string& key) {
  const size_t start = text.find("\n" + key);
  if (start == std::string::npos) return {};
  const size_t end = text.find('\n', start + 1);
  return end == std::string::npos ? std::string() : text.substr(start + 1, end - start);
}

bool IsDigest(const std::string& text) {
  return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

std::string IdentityRecord(const std::string& input, const struct stat& info,
                           const std::string& digest, const RunSettings& settings,
                           const std::vector<long long>* crops, const std::string& folder_state) {
  const std::string record =
      RecordWith(input, info, digest, FileLine(info, folder_state), settings);
  return crops ? record + CropsLine(*crops) : record;
}

namespace {

// The crops' line of a record, when it is its last line; empty otherwise.
std::string LastCropsLine(const std::string& text) {
  const std::string line = LineOf(text, kCropsKey);
  const bool last = !line.empty() && text.size() >= line.size() &&
                    text.compare(text.size() - line.size(), line.size(), line) == 0;
  return last ? line : std::string();
}

}  // namespace

std::vector<long long> RecordedCrops(const std::string& record_text) {
  if (record_text.size() > kMaxRecordBytes) return {};
  return CropsOf(LastCropsLine(record_text)).value_or(std::vector<long long>());
}

RecordMatch MatchRecord(const std::string& text, const std::string& input, const struct stat& info,
                        const RunSettings& settings, const std::string& folder_state) {
  if (text.size() > kMaxRecordBytes) return {};
  // The crops' line is the last; the rest is matched whole, as a record without crops (a
  // damaged crops' line, or one not last, is left in it, and so matches nothing).
  const std::string crops_line = LastCropsLine(text);
  const std::optional<std::vector<long long>> crops =
      crops_line.empty() ? std::nullopt : CropsOf(crops_line);
  const std::string record_text = crops ? text.substr(0, text.size() - crops_line.size()) : text;
  const std::string digest_line = LineOf(record_text, "sha256: ");
  const std::string file_line = LineOf(record_text, "archivo: ");
  // "sha256: ", the digest and "\n".
  const std::string digest =
      digest_line.size() > 9 ? digest_line.substr(8, digest_line.size() - 9) : "";
  if (file_line.empty() || !IsDigest(digest)) return {};
  RunSettings with_videos = settings;
  with_videos.videos = true;
  for (const RunSettings& made : {settings, with_videos}) {
    if (record_text != RecordWith(input, info, digest, file_line, made)) continue;
    // A change time kept to the second only cannot tell a file rewritten within that second.
    const bool same_file = file_line == FileLine(info, folder_state) && info.st_ctim.tv_nsec != 0;
    if (same_file) return {RecordMatch::Verdict::kSameFile, digest, crops};
    return {RecordMatch::Verdict::kSameIfDigestIs, digest, crops};
  }
  return {};
}

bool SameFileState(const struct stat& a, const struct stat& b) {
  auto same = [](const struct timespec& x, const struct timespec& y) {
    return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
  };
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         same(a.st_mtim, b.st_mtim) && same(a.st_ctim, b.st_ctim);
}
