// rectangulos-cli: the frame analysis of the panel program, without a display, over a whole
// video file or a camera, writing the detections and the annotated video to files.
#include <cstdio>
#include <opencv2/core/utils/logger.hpp>

#include "cli/batch_run.h"
#include "cli/cli_options.h"
#include "video/standard_descriptors.h"

int main(int argc, char** argv) {
  OpenClosedStandardDescriptors();
  // Its warnings would mix with the command's own messages; failures are reported by status.
  cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
  std::string error;
  const std::optional<CliOptions> options = ParseCliOptions({argv + 1, argv + argc}, error);
  if (!options) return ReportUsageError(error);
  if (options->help) {
    std::printf("%s%s", kCliSynopsis, kCliOptionsHelp);
    return 0;
  }
  return RunBatch(*options);
}
