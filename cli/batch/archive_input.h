// One input of a run with --directorio: its outputs written into the directory under
// temporary names and given their own names (cli/names/output_names.h) only once complete, the old
// record of what they were made from removed before any of them and the new one named last, so
// that an input is done exactly when its record, matching it, is there with its other outputs,
// whatever moment a run stops at. An input that is interrupted leaves nothing behind; one that
// fails leaves only its reason (NAME.fallo), removed once it is done; and an output already
// there is only ever replaced whole.
// Every file is made and renamed inside the directory itself (cli/outputs/output_directory.h);
// the crops (--recortes) in theirs, named first, and listed in the record.
// Reads the input only. Any thread; several inputs may run at once on several threads.
#ifndef CLI_BATCH_ARCHIVE_INPUT_H_
#define CLI_BATCH_ARCHIVE_INPUT_H_

#include <optional>
#include <string>
#include <vector>

#include "analysis/frame_analyser.h"
#include "cli/batch/batch_progress.h"
#include "cli/names/output_names.h"
#include "cli/outputs/output_directory.h"
#include "cli/settings/run_settings.h"
#include "text/run_failures.h"

/// What became of one input.
struct InputOutcome {
  /// Nothing when done or interrupted; why it could not be done otherwise.
  std::optional<Failure> failure;
  /// Stopped by SIGINT, SIGTERM or SIGHUP before it was done.
  bool interrupted = false;
  long frames = 0;
  /// Damaged frames skipped.
  long skipped = 0;
  /// In a folder of images, the files passed over as no image.
  long other_files = 0;
  double seconds = 0;
};

/// The names of an input's outputs that settings ask for, in the order they are given them:
/// the videos first, then the JSON, the record last.
std::vector<std::string> OutputsOf(const OutputNames& names, const RunSettings& settings);

/// True when the outputs settings ask of input, named names, are all in directory (its JSON
/// and, with --videos, its videos, the edges only in the Hough modes), and their record says
/// they were made from input as it is now under these settings (cli/names/input_identity.h), which
/// reads the input for its digest only when the record cannot tell it otherwise; with
/// --recortes, also that the record lists its crops and each is in crops (null: the crops'
/// directory is not there).
bool OutputsDone(const OutputDirectory& directory, const std::string& input,
                 const OutputNames& names, const RunSettings& settings,
                 const OutputDirectory* crops = nullptr);

/// The most bytes a failure's reason may hold, as read back: a message about a path of PATH_MAX
/// bytes in UTF-8, and more.
constexpr size_t kMaxFailureBytes = 16 * 1024;

/// Analyses input into directory, and its crops into crops with --recortes, under settings,
/// telling progress of its length and frames; the reason of a failure is left in names.failure,
/// which is removed when the input is done.
InputOutcome RunInputIntoDirectory(const std::string& input, const OutputDirectory& directory,
                                   const OutputNames& names, const RunSettings& settings,
                                   const analysis::FrameAnalyser& analyse, BatchProgress& progress,
                                   const OutputDirectory* crops = nullptr);

#endif  // CLI_BATCH_ARCHIVE_INPUT_H_
