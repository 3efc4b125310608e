// rectangulos-cli: the frame analysis of the panel program, without a display, over a whole
// video file or a camera, writing the detections and the annotated video to files. The runs
// themselves are in a private module loaded when one starts (cli/program/run_module.h): the command
// links only what reading its command line takes, so --help and a wrong command line are
// answered without loading FFmpeg, whose libraries take a tenth of a second to load.
#include "cli/program/cli_options.h"
#include "cli/program/run_module.h"
#include "cli/program/run_settings_of.h"
#include "cli/runtime/signals.h"
#include "process/standard_descriptors.h"

int main(int argc, char** argv) {
  // Before anything else, so that an interrupt at any moment ends the command with its status.
  HoldInterrupts();
  OpenClosedStandardDescriptors();
  int status = 0;
  const std::optional<CliOptions> options = OptionsForRun({argv + 1, argv + argc}, status);
  if (options) status = RunInModule(RunSettingsOf(*options));
  // Still held back when the run never started: the interrupt came before it could stop it.
  return InterruptPending() ? kInterruptedStatus : status;
}
