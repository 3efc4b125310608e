// A run over many inputs, each into the output directory (--directorio), on as many worker
// threads as the machine has cores, each worker one input at a time: reading and decoding a
// file is sequential work, so two files at once keep both cores busy where one file's frames
// alone do not (measured in docs/performance.md). Runs on the calling thread, which started the
// signal handling; reports on standard error.
#ifndef CLI_BATCH_ARCHIVE_RUN_H_
#define CLI_BATCH_ARCHIVE_RUN_H_

#include "analysis/frame_analyser.h"
#include "cli/batch/input_list.h"
#include "cli/settings/run_settings.h"

/// Runs settings' inputs and the ones its list names into its directory; prints a line per
/// input, a total and the inputs not done with their reasons. Its exit status: 0 when every
/// input is done (now or before), 1 when some could not be read or written or the list or the
/// directory cannot be, 130 when interrupted.
[[nodiscard]] int RunArchive(const RunSettings& settings, const analysis::FrameAnalyser& analyse);

/// The inputs named on the command line and then in the list, each path once, unless the list
/// could not be read whole. On the thread that takes the interrupts.
InputList AllInputs(const RunSettings& settings);

/// Tells why list, read from path, was not read whole; the exit status, 1 or 130.
[[nodiscard]] int ListNotRead(const InputList& list, const std::string& path);

#endif  // CLI_BATCH_ARCHIVE_RUN_H_
