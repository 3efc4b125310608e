#include "cli/outputs/json_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

using analysis::kModes;
using analysis::ModeRecord;
using analysis::ModeWithCommandName;
using analysis::ResultKind;
using rectangulos::AnalysisMode;
using rectangulos::FrameAnalysis;

namespace {

// The keys of the table's fields, in order, of the lines of mode or, without one, of all.
std::vector<std::string> FieldNames(std::optional<AnalysisMode> mode = std::nullopt) {
  std::vector<std::string> names;
  for (const JsonField& field : JsonFields()) {
    if (!mode || LineHolds(field, *mode)) names.push_back(field.name);
  }
  return names;
}

// The keys of a JSON object written as DetectionsJsonLine writes it, in order.
std::vector<std::string> KeysOf(const std::string& line) {
  static const std::regex key(R"re([{,]"([a-z_]+)":)re");
  std::vector<std::string> keys;
  for (std::sregex_iterator it(line.begin(), line.end(), key), end; it != end; ++it) {
    keys.push_back((*it)[1]);
  }
  return keys;
}

TEST(JsonFields, GiveEveryKindOfResultOneFieldOfItsOwn) {
  const std::vector<std::string> names = FieldNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  for (const ModeRecord& record : kModes) {
    SCOPED_TRACE(record.command_name);
    size_t own = 0;
    for (const JsonField& field : JsonFields()) own += field.only_for == record.result;
    EXPECT_EQ(own, 1u);
  }
}

// A line of each mode holds the fields the table gives it, in the table's order, and no other.
TEST(JsonFields, AreWhatALineOfEachModeHolds) {
  for (const ModeRecord& record : kModes) {
    FrameAnalysis found;
    found.mode = record.mode;
    found.quads = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    found.lines = {{1, 2}};
    found.segments = {{1, 2, 3, 4}};
    EXPECT_EQ(KeysOf(DetectionsJsonLine(3, 0.5, found)), FieldNames(record.mode))
        << record.command_name;
  }
}

// Runs over the same input are compared byte for byte (ExpectSameAsSingleRuns in
// rectangulos_cli_archive_test.cc, cli/end_to_end/parallel_hosts_test.sh,
// cli/end_to_end/slurm_array_test.sh), and a batch run skips an input done before: a field that a
// rerun of a file or a folder may write otherwise must first be left out of those comparisons.
// A live stream, which no batch takes, is never the same twice.
TEST(JsonFields, AreWrittenAgainByARerun) {
  for (const JsonField& field : JsonFields()) {
    if (field.only_from == LineSource::kStream) continue;
    EXPECT_TRUE(field.rerun_reproduces) << field.name;
  }
}

// A line from each kind of input holds the fields of every line, those of its mode and those
// of its kind of input, in the table's order.
TEST(JsonFields, AreWhatALineFromEachKindOfInputHolds) {
  FrameAnalysis found;
  const struct {
    LineOrigin origin;
    const char* line;
  } cases[] = {
      {{LineSource::kVideo, "ignorado.jpg", 4}, "{\"frame\":3,\"t\":0.5,\"quads\":[]}\n"},
      {{LineSource::kImages, "foto 1.jpg", 4},
       "{\"frame\":3,\"t\":0.5,\"file\":\"foto 1.jpg\",\"quads\":[]}\n"},
      {{LineSource::kStream, "", 4}, "{\"frame\":3,\"t\":0.5,\"dropped\":4,\"quads\":[]}\n"},
      {{LineSource::kStream, "", 0}, "{\"frame\":3,\"t\":0.5,\"dropped\":0,\"quads\":[]}\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DetectionsJsonLine(3, 0.5, found, "", nullptr, c.origin), c.line);
}

// A file's name may hold any byte but "/" and NUL: the line stays one line of JSON.
TEST(DetectionsJsonLine, WritesAnImagesNameAsAJsonStringWhateverItHolds) {
  const struct {
    std::string name;
    const char* written;
  } cases[] = {
      {"año/señal.jpg", "\"año/señal.jpg\""},
      {"a\"b\\c.png", "\"a\\\"b\\\\c.png\""},
      {"línea\nnueva\t\x1b[2J.jpg", "\"línea\\u000anueva\\u0009\\u001b[2J.jpg\""},
      {"mal\xff\xc3.jpg", "\"mal\\ufffd\\ufffd.jpg\""},
      {"\xe2\x80\xae.gpj", "\"\xe2\x80\xae.gpj\""},
  };
  for (const auto& c : cases) {
    const std::string line =
        DetectionsJsonLine(0, 0, FrameAnalysis(), "", nullptr, {LineSource::kImages, c.name, 0});
    EXPECT_EQ(line, std::string("{\"frame\":0,\"t\":0,\"file\":") + c.written + ",\"quads\":[]}\n")
        << c.name;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << c.name;
  }
}

// The fields a text names, in order, each with the modes it names after it ("quads ...
// contornos, lines ... hough y hough-multiescala").
std::vector<std::pair<std::string, std::vector<std::string>>> FieldsAndModes(
    const std::vector<std::string>& names) {
  std::vector<std::pair<std::string, std::vector<std::string>>> named;
  for (const std::string& name : names) {
    const std::vector<std::string> fields = FieldNames();
    if (std::find(fields.begin(), fields.end(), name) != fields.end()) {
      named.push_back({name, {}});
    } else if (ModeWithCommandName(name) && !named.empty()) {
      named.back().second.push_back(name);
    }
  }
  return named;
}

// Every field in the table's order, each with the modes whose lines hold it alone.
std::vector<std::pair<std::string, std::vector<std::string>>> TheFieldsAndTheirModes() {
  std::vector<std::pair<std::string, std::vector<std::string>>> expected;
  for (const JsonField& field : JsonFields()) {
    expected.push_back({field.name, {}});
    for (const ModeRecord& record : kModes) {
      if (field.only_for && LineHolds(field, record.mode)) {
        expected.back().second.push_back(record.command_name);
      }
    }
  }
  return expected;
}

// The words set in bold in the paragraph of the manual page that starts with first, in order.
std::vector<std::string> BoldInManPage(const std::string& first) {
  std::ifstream page(RECTANGULOS_CLI_MAN_PAGE);
  std::vector<std::string> bold;
  bool in_paragraph = false;
  for (std::string line; std::getline(page, line);) {
    if (line.rfind(first, 0) == 0) in_paragraph = true;
    if (in_paragraph && (line.rfind(".PP", 0) == 0 || line.rfind(".SH", 0) == 0)) break;
    std::smatch word;
    if (in_paragraph && std::regex_match(line, word, std::regex(R"(\.BR? (\S+).*)"))) {
      bold.push_back(std::regex_replace(word[1].str(), std::regex(R"(\\-)"), "-"));
    }
  }
  return bold;
}

TEST(JsonFields, AreTheKeysTheManPageSaysALineHoldsInTheModesItNames) {
  EXPECT_EQ(FieldsAndModes(BoldInManPage("Cada línea JSON lleva")), TheFieldsAndTheirModes());
}

// The README's sentence on what a line holds names each field and mode in backquotes, in order;
// its words may be wrapped anywhere.
TEST(JsonFields, AreTheKeysTheReadmeSaysALineHoldsInTheModesItNames) {
  std::ifstream file(RECTANGULOS_README);
  const std::string text(std::istreambuf_iterator<char>(file), {});
  const std::string readme = std::regex_replace(text, std::regex(R"(\s+)"), " ");
  const size_t start = readme.find('(', readme.find("Escribe una línea JSON por fotograma"));
  ASSERT_NE(start, std::string::npos);
  const std::string sentence = readme.substr(start, readme.find(')', start) - start);
  std::vector<std::string> named;
  static const std::regex name("`([a-z_-]+)`");
  for (std::sregex_iterator it(sentence.begin(), sentence.end(), name), end; it != end; ++it) {
    named.push_back((*it)[1]);
  }
  EXPECT_EQ(FieldsAndModes(named), TheFieldsAndTheirModes()) << sentence;
}

// The key of what a kind of result finds, as a reader of the lines knows it.
const char* KeyOf(ResultKind result) {
  switch (result) {
    case ResultKind::kQuadrilaterals:
      return "quads";
    case ResultKind::kLines:
      return "lines";
    case ResultKind::kSegments:
      return "segments";
  }
  return "";
}

// The filters that ran, last, and only when some did: a line without them is as it always was.
TEST(DetectionsJsonLine, SaysWhichFiltersRanAfterWhatPassedThem) {
  for (const ModeRecord& record : kModes) {
    FrameAnalysis found;
    found.mode = record.mode;
    const std::string plain = DetectionsJsonLine(2, 0.5, found);
    const std::string filtered = DetectionsJsonLine(2, 0.5, found, "{\"area\":[1,2]}");
    EXPECT_EQ(filtered, plain.substr(0, plain.size() - 2) + ",\"filters\":{\"area\":[1,2]}}\n");
    EXPECT_EQ(KeysOf(plain), FieldNames(record.mode));
    std::vector<std::string> only_filtered;
    for (const JsonField& field : JsonFields()) {
      if (LineHolds(field, record.mode, true) && !LineHolds(field, record.mode)) {
        only_filtered.push_back(field.name);
      }
    }
    EXPECT_EQ(only_filtered, std::vector<std::string>{"filters"});
  }
}

TEST(DetectionsJsonLine, WritesTheKeyOfEachModeEvenWhenNothingWasFound) {
  for (const ModeRecord& record : kModes) {
    FrameAnalysis none;
    none.mode = record.mode;
    EXPECT_EQ(DetectionsJsonLine(7, 0.28, none),
              std::string("{\"frame\":7,\"t\":0.28,\"") + KeyOf(record.result) + "\":[]}\n")
        << record.command_name;
  }
}

TEST(DetectionsJsonLine, WritesQuadsAsFourPointsEachInListOrder) {
  FrameAnalysis found;
  found.quads = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {-1, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_EQ(DetectionsJsonLine(0, 0, found),
            "{\"frame\":0,\"t\":0,\"quads\":[[[1,2],[3,4],[5,6],[7,8]],[[-1,0],[10,0],[10,10],[0,"
            "10]]]}\n");
}

TEST(DetectionsJsonLine, WritesSegmentsAsTheirEndPoints) {
  FrameAnalysis found;
  found.mode = AnalysisMode::kProbabilisticHough;
  found.segments = {{1, 2, 3, 4}, {50, 60, 70, 80}};
  EXPECT_EQ(DetectionsJsonLine(3, 1.5, found),
            "{\"frame\":3,\"t\":1.5,\"segments\":[[1,2,3,4],[50,60,70,80]]}\n");
}

TEST(DetectionsJsonLine, WritesLinesThatReadBackAsTheSameFloats) {
  FrameAnalysis found;
  found.mode = AnalysisMode::kMultiScaleHough;
  found.lines = {{-573.99994f, 3.0543261f},
                 {1e-7f, static_cast<float>(M_PI)},
                 {16777217.0f, 0.1f},
                 {0, std::nextafter(1.0f, 2.0f)}};
  const std::string line = DetectionsJsonLine(1, 0, found);
  std::string numbers = line.substr(line.find("\"lines\":") + 8);
  std::replace_if(
      numbers.begin(), numbers.end(),
      [](char c) { return !std::isalnum(c) && c != '.' && c != '-' && c != '+'; }, ' ');
  std::istringstream tokens(numbers);
  std::vector<float> read;
  for (std::string token; tokens >> token;) read.push_back(std::strtof(token.c_str(), nullptr));
  ASSERT_EQ(read.size(), 8u) << line;
  for (size_t i = 0; i < found.lines.size(); ++i) {
    EXPECT_EQ(read[2 * i], found.lines[i][0]) << line;
    EXPECT_EQ(read[2 * i + 1], found.lines[i][1]) << line;
  }
}

TEST(DetectionsJsonLine, WritesTheTimeToTheMicrosecondWithoutTrailingZeros) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "0"},
      {0.04, "0.04"},
      {1001.0 / 30000, "0.033367"},
      {3 * 1001.0 / 30000, "0.1001"},
      {12.5, "12.5"},
      {36000.0 + 1.0 / 90000, "36000.000011"},
      {-0.0000001, "0"},
      {-0.5, "-0.5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DetectionsJsonLine(0, c.seconds, FrameAnalysis()),
              std::string("{\"frame\":0,\"t\":") + c.text + ",\"quads\":[]}\n")
        << c.seconds;
  }
}

}  // namespace
