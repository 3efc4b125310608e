// Runs the built command and holds it to the libraries each kind of run loads (its start-up
// rests on it) and to a clear failure when one of its private modules is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "cli/program/run_module.h"
#include "cli/run/camera_module.h"
#include "testing/avi_files.h"
#include "testing/run_command.h"
#include "video/camera_source.h"

namespace {

namespace fs = std::filesystem;

// The file names of the shared objects a run of the command loads, as the dynamic loader
// reports them, with its status.
std::set<std::string> LoadedLibraries(const std::vector<std::string>& args, int& status) {
  std::vector<std::string> env_args = {"LD_DEBUG=files", RECTANGULOS_CLI};
  env_args.insert(env_args.end(), args.begin(), args.end());
  const CommandResult run = RunCommand("/usr/bin/env", env_args);
  status = run.status;
  std::set<std::string> loaded;
  const std::regex opened(R"(file=(\S+) \[0\];\s+(needed by|dynamically loaded by))");
  std::istringstream lines(run.err);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, opened)) loaded.insert(fs::path(match[1]).filename());
  }
  return loaded;
}

bool AnyStartsWith(const std::set<std::string>& names, const std::string& prefix) {
  for (const std::string& name : names) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

TEST(RectangulosCli, LoadsFfmpegOnlyForARunAndVideoioOnlyForTheCamera) {
  TemporaryDirectory dir;
  WriteJpegAvi(dir / "clip.avi", {SolidFrame(cv::Size(32, 24), cv::Scalar(0, 0, 255))});
  const struct {
    std::vector<std::string> args;
    int status;
    bool ffmpeg, videoio;
  } cases[] = {
      {{"--help"}, 0, false, false},
      {{"--umbral", "0", dir / "clip.avi"}, 2, false, false},
      {{"--json", "/dev/null", "--salida", dir / "cuadrados.avi", dir / "clip.avi"},
       0,
       true,
       false},
      // Without a camera too: opening one loads videoio before it finds there is none.
      {{"--camara", "--max-fotogramas", "1", "--json", "/dev/null"}, -1, true, true},
  };
  for (const auto& c : cases) {
    int status = 0;
    const std::set<std::string> loaded = LoadedLibraries(c.args, status);
    if (c.status >= 0) {
      EXPECT_EQ(status, c.status) << c.args[0];
    }
    EXPECT_EQ(AnyStartsWith(loaded, "libavformat"), c.ffmpeg) << c.args[0];
    EXPECT_EQ(AnyStartsWith(loaded, "libopencv_videoio"), c.videoio) << c.args[0];
    if (!c.videoio) {
      for (const char* other : {"libopencv_imgcodecs", "libgst", "libopencv_highgui", "libQt"}) {
        EXPECT_FALSE(AnyStartsWith(loaded, other)) << c.args[0] << " loads " << other;
      }
    }
  }
}

TEST(RectangulosCli, SaysWhichModuleIsMissingAndEndsWithStatusOne) {
  // Where the command looks for its modules, relative to its own folder.
  const fs::path modules = fs::path(RECTANGULOS_CLI).parent_path() / RECTANGULOS_CLI_MODULES;
  const struct {
    std::vector<std::string> modules;
    std::vector<std::string> args;
    const char* missing;
  } cases[] = {
      {{}, {"--json", "/dev/null", "clip.avi"}, kRunModuleFile},
      {{kRunModuleFile}, {"--camara"}, kCameraModuleFile},
  };
  for (const auto& c : cases) {
    // The command copied with some of its modules, in the same layout, finds only those.
    TemporaryDirectory dir;
    WriteJpegAvi(dir / "clip.avi", {SolidFrame(cv::Size(32, 24), cv::Scalar(0, 0, 255))});
    const fs::path command = dir / "bin/rectangulos-cli";
    fs::create_directories(command.parent_path() / RECTANGULOS_CLI_MODULES);
    fs::copy_file(RECTANGULOS_CLI, command);
    for (const std::string& module : c.modules) {
      fs::copy_file(modules / module, command.parent_path() / RECTANGULOS_CLI_MODULES / module);
    }
    EXPECT_EQ(RunCommand(command, {"--help"}).status, 0);
    std::vector<std::string> args = c.args;
    if (args.back() == "clip.avi") args.back() = dir / "clip.avi";
    const CommandResult run = RunCommand(command, args);
    EXPECT_EQ(run.status, 1) << c.missing;
    EXPECT_NE(run.err.find(std::string("rectangulos-cli: No se puede cargar el módulo «") +
                           c.missing + "»"),
              std::string::npos)
        << run.err;
  }
}

}  // namespace
