#include "testing/run_command.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

// How long a program may run before a test takes it as stuck: far beyond any test's run.
constexpr std::chrono::minutes kHangGuard(2);
constexpr std::chrono::milliseconds kPollInterval(10);

std::string ReadAll(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  return text;
}

// What is left to read on a pseudo-terminal whose other side is closed.
std::string ReadAll(int terminal) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

// A new pseudo-terminal: its controlling side, and the name of the side a program writes to.
int OpenTerminal(std::string& name) {
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  name = ptsname(terminal);
  return terminal;
}

}  // namespace

RunningCommand::RunningCommand(const std::string& program, const std::vector<std::string>& args,
                               bool terminal_stderr, int out, int in)
    : out_(std::tmpfile()), err_(std::tmpfile()) {
  if (!out_ || !err_) throw std::runtime_error("tmpfile failed");
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  if (in >= 0) {
    posix_spawn_file_actions_adddup2(&files, in, 0);
  } else {
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&files, out >= 0 ? out : fileno(out_), 1);
  std::string terminal_name;
  if (terminal_stderr) {
    terminal_ = OpenTerminal(terminal_name);
    posix_spawn_file_actions_addopen(&files, 2, terminal_name.c_str(), O_WRONLY | O_NOCTTY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&files, fileno(err_), 2);
  }
  // Nothing else of the test's: the program starts with the three descriptors a shell gives.
  posix_spawn_file_actions_addclosefrom_np(&files, 3);
  const int failure = posix_spawn(&pid_, program.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (failure != 0) throw std::runtime_error("cannot start " + program);
}

RunningCommand::~RunningCommand() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (terminal_ >= 0) close(terminal_);
  std::fclose(out_);
  std::fclose(err_);
}

void RunningCommand::Signal(int signal) { kill(pid_, signal); }

bool RunningCommand::WaitUntilBlockedWriting(int fd) {
  char expected[64];
  std::snprintf(expected, sizeof expected, "%d 0x%x ", SYS_write, fd);
  return WaitUntilProcStarts("syscall", expected);
}

bool RunningCommand::WaitUntilBlockedIn(long call) {
  return WaitUntilProcStarts("syscall", std::to_string(call) + " ");
}

bool RunningCommand::WaitUntilSleepingIn(const std::string& function) {
  return WaitUntilProcStarts("wchan", function);
}

bool RunningCommand::WaitUntilBusyFor(double seconds) {
  const std::string path = "/proc/" + std::to_string(pid_) + "/stat";
  const double ticks = seconds * static_cast<double>(sysconf(_SC_CLK_TCK));
  return WaitUntil([&] {
    std::string stat;
    std::getline(std::ifstream(path), stat);
    // utime and stime, the 14th and 15th fields, 12th and 13th after the name's ")".
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int skipped = 0; skipped < 11; ++skipped) fields >> field;
    double user = 0, system = 0;
    return fields >> user >> system && user + system >= ticks;
  });
}

bool RunningCommand::WaitUntilProcStarts(const std::string& file, const std::string& expected) {
  const std::string path = "/proc/" + std::to_string(pid_) + "/" + file;
  return WaitUntil([&] {
    std::string text;
    std::getline(std::ifstream(path), text);
    return text.rfind(expected, 0) == 0;
  });
}

bool RunningCommand::WaitUntil(const std::function<bool()>& holds) {
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  siginfo_t ended = {};
  while (std::chrono::steady_clock::now() < deadline) {
    if (holds()) return true;
    // Left a zombie, so that Wait still finds it.
    if (waitid(P_PID, pid_, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid_) {
      return false;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  return false;
}

CommandResult RunningCommand::Wait() {
  int status = 0;
  struct rusage usage {};
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  while (wait4(pid_, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) kill(pid_, SIGKILL);
    std::this_thread::sleep_for(kPollInterval);
  }
  pid_ = -1;
  CommandResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.peak_resident_bytes = usage.ru_maxrss * 1024L;
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
  result.processor_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  result.out = ReadAll(out_);
  result.err = terminal_ >= 0 ? ReadAll(terminal_) : ReadAll(err_);
  return result;
}

CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args) {
  return RunningCommand(program, args).Wait();
}

CommandResult RunCommandOnTerminal(const std::string& program,
                                   const std::vector<std::string>& args) {
  return RunningCommand(program, args, true).Wait();
}
