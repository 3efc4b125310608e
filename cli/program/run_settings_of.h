// The one place the command line becomes a run's settings (cli/settings/run_settings.h): what
// the parts of a run take instead of the command line. A function of its argument alone; any
// thread.
#ifndef CLI_PROGRAM_RUN_SETTINGS_OF_H_
#define CLI_PROGRAM_RUN_SETTINGS_OF_H_

#include "cli/program/cli_options.h"
#include "cli/settings/run_settings.h"

/// The settings of the run options asks for.
RunSettings RunSettingsOf(const CliOptions& options);

#endif  // CLI_PROGRAM_RUN_SETTINGS_OF_H_
