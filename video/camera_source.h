// Opening the camera, through OpenCV's capture (videoio), as a FrameSource. Kept apart from the
// file reader so that a program reading files never loads videoio and what it brings. The
// source is owned by the caller and used on one thread.
#ifndef VIDEO_CAMERA_SOURCE_H_
#define VIDEO_CAMERA_SOURCE_H_

#include <memory>

#include "video/frame_source.h"

/// Opens any available camera; null when none can be opened.
std::unique_ptr<FrameSource> OpenCamera();

#endif  // VIDEO_CAMERA_SOURCE_H_
