// Runs the built command and interrupts it at every moment of its life: pending from its first
// instruction (raised and held back before its exec, so that the moment is certain), while it
// loads its run module, while it waits for a list, and taken by a thread other than the one
// that waits. Each ends with status 130 and writes nothing that was not asked for before the
// interrupt. Lists with no end or past their bounds are refused within a small address space.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "cli/program/run_module.h"
#include "testing/avi_files.h"
#include "testing/run_command.h"

namespace {

namespace fs = std::filesystem;

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// Whether the command is built with AddressSanitizer, as the tests are (GCC says it one way,
// clang the other).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

std::string ClipIn(const TemporaryDirectory& dir) {
  const std::string path = dir / "clip.avi";
  WriteUncompressedAvi(path, MovingRectangleFrames(60), true);
  return path;
}

// The command copied into dir with the run module at its place made by make_module (given the
// module's path), so that a test can take it away or make its loading wait.
std::string CommandWithModule(const TemporaryDirectory& dir, void (*make_module)(const fs::path&)) {
  const fs::path command = dir / "bin/rectangulos-cli";
  const fs::path modules = command.parent_path() / RECTANGULOS_CLI_MODULES;
  fs::create_directories(modules);
  fs::copy_file(RECTANGULOS_CLI, command);
  make_module(modules / kRunModuleFile);
  return command;
}

// Runs program with args, signal pending and held back from before its first instruction (and
// before the dynamic loader's): the launcher blocks and raises it, then execs the program, which
// keeps both. So the command finds it pending whenever it looks, however fast it runs.
CommandResult RunWithInterruptPendingFromTheStart(const std::string& program,
                                                  const std::vector<std::string>& args,
                                                  int signal) {
  std::vector<std::string> launched = {std::to_string(signal), program};
  launched.insert(launched.end(), args.begin(), args.end());
  return RunCommand(WITH_PENDING_SIGNAL, launched);
}

// The mask of signals on the line "key:" of a /proc/PID/status text (never its first line).
unsigned long SignalMaskOf(const std::string& status, const std::string& key) {
  const size_t at = status.find("\n" + key + ":");
  return at == std::string::npos ? 0 : std::stoul(status.substr(at + key.size() + 2), nullptr, 16);
}

TEST(RectangulosCliInterrupts, ArePendingAndBlockedAtTheFirstInstructionThroughTheLauncher) {
  // What the program sees of itself at its start: each signal blocked and pending, for the
  // process, before it has done anything.
  for (int signal : kInterrupts) {
    SCOPED_TRACE(strsignal(signal));
    const CommandResult run =
        RunWithInterruptPendingFromTheStart("/bin/cat", {"/proc/self/status"}, signal);
    ASSERT_EQ(run.status, 0) << run.err;
    const unsigned long bit = 1ul << (signal - 1);
    EXPECT_EQ(SignalMaskOf(run.out, "SigBlk") & bit, bit);
    EXPECT_EQ(SignalMaskOf(run.out, "ShdPnd") & bit, bit);
  }
}

TEST(RectangulosCliInterrupts, EndEveryKindOfRunWith130WhenPendingFromTheFirstInstruction) {
  TemporaryDirectory dir;
  const std::string clip = ClipIn(dir), list = dir / "lista.txt", out = dir / "salidas",
                    json = dir / "lineas.jsonl";
  std::ofstream(list) << clip << "\n";
  const std::string no_module = CommandWithModule(dir, [](const fs::path&) {});
  const struct {
    const char* name;
    std::string program;
    std::vector<std::string> args;
    std::string err;  // how standard error starts
  } cases[] = {
      {"--help", RECTANGULOS_CLI, {"--help"}, ""},
      {"wrong command line", RECTANGULOS_CLI, {"--umbral", "0", clip}, "rectangulos-cli: --umbral"},
      {"missing module", no_module, {"--json", json, clip}, "rectangulos-cli: No se puede cargar"},
      {"list",
       RECTANGULOS_CLI,
       {"--directorio", out, "--lista", list},
       "Interrumpido al leer la lista «" + list + "»; no se hizo nada.\n"},
      {"endless list",
       RECTANGULOS_CLI,
       {"--directorio", out, "--lista", "/dev/zero"},
       "Interrumpido al leer la lista «/dev/zero»; no se hizo nada.\n"},
      {"one file", RECTANGULOS_CLI, {"--json", json, clip}, "Interrumpido: 0 fotogramas en "},
  };
  for (const auto& c : cases) {
    for (int signal : kInterrupts) {
      SCOPED_TRACE(std::string(c.name) + ", " + strsignal(signal));
      const CommandResult run = RunWithInterruptPendingFromTheStart(c.program, c.args, signal);
      EXPECT_EQ(run.status, 130);
      EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << run.err;
      EXPECT_FALSE(fs::exists(out));
      EXPECT_EQ(fs::exists(json) ? fs::file_size(json) : 0u, 0u);
    }
  }
}

TEST(RectangulosCliInterrupts, EndWith130WhenOneComesWhileTheRunModuleLoads) {
  // The module a FIFO: loading it waits in open until the test opens its other end.
  TemporaryDirectory dir;
  const std::string command = CommandWithModule(
      dir, [](const fs::path& module) { ASSERT_EQ(mkfifo(module.c_str(), 0600), 0); });
  const fs::path module =
      fs::path(command).parent_path() / RECTANGULOS_CLI_MODULES / kRunModuleFile;
  for (int signal : kInterrupts) {
    SCOPED_TRACE(strsignal(signal));
    RunningCommand run(command, {"--json", dir / "lineas.jsonl", ClipIn(dir)});
    ASSERT_TRUE(run.WaitUntilSleepingIn("wait_for_partner"));
    run.Signal(signal);
    close(open(module.c_str(), O_WRONLY));
    const CommandResult ended = run.Wait();
    EXPECT_EQ(ended.status, 130);
    EXPECT_NE(ended.err.find("No se puede cargar el módulo"), std::string::npos) << ended.err;
  }
}

// A pipe whose ends a test holds.
struct Pipe {
  Pipe() { EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0); }
  ~Pipe() {
    for (int fd : fds) {
      if (fd >= 0) close(fd);
    }
  }
  void CloseWriteEnd() {
    close(fds[1]);
    fds[1] = -1;
  }
  int fds[2] = {-1, -1};
};

TEST(RectangulosCliInterrupts, EndWith130WhenOneComesWhileAListIsAwaited) {
  TemporaryDirectory dir;
  const std::string fifo = dir / "lista.fifo", out = dir / "salidas";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* name;
    std::string list;
    std::string written;  // to standard input, a pipe left open
    int signal;
  } cases[] = {
      {"standard input, nothing written", "-", "", SIGINT},
      {"standard input, some lines and more to come", "-", "uno.avi\ndos", SIGHUP},
      {"a FIFO no one opens", fifo, "", SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pipe input;
    ASSERT_EQ(write(input.fds[1], c.written.data(), c.written.size()),
              static_cast<ssize_t>(c.written.size()));
    RunningCommand run(RECTANGULOS_CLI, {"--directorio", out, "--lista", c.list}, false, -1,
                       input.fds[0]);
    ASSERT_TRUE(run.WaitUntilBlockedIn(SYS_ppoll));
    run.Signal(c.signal);
    const CommandResult ended = run.Wait();
    EXPECT_EQ(ended.status, 130);
    EXPECT_EQ(ended.err, "Interrumpido al leer la lista «" + c.list + "»; no se hizo nada.\n");
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST(RectangulosCliInterrupts, AreNotTakenWhenTheCommandStartsIgnoringThem) {
  // As nohup starts it: a SIGHUP is ignored, and the list is then read to its end.
  TemporaryDirectory dir;
  Pipe input;
  struct sigaction ignore = {}, before = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGHUP, &ignore, &before);
  RunningCommand run(RECTANGULOS_CLI, {"--directorio", dir / "salidas", "--lista", "-"}, false, -1,
                     input.fds[0]);
  sigaction(SIGHUP, &before, nullptr);
  ASSERT_TRUE(run.WaitUntilBlockedIn(SYS_ppoll));
  run.Signal(SIGHUP);
  input.CloseWriteEnd();
  const CommandResult ended = run.Wait();
  EXPECT_EQ(ended.status, 0) << ended.err;
  EXPECT_EQ(ended.err.rfind("Total: 0 de 0 archivos hechos", 0), 0u) << ended.err;
}

// The threads of the process pid, but for its main one, that take the interrupts.
std::vector<pid_t> OtherThreadsTakingInterrupts(pid_t pid) {
  std::vector<pid_t> threads;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    const pid_t thread = std::stoi(task.path().filename());
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("SigBlk:", 0) != 0) continue;
      const unsigned long blocked = std::stoul(line.substr(7), nullptr, 16);
      if (thread != pid && (blocked & (1ul << (SIGINT - 1))) == 0) threads.push_back(thread);
    }
  }
  return threads;
}

TEST(RectangulosCliInterrupts, EndAWaitingWriteWhicheverThreadTakesThem) {
  // The main thread waits on a reader that stopped reading; the signal goes to each other
  // thread that takes it (OpenCV's pool, started by the run), or to the process if none does.
  TemporaryDirectory dir;
  const std::string clip = ClipIn(dir);
  Pipe output;
  RunningCommand run(RECTANGULOS_CLI, {"--modo", "hough", "--umbral", "1", "--json", "-", clip},
                     false, output.fds[1]);
  ASSERT_TRUE(run.WaitUntilBlockedWriting(STDOUT_FILENO));
  const std::vector<pid_t> others = OtherThreadsTakingInterrupts(run.pid());
  for (pid_t thread : others) syscall(SYS_tgkill, run.pid(), thread, SIGTERM);
  if (others.empty()) run.Signal(SIGTERM);
  const CommandResult ended = run.Wait();
  EXPECT_EQ(ended.status, 130);
  EXPECT_EQ(ended.err.rfind("Interrumpido: ", 0), 0u) << ended.err;
}

// Feeds a FIFO with a line repeated without end, through yes.
class EndlessList {
 public:
  EndlessList(const std::string& fifo, const std::string& line) {
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opened for both, so that neither side waits for the other.
    const int fd = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    yes_ =
        std::make_unique<RunningCommand>("/usr/bin/yes", std::vector<std::string>{line}, false, fd);
    close(fd);
  }

 private:
  std::unique_ptr<RunningCommand> yes_;
};

TEST(RectangulosCliInterrupts, RefuseAListWithoutEndOrPastItsBoundsInLittleMemory) {
  TemporaryDirectory dir;
  const std::string out = dir / "salidas";
  const struct {
    const char* name;
    std::string line;  // repeated without end by yes; none: /dev/zero
    std::string refusal;
  } cases[] = {
      {"/dev/zero", "", "su línea 1 tiene un byte nulo, que ninguna ruta puede tener"},
      {"short lines", "a.avi",
       "tiene más de 1 000 000 líneas; reparta las entradas en varias listas"},
      {"a line too long", std::string(5000, 'a'),
       "su línea 1 tiene más de 4095 bytes, el máximo de una ruta"},
      {"long lines", std::string(4000, 'a'),
       "tiene más de 128 MiB; reparta las entradas en varias listas"},
  };
  int fifos = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string list = "/dev/zero";
    std::unique_ptr<EndlessList> endless;
    if (!c.line.empty()) {
      list = dir / ("lista-" + std::to_string(++fifos));
      endless = std::make_unique<EndlessList>(list, c.line);
    }
    // In an address space far smaller than the list would take if it were read whole, so that a
    // regression fails at once; not under AddressSanitizer, whose shadow alone takes terabytes.
    std::vector<std::string> args = {
        "--as=1073741824", RECTANGULOS_CLI, "--directorio", out, "--lista", list};
    if (kAddressSanitizer) args.erase(args.begin(), args.begin() + 2);
    const CommandResult run =
        RunCommand(kAddressSanitizer ? RECTANGULOS_CLI : "/usr/bin/prlimit", args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "rectangulos-cli: No se puede usar la lista «" + list + "»: " + c.refusal + ".\n");
    EXPECT_FALSE(fs::exists(out));
  }
}

}  // namespace
