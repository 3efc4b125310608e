// Where the inputs of a run over many stand, told without running them: the inputs a run would
// still do (--pendientes), and how many are done, failed with the reason their run left, and
// pending (--informe), with the exit status of a run over them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "cli/names/output_names.h"
#include "testing/avi_files.h"
#include "testing/file_contents.h"
#include "testing/run_command.h"

using rectangulos::AnalysisMode;

namespace {

CommandResult RunCli(const std::vector<std::string>& args) {
  return RunCommand(RECTANGULOS_CLI, args);
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// args, then the inputs.
std::vector<std::string> With(std::vector<std::string> args,
                              const std::vector<std::string>& inputs) {
  args.insert(args.end(), inputs.begin(), inputs.end());
  return args;
}

TEST(RectangulosCliStanding, KeepsAFailuresReasonUntilTheInputIsDone) {
  TemporaryDirectory dir;
  const std::vector<std::string> inputs = {dir / "a.avi", dir / "roto.avi", dir / "b.avi"};
  WriteUncompressedAvi(inputs[0], MovingRectangleFrames(3), true, 10);
  std::ofstream(inputs[1]) << "no es un vídeo";
  WriteUncompressedAvi(inputs[2], MovingRectangleFrames(4), true, 10);
  const std::vector<std::string> settings = {"--modo", "hough", "--directorio", dir / "salidas"};
  RunSettings options;
  options.mode = AnalysisMode::kStandardHough;
  const std::string failure = dir / ("salidas/" + OutputNamesFor(inputs[1], options).failure);

  const CommandResult run = RunCli(With(settings, inputs));
  ASSERT_EQ(run.status, 1) << run.err;
  const std::string reason = ReadFile(failure);
  ASSERT_FALSE(reason.empty());
  EXPECT_EQ(reason.back(), '\n');
  const std::string line = "«" + inputs[1] + "»: " + reason.substr(0, reason.size() - 1) + "\n";
  EXPECT_NE(run.err.find("\n  " + line), std::string::npos) << run.err;

  // One input never run is pending; the failed one is not done, so a run would do it again.
  const std::string never = dir / "nunca.avi";
  const CommandResult report = RunCli(With(With({"--informe"}, settings), With(inputs, {never})));
  EXPECT_EQ(report.status, 1) << report.err;
  EXPECT_EQ(report.out, "2 de 4 archivos hechos, 1 fallido, 1 pendiente\nFallaron 1:\n  " + line);
  const CommandResult pending = RunCli(With(With({"--pendientes"}, settings), {never, inputs[1]}));
  EXPECT_EQ(pending.status, 0) << pending.err;
  EXPECT_EQ(pending.out, never + "\n" + inputs[1] + "\n");

  WriteUncompressedAvi(inputs[1], MovingRectangleFrames(5), true, 10);
  ASSERT_EQ(RunCli(With(settings, inputs)).status, 0);
  EXPECT_FALSE(Exists(failure));
  const CommandResult done = RunCli(With(With({"--informe"}, settings), inputs));
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.out, "3 de 3 archivos hechos, 0 fallidos, 0 pendientes\n");
  EXPECT_EQ(RunCli(With(With({"--pendientes"}, settings), inputs)).out, "");
}

TEST(RectangulosCliStanding, ListsWhatARunWouldDoInAFormItsListReads) {
  TemporaryDirectory dir;
  const std::vector<std::string> clips = {dir / "uno.avi", dir / "dos.avi", dir / "tres.avi"};
  for (const std::string& clip : clips) {
    WriteUncompressedAvi(clip, MovingRectangleFrames(3), true, 10);
  }
  const std::string out = dir / "salidas";
  // Nothing is made where nothing was: every input pending.
  std::ofstream(dir / "lista.txt") << clips[1] << "\r\n" << clips[2] << "\n";
  const std::vector<std::string> pending_args = {"--pendientes", "--directorio",    out,
                                                 "--lista",      dir / "lista.txt", clips[0]};
  EXPECT_EQ(RunCli(pending_args).out, clips[0] + "\n" + clips[1] + "\n" + clips[2] + "\n");
  EXPECT_FALSE(Exists(out));

  ASSERT_EQ(RunCli({"--directorio", out, clips[0], clips[1]}).status, 0);
  // Touched since: its record no longer matches.
  WriteUncompressedAvi(clips[1], MovingRectangleFrames(4), true, 10);
  const CommandResult pending = RunCli(pending_args);
  ASSERT_EQ(pending.status, 0) << pending.err;
  EXPECT_EQ(pending.out, clips[1] + "\n" + clips[2] + "\n");
  std::ofstream(dir / "pendientes.txt") << pending.out;
  const CommandResult rest = RunCli({"--directorio", out, "--lista", dir / "pendientes.txt"});
  EXPECT_EQ(rest.status, 0) << rest.err;
  EXPECT_NE(rest.err.find("Total: 2 de 2 archivos hechos (0 ya lo estaban)"), std::string::npos)
      << rest.err;
  EXPECT_EQ(RunCli(pending_args).out, "");
}

// What the command writes to standard output when that is a terminal (a pseudo-terminal here).
std::string OutputOnTerminal(const std::vector<std::string>& args) {
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  EXPECT_TRUE(terminal >= 0 && grantpt(terminal) == 0 && unlockpt(terminal) == 0);
  const int side = open(ptsname(terminal), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  RunningCommand command(RECTANGULOS_CLI, args, false, side);
  close(side);
  EXPECT_EQ(command.Wait().status, 0);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(terminal);
  return text;
}

// A tool reading the list gets each path as it is; a reader on a terminal, nothing that acts on
// it.
TEST(RectangulosCliStanding, ListsPathsAsTheyAreToAToolAndMaskedOnATerminal) {
  TemporaryDirectory dir;
  const std::string odd = dir / "a\u202Egpj\x9b\x1b[2J.avi";
  const std::vector<std::string> args = {"--pendientes", "--directorio", dir / "salidas", odd};
  EXPECT_EQ(RunCli(args).out, odd + "\n");
  // The terminal ends its lines with "\r\n".
  EXPECT_EQ(OutputOnTerminal(args), dir / "a?gpj??[2J.avi\r\n");
}

TEST(RectangulosCliStanding, RefusesWhatItCannotTellOrList) {
  TemporaryDirectory dir;
  const std::string broken = dir / "dos\nlíneas.avi";
  std::ofstream(broken) << "x";
  const CommandResult newline =
      RunCli({"--pendientes", "--directorio", dir / "salidas", dir / "a.avi", broken});
  EXPECT_EQ(newline.status, 1);
  EXPECT_EQ(newline.out, "");
  EXPECT_NE(newline.err.find("tiene un salto de línea"), std::string::npos) << newline.err;
  std::ofstream(dir / "archivo") << "x";
  for (const char* option : {"--pendientes", "--informe"}) {
    const CommandResult run = RunCli({option, "--directorio", dir / "archivo", "a.avi"});
    EXPECT_EQ(run.status, 1) << option;
    EXPECT_NE(run.err.find("No se puede leer el directorio"), std::string::npos) << run.err;
    EXPECT_EQ(RunCli({option, "--directorio", dir.path(), "--lista", dir / "no"}).status, 1);
  }
}

}  // namespace
