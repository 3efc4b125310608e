// What a run of the headless command needs, whoever asked for it: how each frame is analysed
// and what of it is kept, where the outputs go, what is read, and for a run over many inputs
// (--directorio) where they go and how many run at once. Made from the command line in one
// place (RunSettingsOf, cli/program/run_settings_of.h); every part of a run takes these, or the
// narrower piece it needs, never the command line. Plain values, owned by whoever holds them;
// any thread may read them.
#ifndef CLI_SETTINGS_RUN_SETTINGS_H_
#define CLI_SETTINGS_RUN_SETTINGS_H_

#include <optional>
#include <string>
#include <vector>

#include "rectangulos/analysis.h"
#include "rectangulos/filters.h"
#include "video/camera/camera_plan.h"

/// Where the outputs of a run over one source go, each a path or nothing when not wanted.
struct OutputPaths {
  /// The JSON lines: a file, or "-" for standard output.
  std::optional<std::string> json;
  /// The "Cuadrados" video.
  std::optional<std::string> annotated_video;
  /// The "Bordes de Canny" video (Hough modes only).
  std::optional<std::string> edges_video;
};

/// Everything a run needs: a field for each choice that changes what it does.
struct RunSettings {
  rectangulos::AnalysisMode mode = rectangulos::AnalysisMode::kContours;
  /// kMinThreshold to kMaxThreshold.
  int threshold = rectangulos::kDefaultThreshold;
  /// The part of each frame analysed, in its pixels; the whole frame when none.
  std::optional<cv::Rect> region;
  /// The filters after the analysis, each off unless given.
  rectangulos::DetectionFilters filters;
  /// Each JSON line also holds the frame's tracks and the ids of those that ended.
  bool tracking = false;
  /// Stop after this many frames, if given.
  std::optional<long> max_frames;
  /// The directory where each stable track's straightened crop goes, as a PNG.
  std::optional<std::string> crops;
  /// The outputs of a run over one source; a run over many names each input's own.
  OutputPaths outputs;
  /// Read from a camera instead of a file: the one camera_request asks for.
  bool camera = false;
  /// The device and mode asked of the camera, either or both left out for any.
  CameraRequest camera_request;
  /// The input to read when not the camera: the first of inputs. A video or image file, a
  /// folder of images, or a network stream's address (rtsp://, http://, https://).
  std::string input;
  /// Every input named, in order: more than one with directory, or still images read as one
  /// sequence without it.
  std::vector<std::string> inputs;
  /// A file naming further inputs one a line, "-" for standard input.
  std::optional<std::string> list;
  /// The directory where each input's outputs go, named after it: a run over many inputs.
  std::optional<std::string> directory;
  /// With directory, the videos of each input as well as its JSON lines.
  bool videos = false;
  /// With directory, how many inputs are analysed at once; when not given, as many as the
  /// process may use CPUs.
  std::optional<int> workers;
  /// With directory, only print the inputs not done there, one a line.
  bool pending = false;
  /// With directory, only tell how many inputs are done, failed and pending.
  bool report = false;
};

#endif  // CLI_SETTINGS_RUN_SETTINGS_H_
