// Running a built program from a test, as a user's shell would but without one: the arguments
// reach it exactly as given, and it gets no descriptor but the standard three. Its standard
// input is empty unless one is given; what it writes is kept in memory unless its standard
// output is given. It starts with the signal mask of the thread that starts it. A
// program still running after a few minutes is taken as stuck and killed.
#ifndef TESTING_RUN_COMMAND_H_
#define TESTING_RUN_COMMAND_H_

#include <sys/types.h>

#include <cstdio>
#include <functional>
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
  /// The processor time it used, its threads' together, user and system.
  double processor_seconds = 0;
};

/// A program started in the background, waited for once.
class RunningCommand {
 public:
  /// Starts program with args, its standard error a pseudo-terminal when asked and its standard
  /// output and input the descriptors out and in when given; throws when it cannot be started.
  RunningCommand(const std::string& program, const std::vector<std::string>& args,
                 bool terminal_stderr = false, int out = -1, int in = -1);
  ~RunningCommand();
  /// Its process id.
  pid_t pid() const { return pid_; }
  /// Sends it a signal.
  void Signal(int signal);
  /// True once its main thread waits in a write to descriptor fd, as on a pipe no one reads;
  /// false if it ends or gets stuck elsewhere first. Linux: reads /proc/PID/syscall.
  bool WaitUntilBlockedWriting(int fd);
  /// True once its main thread waits in the system call numbered call (SYS_ppoll, ...), whatever
  /// its arguments; false as WaitUntilBlockedWriting.
  bool WaitUntilBlockedIn(long call);
  /// True once its main thread sleeps in the kernel function named function ("wait_for_partner":
  /// opening a FIFO that has no other side yet); false as WaitUntilBlockedWriting.
  bool WaitUntilSleepingIn(const std::string& function);
  /// True once it has used seconds of processor time, its threads' together; false as
  /// WaitUntilBlockedWriting.
  bool WaitUntilBusyFor(double seconds);
  /// Waits for it to end.
  CommandResult Wait();

 private:
  // True once the file /proc/PID/file starts with expected.
  bool WaitUntilProcStarts(const std::string& file, const std::string& expected);
  // True once holds() does; false if it ends or gets stuck first.
  bool WaitUntil(const std::function<bool()>& holds);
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
