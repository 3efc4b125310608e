#include "app/source_opening.h"

#include <chrono>
#include <exception>
#include <future>
#include <thread>

#include "text/camera_messages.h"
#include "text/name_characters.h"
#include "text/video_messages.h"

namespace {

using Kind = SourceChoice::Kind;

// A file's name without its folder and its last extension.
std::string Stem(const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

OpenedRun FromCamera(const CameraRequest& request, const SourceOpeners& open) {
  OpenedRun run;
  run.name = "camara";
  if (!request.device && !request.mode) {
    run.source = open.camera();
    if (!run.source) run.message = kNoCameraMessage;
    return run;
  }
  OpenedCamera camera = open.requested_camera(request);
  if (!camera.source) {
    run.message = CameraFailureMessage(camera.failure);
    return run;
  }
  run.source = std::move(camera.source);
  if (camera.chosen && camera.set) run.note = SetModeNote(camera.path, *camera.chosen, *camera.set);
  return run;
}

OpenedRun FromFiles(const ChosenInput& chosen, const SourceOpeners& open) {
  OpenedRun run;
  if (chosen.paths.empty()) {
    run.message = kBadFileMessage;
    return run;
  }
  if (chosen.folder || chosen.paths.size() > 1) {
    const std::string folder = chosen.folder ? chosen.paths[0] : std::string();
    OpenedImages images = open.images(chosen);
    run.source = std::move(images.source);
    if (!run.source) run.message = ImagesOpenFailureMessage(folder, images.failure);
    run.images = folder;
    return run;
  }
  const std::string& path = chosen.paths[0];
  OpenedVideo video = open.file(path);
  run.source = std::move(video.source);
  if (!run.source) run.message = FileNotOpenedMessage(video.failure, ShownText(path));
  run.file = path;
  run.name = Stem(path);
  return run;
}

// Connects on a thread of its own, so that the panel goes on answering while the server is
// waited for (up to StreamWaits' seconds).
OpenedStream Connect(const SourceOpeners& open, const std::string& url,
                     const std::function<void()>& pump) {
  std::promise<OpenedStream> promise;
  std::future<OpenedStream> connected = promise.get_future();
  std::thread connecting([&open, &url, &promise] {
    try {
      promise.set_value(open.stream(url));
    } catch (...) {
      promise.set_exception(std::current_exception());
    }
  });
  while (connected.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    if (pump) pump();
  }
  connecting.join();
  return connected.get();
}

OpenedRun FromStream(const std::string& address, const SourceOpeners& open,
                     const std::function<void()>& pump) {
  OpenedRun run;
  run.name = "transmision";
  if (address.empty()) {
    run.message =
        "No se ha escrito ninguna dirección de red: escriba una que empiece por rtsp://, http:// "
        "o https://.";
    return run;
  }
  if (!IsStreamAddress(address)) {
    StreamOpenFailure refused;
    refused.kind = StreamOpenFailure::Kind::kRefusedAddress;
    run.message = StreamOpenFailureMessage(address, refused);
    return run;
  }
  OpenedStream stream = Connect(open, address, pump);
  run.source = std::move(stream.source);
  if (!run.source) run.message = StreamOpenFailureMessage(address, stream.failure);
  run.address = address;
  return run;
}

std::string Counted(long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

OpenedCamera OpenMachineCamera(const CameraRequest& request) {
  const std::unique_ptr<CameraSystem> system = MachineCameras();
  return OpenRequestedCamera(request, *system);
}

OpenedImages OpenChosenImages(const ChosenInput& chosen) {
  OpenedImages images =
      chosen.folder ? OpenImageFolder(chosen.paths.at(0)) : OpenImageFiles(chosen.paths);
  images.source = ReadAhead(std::move(images.source));
  return images;
}

OpenedRun OpenRunSource(const SourceChoice& choice, const SourceOpeners& open,
                        const std::function<void()>& pump) {
  switch (choice.kind) {
    case Kind::kCamera:
      return FromCamera(choice.camera, open);
    case Kind::kFiles:
      return FromFiles(choice.files, open);
    case Kind::kStream:
      return FromStream(choice.address, open, pump);
  }
  return {};
}

std::string NoImagesMessage(const std::string& folder, long skipped_files, long skipped_images) {
  std::string text =
      folder.empty()
          ? std::string("Ninguno de los archivos elegidos es una imagen que se pueda leer")
          : "La carpeta " + ShownPath(folder) + " no tiene ninguna imagen que se pueda leer";
  std::string why;
  if (skipped_files > 0) {
    why = Counted(skipped_files, "archivo que no es una imagen", "archivos que no son imágenes");
  }
  if (skipped_images > 0) {
    why += (why.empty() ? "" : " y ") + Counted(skipped_images, "imagen dañada o demasiado grande",
                                                "imágenes dañadas o demasiado grandes");
  }
  return text + (why.empty() ? "" : ": " + why) + ".";
}
