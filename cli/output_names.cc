#include "cli/output_names.h"

#include <cstdint>
#include <cstdio>

#include "analysis/modes.h"

namespace {

// Long enough to recognise the input, short enough to stay far below the 255 bytes a name may
// take on Linux file systems once the hash, the settings and the suffixes are added.
constexpr size_t kMaxBaseBytes = 80;

bool IsPlain(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '+' || c == '.';
}

// The length of the valid UTF-8 character of two to four bytes at text[i], or 0. Accented
// names ("Plaza de España") keep their letters; stray bytes of other encodings do not pass.
size_t Utf8Length(const std::string& text, size_t i) {
  const unsigned char lead = text[i];
  const size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  }
  // C1 controls (U+0080 to U+009F) are valid UTF-8 but no more printable than ASCII's.
  if (lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return 0;
  return length;
}

std::string WithoutExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

std::string SafeBaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string name =
      WithoutExtension(slash == std::string::npos ? path : path.substr(slash + 1));
  std::string safe;
  for (size_t i = 0; i < name.size();) {
    const size_t length = Utf8Length(name, i);
    const size_t taken = length > 0 ? length : 1;
    if (safe.size() + taken > kMaxBaseBytes) break;
    if (length > 0) {
      safe += name.substr(i, length);
    } else if (!(safe.empty() && name[i] == '.')) {
      safe += IsPlain(name[i]) ? name[i] : '_';
    }
    i += taken;
  }
  return safe.empty() ? "entrada" : safe;
}

std::string PathHash(const std::string& path) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : path) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(hash ^ (hash >> 32)));
  return digits;
}

std::string SettingsTag(const CliOptions& options) {
  std::string tag = RecordOf(options.mode).command_name;
  // A mode that does not use the threshold makes the same outputs for any.
  if (UsesThreshold(options.mode)) tag += "-u" + std::to_string(options.threshold);
  if (options.max_frames) tag += "-max" + std::to_string(*options.max_frames);
  return tag;
}

OutputNames OutputNamesFor(const std::string& input, const CliOptions& options) {
  const std::string stem = SafeBaseName(input) + "-" + PathHash(input) + "." + SettingsTag(options);
  return {stem + ".jsonl", stem + ".cuadrados.avi", stem + ".bordes.avi"};
}
