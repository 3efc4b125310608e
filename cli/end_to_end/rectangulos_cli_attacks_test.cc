// Runs the built command against what another user of a shared folder, or a careless command
// line, can do to its outputs: links planted at the names it writes, outputs that name the
// input or each other through links that lead nowhere yet, a standard output that was closed or
// is full, files at the names of a batch run's outputs, inputs replaced under its records, and
// names that would act on a terminal. Each case is held to its exit status, its message, and
// the files left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "cli/names/output_names.h"
#include "cli/program/cli_options.h"
#include "cli/program/run_settings_of.h"
#include "testing/avi_files.h"
#include "testing/file_contents.h"
#include "testing/file_times.h"
#include "testing/run_command.h"

namespace {

namespace fs = std::filesystem;

std::string WriteClip(const TemporaryDirectory& dir) {
  const std::string path = dir / "clip.avi";
  WriteUncompressedAvi(path, MovingRectangleFrames(3), true, 10);
  return path;
}

// The names a batch run in the standard Hough mode with --videos gives clip's outputs.
OutputNames NamesOf(const std::string& clip) {
  std::string error;
  const std::optional<CliOptions> options =
      ParseCliOptions({"--modo", "hough", "--videos", "--directorio", "d", clip}, error);
  return OutputNamesFor(clip, RunSettingsOf(*options));
}

// Runs command through the shell as the user nobody; false when that cannot be done here.
bool RunAsNobody(const std::string& command) {
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) return false;
  return RunCommand("/usr/bin/setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                         "/bin/sh", "-c", command})
             .status == 0;
}

TEST(RectangulosCliAttacks, LinksPlantedByAnotherUserInASharedFolderAreNeverWrittenThrough) {
  TemporaryDirectory dir;
  chmod(dir.path().c_str(), 0755);
  const std::string clip = WriteClip(dir);
  const std::string shared = dir / "compartida";
  fs::create_directory(shared);
  // World-writable without the sticky bit, where the kernel's own guard against following
  // other users' links does not apply.
  chmod(shared.c_str(), 0777);
  const std::string victim = dir / "victima";
  std::ofstream(victim) << "intacto";
  chmod(victim.c_str(), 0644);
  const OutputNames names = NamesOf(clip);
  std::string plant;
  for (const std::string& name : {names.json, names.annotated, names.edges}) {
    plant += "ln -s " + victim + " '" + shared + "/" + name + "' && ";
    // Temporary names of the kind a run would have used with its process number.
    for (int pid = 1; pid < 200; ++pid) {
      plant +=
          "ln -s " + victim + " '" + shared + "/.tmp-" + std::to_string(pid) + "-" + name + "' && ";
    }
  }
  if (!RunAsNobody(plant + "true")) GTEST_SKIP() << "needs root and setpriv";
  const CommandResult result =
      RunCommand(RECTANGULOS_CLI, {"--modo", "hough", "--videos", "--directorio", shared, clip});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile(victim), "intacto");
  for (const std::string& name : {names.json, names.annotated, names.edges}) {
    EXPECT_FALSE(fs::is_symlink(shared + "/" + name)) << name;
    EXPECT_TRUE(fs::is_regular_file(shared + "/" + name)) << name;
  }
}

struct SameFileCase {
  const char* what;
  // Links to make in the directory, name and target.
  std::vector<std::pair<std::string, std::string>> links;
  // The options naming the outputs, paths relative to the directory.
  std::vector<std::string> outputs;
  const char* message;
};

TEST(RectangulosCliAttacks, OutputsThatNameTheInputOrEachOtherAreRefusedBeforeAnyWrite) {
  const SameFileCase cases[] = {
      {"a dangling link to another output",
       {{"enlace.jsonl", "x.avi"}},
       {"--json", "enlace.jsonl", "--salida", "x.avi"},
       "--json y --salida son el mismo archivo"},
      {"a chain of dangling links, the last in another folder",
       {{"uno.jsonl", "dos"}, {"dos", "sub/tres"}, {"sub/tres", "../x.avi"}},
       {"--salida", "x.avi", "--json", "uno.jsonl"},
       "--json y --salida son el mismo archivo"},
      {"a link to the input",
       {{"enlace.avi", "clip.avi"}},
       {"--salida", "enlace.avi"},
       "la entrada y --salida son el mismo archivo"},
      {"a path through ..",
       {},
       {"--json", "sub/../x.avi", "--bordes", "x.avi"},
       "--json y --bordes son el mismo archivo"},
  };
  for (const SameFileCase& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryDirectory dir;
    const std::string clip = WriteClip(dir);
    fs::create_directory(dir / "sub");
    for (const auto& [name, target] : c.links) fs::create_symlink(target, dir / name);
    std::vector<std::string> args = {"--modo", "hough"};
    for (size_t i = 0; i < c.outputs.size(); i += 2) {
      args.push_back(c.outputs[i]);
      args.push_back(dir / c.outputs[i + 1]);
    }
    args.push_back(clip);
    const CommandResult result = RunCommand(RECTANGULOS_CLI, args);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    for (const char* name : {"x.avi", "sub/x.avi"}) EXPECT_FALSE(fs::exists(dir / name)) << name;
    EXPECT_EQ(ReadFile(clip).size(), fs::file_size(clip));
    EXPECT_TRUE(fs::is_regular_file(clip));
  }
}

TEST(RectangulosCliAttacks, JsonToAClosedStandardOutputIsAWriteErrorWithNothingDone) {
  TemporaryDirectory dir;
  const std::string clip = WriteClip(dir);
  const CommandResult result =
      RunCommand("/bin/sh", {"-c",
                             std::string("exec \"$0\" --modo hough --json - --salida \"$1\" "
                                         "\"$2\" >&-"),
                             RECTANGULOS_CLI, dir / "x.avi", clip});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "rectangulos-cli: No se puede escribir en la salida estándar: estaba cerrada cuando "
            "empezó la orden.\n");
  EXPECT_FALSE(fs::exists(dir / "x.avi"));
}

// The batch run the cases below attack: the clip in the standard Hough mode with its videos,
// into the folder salidas, run by user when given (the clip and the folder are theirs to read).
std::vector<std::string> Batch(const TemporaryDirectory& dir, const char* user = nullptr) {
  std::vector<std::string> command;
  if (user) {
    const std::string id = user;
    command = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
  }
  command.insert(command.end(), {RECTANGULOS_CLI, "--modo", "hough", "--videos", "--directorio",
                                 dir / "salidas", dir / "clip.avi"});
  return command;
}

CommandResult RunArgv(const std::vector<std::string>& command) {
  return RunCommand(command[0], {command.begin() + 1, command.end()});
}

std::string Out(const TemporaryDirectory& dir, const std::string& name) {
  return dir / ("salidas/" + name);
}

// Holds the batch run's outputs in dir to those of the clip as it is now: its JSON lines as a run
// of it alone writes them, its videos and a record of it.
void ExpectOutputsOfTheClip(const TemporaryDirectory& dir) {
  const OutputNames names = NamesOf(dir / "clip.avi");
  ASSERT_EQ(RunCommand(RECTANGULOS_CLI,
                       {"--modo", "hough", "--json", dir / "solo.jsonl", dir / "clip.avi"})
                .status,
            0);
  EXPECT_EQ(ReadFile(Out(dir, names.json)), ReadFile(dir / "solo.jsonl"));
  for (const std::string& name : {names.annotated, names.edges, names.record}) {
    EXPECT_TRUE(fs::is_regular_file(Out(dir, name))) << name;
  }
  EXPECT_EQ(ReadFile(Out(dir, names.record)).rfind("rectangulos-cli origen 2\n", 0), 0u);
}

// Puts another clip of the same size and modification time, to the nanosecond, at the clip's
// path: a new file renamed over it, or its bytes written into the clip's own file.
void ReplaceClipKeepingItsTimes(const TemporaryDirectory& dir, bool in_place) {
  const std::string clip = dir / "clip.avi";
  struct stat before;
  ASSERT_EQ(stat(clip.c_str(), &before), 0);
  std::vector<cv::Mat> frames = MovingRectangleFrames(3);
  std::reverse(frames.begin(), frames.end());
  WriteUncompressedAvi(dir / "nuevo.avi", frames, true, 10);
  if (in_place) {
    // So that the rewrite shows in the file's change time, the one time nobody can set.
    AwaitClockPast(before.st_ctim);
    std::ofstream(clip, std::ios::binary | std::ios::trunc) << ReadFile(dir / "nuevo.avi");
  } else {
    fs::rename(dir / "nuevo.avi", clip);
  }
  ASSERT_TRUE(SetTimes(clip, before));
  struct stat after;
  ASSERT_EQ(stat(clip.c_str(), &after), 0);
  ASSERT_EQ(after.st_size, before.st_size);
  ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  ASSERT_EQ(after.st_ino == before.st_ino, in_place);
}

// The first byte sequence of text that a terminal would act on or show as nothing, or "".
std::string UnmaskedIn(const std::string& text) {
  for (const char* raw : {"\x1b", "\x07", "\r", "\x9b", "\xe2\x80\xae", "\xe2\x81\xa6"}) {
    if (text.find(raw) != std::string::npos) return raw;
  }
  return "";
}

// One attack: how it is set up, how the command must end and what it must leave.
struct Attack {
  const char* what;
  // Sets the case up in dir, which holds clip.avi and, when run_first, the outputs of Batch
  // over it; the command to run, program first, or nothing when this machine cannot set it up.
  std::function<std::optional<std::vector<std::string>>(const TemporaryDirectory&)> setup;
  bool run_first;
  int status;
  // Part of what the command writes on standard error.
  std::string message;
  // Holds what the command wrote and left in dir to what it must be.
  std::function<void(const TemporaryDirectory&, const CommandResult&)> check;
};

using Command = std::optional<std::vector<std::string>>;

// The names of the batch run's outputs of the clip in dir.
OutputNames ClipNames(const TemporaryDirectory& dir) { return NamesOf(dir / "clip.avi"); }

const Attack kAttacks[] = {
    {"--help to a full disk",
     [](auto&) -> Command {
       return {{"/bin/sh", "-c", "exec \"$0\" --help > /dev/full", RECTANGULOS_CLI}};
     },
     false, 1, "rectangulos-cli: No se puede escribir en la salida estándar: no queda espacio",
     [](auto&, const CommandResult& r) {
       EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
     }},
    {"--version to a full disk",
     [](auto&) -> Command {
       return {{"/bin/sh", "-c", "exec \"$0\" --version > /dev/full", RECTANGULOS_CLI}};
     },
     false, 1, "rectangulos-cli: No se puede escribir en la salida estándar: no queda espacio",
     [](auto&, const CommandResult& r) {
       EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
     }},
    {"a list saved with a byte-order mark and CRLF ends",
     [](const TemporaryDirectory& dir) -> Command {
       std::ofstream(dir / "lista.txt") << "\xEF\xBB\xBF" << dir / "clip.avi"
                                        << "\r\n";
       std::vector<std::string> command = Batch(dir);
       command.back() = "--lista";
       command.push_back(dir / "lista.txt");
       return command;
     },
     false, 0, "Total: 1 de 1 archivos hechos (0 ya lo estaban)",
     [](const TemporaryDirectory& dir, auto&) { ExpectOutputsOfTheClip(dir); }},
    {"an input whose path starts with -, after --",
     [](const TemporaryDirectory& dir) -> Command {
       fs::copy_file(dir / "clip.avi", dir / "-x.avi");
       return {{"/bin/sh", "-c", "cd \"$1\" && exec \"$0\" --directorio salidas -- -x.avi",
                RECTANGULOS_CLI, dir.path()}};
     },
     false, 0, "Total: 1 de 1 archivos hechos",
     [](const TemporaryDirectory& dir, auto&) {
       RunSettings options;
       EXPECT_TRUE(fs::is_regular_file(Out(dir, OutputNamesFor("-x.avi", options).json)));
     }},
    {"names and reasons that would act on a terminal",
     [](const TemporaryDirectory& dir) -> Command {
       std::vector<std::string> command = Batch(dir);
       command.pop_back();
       for (const char* name : {"a\u202Egpj.avi",
                                "b\u009b"
                                "2J.avi",
                                "c\x9b"
                                "2J.avi",
                                "d\u2066\u200F.avi", "e\x1b]0;x\x07\r.avi"}) {
         command.push_back(dir / name);
       }
       return command;
     },
     false, 1, "/a?gpj.avi»: El archivo no se encuentra",
     [](const TemporaryDirectory& dir, const CommandResult& r) {
       EXPECT_EQ(UnmaskedIn(r.err), "") << r.err;
       for (const char* shown : {"/b?2J.avi»", "/c?2J.avi»", "/d??.avi»", "/e?]0;x??.avi»"}) {
         EXPECT_NE(r.err.find(shown), std::string::npos) << shown;
       }
       // A reason planted beside the outputs is shown masked too.
       std::vector<std::string> report = Batch(dir);
       report.insert(report.begin() + 1, "--informe");
       report.back() = dir / "a\u202Egpj.avi";
       const OutputNames names = NamesOf(report.back());
       std::ofstream(Out(dir, names.failure)) << "motivo \u202E\x9b\x1b[2J\n";
       const CommandResult informe = RunArgv(report);
       EXPECT_EQ(informe.status, 1);
       EXPECT_NE(informe.out.find("/a?gpj.avi»: motivo ???[2J\n"), std::string::npos)
           << informe.out;
       EXPECT_EQ(UnmaskedIn(informe.out), "") << informe.out;
     }},
    {"the input replaced by another of the same size and modification time",
     [](const TemporaryDirectory& dir) -> Command {
       ReplaceClipKeepingItsTimes(dir, false);
       return Batch(dir);
     },
     true, 0, "Total: 1 de 1 archivos hechos (0 ya lo estaban)",
     [](const TemporaryDirectory& dir, auto&) { ExpectOutputsOfTheClip(dir); }},
    {"the input rewritten in place, its times put back",
     [](const TemporaryDirectory& dir) -> Command {
       ReplaceClipKeepingItsTimes(dir, true);
       return Batch(dir);
     },
     true, 0, "Total: 1 de 1 archivos hechos (0 ya lo estaban)",
     [](const TemporaryDirectory& dir, auto&) { ExpectOutputsOfTheClip(dir); }},
    {"the input copied with its times, as between machines: its bytes tell it",
     [](const TemporaryDirectory& dir) -> Command {
       fs::copy_file(dir / "clip.avi", dir / "copia.avi");
       struct stat info;
       stat((dir / "clip.avi").c_str(), &info);
       SetTimes(dir / "copia.avi", info);
       fs::rename(dir / "copia.avi", dir / "clip.avi");
       return Batch(dir);
     },
     true, 0, "Total: 1 de 1 archivos hechos (1 ya lo estaban)",
     [](const TemporaryDirectory& dir, auto&) { ExpectOutputsOfTheClip(dir); }},
    {"a record an earlier version wrote, without the input's digest",
     [](const TemporaryDirectory& dir) -> Command {
       struct stat info;
       stat((dir / "clip.avi").c_str(), &info);
       std::ofstream(Out(dir, ClipNames(dir).record))
           << "rectangulos-cli origen 1\nentrada: " << dir / "clip.avi"
           << "\ntamaño: " << info.st_size << "\nmodificado: " << info.st_mtim.tv_sec
           << "\nmodo: hough\numbral: 40\nvideos: sí\n";
       return Batch(dir);
     },
     true, 0, "Total: 1 de 1 archivos hechos (0 ya lo estaban)",
     [](const TemporaryDirectory& dir, auto&) { ExpectOutputsOfTheClip(dir); }},
    // The record would be named before the JSON failed: then taken as done, with that file as
    // its JSON lines.
    {"another user's file at the JSON's name, in a shared folder with the sticky bit",
     [](const TemporaryDirectory& dir) -> Command {
       chmod(dir.path().c_str(), 0755);
       fs::create_directory(dir / "salidas");
       chmod((dir / "salidas").c_str(), 01777);
       const std::string json = Out(dir, ClipNames(dir).json);
       if (!RunAsNobody("echo ajeno > '" + json + "'")) return std::nullopt;
       return Batch(dir, "daemon");
     },
     false, 1, "no hay permiso para escribirlo",
     [](const TemporaryDirectory& dir, auto&) {
       const OutputNames names = ClipNames(dir);
       EXPECT_EQ(ReadFile(Out(dir, names.json)), "ajeno\n");
       EXPECT_FALSE(fs::exists(Out(dir, names.record)));
       const CommandResult again = RunArgv(Batch(dir, "daemon"));
       EXPECT_EQ(again.status, 1) << again.err;
       EXPECT_EQ(again.err.find("ya estaba hecho"), std::string::npos) << again.err;
     }},
    {"a folder at the record's name",
     [](const TemporaryDirectory& dir) -> Command {
       fs::create_directories(Out(dir, ClipNames(dir).record) + "/dentro");
       return Batch(dir);
     },
     false, 1, ".origen»: es una carpeta.",
     [](const TemporaryDirectory& dir, auto&) {
       const OutputNames names = ClipNames(dir);
       // Nothing was given its name.
       for (const std::string& name : {names.json, names.annotated, names.edges}) {
         EXPECT_FALSE(fs::exists(Out(dir, name))) << name;
       }
       EXPECT_TRUE(fs::is_regular_file(Out(dir, names.failure)));
     }},
};

TEST(RectangulosCliAttacks, EndEachAttackOnABatchRunWithItsStatusMessageAndOutputs) {
  for (const Attack& attack : kAttacks) {
    SCOPED_TRACE(attack.what);
    TemporaryDirectory dir;
    WriteClip(dir);
    if (attack.run_first) {
      ASSERT_EQ(RunArgv(Batch(dir)).status, 0);
    }
    const Command command = attack.setup(dir);
    if (!command) {
      std::printf("[ SKIPPED  ] %s: needs root and setpriv\n", attack.what);
      continue;
    }
    const CommandResult result = RunArgv(*command);
    EXPECT_EQ(result.status, attack.status) << result.err;
    EXPECT_NE(result.err.find(attack.message), std::string::npos) << result.err;
    attack.check(dir, result);
  }
}

}  // namespace
