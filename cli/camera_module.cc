#include "cli/camera_module.h"

#include <string>

#include "cli/failure_report.h"
#include "cli/private_module.h"

std::unique_ptr<FrameSource> OpenCameraInModule() {
  std::string error;
  using Entry = FrameSource* (*)();
  const auto open =
      reinterpret_cast<Entry>(FindInPrivateModule(kCameraModuleFile, kCameraModuleEntry, error));
  if (!open) {
    ReportFailure(error);
    return nullptr;
  }
  // The source's code stays in the module, which is never unloaded, for as long as it lives.
  return std::unique_ptr<FrameSource>(open());
}
