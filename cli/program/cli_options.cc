#include "cli/program/cli_options.h"

#include <cerrno>
#include <cstdio>
#include <set>
#include <utility>

#include "analysis/modes.h"
#include "cli/program/camera_options.h"
#include "cli/program/cli_help.h"
#include "cli/program/cli_option_table.h"
#include "cli/runtime/failure_report.h"
#include "text/name_characters.h"
#include "video/stream_address.h"

using analysis::RecordOf;

namespace {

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
    const CliOption* known = FindCliOption(option.name);
    if (!option.value && known && known->value && !known->optional_value && i + 1 < args.size()) {
      option.value = args[++i];
    }
    split.options.push_back(std::move(option));
  }
  if (i < args.size()) split.inputs.insert(split.inputs.end(), args.begin() + i + 1, args.end());
  return split;
}

// The first option answered at once (the help, the version) given without a value, in the
// table's order; nullptr when none is.
const CliOption* AnswerGiven(const SplitCommandLine& split) {
  for (const CliOption& answer : CliOptionTable()) {
    if (answer.use != OptionUse::kAnswer) continue;
    for (const GivenOption& option : split.options) {
      if (FindCliOption(option.name) == &answer && !option.value) return &answer;
    }
  }
  return nullptr;
}

// Stores one option; the reason when it is wrong, or nothing.
std::optional<std::string> Apply(const GivenOption& given, const CliOption* option,
                                 CliOptions& options) {
  if (!option) return "opción desconocida " + ShownPath(given.name);
  if (!option->value || (option->optional_value && !given.value)) {
    if (given.value) return "la opción " + given.name + " no lleva valor";
    options.*option->flag = true;
    return std::nullopt;
  }
  if (!given.value) return "falta el valor de " + given.name;
  return option->read(*given.value, options);
}

// A live stream has no end to resume from, nor contents to tell it done by.
std::string StreamInBatch(const std::string& input) {
  return "la transmisión " + ShownPath(MaskedAddress(input)) +
         " no vale con --directorio: una tanda solo toma archivos y carpetas";
}

// Crops are of rectangles, which the contours mode alone finds.
std::optional<std::string> CheckCrops(const CliOptions& options) {
  if (options.crops && RecordOf(options.mode).result != analysis::ResultKind::kQuadrilaterals) {
    return "--recortes solo vale en el modo contornos: los modos de Hough no hallan rectángulos";
  }
  return std::nullopt;
}

// With --directorio each input's outputs are named after it in the directory, so the options
// that name one output, or read the camera, which has no name, do not apply; the reason when one
// is given, or nothing.
std::optional<std::string> CheckArchive(const CliOptions& options,
                                        const std::vector<const CliOption*>& given) {
  for (const CliOption* option : given) {
    if (option->use == OptionUse::kSingleRun) {
      return std::string(option->name) +
             " no vale con --directorio: las salidas de cada entrada van a DIR con su nombre "
             "(--videos pide los vídeos)";
    }
  }
  if (options.inputs.empty() && !options.list) {
    return "falta la entrada: archivos de vídeo o --lista ARCHIVO";
  }
  for (const std::string& input : options.inputs) {
    if (IsStreamAddress(input)) return StreamInBatch(input);
  }
  return CheckCrops(options);
}

// The reason the options, given in that order, cannot go together, or nothing.
std::optional<std::string> CheckCombination(const CliOptions& options,
                                            const std::vector<const CliOption*>& given) {
  if (options.pending && options.report) return "o --pendientes o --informe, no los dos";
  if (options.directory) return CheckArchive(options, given);
  // Several inputs without --directorio are still images read as one sequence: none a stream.
  for (size_t i = 0; options.inputs.size() > 1 && i < options.inputs.size(); ++i) {
    if (IsStreamAddress(options.inputs[i])) {
      return "la transmisión " + ShownPath(MaskedAddress(options.inputs[i])) +
             " va sola: varias entradas sin --directorio son imágenes";
    }
  }
  for (const CliOption* option : given) {
    if (option->use == OptionUse::kBatch) {
      return std::string(option->name) + " pide --directorio DIR" + option->without_directory;
    }
  }
  const bool have_input = !options.inputs.empty();
  if (options.camera && have_input) return "o --camara o un archivo de entrada, no los dos";
  if (!options.camera && !have_input) return "falta la entrada: --camara o un archivo de vídeo";
  if (options.camera_mode && !options.camera) return "--modo-camara pide --camara";
  if (options.edges_video && !RecordOf(options.mode).edge_image) {
    return "--bordes solo vale en los modos de Hough: el modo contornos no tiene imagen de bordes";
  }
  return CheckCrops(options);
}

}  // namespace

std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args,
                                          std::string& error) {
  const SplitCommandLine split = Split(args);
  CliOptions options;
  // Asked for, they are answered whatever else the command line holds, right or wrong.
  if (const CliOption* answer = AnswerGiven(split)) {
    options.*answer->flag = true;
    return options;
  }
  options.inputs = split.inputs;
  if (!options.inputs.empty()) options.input = options.inputs.front();
  std::set<std::string> seen;
  std::vector<const CliOption*> given;
  std::optional<std::string> refusal;
  for (auto option = split.options.begin(); option != split.options.end() && !refusal; ++option) {
    const CliOption* known = FindCliOption(option->name);
    if (!seen.insert(option->name).second) {
      refusal = "la opción " + option->name + " aparece dos veces";
    } else {
      refusal = Apply(*option, known, options);
      given.push_back(known);
    }
  }
  if (!refusal) refusal = CheckCombination(options, given);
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
  if (options->list_cameras) {
    status = PrintCameras();
    return std::nullopt;
  }
  return options;
}
