// How a batch run gives an input's outputs their names and how a later run resumes over them,
// through the built command under strace: the run killed at every step of publishing, over the
// outputs of an older version of the input, then resumed; an input that changes while it is
// analysed; and resumes over ten thousand inputs done, which read none whose file is unchanged.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "cli/names/input_digest.h"
#include "cli/names/input_identity.h"
#include "cli/names/output_names.h"
#include "cli/program/cli_options.h"
#include "cli/program/run_settings_of.h"
#include "cli/run/single_run.h"
#include "cli/runtime/signals.h"
#include "testing/avi_files.h"
#include "testing/file_contents.h"
#include "testing/file_times.h"
#include "testing/run_command.h"

using analysis::FrameAnalyser;

namespace {

namespace fs = std::filesystem;

constexpr const char* kStrace = "/usr/bin/strace";

// The files in directory with their bytes, by name, but for the temporaries a killed run left.
std::map<std::string, std::string> OutputsIn(const std::string& directory) {
  std::map<std::string, std::string> outputs;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename();
    if (name.rfind(".tmp-", 0) != 0) outputs[name] = ReadFile(entry.path());
  }
  return outputs;
}

// The command with args under strace, which follows its threads and is given options first.
// LeakSanitizer cannot stop a process strace traces: built with the sanitizers, the traced runs
// look for no leaks (the same runs untraced do).
CommandResult RunTraced(const std::vector<std::string>& options,
                        const std::vector<std::string>& args) {
  std::vector<std::string> traced = {"-f", "-qq", "-E", "ASAN_OPTIONS=detect_leaks=0"};
  traced.insert(traced.end(), options.begin(), options.end());
  traced.push_back(RECTANGULOS_CLI);
  traced.insert(traced.end(), args.begin(), args.end());
  return RunCommand(kStrace, traced);
}

std::vector<std::string> Batch(const std::string& out, const std::string& input,
                               const std::vector<std::string>& before = {}) {
  std::vector<std::string> args = before;
  args.insert(args.end(), {"--modo", "hough", "--videos", "--directorio", out, input});
  return args;
}

// Puts another clip of the same size and modification time at path, in a file of its own:
// nothing but its bytes tells it from the one before.
void ReplaceKeepingTimes(const std::string& path, const std::string& bytes) {
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  std::ofstream(path + ".nuevo", std::ios::binary) << bytes;
  ASSERT_TRUE(SetTimes(path + ".nuevo", before));
  fs::rename(path + ".nuevo", path);
}

// The batch run of input into out under settings.
std::vector<std::string> BatchWith(const std::string& out, const std::string& input,
                                   const std::vector<std::string>& settings) {
  std::vector<std::string> args = settings;
  args.insert(args.end(), {"--directorio", out, input});
  return args;
}

// Publishing is the run's renames and removals in the directory. Killed as it enters each of
// them in turn, the run of settings over outputs it made of an older clip must leave nothing
// that a report or a resume takes as done but the new clip's outputs whole; and the resumed run
// must end with what a clean run writes. steps: how many of each call publishing makes. The
// settings name the outputs' directory as "OUT".
void ExpectNoKillLeavesStaleOutputsTakenAsDone(const std::vector<std::string>& settings, int frames,
                                               const std::map<std::string, int>& steps) {
  ASSERT_EQ(access(kStrace, X_OK), 0) << "strace (scripts/debian-packages.txt)";
  TemporaryDirectory dir;
  const auto batch = [&](const std::string& out, const std::vector<std::string>& before = {}) {
    std::vector<std::string> args = before;
    for (const std::string& setting : settings) args.push_back(setting == "OUT" ? out : setting);
    return BatchWith(out, dir / "clip.avi", args);
  };
  const std::string input = dir / "clip.avi";
  WriteUncompressedAvi(input, MovingRectangleFrames(frames), true, 10);
  ASSERT_EQ(RunCommand(RECTANGULOS_CLI, batch(dir / "antes")).status, 0);
  std::vector<cv::Mat> reversed = MovingRectangleFrames(frames);
  std::reverse(reversed.begin(), reversed.end());
  WriteUncompressedAvi(dir / "otro.avi", reversed, true, 10);
  ReplaceKeepingTimes(input, ReadFile(dir / "otro.avi"));
  ASSERT_EQ(RunCommand(RECTANGULOS_CLI, batch(dir / "limpia")).status, 0);
  const std::map<std::string, std::string> clean = OutputsIn(dir / "limpia");
  ASSERT_NE(clean, OutputsIn(dir / "antes"));
  for (const auto& [call, count] : steps) {
    int kills = 0;
    for (int n = 1; n < 20; ++n) {
      SCOPED_TRACE(call + " " + std::to_string(n));
      const std::string out = dir / (call + std::to_string(n));
      fs::copy(dir / "antes", out);
      const CommandResult killed =
          RunTraced({"-o", "/dev/null", "-e", "trace=" + call, "-e",
                     "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(n)},
                    batch(out));
      const CommandResult report = RunCommand(RECTANGULOS_CLI, batch(out, {"--informe"}));
      if (report.status == 0) {
        EXPECT_EQ(OutputsIn(out), clean) << report.out;
      }
      const CommandResult resumed = RunCommand(RECTANGULOS_CLI, batch(out));
      EXPECT_EQ(resumed.status, 0) << resumed.err;
      EXPECT_EQ(resumed.err.find("ya estaba hecho") != std::string::npos, report.status == 0)
          << resumed.err;
      EXPECT_EQ(OutputsIn(out), clean);
      if (killed.status != 128 + SIGKILL) {
        EXPECT_EQ(killed.status, 0) << killed.err;
        break;
      }
      ++kills;
    }
    EXPECT_EQ(kills, count) << call;
  }
}

TEST(RectangulosCliPublishing, AKillAtAnyStepOfPublishingLeavesNothingStaleTakenAsDone) {
  // Renamed: the two videos, the JSON, the record; removed: the old record, the reason of a
  // failure.
  ExpectNoKillLeavesStaleOutputsTakenAsDone({"--modo", "hough", "--videos"}, 3,
                                            {{"renameat", 4}, {"unlinkat", 2}});
}

// With crops, in the directory of the other outputs: renamed, the rectangle's crop and the
// frame outline's, the video, the JSON, the record; removed, the old record, the reason of a
// failure.
TEST(RectangulosCliPublishing, AKillAtAnyStepOfPublishingCropsLeavesNothingStaleTakenAsDone) {
  ExpectNoKillLeavesStaleOutputsTakenAsDone({"--videos", "--recortes", "OUT"}, 8,
                                            {{"renameat", 5}, {"unlinkat", 2}});
}

// An input that changes while it is analysed may have given its outputs either content: it gets
// no record, and the reason says why. Run in a child process, whose signal handling the other
// tests do not share; the child runs this test again from its start, so it is told the
// directory to use.
TEST(RectangulosCliPublishing, AnInputChangedWhileItIsAnalysedGetsNoRecord) {
  constexpr const char* kDirectoryVariable = "RECTANGULOS_PUBLISHING_TEST_DIR";
  std::optional<TemporaryDirectory> own;
  const char* given = std::getenv(kDirectoryVariable);
  const std::string root = given ? given : own.emplace().path();
  setenv(kDirectoryVariable, root.c_str(), 1);
  const std::string input = root + "/clip.avi", out = root + "/salidas";
  WriteUncompressedAvi(input, MovingRectangleFrames(3), true, 10);
  std::string error;
  const RunSettings options = RunSettingsOf(*ParseCliOptions(Batch(out, input), error));
  const FrameAnalyser growing = [input](const cv::Mat& frame,
                                        const rectangulos::AnalysisSettings& settings) {
    std::ofstream(input, std::ios::app) << "x";
    return rectangulos::Analyse(frame, settings);
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(RunBatch(options, growing)), testing::ExitedWithCode(1),
              "El archivo cambió mientras se analizaba; se hará de nuevo la próxima vez.");
  unsetenv(kDirectoryVariable);
  const OutputNames names = OutputNamesFor(input, options);
  EXPECT_EQ(OutputsIn(out),
            (std::map<std::string, std::string>{
                {names.failure,
                 "El archivo cambió mientras se analizaba; se hará de nuevo la próxima vez.\n"}}));
}

// An interrupt while --pendientes checks the inputs, one of them to be read for its digest (a
// copy kept with its times), ends it with nothing told: a list could hold that input as pending.
TEST(RectangulosCliPublishing, PendingInterruptedWhileItChecksTheInputsTellsNothing) {
  constexpr const char* kDirectoryVariable = "RECTANGULOS_PUBLISHING_TEST_DIR";
  std::optional<TemporaryDirectory> own;
  const char* given = std::getenv(kDirectoryVariable);
  const std::string root = given ? given : own.emplace().path();
  const std::string input = root + "/clip.avi", out = root + "/salidas";
  if (!given) {
    WriteUncompressedAvi(input, MovingRectangleFrames(3), true, 10);
    ASSERT_EQ(RunCommand(RECTANGULOS_CLI, Batch(out, input)).status, 0);
    ReplaceKeepingTimes(input, ReadFile(input));
  }
  setenv(kDirectoryVariable, root.c_str(), 1);
  std::string error;
  const RunSettings options =
      RunSettingsOf(*ParseCliOptions(Batch(out, input, {"--pendientes"}), error));
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Held back until the run takes the interrupts, then delivered.
        HoldInterrupts();
        std::raise(SIGINT);
        std::exit(RunBatch(options));
      },
      testing::ExitedWithCode(kInterruptedStatus),
      "^Interrumpido al mirar qué entradas están hechas; no se escribió nada.\n$");
  unsetenv(kDirectoryVariable);
}

// The inputs opened in a run that strace logged to log, among those under folder.
std::set<std::string> OpenedUnder(const std::string& log, const std::string& folder) {
  std::set<std::string> opened;
  std::ifstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find("\"" + folder);
    if (at != std::string::npos)
      opened.insert(line.substr(at + 1, line.find('"', at + 1) - at - 1));
  }
  return opened;
}

TEST(RectangulosCliPublishing, AResumeOverTenThousandInputsReadsNoneWhoseFileIsUnchanged) {
  ASSERT_EQ(access(kStrace, X_OK), 0) << "strace (scripts/debian-packages.txt)";
  TemporaryDirectory dir;
  const std::string inputs = dir / "entradas/";
  fs::create_directories(inputs);
  fs::create_directories(dir / "salidas");
  const std::vector<std::string> settings = {"--modo", "hough", "--directorio", dir / "salidas"};
  std::string error;
  const RunSettings options =
      RunSettingsOf(*ParseCliOptions({"--modo", "hough", "--directorio", "d", "x"}, error));
  // The outputs a run leaves of each input, its record written as a run writes it.
  std::ofstream list(dir / "lista.txt");
  for (int i = 0; i < 10000; ++i) {
    const std::string input = inputs + std::to_string(i) + ".avi";
    std::ofstream(input) << "entrada " << i;
    struct stat info;
    ASSERT_EQ(stat(input.c_str(), &info), 0);
    ASSERT_NE(info.st_ctim.tv_nsec, 0) << "needs a file system that keeps nanoseconds";
    const OutputNames names = OutputNamesFor(input, options);
    std::ofstream(dir / ("salidas/" + names.record))
        << IdentityRecord(input, info, DigestOfInput(input, info).hex, options);
    std::ofstream(dir / ("salidas/" + names.json)) << "{}\n";
    list << input << "\n";
  }
  list.close();
  std::vector<std::string> run = settings, pending = settings;
  run.insert(run.end(), {"--lista", dir / "lista.txt"});
  pending.insert(pending.end(), {"--pendientes", "--lista", dir / "lista.txt"});
  const std::vector<std::string> trace = {"--seccomp-bpf", "-o", dir / "log", "-e",
                                          "trace=open,openat,openat2"};

  const CommandResult resumed = RunTraced(trace, run);
  EXPECT_EQ(resumed.status, 0) << resumed.err.substr(resumed.err.size() - 300);
  EXPECT_NE(resumed.err.find("Total: 10000 de 10000 archivos hechos (10000 ya lo estaban)"),
            std::string::npos);
  EXPECT_EQ(OpenedUnder(dir / "log", inputs), std::set<std::string>());
  const CommandResult listed = RunTraced(trace, pending);
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, "");
  EXPECT_EQ(OpenedUnder(dir / "log", inputs), std::set<std::string>());

  // Files no longer the ones recorded are read: two whose permissions changed, still done, and
  // one replaced by another of the same size and time, not done.
  const std::set<std::string> touched = {inputs + "7.avi", inputs + "5000.avi",
                                         inputs + "9999.avi"};
  for (const std::string& input : {inputs + "7.avi", inputs + "5000.avi"}) {
    struct stat info;
    ASSERT_EQ(stat(input.c_str(), &info), 0);
    AwaitClockPast(info.st_ctim);
    ASSERT_EQ(chmod(input.c_str(), 0600), 0);
  }
  ReplaceKeepingTimes(inputs + "9999.avi", "entradA 9999");
  const CommandResult changed = RunTraced(trace, pending);
  EXPECT_EQ(changed.status, 0) << changed.err;
  EXPECT_EQ(changed.out, inputs + "9999.avi\n");
  EXPECT_EQ(OpenedUnder(dir / "log", inputs), touched);
}

}  // namespace
