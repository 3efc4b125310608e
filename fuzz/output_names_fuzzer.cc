// libFuzzer target: the input's bytes are a path named to a run with --directorio, with the
// settings and the file's state taken from its last bytes. Every output name must be safe
// (testing/name_checks.h), begin with the path's safe base name and digest, and never be another
// path's; the record of what the outputs were made from must show the path on one line, nothing
// a terminal acts on, and match itself.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdlib>
#include <unordered_map>

#include "cli/names/input_identity.h"
#include "cli/names/output_names.h"
#include "cli/names/sha256.h"
#include "testing/name_checks.h"

using rectangulos::AnalysisMode;

namespace {

// The names seen so far with the path each came from, up to a bound on memory.
std::unordered_map<std::string, std::string>& NamesSeen() {
  static std::unordered_map<std::string, std::string> seen;
  return seen;
}

void CheckNames(const std::string& path, const RunSettings& options) {
  const OutputNames names = OutputNamesFor(path, options);
  const std::string stem = SafeBaseName(path) + "-" + PathDigest(path) + ".";
  for (const std::string& name : {names.json, names.annotated, names.edges, names.record}) {
    if (!name_checks::NameFault(name).empty() || name.rfind(stem, 0) != 0) abort();
  }
  if (NamesSeen().size() < 200000) {
    const auto [seen, fresh] = NamesSeen().emplace(names.json, path);
    if (!fresh && seen->second != path) abort();
  }
}

// The record is lines of printable ASCII and of characters no name refuses.
void CheckRecord(const std::string& path, const struct stat& info, const RunSettings& options) {
  const std::string digest = HexDigits(Sha256(path), 32);
  const std::string record = IdentityRecord(path, info, digest, options);
  std::vector<char32_t> code_points;
  if (!name_checks::Decode(record, code_points)) abort();
  for (const char32_t c : code_points) {
    if (c < 0x80 ? (c < 0x20 && c != '\n') || c == 0x7F : name_checks::IsUnsafe(c)) abort();
  }
  if (record.size() > kMaxRecordBytes && path.size() < PATH_MAX) abort();
  // Its own file, unless the times are kept to the second only; another only by its digest.
  const RecordMatch match = MatchRecord(record, path, info, options);
  const RecordMatch::Verdict own = info.st_ctim.tv_nsec != 0
                                       ? RecordMatch::Verdict::kSameFile
                                       : RecordMatch::Verdict::kSameIfDigestIs;
  if (path.size() < PATH_MAX && (match.verdict != own || match.digest != digest)) abort();
  if (MatchRecord(path, path, info, options).verdict != RecordMatch::Verdict::kDiffers) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  RunSettings options;
  options.mode = static_cast<AnalysisMode>(input.ConsumeIntegralInRange(0, 3));
  options.threshold = input.ConsumeIntegralInRange(1, 100);
  if (input.ConsumeBool()) options.max_frames = input.ConsumeIntegralInRange(1L, LONG_MAX);
  options.videos = input.ConsumeBool();
  struct stat info = {};
  info.st_size = input.ConsumeIntegral<off_t>();
  info.st_mtim.tv_sec = input.ConsumeIntegral<time_t>();
  info.st_mtim.tv_nsec = input.ConsumeIntegralInRange(0L, 999999999L);
  info.st_ino = input.ConsumeIntegral<ino_t>();
  info.st_ctim.tv_sec = input.ConsumeIntegral<time_t>();
  info.st_ctim.tv_nsec = input.ConsumeIntegralInRange(0L, 999999999L);
  const std::string path = input.ConsumeRemainingBytesAsString();
  CheckNames(path, options);
  CheckRecord(path, info, options);
  return 0;
}
