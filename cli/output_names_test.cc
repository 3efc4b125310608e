#include "cli/output_names.h"

#include <gtest/gtest.h>

namespace {

TEST(SafeBaseName, KeepsThePlainNameAndMakesTheRestHarmless) {
  const std::pair<std::string, std::string> cases[] = {
      {"media/puerta.avi", "puerta"},
      {"/a/b/Plaza de España.AVI", "Plaza_de_España"},
      {"../../etc/passwd", "passwd"},
      {"..", "entrada"},
      {"dir/", "entrada"},
      {"", "entrada"},
      {".oculto.avi", "oculto"},
      {"...avi", "entrada"},
      {"a\nb\tc\x1b[2J.avi", "a_b_c__2J"},
      {"latin1-\xe9t\xe9.avi", "latin1-_t_"},
      {"c1-\xc2\x85.avi", "c1-__"},
      {"v1.2.final.avi", "v1.2.final"},
      {std::string(200, 'x') + ".avi", std::string(80, 'x')},
      {std::string(79, 'x') + "ñ.avi", std::string(79, 'x')},
  };
  for (const auto& [path, base] : cases) EXPECT_EQ(SafeBaseName(path), base) << path;
}

TEST(OutputNamesFor, PlacesEveryOutputDirectlyInTheDirectory) {
  CliOptions options;
  for (const std::string path : {"../x.avi", "a/../../b.avi", "/etc/.avi", "\n/..\n", "-"}) {
    const OutputNames names = OutputNamesFor(path, options);
    for (const std::string& name : {names.json, names.annotated, names.edges}) {
      EXPECT_EQ(name.find('/'), std::string::npos) << name;
      EXPECT_NE(name[0], '.') << name;
      for (const char c : name) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << name;
    }
  }
}

TEST(OutputNamesFor, DependsOnThePathAsGivenAndTheSettingsOnly) {
  CliOptions contours;
  const OutputNames names = OutputNamesFor("a/clip.avi", contours);
  EXPECT_EQ(names.json, "clip-" + PathHash("a/clip.avi") + ".contornos.jsonl");
  EXPECT_EQ(names.annotated, "clip-" + PathHash("a/clip.avi") + ".contornos.cuadrados.avi");
  EXPECT_EQ(names.edges, "clip-" + PathHash("a/clip.avi") + ".contornos.bordes.avi");
  EXPECT_NE(OutputNamesFor("b/clip.avi", contours).json, names.json);
  // The contours mode ignores the threshold; the Hough modes and the frame limit do not.
  CliOptions other = contours;
  other.threshold = 90;
  EXPECT_EQ(OutputNamesFor("a/clip.avi", other).json, names.json);
  other.mode = AnalysisMode::kStandardHough;
  EXPECT_EQ(SettingsTag(other), "hough-u90");
  other.max_frames = 5;
  EXPECT_EQ(SettingsTag(other), "hough-u90-max5");
}

TEST(PathHash, IsEightHexDigitsThatTellPathsApart) {
  EXPECT_EQ(PathHash("a/clip.avi").size(), 8u);
  EXPECT_EQ(PathHash("a/clip.avi"), PathHash("a/clip.avi"));
  EXPECT_NE(PathHash("a/clip.avi"), PathHash("./a/clip.avi"));
  EXPECT_EQ(PathHash("a/clip.avi").find_first_not_of("0123456789abcdef"), std::string::npos);
}

}  // namespace
