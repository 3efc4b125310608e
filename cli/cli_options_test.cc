#include "cli/cli_options.h"

#include <gtest/gtest.h>

using rectangulos::AnalysisMode;

namespace {

TEST(ParseCliOptions, ReadsEveryOptionInAnyOrder) {
  std::string error;
  const std::optional<CliOptions> options =
      ParseCliOptions({"--max-fotogramas", "250", "--bordes", "b.avi", "entrada.avi", "--json", "-",
                       "--umbral", "100", "--salida", "s.AVI", "--modo", "hough-prob"},
                      error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->mode, AnalysisMode::kProbabilisticHough);
  EXPECT_EQ(options->threshold, 100);
  EXPECT_EQ(options->json, "-");
  EXPECT_EQ(options->annotated_video, "s.AVI");
  EXPECT_EQ(options->edges_video, "b.avi");
  EXPECT_EQ(options->max_frames, 250);
  EXPECT_FALSE(options->camera);
  EXPECT_EQ(options->input, "entrada.avi");
  EXPECT_FALSE(options->help);
}

TEST(ParseCliOptions, DefaultsToContoursAtFortyOnTheWholeSource) {
  std::string error;
  const std::optional<CliOptions> options = ParseCliOptions({"--camara"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->mode, AnalysisMode::kContours);
  EXPECT_EQ(options->threshold, 40);
  EXPECT_TRUE(options->camera);
  EXPECT_FALSE(options->json || options->annotated_video || options->edges_video ||
               options->max_frames);
}

TEST(ParseCliOptions, MapsModeNamesToAnalysisModes) {
  const std::pair<const char*, AnalysisMode> modes[] = {
      {"contornos", AnalysisMode::kContours},
      {"hough", AnalysisMode::kStandardHough},
      {"hough-prob", AnalysisMode::kProbabilisticHough},
      {"hough-multiescala", AnalysisMode::kMultiScaleHough}};
  for (const auto& [name, mode] : modes) {
    std::string error;
    const std::optional<CliOptions> options = ParseCliOptions({"--modo", name, "x.avi"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->mode, mode) << name;
  }
}

TEST(ParseCliOptions, TakesAnyNameThatIsNotAnOptionAsTheInput) {
  for (const char* input : {"-", "%02d.avi", "tcp:1.2.3.4:5.avi", "con espacios ñ.avi"}) {
    std::string error;
    const std::optional<CliOptions> options = ParseCliOptions({input}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->input, input);
  }
}

}  // namespace
