// Runs the built command against what another user of a shared folder, or a careless command
// line, can do to its outputs: links planted at the names it writes, outputs that name the
// input or each other through links that lead nowhere yet, and a standard output that was
// closed. Each case is held to its exit status, its message, and the files left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cli/cli_options.h"
#include "cli/output_names.h"
#include "testing/avi_files.h"
#include "testing/file_contents.h"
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
  return OutputNamesFor(clip, *options);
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

}  // namespace
