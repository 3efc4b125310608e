// one-frame-cli: rectangulos-cli analysing one frame at a time, for the whole-process comparison
// of scripts/bench.sh. Against straightforward-cli, which also takes one frame at a time, it
// measures the analysis alone; against rectangulos-cli, what analysing frames side by side adds.
#include "cli/program/cli_options.h"
#include "cli/program/run_settings_of.h"
#include "cli/run/single_run.h"
#include "process/standard_descriptors.h"

using rectangulos::Analyse;

int main(int argc, char** argv) {
  OpenClosedStandardDescriptors();
  int status = 0;
  const std::optional<CliOptions> options = OptionsForRun({argv + 1, argv + argc}, status);
  if (!options) return status;
  return RunBatch(RunSettingsOf(*options), Analyse, 1);
}
