// Opening the camera or a video file as a FrameSource: both openers, for a program that offers
// both (the panel). One that reads files only includes video/file_source.h and links video_file.
#ifndef VIDEO_CAPTURE_SOURCE_H_
#define VIDEO_CAPTURE_SOURCE_H_

#include "video/camera_source.h"
#include "video/file_source.h"

#endif  // VIDEO_CAPTURE_SOURCE_H_
