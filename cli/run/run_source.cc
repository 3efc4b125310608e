#include "cli/run/run_source.h"

#include <sys/stat.h>

#include <utility>

#include "cli/run/camera_module.h"
#include "cli/runtime/signals.h"
#include "video/file_source.h"
#include "video/image_sequence_source.h"
#include "video/read_ahead_source.h"
#include "video/stream_address.h"
#include "video/stream_source.h"

namespace {

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

RunSource FromImages(OpenedImages opened, const std::string& folder) {
  RunSource run{ReadAhead(std::move(opened.source)), LineSource::kImages, std::nullopt};
  if (!run.source) run.failure = Failure::ImagesOpen(folder, opened.failure);
  return run;
}

RunSource FromStream(const std::string& url) {
  StreamWaits waits;
  // An interrupt ends a wait for the server at once, as it ends any other step of a run.
  waits.give_up = &Interrupted;
  OpenedStream opened = OpenStream(url, waits);
  RunSource run{std::move(opened.source), LineSource::kStream, std::nullopt};
  if (!run.source) run.failure = Failure::StreamOpen(url, opened.failure);
  return run;
}

RunSource FromCamera(const RunSettings& settings) {
  // The camera module tells why it could not open one.
  return {OpenCameraInModule(settings.camera_request), LineSource::kVideo, std::nullopt};
}

}  // namespace

RunSource OpenInput(const std::string& path, bool streams, const DecoderThreading& threading) {
  if (streams && IsStreamAddress(path)) return FromStream(path);
  // A path with a null byte would open the file or folder named by its first part.
  if (path.find('\0') != std::string::npos) return {nullptr, LineSource::kVideo, Failure::Open({})};
  if (IsFolder(path)) return FromImages(OpenImageFolder(path), path);
  OpenedVideo opened = ReadAhead(OpenVideoFile(path, threading));
  RunSource run{std::move(opened.source), LineSource::kVideo, std::nullopt};
  if (!run.source) run.failure = Failure::Open(opened.failure);
  return run;
}

RunSource OpenRunSource(const RunSettings& settings, const DecoderThreading& threading) {
  if (settings.camera) return FromCamera(settings);
  if (settings.inputs.size() > 1) return FromImages(OpenImageFiles(settings.inputs), "");
  return OpenInput(settings.input, true, threading);
}

std::optional<Failure> RunEndFailure(const RunSource& opened, const std::string& path,
                                     std::optional<Failure> failure, long done) {
  if (failure && failure->what == Failure::What::kRead && opened.kind == LineSource::kStream) {
    return Failure::StreamRead(path, failure->read);
  }
  // Interrupted before its first image, a run is just interrupted.
  if (!failure && done == 0 && opened.kind == LineSource::kImages && !Interrupted()) {
    return Failure::NoImages(path, opened.source->SkippedFiles(), opened.source->SkippedFrames());
  }
  return failure;
}
