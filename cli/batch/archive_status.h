// Where the inputs of a run over many stand in its output directory, told without running
// them: the inputs not done, one a line, for a tool that spreads them over machines
// (--pendientes), and how many are done, failed and pending, with the reason each failed input
// left beside its outputs (--informe). An input is done by the same check a run resumes with
// (OutputsDone, cli/batch/archive_input.h). Reads the directory only, never makes or changes
// anything in it; a directory not there holds nothing done. On the calling thread, which started
// the signal handling.
#ifndef CLI_BATCH_ARCHIVE_STATUS_H_
#define CLI_BATCH_ARCHIVE_STATUS_H_

#include <string>

#include "cli/outputs/output_directory.h"
#include "cli/settings/run_settings.h"

/// Where one input stands.
struct InputStanding {
  enum class State { kDone, kFailed, kPending };
  State state = State::kPending;
  /// When failed, the reason its run left, as read back.
  std::string reason;
};

/// Where input stands in directory (null: a directory not there) under settings, its crops in
/// crops with --recortes (null: not there): done as a run would skip it, failed when not done
/// and its last run left a reason, pending otherwise.
InputStanding StandingOf(const OutputDirectory* directory, const std::string& input,
                         const RunSettings& settings, const OutputDirectory* crops = nullptr);

/// Prints the inputs of settings not done in its directory to standard output, one a line, in
/// the order given, as they are (to a terminal, as ShownText shows them); nothing is printed
/// when one of them holds a line break. Its exit status: 0
/// when printed, 1 when a path holds a line break or the list, the directory or standard output
/// cannot be, 130 when interrupted while the list is read or the inputs are checked.
[[nodiscard]] int ListPending(const RunSettings& settings);

/// Tells on standard output how many inputs of settings are done, failed and pending in its
/// directory, and each failed one with its reason. Its exit status as a run over them would
/// end with no more done: 0 when every input is done, 1 when some are not or the list or the
/// directory cannot be read, 130 when interrupted while the list is read or the inputs are
/// checked.
[[nodiscard]] int ReportStanding(const RunSettings& settings);

#endif  // CLI_BATCH_ARCHIVE_STATUS_H_
