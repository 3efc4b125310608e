#include "cli/program/run_settings_of.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using rectangulos::AnalysisMode;

RunSettings SettingsOf(const std::vector<std::string>& args) {
  std::string error;
  const std::optional<CliOptions> options = ParseCliOptions(args, error);
  EXPECT_TRUE(options) << error;
  return options ? RunSettingsOf(*options) : RunSettings();
}

// Each choice of the command line reaches the settings of its run, the rest left as a run
// without it has them.
TEST(RunSettingsOf, CarriesEveryChoiceOfTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    std::function<void(const RunSettings&)> check;
  };
  const std::vector<Case> cases = {
      {{"--modo", "hough", "--umbral", "33", "a.avi"},
       [](const RunSettings& s) {
         EXPECT_EQ(s.mode, AnalysisMode::kStandardHough);
         EXPECT_EQ(s.threshold, 33);
         EXPECT_EQ(s.input, "a.avi");
         EXPECT_EQ(s.inputs, std::vector<std::string>{"a.avi"});
         EXPECT_FALSE(s.camera || s.tracking || s.videos || s.pending || s.report);
         EXPECT_FALSE(s.region || s.max_frames || s.crops || s.directory || s.list || s.workers);
         EXPECT_FALSE(s.outputs.json || s.outputs.annotated_video || s.outputs.edges_video);
       }},
      {{"--region", "1,2,30,40", "--area", "10,2000", "--max-fotogramas", "7", "a.avi"},
       [](const RunSettings& s) {
         EXPECT_EQ(s.region, cv::Rect(1, 2, 30, 40));
         EXPECT_TRUE(rectangulos::AnyFilter(s.filters));
         EXPECT_EQ(s.max_frames, 7);
       }},
      {{"--modo", "hough", "--json", "-", "--salida", "c.avi", "--bordes", "b.avi", "a.avi"},
       [](const RunSettings& s) {
         EXPECT_EQ(s.outputs.json, "-");
         EXPECT_EQ(s.outputs.annotated_video, "c.avi");
         EXPECT_EQ(s.outputs.edges_video, "b.avi");
       }},
      {{"--seguimiento", "--recortes", "r", "a.avi"},
       [](const RunSettings& s) {
         EXPECT_TRUE(s.tracking);
         EXPECT_EQ(s.crops, "r");
       }},
      {{"--camara=2", "--modo-camara", "640x480@30"},
       [](const RunSettings& s) {
         EXPECT_TRUE(s.camera);
         EXPECT_EQ(s.camera_request.device, 2);
         ASSERT_TRUE(s.camera_request.mode);
         EXPECT_EQ(s.camera_request.mode->width, 640u);
         EXPECT_TRUE(s.inputs.empty());
       }},
      {{"--directorio", "d", "--videos", "--trabajos", "3", "--lista", "l.txt", "a.avi", "b.avi"},
       [](const RunSettings& s) {
         EXPECT_EQ(s.directory, "d");
         EXPECT_TRUE(s.videos);
         EXPECT_EQ(s.workers, 3);
         EXPECT_EQ(s.list, "l.txt");
         EXPECT_EQ(s.inputs, (std::vector<std::string>{"a.avi", "b.avi"}));
       }},
      {{"--directorio", "d", "--pendientes", "a.avi"},
       [](const RunSettings& s) { EXPECT_TRUE(s.pending); }},
      {{"--directorio", "d", "--informe", "a.avi"},
       [](const RunSettings& s) { EXPECT_TRUE(s.report); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    c.check(SettingsOf(c.args));
  }
}

}  // namespace
