// rectangulos-cli: the frame analysis of the panel program, without a display, over a whole
// video file or a camera, writing the detections and the annotated video to files. The runs
// themselves are in a private module loaded when one starts (cli/run_module.h): the command
// links only what reading its command line takes, so --help and a wrong command line are
// answered without loading FFmpeg, whose libraries take a tenth of a second to load.
#include "cli/cli_options.h"
#include "cli/run_module.h"
#include "video/standard_descriptors.h"

int main(int argc, char** argv) {
  OpenClosedStandardDescriptors();
  int status = 0;
  const std::optional<CliOptions> options = OptionsForRun({argv + 1, argv + argc}, status);
  return options ? RunInModule(*options) : status;
}
