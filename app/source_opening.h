// Opening the source a capture run plays, as the user picked it: the camera (any available one,
// or a device in a mode of its listing), a video file, a folder of images or several images
// chosen in the file dialog, or a network stream named by its address (only an address
// IsStreamAddress takes: rtsp://, http://, https://). What cannot be opened comes back with the
// Spanish message that says why (text/video_messages.h, text/camera_messages.h).
//
// Everything here runs on the GUI thread but a stream's connection, which may wait for its server
// for seconds: it is opened on a thread of its own while the GUI thread goes on delivering the
// panel's events, and joined before OpenRunSource returns. The source returned is the caller's.
#ifndef APP_SOURCE_OPENING_H_
#define APP_SOURCE_OPENING_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "video/camera_source.h"
#include "video/file_source.h"
#include "video/image_sequence_source.h"
#include "video/read_ahead_source.h"
#include "video/stream_source.h"

/// What the user picked in the file dialog: one file, several images, or a folder of images.
struct ChosenInput {
  /// The paths chosen; none when the dialog was cancelled.
  std::vector<std::string> paths;
  /// Whether paths holds one folder, chosen as a folder of images.
  bool folder = false;
};

/// The camera of the machine that request asks for, opened for capture (OpenRequestedCamera).
OpenedCamera OpenMachineCamera(const CameraRequest& request);

/// A folder of images, or several images in their order, read one frame ahead.
OpenedImages OpenChosenImages(const ChosenInput& chosen);

/// How a capture run opens its source; the machine's devices, and files read one frame ahead,
/// unless a test says otherwise.
struct SourceOpeners {
  /// Any available camera (OpenCamera), for a request that names no device or mode.
  std::function<std::unique_ptr<FrameSource>()> camera = OpenCamera;
  std::function<OpenedCamera(const CameraRequest&)> requested_camera = OpenMachineCamera;
  std::function<OpenedVideo(const std::string&)> file = [](const std::string& path) {
    return ReadAhead(OpenVideoFile(path));
  };
  std::function<OpenedImages(const ChosenInput&)> images = OpenChosenImages;
  std::function<OpenedStream(const std::string&)> stream = [](const std::string& url) {
    return OpenStream(url);
  };
};

/// The source a run is to play, as picked.
struct SourceChoice {
  enum class Kind { kCamera, kFiles, kStream };
  Kind kind = Kind::kCamera;
  CameraRequest camera;
  ChosenInput files;
  std::string address;
};

/// A source opened for a run, or why not.
struct OpenedRun {
  /// Null when it could not be opened; message then says why.
  std::unique_ptr<FrameSource> source;
  std::string message;
  /// Told before the run starts: the mode the camera's driver set instead of the one chosen.
  std::optional<std::string> note;
  /// The video file, for the recent videos.
  std::optional<std::string> file;
  /// The still images' folder, or empty for images chosen one by one, when the source is one.
  std::optional<std::string> images;
  /// The stream's address, when the source is one.
  std::optional<std::string> address;
  /// What the crops of its frames are named after: a file's name without its extension,
  /// "camara", "transmision"; for images, each image's own name (left empty here).
  std::string name;
};

/// Opens what choice names through open; while a stream connects, calls pump every few
/// hundredths of a second.
OpenedRun OpenRunSource(const SourceChoice& choice, const SourceOpeners& open,
                        const std::function<void()>& pump);

/// The message for images that opened but held no frame that could be shown: none of the files
/// was an image that decodes ("La carpeta «x» no tiene ninguna imagen que se pueda leer.").
std::string NoImagesMessage(const std::string& folder, long skipped_files, long skipped_images);

#endif  // APP_SOURCE_OPENING_H_
