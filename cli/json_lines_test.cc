#include "cli/json_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

using rectangulos::AnalysisMode;
using rectangulos::FrameAnalysis;

namespace {

TEST(DetectionsJsonLine, WritesTheKeyOfEachModeEvenWhenNothingWasFound) {
  const char* expected[] = {
      "{\"frame\":7,\"t\":0.28,\"quads\":[]}\n", "{\"frame\":7,\"t\":0.28,\"lines\":[]}\n",
      "{\"frame\":7,\"t\":0.28,\"segments\":[]}\n", "{\"frame\":7,\"t\":0.28,\"lines\":[]}\n"};
  for (int mode : {0, 1, 2, 3}) {
    FrameAnalysis none;
    none.mode = static_cast<AnalysisMode>(mode);
    EXPECT_EQ(DetectionsJsonLine(7, 0.28, none), expected[mode]);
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
