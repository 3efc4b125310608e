// with_pending_signal SIGNAL PROGRAM [ARGUMENT...]: runs PROGRAM with the signal numbered
// SIGNAL already pending and blocked before its first instruction, for tests of what a program
// does with a signal that came before it could run. The signal is blocked and sent to this
// process, then PROGRAM replaces it: exec keeps both the blocked mask and the pending signal, so
// no timing decides whether the signal is there from the start. Exits with 127 when it cannot.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: with_pending_signal SIGNAL PROGRAM [ARGUMENT...]\n");
    return 127;
  }
  const int signal = std::atoi(argv[1]);
  sigset_t only;
  sigemptyset(&only);
  if (sigaddset(&only, signal) != 0 || sigprocmask(SIG_BLOCK, &only, nullptr) != 0 ||
      kill(getpid(), signal) != 0) {
    std::perror("with_pending_signal");
    return 127;
  }
  execv(argv[2], argv + 2);
  std::perror(argv[2]);
  return 127;
}
