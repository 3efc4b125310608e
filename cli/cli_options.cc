#include "cli/cli_options.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <utility>

#include "analysis/modes.h"
#include "cli/avi_path.h"
#include "cli/failure_report.h"
#include "text/name_characters.h"

using rectangulos::AnalysisMode;
using rectangulos::kDefaultThreshold;
using rectangulos::kMaxThreshold;
using rectangulos::kMinThreshold;

namespace {

// More workers than this only wait: each holds a file open, and the memory budget lets few start.
constexpr long kMostWorkers = 1024;

// The command names of every mode, in the panel's order, joined by separator and, before the
// last, by last.
std::string ModeNames(const char* separator, const char* last) {
  std::string names;
  for (size_t i = 0; i < kModes.size(); ++i) {
    if (i > 0) names += i + 1 == kModes.size() ? last : separator;
    names += kModes[i].command_name;
  }
  return names;
}

}  // namespace

std::string CliSynopsis() {
  return "Uso: rectangulos-cli [--modo " + ModeNames("|", "|") +
         "] [--umbral N]\n"
         "                     [--json RUTA|-] [--salida RUTA.avi] [--bordes RUTA.avi]\n"
         "                     [--max-fotogramas N] (--camara | ENTRADA)\n"
         "       rectangulos-cli [--modo M] [--umbral N] [--max-fotogramas N] [--videos]\n"
         "                     [--trabajos N] [--pendientes | --informe] --directorio DIR\n"
         "                     [--lista ARCHIVO|-] [ENTRADA...]\n";
}

std::string CliOptionsHelp() {
  const std::string default_mode = RecordOf(CliOptions().mode).command_name;
  return "\n"
         "Busca rectángulos y rectas en cada fotograma de un vídeo o de la cámara, sin ventanas.\n"
         "\n"
         "  --modo M            " +
         ModeNames(", ", " o ").replace(0, default_mode.size(), default_mode + " (por omisión)") +
         "\n"
         "  --umbral N          el umbral de los modos de Hough, de " +
         std::to_string(kMinThreshold) + " a " + std::to_string(kMaxThreshold) + " (por omisión " +
         std::to_string(kDefaultThreshold) +
         ");\n"
         "                      el modo de contornos no lo usa\n"
         "  --json RUTA|-       lo detectado, una línea JSON por fotograma (-: salida estándar)\n"
         "  --salida RUTA.avi   la imagen de «Cuadrados» de cada fotograma, en vídeo MJPG al "
         "ritmo\n"
         "                      de la entrada (25 fotogramas/s si no lo da o no es de 1 a 1000)\n"
         "  --bordes RUTA.avi   la imagen de «Bordes de Canny», en vídeo MJPG (modos de Hough)\n"
         "  --max-fotogramas N  para tras N fotogramas\n"
         "  --camara            lee de cualquier cámara disponible\n"
         "  ENTRADA             el archivo de vídeo que se lee\n"
         "  --                  lo que sigue son entradas, aunque empiecen por - (-x.avi)\n"
         "  -h, --help          muestra esta ayuda\n"
         "  --version           muestra la versión\n"
         "Las opciones con valor también se escriben --opción=valor (--umbral=60).\n"
         "\n"
         "Muchos archivos en una orden:\n"
         "  --directorio DIR    escribe en DIR las líneas JSON de cada entrada, en\n"
         "                      NOMBRE-HASH.AJUSTES.jsonl: NOMBRE, el de la entrada sin "
         "extensión;\n"
         "                      HASH, 32 cifras del SHA-256 de su ruta tal como se da; AJUSTES,\n"
         "                      el modo, el umbral en los de Hough y --max-fotogramas. Hace falta\n"
         "                      con varias entradas\n"
         "  --lista ARCHIVO|-   lee más entradas de ARCHIVO, una ruta por línea (-: entrada\n"
         "                      estándar), hasta 1 000 000 de líneas de 4095 bytes como mucho\n"
         "  --videos            con --directorio, también los vídeos .cuadrados.avi y, en los "
         "modos\n"
         "                      de Hough, .bordes.avi de cada entrada\n"
         "  --trabajos N        con --directorio, cuántas entradas se analizan a la vez (de 1 a " +
         std::to_string(kMostWorkers) +
         ";\n"
         "                      por omisión, tantas como CPU puede usar el proceso: su afinidad y\n"
         "                      la cuota de CPU de su cgroup)\n"
         "  --pendientes        no analiza: escribe, una por línea, las entradas aún no hechas "
         "en DIR\n"
         "  --informe           no analiza: cuenta las entradas hechas, las que fallaron (con el\n"
         "                      motivo) y las pendientes en DIR; el estado de salida, el de la "
         "tanda\n"
         "Cada salida se escribe con un nombre temporal y toma el suyo al acabar, el JSON la "
         "última;\n"
         "junto a ellas, NOMBRE-HASH.AJUSTES.origen dice de qué entrada salen (ruta, tamaño, "
         "fecha\n"
         "y ajustes). Una entrada cuyas salidas ya están en DIR con un .origen que coincide con "
         "ella\n"
         "se salta, así que repetir la orden continúa una tanda interrumpida y rehace lo que "
         "cambió;\n"
         "una entrada interrumpida no deja archivos, y una que falla deja solo su motivo en\n"
         "NOMBRE-HASH.AJUSTES.fallo, que se borra cuando se hace. Una línea por entrada, el total "
         "al\n"
         "final y, si alguna no se hizo, la lista con el motivo; el estado de salida es entonces "
         "1.\n"
         "\n"
         "Estado de salida: 0 si todo fue bien; 1 si no se pudo leer una entrada o escribir una\n"
         "salida (también si quien lee la salida estándar la cierra o si se llena el disco); 2 si\n"
         "la orden está mal escrita o una salida es la entrada u otra salida, con cualquier "
         "nombre;\n"
         "130 si se interrumpió con SIGINT, SIGTERM o SIGHUP. Las salidas quedan completas hasta "
         "el\n"
         "último fotograma escrito en todas: líneas JSON enteras y vídeos que se pueden "
         "reproducir.\n";
}

namespace {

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

// Stores the value of an option that takes one; the reason when the value is wrong, or nothing.
std::optional<std::string> SetValue(const std::string& option, const std::string& value,
                                    CliOptions& options) {
  if (option == "--modo") {
    const std::optional<AnalysisMode> mode = ModeWithCommandName(value);
    if (!mode) return "modo desconocido " + ShownPath(value);
    options.mode = *mode;
  } else if (option == "--umbral") {
    const std::optional<long> threshold = ParseNumber(value, kMinThreshold, kMaxThreshold);
    if (!threshold) {
      return "--umbral espera un número entero de " + std::to_string(kMinThreshold) + " a " +
             std::to_string(kMaxThreshold) + ", no " + ShownPath(value);
    }
    options.threshold = static_cast<int>(*threshold);
  } else if (option == "--max-fotogramas") {
    options.max_frames = ParseNumber(value, 1, LONG_MAX);
    if (!options.max_frames) return "--max-fotogramas espera un número entero positivo";
  } else if (option == "--trabajos") {
    const std::optional<long> workers = ParseNumber(value, 1, kMostWorkers);
    if (!workers) {
      return "--trabajos espera un número entero de 1 a " + std::to_string(kMostWorkers);
    }
    options.workers = static_cast<int>(*workers);
  } else if (option == "--json") {
    options.json = value;
  } else if (option == "--lista") {
    options.list = value;
  } else if (option == "--directorio") {
    if (value.empty()) return "--directorio espera la ruta de un directorio";
    options.directory = value;
  } else {
    if (!IsAviPath(value))
      return option + " espera una ruta acabada en .avi, no " + ShownPath(value);
    (option == "--salida" ? options.annotated_video : options.edges_video) = value;
  }
  return std::nullopt;
}

bool TakesValue(const std::string& option) {
  for (const char* name : {"--modo", "--umbral", "--json", "--salida", "--bordes",
                           "--max-fotogramas", "--lista", "--directorio", "--trabajos"}) {
    if (option == name) return true;
  }
  return false;
}

// The options that take no value.
bool IsFlag(const std::string& option) {
  for (const char* name :
       {"--camara", "--videos", "--pendientes", "--informe", "--help", "--version"}) {
    if (option == name) return true;
  }
  return false;
}

// One option as given: its name and its value, from "--opción=valor" or the next argument.
struct GivenOption {
  std::string name;
  std::optional<std::string> value;
};

// The command line split into options, in order, and inputs.
struct SplitCommandLine {
  std::vector<GivenOption> options;
  std::vector<std::string> inputs;
};

// "--opción=valor" into its name and value; any other argument is a name alone.
GivenOption SplitOption(const std::string& arg) {
  const size_t equals = arg.find('=');
  if (arg.rfind("--", 0) != 0 || equals == std::string::npos) return {arg, std::nullopt};
  return {arg.substr(0, equals), arg.substr(equals + 1)};
}

// As getopt_long splits it: an option that takes a value takes the next argument whatever it is,
// and after "--" every argument is an input.
SplitCommandLine Split(const std::vector<std::string>& args) {
  SplitCommandLine split;
  size_t i = 0;
  for (; i < args.size() && args[i] != "--"; ++i) {
    const std::string& arg = args[i];
    if (arg.size() < 2 || arg[0] != '-') {
      split.inputs.push_back(arg);
      continue;
    }
    GivenOption option = SplitOption(arg);
    if (!option.value && TakesValue(option.name) && i + 1 < args.size()) option.value = args[++i];
    split.options.push_back(std::move(option));
  }
  if (i < args.size()) split.inputs.insert(split.inputs.end(), args.begin() + i + 1, args.end());
  return split;
}

// True when one of names was given, without a value.
bool Given(const SplitCommandLine& split, std::initializer_list<const char*> names) {
  for (const GivenOption& option : split.options) {
    for (const char* name : names) {
      if (option.name == name && !option.value) return true;
    }
  }
  return false;
}

// Stores one option; the reason when it is wrong, or nothing.
std::optional<std::string> Apply(const GivenOption& option, CliOptions& options) {
  if (IsFlag(option.name) && option.value) return "la opción " + option.name + " no lleva valor";
  if (option.name == "--camara") {
    options.camera = true;
  } else if (option.name == "--videos") {
    options.videos = true;
  } else if (option.name == "--pendientes") {
    options.pending = true;
  } else if (option.name == "--informe") {
    options.report = true;
  } else if (!TakesValue(option.name)) {
    return "opción desconocida " + ShownPath(option.name);
  } else if (!option.value) {
    return "falta el valor de " + option.name;
  } else {
    return SetValue(option.name, *option.value, options);
  }
  return std::nullopt;
}

// With --directorio each input's outputs are named after it in the directory, so the options
// that name one output, or read the camera, which has no name, do not apply; the reason when one
// is given, or nothing.
std::optional<std::string> CheckArchive(const CliOptions& options) {
  const std::pair<bool, const char*> single_only[] = {
      {options.camera, "--camara"},
      {options.json.has_value(), "--json"},
      {options.annotated_video.has_value(), "--salida"},
      {options.edges_video.has_value(), "--bordes"}};
  for (const auto& [given, name] : single_only) {
    if (given) {
      return std::string(name) +
             " no vale con --directorio: las salidas de cada entrada van a DIR con su nombre "
             "(--videos pide los vídeos)";
    }
  }
  if (options.inputs.empty() && !options.list) {
    return "falta la entrada: archivos de vídeo o --lista ARCHIVO";
  }
  return std::nullopt;
}

// The reason the options cannot go together, or nothing.
std::optional<std::string> CheckCombination(const CliOptions& options) {
  if (options.pending && options.report) return "o --pendientes o --informe, no los dos";
  if (options.directory) return CheckArchive(options);
  if (options.pending || options.report) {
    return std::string(options.pending ? "--pendientes" : "--informe") +
           " pide --directorio DIR, donde están las salidas";
  }
  if (options.inputs.size() > 1) {
    return "sobra el argumento " + ShownPath(options.inputs[1]) +
           ": con varias entradas, --directorio DIR recibe sus salidas";
  }
  if (options.list) return "--lista pide --directorio DIR, donde van las salidas de cada entrada";
  if (options.videos) return "--videos pide --directorio DIR; con una entrada, --salida y --bordes";
  if (options.workers)
    return "--trabajos pide --directorio DIR: con una entrada no hay más trabajos";
  const bool have_input = !options.inputs.empty();
  if (options.camera && have_input) return "o --camara o un archivo de entrada, no los dos";
  if (!options.camera && !have_input) return "falta la entrada: --camara o un archivo de vídeo";
  if (options.edges_video && !RecordOf(options.mode).edge_image) {
    return "--bordes solo vale en los modos de Hough: el modo contornos no tiene imagen de bordes";
  }
  return std::nullopt;
}

}  // namespace

std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args,
                                          std::string& error) {
  const SplitCommandLine split = Split(args);
  CliOptions options;
  // Asked for, they are answered whatever else the command line holds, right or wrong.
  options.help = Given(split, {"-h", "--help"});
  options.version = !options.help && Given(split, {"--version"});
  if (options.help || options.version) return options;
  options.inputs = split.inputs;
  if (!options.inputs.empty()) options.input = options.inputs.front();
  std::set<std::string> seen;
  std::optional<std::string> refusal;
  for (auto option = split.options.begin(); option != split.options.end() && !refusal; ++option) {
    if (!seen.insert(option->name).second) {
      refusal = "la opción " + option->name + " aparece dos veces";
    } else {
      refusal = Apply(*option, options);
    }
  }
  if (!refusal) refusal = CheckCombination(options);
  error = refusal.value_or("");
  if (refusal) return std::nullopt;
  return options;
}

namespace {

// Writes text to standard output; 0 once it took all of it, 1 with the failure told when not (a
// full disk, /dev/full), as for any other output.
int Printed(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  return Fail(Failure::Write("-", errno));
}

}  // namespace

int ReportUsageError(const std::string& reason) {
  ReportFailure(reason);
  std::fprintf(stderr, "%sMás información: rectangulos-cli --help\n", CliSynopsis().c_str());
  return 2;
}

std::optional<CliOptions> OptionsForRun(const std::vector<std::string>& args, int& status) {
  std::string error;
  const std::optional<CliOptions> options = ParseCliOptions(args, error);
  if (!options) {
    status = ReportUsageError(error);
    return std::nullopt;
  }
  if (options->help) {
    status = Printed(CliSynopsis() + CliOptionsHelp());
    return std::nullopt;
  }
  if (options->version) {
    status = Printed(std::string("rectangulos-cli ") + RECTANGULOS_VERSION + "\n");
    return std::nullopt;
  }
  return options;
}
