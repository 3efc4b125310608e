// Opening a camera, through OpenCV's capture (videoio), as a FrameSource: any available camera,
// or the device and mode a run asks for (video/camera/camera_plan.h), which are checked against
// the device's own listing before the capture opens it, then set and read back. Kept apart from
// the file reader so that a program reading files never loads videoio and what it brings. The
// source is owned by the caller and used on one thread.
#ifndef VIDEO_CAMERA_SOURCE_H_
#define VIDEO_CAMERA_SOURCE_H_

#include <memory>
#include <optional>
#include <string>

#include "video/camera/camera_plan.h"
#include "video/frame_source.h"

/// Opens any available camera; null when none can be opened.
std::unique_ptr<FrameSource> OpenCamera();

/// A camera opened for a request, or why it could not be.
struct OpenedCamera {
  /// The source, owned by whoever opened it; null when the camera could not be opened.
  std::unique_ptr<FrameSource> source;
  /// Why, when source is null.
  CameraFailure failure;
  /// The device's path, once one was chosen.
  std::string path;
  /// The mode chosen from the device's listing, when the request asks one.
  std::optional<ChosenMode> chosen;
  /// What the driver set in its place, read back once opened (with chosen).
  std::optional<ChosenMode> set;
};

/// Opens the camera request asks for among system's: the device it names (or the first that
/// offers its mode), in the mode chosen from the device's listing (its pixel format, size and
/// rate asked of the driver, then read back), or in the driver's own mode when none is asked.
/// A request that names neither a device nor a mode opens as OpenCamera does.
OpenedCamera OpenRequestedCamera(const CameraRequest& request, CameraSystem& system);

#endif  // VIDEO_CAMERA_SOURCE_H_
