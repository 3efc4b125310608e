// The entry of the run module (cli/run_module.h), the one symbol it exports.
#include <opencv2/core/utils/logger.hpp>

#include "cli/batch_run.h"

extern "C" int rectangulos_cli_run(const CliOptions& options) {
  // Its warnings would mix with the command's own messages; failures are reported by status.
  cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
  return RunBatch(options);
}
