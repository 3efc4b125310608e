// The command line of rectangulos-cli read into plain values, as getopt_long reads it, by the
// rows of the option table (cli_option_table.h). Functions of their arguments alone, but for
// --ajustes, whose file is read where it is given; any thread.
#ifndef CLI_PROGRAM_CLI_OPTIONS_H_
#define CLI_PROGRAM_CLI_OPTIONS_H_

#include <optional>
#include <string>
#include <vector>

#include "rectangulos/analysis.h"
#include "rectangulos/filters.h"
#include "video/camera/camera_choice.h"

/// What one run of the command was asked to do: a field for each option of the table.
struct CliOptions {
  rectangulos::AnalysisMode mode = rectangulos::AnalysisMode::kContours;
  /// kMinThreshold to kMaxThreshold.
  int threshold = rectangulos::kDefaultThreshold;
  /// --region: the part of each frame analysed, in its pixels; the whole frame when none.
  std::optional<cv::Rect> region;
  /// --area, --aspecto, --direccion, --longitud-minima: the filters after the analysis, each
  /// off unless given.
  rectangulos::DetectionFilters filters;
  /// Where the JSON lines go: a file, "-" for standard output, or nowhere.
  std::optional<std::string> json;
  /// The "Cuadrados" video, if wanted.
  std::optional<std::string> annotated_video;
  /// The "Bordes de Canny" video, if wanted (Hough modes only).
  std::optional<std::string> edges_video;
  /// Stop after this many frames, if given.
  std::optional<long> max_frames;
  /// --seguimiento: each JSON line also holds the frame's tracks and the ids of those that ended.
  bool tracking = false;
  /// --recortes: the directory where each stable track's straightened crop goes, as a PNG.
  std::optional<std::string> crops;
  /// Read from a camera instead of a file: the one of camera_device, or any available one.
  bool camera = false;
  /// --camara=DISPOSITIVO: the node number N of /dev/videoN.
  std::optional<int> camera_device;
  /// --modo-camara: the camera's mode asked for.
  std::optional<CameraMode> camera_mode;
  /// --camaras: only list the machine's cameras.
  bool list_cameras = false;
  /// The input to read when not the camera: the first of inputs. A video or image file, a
  /// folder of images, or a network stream's address (rtsp://, http://, https://).
  std::string input;
  /// Every input named on the command line, in order: more than one with --directorio, or
  /// still images read as one sequence without it.
  std::vector<std::string> inputs;
  /// --lista: a file naming further inputs one a line, "-" for standard input.
  std::optional<std::string> list;
  /// --directorio: the directory where each input's outputs go, named after it.
  std::optional<std::string> directory;
  /// --videos: with --directorio, the videos of each input as well as its JSON lines.
  bool videos = false;
  /// --trabajos: with --directorio, how many inputs are analysed at once; when not given, as
  /// many as the process may use CPUs.
  std::optional<int> workers;
  /// --pendientes: with --directorio, only print the inputs not done there, one a line.
  bool pending = false;
  /// --informe: with --directorio, only tell how many inputs are done, failed and pending.
  bool report = false;
  /// Only print the help.
  bool help = false;
  /// Only print the version.
  bool version = false;
};

/// The options, or nothing with error set to a one-line Spanish reason.
[[nodiscard]] std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args,
                                                        std::string& error);

/// Tells on standard error what is wrong with the command line, with the synopsis; returns the
/// exit status of a wrong command line, 2.
[[nodiscard]] int ReportUsageError(const std::string& reason);

/// The options of a command line (argv without the program's name) that asks for a run;
/// nothing, with status set, when it was answered here: the help or the version printed (0, or 1
/// when standard output could not take them) or a usage error told (2).
[[nodiscard]] std::optional<CliOptions> OptionsForRun(const std::vector<std::string>& args,
                                                      int& status);

#endif  // CLI_PROGRAM_CLI_OPTIONS_H_
