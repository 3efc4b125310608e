#include "cli/run/camera_module.h"

#include <optional>

#include "cli/runtime/failure_report.h"
#include "cli/runtime/private_module.h"
#include "text/camera_messages.h"
#include "video/camera_source.h"

namespace {

// Tells how the mode the camera opened in differs from the one asked.
void ReportModeNotes(const CameraRequest& request, const OpenedCamera& opened) {
  if (!opened.chosen) return;
  if (request.mode) {
    const auto rate = ChosenRateNote(opened.path, *request.mode, *opened.chosen);
    if (rate) ReportFailure(*rate);
  }
  if (opened.set) {
    const auto set = SetModeNote(opened.path, *opened.chosen, *opened.set);
    if (set) ReportFailure(*set);
  }
}

}  // namespace

std::unique_ptr<FrameSource> OpenCameraInModule(const CameraRequest& request) {
  std::optional<Failure> failure;
  using Entry = void (*)(const CameraRequest&, OpenedCamera&);
  const auto open =
      reinterpret_cast<Entry>(FindInPrivateModule(kCameraModuleFile, kCameraModuleEntry, failure));
  if (!open) {
    Fail(*failure);
    return nullptr;
  }
  // The source's code stays in the module, which is never unloaded, for as long as it lives.
  OpenedCamera opened;
  open(request, opened);
  if (!opened.source) {
    ReportFailure(CameraFailureMessage(opened.failure));
    return nullptr;
  }
  ReportModeNotes(request, opened);
  return std::move(opened.source);
}
