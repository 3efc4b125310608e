#include "cli/names/output_names.h"

#include "analysis/modes.h"
#include "cli/names/sha256.h"
#include "settings/shared_settings.h"
#include "text/name_characters.h"

using analysis::RecordOf;
using analysis::UsesThreshold;

namespace {

// Long enough to recognise the input, short enough to stay far below the 255 bytes a name may
// take on Linux file systems once the digest, the settings, the suffixes and a temporary
// name's prefix are added.
constexpr size_t kMaxBaseBytes = 80;

bool IsKeptPunctuation(char32_t c) { return c == '-' || c == '_' || c == '+' || c == '.'; }

std::string WithoutExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Whether character c is kept after what was kept before it; after_letter tells whether that
// ended with a letter, digit or mark, and is updated.
bool Kept(char32_t c, bool& after_letter) {
  const NameCharacter kind = ClassifyForName(c);
  const bool kept = kind == NameCharacter::kLetterOrDigit ||
                    (kind == NameCharacter::kMark && after_letter) || IsKeptPunctuation(c);
  after_letter = kept && kind != NameCharacter::kOther;
  return kept;
}

}  // namespace

std::string SafeBaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string name =
      WithoutExtension(slash == std::string::npos ? path : path.substr(slash + 1));
  std::string safe;
  bool after_letter = false;
  for (size_t i = 0; i < name.size();) {
    const Utf8Character c = NextCharacter(name, i);
    // A leading "-" would read as an option to other commands, a leading "." hide the file.
    if (!(safe.empty() && (c.code_point == '-' || c.code_point == '.'))) {
      const bool kept = Kept(c.code_point, after_letter);
      if (safe.size() + (kept ? c.length : 1) > kMaxBaseBytes) break;
      if (kept) {
        safe.append(name, i, c.length);
      } else {
        safe += '_';
      }
    }
    i += c.length;
  }
  return safe.empty() ? "entrada" : safe;
}

std::string PathDigest(const std::string& path) { return HexDigits(Sha256(path), 16); }

std::string TuningLines(const RunSettings& settings) {
  std::string lines;
  if (settings.region) lines += "region: " + RegionText(*settings.region) + "\n";
  if (rectangulos::AnyFilter(settings.filters)) {
    lines += "filtros: " + FiltersJson(settings.filters) + "\n";
  }
  return lines;
}

std::string SettingsTag(const RunSettings& settings) {
  std::string tag = RecordOf(settings.mode).command_name;
  // A mode that does not use the threshold makes the same outputs for any.
  if (UsesThreshold(settings.mode)) tag += "-u" + std::to_string(settings.threshold);
  if (settings.max_frames) tag += "-max" + std::to_string(*settings.max_frames);
  const std::string tuning = TuningLines(settings);
  if (!tuning.empty()) tag += "-r" + HexDigits(Sha256(tuning), 4);
  if (settings.tracking) tag += "-seg";
  return tag;
}

OutputNames OutputNamesFor(const std::string& input, const RunSettings& settings) {
  const std::string stem =
      SafeBaseName(input) + "-" + PathDigest(input) + "." + SettingsTag(settings);
  return {stem + ".jsonl",  stem + ".cuadrados.avi", stem + ".bordes.avi",
          stem + ".origen", stem + ".fallo",         stem};
}

std::string CropName(const OutputNames& names, long long id) {
  return names.stem + ".recorte-" + std::to_string(id) + ".png";
}
