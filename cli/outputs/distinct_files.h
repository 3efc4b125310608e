// Whether the files a headless run reads and writes are distinct files, whatever names they
// are given: writing one file twice, or the input while it is read, would garble or destroy it.
// Reads the file system only; any thread.
#ifndef CLI_OUTPUTS_DISTINCT_FILES_H_
#define CLI_OUTPUTS_DISTINCT_FILES_H_

#include <optional>

#include "cli/settings/run_settings.h"
#include "text/run_failures.h"

/// Failure::SameFile for the first two of the inputs of settings, standard output (with --json
/// -) and its outputs that are one file, by device and inode (through links,
/// /proc/self/fd and any other name), or "". An output not there yet is told apart by the
/// directory and name it will be created at, past any links, dangling ones too, and without
/// regard to case on a file system that ignores it. Called with the input open and before any
/// output is opened, so that /proc/self/fd names mean what they will mean when the outputs are
/// opened. Nothing when they are distinct.
[[nodiscard]] std::optional<Failure> CheckDistinctFiles(const RunSettings& settings);

#endif  // CLI_OUTPUTS_DISTINCT_FILES_H_
