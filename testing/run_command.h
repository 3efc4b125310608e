// Running a built program from a test, as a user's shell would but without one: the arguments
// reach it exactly as given, and it gets no descriptor but the standard three. Its standard
// input is empty; what it writes is kept in memory unless its standard output is given. A
// program still running after a few minutes is taken as stuck and killed.
#ifndef TESTING_RUN_COMMAND_H_
#define TESTING_RUN_COMMAND_H_

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

/// How a program ended and what it wrote.
struct CommandResult {
  /// The exit status, or 128 + the signal that ended it.
  int status = -1;
  std::string out;
  std::string err;
  /// Its peak resident size (wait4's ru_maxrss).
  long peak_resident_bytes = 0;
};

/// A program started in the background, waited for once.
class RunningCommand {
 public:
  /// Starts program with args, its standard error a pseudo-terminal when asked and its standard
  /// output the descriptor out when one is given; throws when it cannot be started.
  RunningCommand(const std::string& program, const std::vector<std::string>& args,
                 bool terminal_stderr = false, int out = -1);
  ~RunningCommand();
  /// Sends it a signal.
  void Signal(int signal);
  /// True once its main thread waits in a write to descriptor fd, as on a pipe no one reads;
  /// false if it ends or gets stuck elsewhere first. Linux: reads /proc/PID/syscall.
  bool WaitUntilBlockedWriting(int fd);
  /// Waits for it to end.
  CommandResult Wait();

 private:
  pid_t pid_ = -1;
  std::FILE* out_ = nullptr;
  std::FILE* err_ = nullptr;
  int terminal_ = -1;
};

/// Runs program with args to the end.
CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args);

/// Runs program with args to the end, its standard error a pseudo-terminal.
CommandResult RunCommandOnTerminal(const std::string& program,
                                   const std::vector<std::string>& args);

#endif  // TESTING_RUN_COMMAND_H_
