// How a headless run takes signals: an interrupt only asks it to stop, so that it can finish
// its files, and a write that fails is reported as an error instead of ending the process.
// Process-wide state; HandleRunSignals is called once, from the thread that runs the batch.
#ifndef CLI_SIGNALS_H_
#define CLI_SIGNALS_H_

/// Catches SIGINT, SIGTERM and SIGHUP (a closed terminal), without restarting the call they
/// interrupt, so that a write blocked on a reader that stopped reading returns; ignores SIGPIPE
/// and SIGXFSZ, so that a closed pipe or the file size limit makes a write fail instead.
void HandleRunSignals();

/// True once one of the caught signals has arrived.
bool Interrupted();

#endif  // CLI_SIGNALS_H_
