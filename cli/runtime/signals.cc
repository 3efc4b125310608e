#include "cli/runtime/signals.h"

#include <pthread.h>

#include <csignal>
#include <initializer_list>

namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t interrupted = 0;
// The thread that called HandleRunSignals, the one whose waits an interrupt must end.
pthread_t run_thread;

void OnInterrupt(int signal) {
  interrupted = 1;
  // Another thread may take it, one of OpenCV's pool or a worker: the run's thread is woken too.
  if (!pthread_equal(pthread_self(), run_thread)) pthread_kill(run_thread, signal);
}

}  // namespace

sigset_t InterruptSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : kInterrupts) sigaddset(&signals, signal);
  return signals;
}

void HoldInterrupts() {
  const sigset_t interrupts = InterruptSignals();
  pthread_sigmask(SIG_BLOCK, &interrupts, nullptr);
}

bool InterruptPending() {
  sigset_t pending;
  sigpending(&pending);
  for (int signal : kInterrupts) {
    if (sigismember(&pending, signal) == 1) return true;
  }
  return false;
}

void HandleRunSignals() {
  run_thread = pthread_self();
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  for (int signal : kInterrupts) {
    struct sigaction before = {};
    sigaction(signal, nullptr, &before);
    if (before.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  }
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // Any interrupt held back since main started is delivered here, to the handler.
  const sigset_t interrupts = InterruptSignals();
  pthread_sigmask(SIG_UNBLOCK, &interrupts, nullptr);
}

bool Interrupted() { return interrupted != 0; }
