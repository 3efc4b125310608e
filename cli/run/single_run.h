// One run of the headless command from beginning to end: open the source, analyse every frame
// with the same settings, and write what was asked for (cli/run/source_outputs.h). Runs on the
// calling thread and takes the process's signals for its whole length (cli/runtime/signals.h), so
// that an interrupted run, a closed pipe or a full disk still leaves finished files; an interrupt
// also ends the analyses under way (analysis/runtime/stop_request.h), so that the run ends within a
// second.
#ifndef CLI_RUN_SINGLE_RUN_H_
#define CLI_RUN_SINGLE_RUN_H_

#include <optional>

#include "analysis/frame_analyser.h"
#include "cli/run/analysis_pipeline.h"
#include "cli/runtime/signals.h"
#include "cli/settings/run_settings.h"

/// Performs the run that settings describe with analyse (Analyse, unless a benchmark or test
/// says otherwise), with up to frames_in_flight frames of a file in flight (by default as many
/// as FramesInFlightFor the mode), reporting on standard error; its exit status: 0 done, 1 when the
/// source cannot be read to its end, a frame cannot be analysed or an output cannot be written, 2
/// when an output is the input or another output, kInterruptedStatus when interrupted. With
/// --directorio, a run over many inputs (cli/batch/archive_run.h), 1 when any input is not done;
/// with
/// --pendientes or --informe, where they stand, run or not (cli/batch/archive_status.h).
[[nodiscard]] int RunBatch(const RunSettings& settings,
                           const analysis::FrameAnalyser& analyse = rectangulos::Analyse,
                           std::optional<int> frames_in_flight = std::nullopt);

#endif  // CLI_RUN_SINGLE_RUN_H_
