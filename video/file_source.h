// Opening a video file, decoded with FFmpeg, as a FrameSource. The source is owned by the
// caller and used on one thread.
#ifndef VIDEO_FILE_SOURCE_H_
#define VIDEO_FILE_SOURCE_H_

#include <memory>
#include <string>

#include "video/frame_source.h"

/// Told to the user when a file cannot be opened as a video (or none was chosen).
inline constexpr const char* kBadFileMessage = "El archivo no se encuentra o no es un AVI válido.";
/// Told to the user when a file stops being readable before its end.
inline constexpr const char* kDamagedFileMessage =
    "El vídeo está dañado y no se puede leer hasta el final.";

/// Opens exactly the regular file at path as a video, never as an image-sequence pattern, a
/// capture pipeline or a URL, and reads nothing but that file; null when it cannot be opened,
/// is no video of an accepted container or has no frame that decodes.
std::unique_ptr<FrameSource> OpenVideoFile(const std::string& path);

#endif  // VIDEO_FILE_SOURCE_H_
