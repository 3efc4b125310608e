// One run of the headless command from beginning to end: open the source, analyse every frame
// with fixed panel values, and write what was asked for. Runs on the calling thread and
// catches SIGINT and SIGTERM for its whole length, so an interrupted run still leaves
// complete files.
#ifndef CLI_BATCH_RUN_H_
#define CLI_BATCH_RUN_H_

#include "cli/cli_options.h"

/// Exit status of an interrupted run.
inline constexpr int kInterruptedStatus = 130;

/// Performs the run that options describe, reporting on standard error; its exit status: 0
/// done, 1 when the source cannot be opened or an output cannot be written,
/// kInterruptedStatus when interrupted.
int RunBatch(const CliOptions& options);

#endif  // CLI_BATCH_RUN_H_
