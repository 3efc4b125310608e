#include "cli/camera_module.h"

#include <optional>

#include "cli/failure_report.h"
#include "cli/private_module.h"

std::unique_ptr<FrameSource> OpenCameraInModule() {
  std::optional<Failure> failure;
  using Entry = FrameSource* (*)();
  const auto open =
      reinterpret_cast<Entry>(FindInPrivateModule(kCameraModuleFile, kCameraModuleEntry, failure));
  if (!open) {
    Fail(*failure);
    return nullptr;
  }
  // The source's code stays in the module, which is never unloaded, for as long as it lives.
  return std::unique_ptr<FrameSource>(open());
}
