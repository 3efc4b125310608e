// How the command takes signals: an interrupt (SIGINT, SIGTERM, SIGHUP) only asks it to stop, so
// that it can finish its files and end with kInterruptedStatus, and a write that fails is
// reported as an error instead of ending the process. The command holds interrupts back from
// the first instruction of main, while it reads its command line and loads its run module, and
// the run takes them once its handler is in place: one that came in between is then delivered,
// and one that came on a path that never runs (--help, a wrong command line, a missing module)
// is found pending. Threads started before then hold them back for good. The command and its
// run module each have their own copy of this unit: the command only holds interrupts back
// and looks for one pending, the module handles them. Process-wide state; called from the
// main thread, Interrupted from any.
#ifndef CLI_RUNTIME_SIGNALS_H_
#define CLI_RUNTIME_SIGNALS_H_

#include <signal.h>

/// Exit status of a run interrupted by SIGINT, SIGTERM or SIGHUP.
inline constexpr int kInterruptedStatus = 130;

/// SIGINT, SIGTERM and SIGHUP.
sigset_t InterruptSignals();

/// Blocks the interrupts in the calling thread, so that one that comes stays pending; first
/// thing in main.
void HoldInterrupts();

/// True when an interrupt is pending for the calling thread or the process, as one held back.
bool InterruptPending();

/// Catches SIGINT, SIGTERM and SIGHUP, without restarting the call they interrupt, so that a
/// write blocked on a reader that stopped reading returns, and then unblocks them; one taken
/// by another thread is passed on to the calling thread, so that its wait ends too. Ignores
/// SIGPIPE and SIGXFSZ, so that a closed pipe or the file size limit makes a write fail
/// instead. An interrupt the command was started ignoring (nohup, a background job of a
/// script) stays ignored.
void HandleRunSignals();

/// True once one of the caught signals has arrived.
bool Interrupted();

#endif  // CLI_RUNTIME_SIGNALS_H_
