// Runs over many inputs into a directory (--directorio): the same bytes as one run per input,
// names that never collide, a bad file that stops no other, a directory that cannot be written,
// and a run interrupted and then resumed.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "analysis/modes.h"
#include "cli/names/output_names.h"
#include "cli/program/cli_options.h"
#include "cli/program/run_settings_of.h"
#include "cli/run/single_run.h"
#include "testing/avi_files.h"
#include "testing/file_contents.h"
#include "testing/run_command.h"

using analysis::FrameAnalyser;
using analysis::RecordOf;
using rectangulos::Analyse;
using rectangulos::AnalysisSettings;

namespace {

CommandResult RunCli(const std::vector<std::string>& args) {
  return RunCommand(RECTANGULOS_CLI, args);
}

std::vector<std::string> FilesIn(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(directory.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Clips of different lengths and contents, so that outputs swapped or cut short show.
std::vector<std::string> WriteClips(const std::string& dir, const std::vector<std::string>& names) {
  std::vector<std::string> paths;
  int frames = 3;
  for (const std::string& name : names) {
    const std::string path = dir + "/" + name;
    mkdir(path.substr(0, path.rfind('/')).c_str(), 0755);
    WriteUncompressedAvi(path, MovingRectangleFrames(frames++), true, 10);
    paths.push_back(path);
  }
  return paths;
}

// Holds each input's outputs in out to what a run of the input alone writes.
void ExpectSameAsSingleRuns(const std::vector<std::string>& inputs, const std::string& out,
                            const std::vector<std::string>& settings, bool videos) {
  TemporaryDirectory single;
  std::string error;
  const RunSettings options = RunSettingsOf(*ParseCliOptions(
      [&] {
        std::vector<std::string> args = settings;
        args.insert(args.end(), {"--directorio", "d", "x"});
        return args;
      }(),
      error));
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    const OutputNames names = OutputNamesFor(input, options);
    std::vector<std::string> args = settings;
    args.insert(args.end(), {"--json", single / "a.jsonl", input});
    if (videos) args.insert(args.end(), {"--salida", single / "a.avi"});
    const bool edges = videos && RecordOf(options.mode).edge_image;
    if (edges) args.insert(args.end(), {"--bordes", single / "b.avi"});
    ASSERT_EQ(RunCli(args).status, 0);
    EXPECT_EQ(ReadFile(out + "/" + names.json), ReadFile(single / "a.jsonl"));
    if (videos) {
      EXPECT_EQ(ReadFile(out + "/" + names.annotated), ReadFile(single / "a.avi"));
    }
    if (edges) {
      EXPECT_EQ(ReadFile(out + "/" + names.edges), ReadFile(single / "b.avi"));
    }
  }
}

TEST(RectangulosCliArchive, WritesWhatOneRunPerInputWritesUnderNamesThatDoNotCollide) {
  TemporaryDirectory dir;
  // Two inputs of one base name in different folders, and one named with dots and spaces.
  const std::vector<std::string> inputs =
      WriteClips(dir.path(), {"a/clip.avi", "b/clip.avi", "c/..mi vídeo.avi"});
  for (const std::vector<std::string>& settings :
       {std::vector<std::string>{"--modo", "contornos"},
        std::vector<std::string>{"--modo", "hough", "--umbral", "30"}}) {
    SCOPED_TRACE(settings[1]);
    const std::string out = dir / ("salidas-" + settings[1]);
    std::vector<std::string> args = settings;
    args.insert(args.end(), {"--videos", "--directorio", out});
    args.insert(args.end(), inputs.begin(), inputs.end());
    const CommandResult run = RunCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Total: 3 de 3 archivos hechos"), std::string::npos) << run.err;
    // The JSON, the record and the videos.
    const size_t per_input = settings[1] == "hough" ? 4 : 3;
    EXPECT_EQ(FilesIn(out).size(), 3 * per_input);
    ExpectSameAsSingleRuns(inputs, out, settings, true);
  }
}

TEST(RectangulosCliArchive, ABadFileInTheMiddleStopsNoOtherAndIsListed) {
  TemporaryDirectory dir;
  const std::vector<std::string> good = WriteClips(dir.path(), {"uno.avi", "tres.avi"});
  std::ofstream(dir / "dos.avi") << "no es un vídeo";
  const std::string out = dir / "salidas";
  // The list names the bad file and one that does not exist between the good ones.
  std::ofstream(dir / "lista.txt") << good[0] << "\n"
                                   << dir / "dos.avi"
                                   << "\n"
                                   << dir / "no-existe.avi"
                                   << "\r\n\n"
                                   << good[1] << "\n";
  const CommandResult run = RunCli({"--directorio", out, "--lista", dir / "lista.txt"});
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string listed = run.err.substr(run.err.find("No se pudieron hacer 2:"));
  for (const char* bad : {"dos.avi»: El archivo", "no-existe.avi»: El archivo"}) {
    EXPECT_NE(listed.find(bad), std::string::npos) << run.err;
  }
  EXPECT_NE(run.err.find("Total: 2 de 4 archivos hechos"), std::string::npos) << run.err;
  // No temporary file left behind; each bad input's reason beside the outputs.
  size_t reasons = 0;
  for (const std::string& name : FilesIn(out)) reasons += name.find(".fallo") != std::string::npos;
  EXPECT_EQ(reasons, 2u);
  EXPECT_EQ(FilesIn(out).size(), 4u + reasons);
  ExpectSameAsSingleRuns(good, out, {"--modo", "contornos"}, false);
}

TEST(RectangulosCliArchive, ADirectoryThatCannotBeWrittenFailsEveryInput) {
  TemporaryDirectory dir;
  const std::vector<std::string> inputs = WriteClips(dir.path(), {"uno.avi", "dos.avi"});
  std::ofstream(dir / "archivo") << "x";
  struct Case {
    std::string directory;
    std::string message;
  };
  // /proc takes no new file even from root, who may write where permissions say no.
  for (const Case& c : {Case{"/proc", "No se pudieron hacer 2:"},
                        Case{"/proc/rectangulos", "No se puede crear el directorio"},
                        Case{dir / "archivo", "No se puede crear el directorio"},
                        Case{dir / "archivo/dentro", "No se puede crear el directorio"}}) {
    SCOPED_TRACE(c.directory);
    const CommandResult run = RunCli({"--directorio", c.directory, inputs[0], inputs[1]});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  const CommandResult run = RunCli({"--directorio", "/proc", inputs[0], inputs[1]});
  EXPECT_NE(run.err.find("No se puede escribir el archivo «/proc/uno-"), std::string::npos)
      << run.err;
}

TEST(RectangulosCliArchive, AnInputWhoseOutputFillsTheDiskLeavesOnlyItsReason) {
  TemporaryDirectory dir;
  const std::vector<std::string> inputs = WriteClips(dir.path(), {"uno.avi", "dos.avi"});
  const std::string out = dir / "salidas";
  // A file size limit stands for a full disk: the videos stop after a frame or two.
  const CommandResult run = RunCommand(
      "/usr/bin/prlimit",
      {"--fsize=40000", RECTANGULOS_CLI, "--videos", "--directorio", out, inputs[0], inputs[1]});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("No se pudieron hacer 2:"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("No se puede escribir el archivo «" + out + "/uno-"), std::string::npos)
      << run.err;
  std::string error;
  const RunSettings options = RunSettingsOf(*ParseCliOptions({"--directorio", out, "x"}, error));
  EXPECT_EQ(FilesIn(out), (std::vector<std::string>{OutputNamesFor(inputs[1], options).failure,
                                                    OutputNamesFor(inputs[0], options).failure}));
}

TEST(RectangulosCliArchive, TakesOnlyOutputsOfTheSameSettingsAsDone) {
  TemporaryDirectory dir;
  const std::vector<std::string> inputs = WriteClips(dir.path(), {"uno.avi"});
  const std::string out = dir / "salidas";
  ASSERT_EQ(RunCli({"--modo", "hough", "--directorio", out, inputs[0]}).status, 0);
  struct Case {
    std::vector<std::string> settings;
    bool done;
  };
  for (const Case& c :
       {Case{{"--modo", "hough"}, true}, Case{{"--modo", "hough", "--umbral", "41"}, false},
        Case{{"--modo", "hough-prob"}, false},
        Case{{"--modo", "hough", "--max-fotogramas", "2"}, false},
        Case{{"--modo", "hough", "--videos"}, false}}) {
    SCOPED_TRACE(c.settings.back());
    std::vector<std::string> args = c.settings;
    args.insert(args.end(), {"--directorio", dir / "otra", inputs[0]});
    // Each case against a copy of the first run's directory only.
    std::filesystem::remove_all(dir / "otra");
    std::filesystem::copy(out, dir / "otra");
    const CommandResult run = RunCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("ya estaba hecho") != std::string::npos, c.done) << run.err;
  }
}

// What may happen between two runs to an input or to the outputs of the first, and whether the
// second must still take the input as done.
struct BetweenRuns {
  const char* what;
  std::function<void(const std::string& input, const std::string& out, const OutputNames&)> act;
  bool done;
};

TEST(RectangulosCliArchive, TakesOutputsAsDoneOnlyWhenTheirRecordMatchesTheInputAsItIsNow) {
  namespace fs = std::filesystem;
  const BetweenRuns cases[] = {
      {"nothing", [](auto&, auto&, auto&) {}, true},
      {"the input replaced by another clip under the same path",
       [](const std::string& input, auto&, auto&) {
         WriteUncompressedAvi(input, MovingRectangleFrames(7), true, 10);
       },
       false},
      {"the input's modification time changed",
       [](const std::string& input, auto&, auto&) {
         fs::last_write_time(input, fs::last_write_time(input) + std::chrono::seconds(1));
       },
       false},
      {"the record removed",
       [](auto&, const std::string& out, const OutputNames& names) {
         fs::remove(out + "/" + names.record);
       },
       false},
      {"the record cut short",
       [](auto&, const std::string& out, const OutputNames& names) {
         fs::resize_file(out + "/" + names.record, fs::file_size(out + "/" + names.record) - 1);
       },
       false},
      {"the record a link to itself moved away",
       [](auto&, const std::string& out, const OutputNames& names) {
         fs::rename(out + "/" + names.record, out + "/../origen");
         fs::create_symlink("../origen", out + "/" + names.record);
       },
       false},
      {"the JSON a link to itself moved away",
       [](auto&, const std::string& out, const OutputNames& names) {
         fs::rename(out + "/" + names.json, out + "/../json");
         fs::create_symlink("../json", out + "/" + names.json);
       },
       false},
  };
  for (const BetweenRuns& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryDirectory dir;
    const std::vector<std::string> inputs = WriteClips(dir.path(), {"uno.avi"});
    const std::string out = dir / "salidas";
    const std::vector<std::string> args = {"--modo", "hough", "--directorio", out, inputs[0]};
    ASSERT_EQ(RunCli(args).status, 0);
    std::string error;
    c.act(inputs[0], out, OutputNamesFor(inputs[0], RunSettingsOf(*ParseCliOptions(args, error))));
    const CommandResult again = RunCli(args);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("ya estaba hecho") != std::string::npos, c.done) << again.err;
    EXPECT_EQ(FilesIn(out).size(), 2u);
    ExpectSameAsSingleRuns(inputs, out, {"--modo", "hough"}, false);
  }
}

// Whether frame is one of MovingRectangleFrames from the fourth on, which only the clips after
// the first (of 3 frames) hold: from then on the rectangle has moved off the pixel (47, 35).
bool PastTheFirstClipsFrames(const cv::Mat& frame) { return frame.at<cv::Vec3b>(35, 47)[1] < 120; }

// Whether the first clip's outputs are all published: its record goes last.
bool RecordPublished(const std::string& out) {
  for (const std::string& name : FilesIn(out)) {
    if (name.rfind(".tmp-", 0) != 0 && name.size() > 7 &&
        name.compare(name.size() - 7, 7, ".origen") == 0) {
      return true;
    }
  }
  return false;
}

// Raises SIGINT, as Ctrl-C would, in the first frame that only the later clips hold, once the
// first clip is done: the first clip is then done and every later one under way, whatever the
// machine's load, since none can end before it reaches that frame.
FrameAnalyser InterruptingOnceOneIsDone(const std::string& out) {
  return [out](const cv::Mat& frame, const AnalysisSettings& settings) {
    if (PastTheFirstClipsFrames(frame)) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
      while (!RecordPublished(out) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      std::raise(SIGINT);
    }
    return Analyse(frame, settings);
  };
}

TEST(RectangulosCliArchive, AnInterruptedRunLeavesOnlyWholeOutputsAndResumes) {
  // The run is interrupted in a child process, whose signal state the other tests do not share.
  // The child runs this test again from its start, so it is told the directory to use.
  constexpr const char* kDirectoryVariable = "RECTANGULOS_ARCHIVE_TEST_DIR";
  std::optional<TemporaryDirectory> own;
  const char* given = std::getenv(kDirectoryVariable);
  const std::string root = given ? given : own.emplace().path();
  setenv(kDirectoryVariable, root.c_str(), 1);
  const std::vector<std::string> inputs =
      WriteClips(root, {"a.avi", "b.avi", "c.avi", "d.avi", "e.avi"});
  const std::string out = root + "/salidas";
  std::vector<std::string> args = {"--modo", "hough-prob", "--videos", "--directorio", out};
  args.insert(args.end(), inputs.begin(), inputs.end());
  std::string error;
  const RunSettings options = RunSettingsOf(*ParseCliOptions(args, error));
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(RunBatch(options, InterruptingOnceOneIsDone(out))),
              testing::ExitedWithCode(kInterruptedStatus), "Interrumpido. Total: ");
  unsetenv(kDirectoryVariable);
  const std::vector<std::string> kept = FilesIn(out);
  ASSERT_FALSE(kept.empty());
  ASSERT_LT(kept.size(), 20u);
  for (const std::string& name : kept) EXPECT_NE(name.rfind(".tmp-", 0), 0u) << name;

  const CommandResult resumed = RunCli(args);
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  size_t skipped = 0;
  for (size_t at = 0; (at = resumed.err.find("ya estaba hecho", at)) != std::string::npos; ++at) {
    ++skipped;
  }
  EXPECT_EQ(skipped * 4, kept.size()) << resumed.err;
  EXPECT_EQ(FilesIn(out).size(), 20u);
  ExpectSameAsSingleRuns(inputs, out, {"--modo", "hough-prob"}, true);
}

TEST(RectangulosCliArchive, ShowsFilesDoneAndTimeLeftOnATerminalOnly) {
  TemporaryDirectory dir;
  const std::vector<std::string> inputs =
      WriteClips(dir.path(), {"uno.avi", "dos.avi", "tres.avi"});
  std::vector<std::string> args = {"--directorio", dir / "terminal"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  const CommandResult on_terminal = RunCommandOnTerminal(RECTANGULOS_CLI, args);
  ASSERT_EQ(on_terminal.status, 0) << on_terminal.err;
  EXPECT_NE(on_terminal.err.find(" de 3 archivos · "), std::string::npos) << on_terminal.err;
  EXPECT_NE(on_terminal.err.find(" fotogramas/s · quedan "), std::string::npos) << on_terminal.err;
  args[1] = dir / "fichero";
  const CommandResult plain = RunCli(args);
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.err.find("archivos ·"), std::string::npos) << plain.err;
  EXPECT_EQ(plain.err.find('\r'), std::string::npos) << plain.err;
}

// The order in which the inputs end shows how many ran at once: one at a time, a long input ends
// before a short one listed after it; side by side, the short one ends first.
TEST(RectangulosCliArchive, RunsOneInputPerUsableCpuOrAsManyAsAsked) {
  TemporaryDirectory dir;
  const std::string longer = dir / "largo.avi", shorter = dir / "corto.avi";
  WriteUncompressedAvi(longer, MovingRectangleFrames(120), true, 10);
  WriteUncompressedAvi(shorter, MovingRectangleFrames(2), true, 10);
  const struct {
    std::vector<std::string> before;
    std::vector<std::string> workers;
    bool longer_first;
  } cases[] = {
      {{"/usr/bin/taskset", "-c", "0"}, {}, true},
      {{"/usr/bin/taskset", "-c", "0"}, {"--trabajos", "2"}, false},
      {{}, {"--trabajos", "1"}, true},
  };
  int run_number = 0;
  for (const auto& c : cases) {
    std::vector<std::string> args = c.before;
    args.push_back(RECTANGULOS_CLI);
    args.insert(args.end(), c.workers.begin(), c.workers.end());
    args.insert(args.end(), {"--directorio", dir / std::to_string(run_number++), longer, shorter});
    const CommandResult run = RunCommand(args[0], {args.begin() + 1, args.end()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("largo.avi") < run.err.find("corto.avi"), c.longer_first) << run.err;
  }
}

TEST(RectangulosCliArchive, RefusesOptionsThatNameOneOutputWithManyInputs) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  for (const Case& c :
       {Case{{"a.avi", "rtsp://c/x"}, "va sola: varias entradas sin --directorio son imágenes"},
        Case{{"--directorio", "d", "a.avi", "https://c/x"}, "no vale con --directorio"},
        Case{{"--lista", "l.txt"}, "--lista pide --directorio"},
        Case{{"--videos", "a.avi"}, "--videos pide --directorio"},
        Case{{"--trabajos", "2", "a.avi"}, "--trabajos pide --directorio"},
        Case{{"--directorio", "d", "--trabajos", "0", "a.avi"}, "--trabajos espera"},
        Case{{"--directorio", "d", "--trabajos", "1025", "a.avi"}, "--trabajos espera"},
        Case{{"--directorio", "d", "--json", "-", "a.avi"}, "--json no vale con --directorio"},
        Case{{"--directorio", "d", "--salida", "s.avi", "a.avi"}, "--salida no vale"},
        Case{{"--directorio", "d", "--bordes", "s.avi", "a.avi"}, "--bordes no vale"},
        Case{{"--directorio", "d", "--camara"}, "--camara no vale"},
        Case{{"--directorio", "d"}, "falta la entrada"},
        Case{{"--directorio", "", "a.avi"}, "--directorio espera"},
        Case{{"--pendientes", "a.avi"}, "--pendientes pide --directorio"},
        Case{{"--informe", "--lista", "l.txt"}, "--informe pide --directorio"},
        Case{{"--directorio", "d", "--pendientes", "--informe", "a.avi"},
             "o --pendientes o --informe"},
        Case{{"--directorio", "d", "--informe"}, "falta la entrada"}}) {
    SCOPED_TRACE(c.args[0]);
    const CommandResult run = RunCli(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace

namespace {

// A folder of images is one input, its JSON that of a run over it alone, done again exactly when
// one of its images changed, came or went since, whatever its own times say.
TEST(RectangulosCliArchive, TakesAFolderAsDoneOnlyWhileItsImagesAreTheSame) {
  namespace fs = std::filesystem;
  using Act = std::function<void(const std::string& folder)>;
  auto image = [](const std::string& path, int shade) {
    std::ofstream(path, std::ios::binary)
        << JpegBytes(SolidFrame(cv::Size(64, 48), cv::Scalar(shade, 90, 255 - shade)));
  };
  const struct {
    const char* what;
    Act act;
    bool done;
  } cases[] = {
      {"nothing", [](const std::string&) {}, true},
      {"an image touched, its bytes the same",
       [](const std::string& folder) {
         fs::last_write_time(folder + "/b.jpg",
                             fs::last_write_time(folder + "/b.jpg") + std::chrono::seconds(5));
       },
       true},
      {"an image rewritten in place",
       [&](const std::string& folder) { image(folder + "/b.jpg", 200); }, false},
      {"an image added", [&](const std::string& folder) { image(folder + "/c.jpg", 120); }, false},
      {"an image removed", [](const std::string& folder) { fs::remove(folder + "/a.jpg"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryDirectory dir;
    const std::string folder = dir / "fotos";
    fs::create_directory(folder);
    image(folder + "/a.jpg", 10);
    image(folder + "/b.jpg", 60);
    const std::string out = dir / "salidas";
    const std::vector<std::string> args = {"--directorio", out, folder};
    const CommandResult first = RunCli(args);
    ASSERT_EQ(first.status, 0) << first.err;
    // The folder's own times keep what is done to a file in it from view.
    const auto folder_time = fs::last_write_time(folder);
    c.act(folder);
    fs::last_write_time(folder, folder_time);
    std::vector<std::string> pending = {"--pendientes"};
    pending.insert(pending.end(), args.begin(), args.end());
    EXPECT_EQ(RunCli(pending).out, c.done ? "" : folder + "\n");
    const CommandResult again = RunCli(args);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("ya estaba hecho") != std::string::npos, c.done) << again.err;
    EXPECT_EQ(FilesIn(out).size(), 2u);
    ExpectSameAsSingleRuns({folder}, out, {}, false);
  }
}

}  // namespace
