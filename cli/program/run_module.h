// The command's runs, in a private module (rectangulos-cli-run) that brings FFmpeg and the
// rest of a run, so that the command answers --help and a wrong command line without loading
// them. This side is linked into the command; cli/run_module_entry.cc is the module's.
// Called on the main thread.
#ifndef CLI_PROGRAM_RUN_MODULE_H_
#define CLI_PROGRAM_RUN_MODULE_H_

#include "cli/settings/run_settings.h"

/// The module's file, in the program's module folder.
inline constexpr const char* kRunModuleFile = "librectangulos-cli-run.so";
/// The module's one exported function: int (const RunSettings&), RunBatch with Analyse.
inline constexpr const char* kRunModuleEntry = "rectangulos_cli_run";

/// Performs the run that settings describe through the module, and returns its exit status;
/// 1, with a message, when the module cannot be loaded.
[[nodiscard]] int RunInModule(const RunSettings& settings);

#endif  // CLI_PROGRAM_RUN_MODULE_H_
