// The entry of the run module (cli/program/run_module.h), the one symbol it exports.
#include <exception>
#include <new>
#include <opencv2/core.hpp>
#include <opencv2/core/utils/logger.hpp>

#include "cli/run/out_of_memory.h"
#include "cli/run/single_run.h"
#include "cli/runtime/failure_report.h"
#include "video/usable_cpus.h"

extern "C" int rectangulos_cli_run(const RunSettings& settings) {
  // An exception cannot cross into the command through a C entry: whatever a run throws past
  // its own handling ends it here, told, with the status of a failed run.
  try {
    // Its warnings would mix with the command's own messages; failures are reported by status.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
    // OpenCV's pool would otherwise size itself by its own count of the machine's cores.
    cv::setNumThreads(UsableCpus());
    return RunBatch(settings);
  } catch (const std::exception& failure) {
    ReportFailure(OutOfMemory(failure) ? kNoMemoryMessage
                                       : UnexpectedFailureMessage(failure.what()));
  } catch (...) {
    ReportFailure(UnexpectedFailureMessage("desconocido"));
  }
  return 1;
}
