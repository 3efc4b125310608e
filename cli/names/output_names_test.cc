#include "cli/names/output_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <regex>
#include <set>

#include "testing/name_checks.h"

using rectangulos::AnalysisMode;

namespace {

TEST(SafeBaseName, KeepsLettersDigitsAndMarksOfAnyScriptAndMakesTheRestHarmless) {
  const std::pair<std::string, std::string> cases[] = {
      {"media/puerta.avi", "puerta"},
      {"/a/b/Plaza de España.AVI", "Plaza_de_España"},
      {"v1.2.final+b_c.avi", "v1.2.final+b_c"},
      // Letters, digits and marks of other scripts; "España" decomposed keeps its tilde.
      {"Привет мир.avi", "Привет_мир"},
      {"東京タワー.avi", "東京タワー"},
      {"नमस्ते.avi", "नमस्ते"},
      {"ملف٣.avi", "ملف٣"},
      {"Espan\u0303a.avi", "Espan\u0303a"},
      {"a\u0301\u0323.avi", "a\u0301\u0323"},
      // A mark after nothing kept, or after punctuation, marks nothing of the name.
      {"\u0303x.avi", "_x"},
      {"a \u0303.avi", "a__"},
      {"a.\u0303.avi", "a._"},
      // The path's folders are gone, whatever they hold.
      {"../../etc/passwd", "passwd"},
      {"..", "entrada"},
      {"dir/", "entrada"},
      {"", "entrada"},
      // Controls (Cc), C1 ones too.
      {"a\nb\tc\x1b[2J.avi", "a_b_c__2J"},
      {"c1-\u0085.avi", "c1-_"},
      {std::string("nul\0x.avi", 9), "nul_x"},
      // Format characters (Cf): bidirectional controls, zero-width, marks of direction,
      // byte order mark, soft hyphen, tags.
      {"factura\u202Eivaxe.avi", "factura_ivaxe"},
      {"a\u2066b\u2067c\u2068d\u2069e\u202Af\u202Cg", "a_b_c_d_e_f_g"},
      {"a\u200Bb\u200Cc\u200Dd\u200Ee\u200Ff\u061Cg", "a_b_c_d_e_f_g"},
      {"\uFEFFbom\u00ADx\U000E0041.avi", "_bom_x_"},
      // Separators (Zs, Zl, Zp), no-break spaces among them.
      {"a\u2028b\u2029c\u00A0d\u202Fe\u3000f\u2003g", "a_b_c_d_e_f_g"},
      // Slashes and backslashes that are not "/" and "\".
      {"..\u2215..\u2215etc\u2215passwd.avi", "_.._etc_passwd"},
      {"a\u2044b\u2216c\u29F8d\u29F9e\uFF0Ff\uFF3Cg", "a_b_c_d_e_f_g"},
      {"a\uFE68b\u2571c\u2572d\u27CBe\u27CDf\u29F5g", "a_b_c_d_e_f_g"},
      // Drawn as nothing: Hangul filler, variation selector, combining grapheme joiner.
      {"a\u3164b\uFE0Fc\u034Fd", "a_b_c_d"},
      // Private use, noncharacters.
      {"a\uE000b\U000F0000c\uFDD0d\uFFFEe", "a_b_c_d_e"},
      // Not UTF-8: a byte of Latin-1, "/" overlong, a surrogate, a cut character; each byte
      // made "_".
      {"latin1-\xe9t\xe9.avi", "latin1-_t_"},
      {"a\xc0\xaf"
       "b.avi",
       "a__b"},
      {"a\xed\xa0\x80"
       "b.avi",
       "a___b"},
      {"a\xe2\x80"
       "b.avi",
       "a__b"},
      // Never a leading "-" (an option to the next command) nor "." (hidden).
      {"-rf.avi", "rf"},
      {"--help", "help"},
      {"-.-x.avi", "x"},
      {"-", "entrada"},
      {"\u202E-x.avi", "_-x"},
      {".oculto.avi", "oculto"},
      {"...avi", "entrada"},
      // At most 80 bytes, cut between characters.
      {std::string(200, 'x') + ".avi", std::string(80, 'x')},
      {std::string(79, 'x') + "ñ.avi", std::string(79, 'x')},
      {std::string(78, 'x') + "ñ.avi", std::string(78, 'x') + "ñ"},
      {std::string(77, 'x') + "中.avi", std::string(77, 'x') + "中"},
      {std::string(78, 'x') + "中.avi", std::string(78, 'x')},
      {std::string(76, 'x') + "\U00020000.avi", std::string(76, 'x') + "\U00020000"},
      {std::string(77, 'x') + "\U00020000.avi", std::string(77, 'x')},
      {std::string(79, 'x') + "\xe9.avi", std::string(79, 'x') + "_"},
  };
  for (const auto& [path, base] : cases) EXPECT_EQ(SafeBaseName(path), base) << path;
}

TEST(OutputNamesFor, PlacesEveryOutputDirectlyInTheDirectory) {
  RunSettings options;
  for (const std::string path :
       {"../x.avi", "a/../../b.avi", "/etc/.avi", "\n/..\n", "-", "-\u202Ex\u2215y.avi"}) {
    const OutputNames names = OutputNamesFor(path, options);
    for (const std::string& name :
         {names.json, names.annotated, names.edges, names.record, names.failure}) {
      EXPECT_EQ(name_checks::NameFault(name), "") << name;
    }
  }
}

TEST(OutputNamesFor, DependsOnThePathAsGivenAndTheSettingsOnly) {
  RunSettings contours;
  const OutputNames names = OutputNamesFor("a/clip.avi", contours);
  const std::string stem = "clip-" + PathDigest("a/clip.avi") + ".contornos";
  EXPECT_EQ(names.json, stem + ".jsonl");
  EXPECT_EQ(names.annotated, stem + ".cuadrados.avi");
  EXPECT_EQ(names.edges, stem + ".bordes.avi");
  EXPECT_EQ(names.record, stem + ".origen");
  EXPECT_EQ(names.failure, stem + ".fallo");
  EXPECT_NE(OutputNamesFor("b/clip.avi", contours).json, names.json);
  // The contours mode ignores the threshold; the Hough modes and the frame limit do not.
  RunSettings other = contours;
  other.threshold = 90;
  EXPECT_EQ(OutputNamesFor("a/clip.avi", other).json, names.json);
  other.mode = AnalysisMode::kStandardHough;
  EXPECT_EQ(SettingsTag(other), "hough-u90");
  other.max_frames = 5;
  EXPECT_EQ(SettingsTag(other), "hough-u90-max5");
  // Tracks change the JSON lines; crops are outputs of their own, named after the same stem.
  other.tracking = true;
  EXPECT_EQ(SettingsTag(other), "hough-u90-max5-seg");
  other.crops = "recortes";
  EXPECT_EQ(SettingsTag(other), "hough-u90-max5-seg");
  EXPECT_EQ(CropName(names, 12), stem + ".recorte-12.png");
}

// The region and the filters change the outputs: each other value another name, the same
// values the same one, and no name of a run without them changes.
TEST(OutputNamesFor, TellsApartEveryRegionAndFilterAndKeepsTheNamesWithoutThem) {
  RunSettings hough;
  hough.mode = AnalysisMode::kStandardHough;
  EXPECT_EQ(SettingsTag(hough), "hough-u40");
  const auto tag = [&hough](const std::function<void(RunSettings&)>& change) {
    RunSettings options = hough;
    change(options);
    return SettingsTag(options);
  };
  const std::vector<std::function<void(RunSettings&)>> changes = {
      [](RunSettings& o) { o.region = cv::Rect(0, 0, 100, 100); },
      [](RunSettings& o) { o.region = cv::Rect(0, 0, 100, 101); },
      [](RunSettings& o) { o.region = cv::Rect(1, 0, 100, 100); },
      [](RunSettings& o) {
        o.filters.quad_area = rectangulos::Range{0, 100};
      },
      [](RunSettings& o) {
        o.filters.quad_aspect = rectangulos::Range{1, 2};
      },
      [](RunSettings& o) {
        o.filters.direction = rectangulos::Range{0, 100};
      },
      [](RunSettings& o) {
        o.filters.direction = rectangulos::Range{100, 0};
      },
      [](RunSettings& o) { o.filters.min_segment_length = 100; },
      [](RunSettings& o) { o.filters.min_segment_length = 100.5; },
  };
  std::set<std::string> tags;
  for (const auto& change : changes) {
    const std::string changed = tag(change);
    EXPECT_TRUE(std::regex_match(changed, std::regex("hough-u40-r[0-9a-f]{8}"))) << changed;
    EXPECT_TRUE(tags.insert(changed).second) << changed;
    EXPECT_EQ(tag(change), changed) << "the same settings, the same name";
  }
  EXPECT_EQ(TuningLines(hough), "");
  RunSettings tuned = hough;
  changes[0](tuned);
  changes[8](tuned);
  EXPECT_EQ(TuningLines(tuned), "region: 0,0,100,100\nfiltros: {\"longitud_minima\":100.5}\n");
}

TEST(OutputNamesFor, TellsApartPathsWhoseOldEightDigitHashesWereEqual) {
  RunSettings options;
  EXPECT_EQ(OutputNamesFor("cam33884/video.avi", options).json,
            "video-e687258f68a42050e7673ddf17264acd.contornos.jsonl");
  EXPECT_EQ(OutputNamesFor("cam42059/video.avi", options).json,
            "video-3e96aceb6cca4e3b0de81f17741c72c0.contornos.jsonl");
}

TEST(OutputNamesFor, LeavesRoomForATemporaryPrefixUnderTheLongestSettings) {
  RunSettings longest;
  longest.mode = AnalysisMode::kProbabilisticHough;
  longest.threshold = 100;
  longest.max_frames = LONG_MAX;
  longest.region = cv::Rect(INT_MAX, INT_MAX, INT_MAX, INT_MAX);
  longest.filters.quad_area = rectangulos::Range{1e-300, 1e300};
  longest.tracking = true;
  std::string path;
  for (int i = 0; i < 100; ++i) path += "\U00020000";
  const OutputNames names = OutputNamesFor(path + ".avi", longest);
  for (const std::string& name :
       {names.json, names.annotated, names.edges, names.record, names.failure}) {
    EXPECT_LE(name.size() + 64, 255u) << name;
  }
  // A crop of the highest id under all of these may leave no room for the prefix (its temporary
  // name is then the prefix alone, as for any long name), but is still a name Linux takes.
  EXPECT_LE(CropName(names, LLONG_MAX).size(), 255u);
}

TEST(PathDigest, IsTheFirst128BitsOfTheSha256OfThePathInHex) {
  // As sha256sum gives it for an empty file.
  EXPECT_EQ(PathDigest(""), "e3b0c44298fc1c149afbf4c8996fb924");
  EXPECT_NE(PathDigest("a/clip.avi"), PathDigest("./a/clip.avi"));
}

// A generator of small random numbers (SplitMix64), so that path number i can be made again
// from i alone.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// From 0 to count - 1.
  uint32_t Below(uint32_t count) { return static_cast<uint32_t>(Next() % count); }

 private:
  uint64_t state_;
};

// The bytes of code point c in UTF-8's way, surrogates too (which makes them invalid UTF-8).
void AppendUtf8(char32_t c, std::string& text) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
  } else if (c < 0x10000) {
    text += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
             static_cast<char>(0x80 | (c & 0x3F))};
  } else {
    text += {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
             static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
  }
}

// Characters of many scripts and of every kind a name must not show.
constexpr name_checks::Range kScripts[] = {
    {0x20, 0x7E},     {0xC0, 0x24F},       {0x370, 0x3FF},     {0x400, 0x4FF},     {0x590, 0x5FF},
    {0x600, 0x6FF},   {0x900, 0x97F},      {0xE00, 0xE7F},     {0x1100, 0x11FF},   {0x3040, 0x30FF},
    {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3},    {0x1F300, 0x1F64F}, {0x20000, 0x2A6DF}, {0x300, 0x36F},
    {0x0, 0x9F},      {0x2000, 0x206F},    {0x3000, 0x3000},   {0x2044, 0x2044},   {0x2215, 0x2216},
    {0x29F5, 0x29F9}, {0xFF0F, 0xFF0F},    {0xFF3C, 0xFF3C},   {0xFE68, 0xFE68},   {0x2571, 0x2572},
    {0x27CB, 0x27CD}, {0xFE00, 0xFE0F},    {0x3164, 0x3164},   {0xFDD0, 0xFDEF},   {0xFFF0, 0xFFFF},
    {0xE000, 0xF8FF}, {0xF0000, 0x10FFFF}, {0xE0000, 0xE01EF}, {0xD800, 0xDFFF},   {0x80, 0x10FFFF},
};

// One part of a path: a camera's folder like those whose old hashes collided, random bytes,
// random characters, or a name many inputs share.
std::string RandomPart(Random& random) {
  std::string part;
  switch (random.Below(5)) {
    case 0:
      return "cam" + std::to_string(random.Below(100000));
    case 1:
      for (uint32_t n = 1 + random.Below(24); n > 0; --n) part += static_cast<char>(random.Next());
      return part;
    case 2:
    case 3:
      for (uint32_t n = 1 + random.Below(24); n > 0; --n) {
        const name_checks::Range& range = kScripts[random.Below(std::size(kScripts))];
        AppendUtf8(range.first + random.Below(range.last - range.first + 1), part);
      }
      return part;
    default:
      return random.Below(2) ? "video" : "-" + std::string(random.Below(3), '.');
  }
}

// Path number index: a few folders, maybe "." or "..", and a name with or without ".avi".
std::string RandomPath(uint64_t index) {
  Random random(index * 0x2545F4914F6CDD1Dull + 26);
  std::string path = random.Below(4) == 0 ? "/" : "";
  for (uint32_t n = random.Below(4); n > 0; --n) {
    const uint32_t kind = random.Below(8);
    path += (kind == 0 ? "." : kind == 1 ? ".." : RandomPart(random)) + "/";
  }
  return path + RandomPart(random) + (random.Below(2) ? ".avi" : "");
}

// Under the sanitizers, which make it some ten times slower and look for faults of memory rather
// than collisions, a fiftieth of the paths.
#if defined(__SANITIZE_ADDRESS__)
constexpr uint64_t kRandomPaths = 20000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr uint64_t kRandomPaths = 20000;
#else
constexpr uint64_t kRandomPaths = 1000000;
#endif
#else
constexpr uint64_t kRandomPaths = 1000000;
#endif

// Two hashes of a name together: equal names give equal keys, and names with equal keys are
// then compared whole, so that the check holds only the keys in memory.
std::array<uint64_t, 2> KeyOf(const std::string& name) {
  uint64_t fnv = 14695981039346656037ull;
  for (const char c : name) fnv = (fnv ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return {std::hash<std::string>()(name), fnv};
}

TEST(OutputNamesFor, GivesAMillionRandomPathsDistinctSafeNames) {
  RunSettings longest;
  longest.mode = AnalysisMode::kProbabilisticHough;
  longest.max_frames = LONG_MAX;
  std::vector<std::pair<std::array<uint64_t, 2>, uint64_t>> keys;
  keys.reserve(kRandomPaths);
  for (uint64_t i = 0; i < kRandomPaths; ++i) {
    const OutputNames names = OutputNamesFor(RandomPath(i), longest);
    // The other names differ from these two in their ASCII suffixes only.
    for (const std::string& name : {names.json, names.annotated}) {
      ASSERT_EQ(name_checks::NameFault(name), "") << name << " from " << RandomPath(i);
    }
    keys.push_back({KeyOf(names.json), i});
  }
  std::sort(keys.begin(), keys.end());
  for (size_t k = 1; k < keys.size(); ++k) {
    if (keys[k].first != keys[k - 1].first) continue;
    const std::string one = RandomPath(keys[k - 1].second), other = RandomPath(keys[k].second);
    if (one == other) continue;
    EXPECT_NE(OutputNamesFor(one, longest).json, OutputNamesFor(other, longest).json)
        << one << " and " << other;
  }
}

}  // namespace
