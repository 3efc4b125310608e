#include "cli/program/cli_option_table.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <variant>

#include "analysis/modes.h"
#include "cli/outputs/avi_path.h"
#include "cli/program/camera_options.h"
#include "settings/settings_file.h"
#include "settings/shared_settings.h"
#include "text/name_characters.h"

using analysis::kModes;
using analysis::ModeWithCommandName;
using analysis::RecordOf;
using rectangulos::AnalysisMode;
using rectangulos::DetectionFilters;
using rectangulos::kDefaultThreshold;
using rectangulos::kMaxThreshold;
using rectangulos::kMinThreshold;
using rectangulos::Range;

namespace {

// More workers than this only wait: each holds a file open, and the memory budget lets few start.
constexpr long kMostWorkers = 1024;

// Plain decimal digits only (no sign, spaces or suffix), within [low, high].
std::optional<long> ParseNumber(const std::string& text, long low, long high) {
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, value);
  if (text.empty() || text[0] < '0' || text[0] > '9' || failure != std::errc() || stop != end ||
      value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> ReadMode(const std::string& value, CliOptions& options) {
  const std::optional<AnalysisMode> mode = ModeWithCommandName(value);
  if (!mode) return "modo desconocido " + ShownPath(value);
  options.mode = *mode;
  return std::nullopt;
}

std::optional<std::string> ReadThreshold(const std::string& value, CliOptions& options) {
  const std::optional<long> threshold = ParseNumber(value, kMinThreshold, kMaxThreshold);
  if (!threshold) {
    return "--umbral espera un número entero de " + std::to_string(kMinThreshold) + " a " +
           std::to_string(kMaxThreshold) + ", no " + ShownPath(value);
  }
  options.threshold = static_cast<int>(*threshold);
  return std::nullopt;
}

std::optional<std::string> ReadMaxFrames(const std::string& value, CliOptions& options) {
  options.max_frames = ParseNumber(value, 1, LONG_MAX);
  if (!options.max_frames) return "--max-fotogramas espera un número entero positivo";
  return std::nullopt;
}

std::optional<std::string> ReadWorkers(const std::string& value, CliOptions& options) {
  const std::optional<long> workers = ParseNumber(value, 1, kMostWorkers);
  if (!workers) return "--trabajos espera un número entero de 1 a " + std::to_string(kMostWorkers);
  options.workers = static_cast<int>(*workers);
  return std::nullopt;
}

std::optional<std::string> ReadCrops(const std::string& value, CliOptions& options) {
  if (value.empty()) return "--recortes espera la ruta de un directorio";
  options.crops = value;
  return std::nullopt;
}

std::optional<std::string> ReadDirectory(const std::string& value, CliOptions& options) {
  if (value.empty()) return "--directorio espera la ruta de un directorio";
  options.directory = value;
  return std::nullopt;
}

// Any path, "-" included, into the field.
template <std::optional<std::string> CliOptions::*kField>
std::optional<std::string> ReadPath(const std::string& value, CliOptions& options) {
  options.*kField = value;
  return std::nullopt;
}

// A video's path, which must end in ".avi".
std::optional<std::string> ReadVideo(const char* option, const std::string& value,
                                     std::optional<std::string>& field) {
  if (!IsAviPath(value)) {
    return std::string(option) + " espera una ruta acabada en .avi, no " + ShownPath(value);
  }
  field = value;
  return std::nullopt;
}

std::optional<std::string> ReadAnnotatedVideo(const std::string& value, CliOptions& options) {
  return ReadVideo("--salida", value, options.annotated_video);
}

std::optional<std::string> ReadEdgesVideo(const std::string& value, CliOptions& options) {
  return ReadVideo("--bordes", value, options.edges_video);
}

// The cameras' options: a device, given after "=", and a mode.
std::optional<std::string> ReadCameraDevice(const std::string& value, CliOptions& options) {
  std::string error;
  options.camera = true;
  options.camera_device = CameraDeviceOption(value, error);
  if (!options.camera_device) return error;
  return std::nullopt;
}

std::optional<std::string> ReadCameraMode(const std::string& value, CliOptions& options) {
  std::string error;
  options.camera_mode = CameraModeOption(value, error);
  if (!options.camera_mode) return error;
  return std::nullopt;
}

// The region and the filters: the settings a user tunes in the panel, here as options and as the
// panel's settings file. The ranges' ends are held to the file's rules (FiltersOutOfRange), so
// that an option takes what a file may hold and no more.

std::optional<std::string> ReadRegion(const std::string& value, CliOptions& options) {
  const std::variant<cv::Rect, std::string> region = RegionFromText(value);
  if (const std::string* why = std::get_if<std::string>(&region)) {
    return "--region: " + *why + ", no " + ShownPath(value);
  }
  options.region = std::get<cv::Rect>(region);
  return std::nullopt;
}

// A filter's range MÍN,MÁX into its field, refused with rule as the option's own words.
template <std::optional<Range> DetectionFilters::*kField>
std::optional<std::string> ReadRange(const char* option, const char* rule, const std::string& value,
                                     CliOptions& options) {
  const std::variant<Range, std::string> range = RangeFromText(value);
  DetectionFilters alone;
  if (const Range* read = std::get_if<Range>(&range)) alone.*kField = *read;
  if (!(alone.*kField) || FiltersOutOfRange(alone)) {
    return std::string(option) + " espera " + rule + ", no " + ShownPath(value);
  }
  options.filters.*kField = alone.*kField;
  return std::nullopt;
}

std::optional<std::string> ReadArea(const std::string& value, CliOptions& options) {
  return ReadRange<&DetectionFilters::quad_area>(
      "--area", "MÍN,MÁX, dos números con 0 <= MÍN <= MÁX", value, options);
}

std::optional<std::string> ReadAspect(const std::string& value, CliOptions& options) {
  return ReadRange<&DetectionFilters::quad_aspect>(
      "--aspecto", "MÍN,MÁX, dos números con 1 <= MÍN <= MÁX", value, options);
}

std::optional<std::string> ReadDirection(const std::string& value, CliOptions& options) {
  return ReadRange<&DetectionFilters::direction>(
      "--direccion", "DESDE,HASTA, dos ángulos de 0 a 180 grados", value, options);
}

std::optional<std::string> ReadMinLength(const std::string& value, CliOptions& options) {
  double length = 0;
  const char* end = value.data() + value.size();
  const auto [stop, failure] = std::from_chars(value.data(), end, length);
  if (value.empty() || failure != std::errc() || stop != end || !std::isfinite(length) ||
      length < 0) {
    return "--longitud-minima espera un número de 0 en adelante, no " + ShownPath(value);
  }
  options.filters.min_segment_length = length;
  return std::nullopt;
}

// The file's settings replace what the options before it gave; those after it replace them.
std::optional<std::string> ReadSettings(const std::string& value, CliOptions& options) {
  const SettingsRead read = ReadSettingsFile(value);
  if (!read.settings) {
    return "--ajustes: no se pueden tomar los ajustes de " + ShownPath(value) + ": " + read.error;
  }
  options.mode = read.settings->mode;
  options.threshold = read.settings->threshold;
  options.region = read.settings->region;
  options.filters = read.settings->filters;
  if (read.settings->tracking) options.tracking = *read.settings->tracking;
  return std::nullopt;
}

// "contornos (por omisión), hough, hough-prob o hough-multiescala".
std::string ModesHelp() {
  const std::string default_mode = RecordOf(CliOptions().mode).command_name;
  return ModeNames(", ", " o ").replace(0, default_mode.size(), default_mode + " (por omisión)");
}

std::string ThresholdHelp() {
  return "el umbral de los modos de Hough, de " + std::to_string(kMinThreshold) + " a " +
         std::to_string(kMaxThreshold) + " (por omisión " + std::to_string(kDefaultThreshold) +
         ");\n"
         "el modo de contornos no lo usa";
}

std::string WorkersHelp() {
  return "con --directorio, cuántas entradas se analizan a la vez (de 1 a " +
         std::to_string(kMostWorkers) +
         ";\n"
         "por omisión, tantas como CPU puede usar el proceso: su afinidad y\n"
         "la cuota de CPU de su cgroup)";
}

std::vector<CliOption> MakeTable() {
  using Use = OptionUse;
  return {
      {"--modo", nullptr, "M", Use::kBoth, nullptr, ReadMode, ModesHelp()},
      {"--umbral", nullptr, "N", Use::kBoth, nullptr, ReadThreshold, ThresholdHelp()},
      // The region, the filters and the panel's settings file.
      {"--ajustes", nullptr, "ARCHIVO", Use::kBoth, nullptr, ReadSettings,
       "toma el modo, el umbral, la región, los filtros y, si lo dice, el\n"
       "seguimiento del archivo que guarda el panel («Guardar ajustes…»);\n"
       "las opciones que le siguen mandan sobre él, y él sobre las que le\n"
       "preceden"},
      {"--region", nullptr, "X,Y,ANCHO,ALTO", Use::kBoth, nullptr, ReadRegion,
       "analiza solo esa parte de cada fotograma, en sus píxeles (recortada\n"
       "a él); lo hallado va en las coordenadas del fotograma"},
      {"--area", nullptr, "MÍN,MÁX", Use::kBoth, nullptr, ReadArea,
       "deja los cuadriláteros de MÍN a MÁX píxeles cuadrados de área"},
      {"--aspecto", nullptr, "MÍN,MÁX", Use::kBoth, nullptr, ReadAspect,
       "deja los cuadriláteros cuyo lado largo entre el corto, de media,\n"
       "va de MÍN a MÁX (de 1 en adelante)"},
      {"--direccion", nullptr, "DESDE,HASTA", Use::kBoth, nullptr, ReadDirection,
       "deja las rectas y los segmentos de DESDE a HASTA grados (0 es\n"
       "horizontal, hasta 180; de 170 a 10 da la vuelta por 0)"},
      {"--longitud-minima", nullptr, "N", Use::kBoth, nullptr, ReadMinLength,
       "deja los segmentos de N píxeles de largo o más"},
      {"--json", nullptr, "RUTA|-", Use::kSingleRun, nullptr, ReadPath<&CliOptions::json>,
       "lo detectado, una línea JSON por fotograma (-: salida estándar)"},
      {"--salida", nullptr, "RUTA.avi", Use::kSingleRun, nullptr, ReadAnnotatedVideo,
       "la imagen de «Cuadrados» de cada fotograma, en vídeo MJPG al ritmo\n"
       "de la entrada (25 fotogramas/s si no lo da o no es de 1 a 1000)"},
      {"--bordes", nullptr, "RUTA.avi", Use::kSingleRun, nullptr, ReadEdgesVideo,
       "la imagen de «Bordes de Canny», en vídeo MJPG (modos de Hough)"},
      {"--max-fotogramas", nullptr, "N", Use::kBoth, nullptr, ReadMaxFrames,
       "para tras N fotogramas"},
      {"--seguimiento", nullptr, nullptr, Use::kBoth, &CliOptions::tracking, nullptr,
       "sigue lo hallado de un fotograma a otro: cada línea JSON lleva\n"
       "también los objetos seguidos (tracks) y los que acabaron (ended)"},
      {"--recortes", nullptr, "DIR", Use::kBoth, nullptr, ReadCrops,
       "escribe en DIR un recorte enderezado, en PNG, de cada objeto que\n"
       "llegó a estable, de su mejor fotograma (modo contornos), en\n"
       "NOMBRE-HASH.AJUSTES.recorte-ID.png"},
      {"--help", "-h", nullptr, Use::kAnswer, &CliOptions::help, nullptr, "muestra esta ayuda"},
      {"--version", nullptr, nullptr, Use::kAnswer, &CliOptions::version, nullptr,
       "muestra la versión"},
      // The cameras' rows, together (after the help and the version, which --camaras gives way
      // to).
      {"--camara", nullptr, "DISPOSITIVO", Use::kSingleRun, &CliOptions::camera, ReadCameraDevice,
       "lee de una cámara en lugar de un archivo: sin valor, de cualquier\n"
       "cámara disponible; con =DISPOSITIVO, de esa (/dev/video2 o 2)",
       "", true},
      {"--modo-camara", nullptr, "ANCHOxALTO@FPS", Use::kSingleRun, nullptr, ReadCameraMode,
       "con --camara, el modo de la cámara (1280x720@30, o sin @FPS):\n"
       "ese tamaño, el ritmo más cercano por encima, MJPG si llega a él"},
      {"--camaras", nullptr, nullptr, Use::kAnswer, &CliOptions::list_cameras, nullptr,
       "muestra las cámaras de la máquina, con sus formatos, tamaños y\n"
       "ritmos, y termina"},
      {"--directorio", nullptr, "DIR", Use::kBatch, nullptr, ReadDirectory,
       "escribe en DIR las líneas JSON de cada entrada, en\n"
       "NOMBRE-HASH.AJUSTES.jsonl: NOMBRE, el de la entrada sin extensión;\n"
       "HASH, 32 cifras del SHA-256 de su ruta tal como se da; AJUSTES,\n"
       "el modo, el umbral en los de Hough, --max-fotogramas, la región y\n"
       "los filtros. Hace falta con varias entradas"},
      {"--lista", nullptr, "ARCHIVO|-", Use::kBatch, nullptr, ReadPath<&CliOptions::list>,
       "lee más entradas de ARCHIVO, una ruta por línea (-: entrada\n"
       "estándar), hasta 1 000 000 de líneas de 4095 bytes como mucho",
       ", donde van las salidas de cada entrada"},
      {"--videos", nullptr, nullptr, Use::kBatch, &CliOptions::videos, nullptr,
       "con --directorio, también los vídeos .cuadrados.avi y, en los modos\n"
       "de Hough, .bordes.avi de cada entrada",
       "; con una entrada, --salida y --bordes"},
      {"--trabajos", nullptr, "N", Use::kBatch, nullptr, ReadWorkers, WorkersHelp(),
       ": con una entrada no hay más trabajos"},
      {"--pendientes", nullptr, nullptr, Use::kBatch, &CliOptions::pending, nullptr,
       "no analiza: escribe, una por línea, las entradas aún no hechas en DIR",
       ", donde están las salidas"},
      {"--informe", nullptr, nullptr, Use::kBatch, &CliOptions::report, nullptr,
       "no analiza: cuenta las entradas hechas, las que fallaron (con el\n"
       "motivo) y las pendientes en DIR; el estado de salida, el de la tanda",
       ", donde están las salidas"},
  };
}

}  // namespace

std::string ModeNames(const char* separator, const char* last) {
  std::string names;
  for (size_t i = 0; i < kModes.size(); ++i) {
    if (i > 0) names += i + 1 == kModes.size() ? last : separator;
    names += kModes[i].command_name;
  }
  return names;
}

const std::vector<CliOption>& CliOptionTable() {
  static const std::vector<CliOption> table = MakeTable();
  return table;
}

const CliOption* FindCliOption(const std::string& name) {
  for (const CliOption& option : CliOptionTable()) {
    if (name == option.name || (option.alias && name == option.alias)) return &option;
  }
  return nullptr;
}
