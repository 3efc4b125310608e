#include "app/command_line.h"

#include <cerrno>
#include <cstdio>

#include "rectangulos/version.h"
#include "text/name_characters.h"
#include "text/output_messages.h"

namespace {

// Qt 5's own options, as QApplication and its X11 platform take them (with one dash or two):
// those whose value is the next argument, those with none, and those whose value follows "=".
// Not Qt's debugging options (-widgetcount, -qmljsdebugger=), which report in English.
constexpr const char* kQtOptionsWithValue[] = {
    "-platform",        "-platformpluginpath", "-platformtheme", "-plugin",
    "-qwindowgeometry", "-qwindowicon",        "-qwindowtitle",  "-session",
    "-display",         "-geometry",           "-style",         "-stylesheet"};
constexpr const char* kQtFlags[] = {"-reverse"};
constexpr const char* kQtOptionsWithValueAfterEquals[] = {"-style=", "-stylesheet="};

// The option as Qt reads it: with one dash.
std::string QtName(const std::string& option) {
  return option.rfind("--", 0) == 0 ? option.substr(1) : option;
}

template <size_t count>
bool IsOneOf(const std::string& name, const char* const (&names)[count]) {
  for (const char* known : names) {
    if (name == known) return true;
  }
  return false;
}

bool HasValueAfterEquals(const std::string& name) {
  for (const char* prefix : kQtOptionsWithValueAfterEquals) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// Takes Qt's option at args[at], with its value; the reason when it is none of Qt's or lacks its
// value, or nothing. at moves to the option's last argument.
std::optional<std::string> TakeQtOption(const std::vector<std::string>& args, size_t& at,
                                        PanelCommandLine& line) {
  const std::string& option = args[at];
  const std::string name = QtName(option);
  if (IsOneOf(name, kQtFlags) || HasValueAfterEquals(name)) {
    line.qt_options.push_back(option);
    return std::nullopt;
  }
  if (!IsOneOf(name, kQtOptionsWithValue)) return "opción desconocida «" + ShownText(option) + "»";
  if (at + 1 == args.size()) return "falta el valor de " + ShownText(option);
  const std::string& value = args[++at];
  line.qt_options.insert(line.qt_options.end(), {option, value});
  if (name == "-platform") line.platform = value;
  if (name == "-display") line.display = value;
  return std::nullopt;
}

// Writes text to standard output; the exit status: 0, or 1 when it could not be written.
int Print(const std::string& text) {
  const bool written =
      std::fputs(text.c_str(), stdout) != EOF && std::fflush(stdout) == 0 && !std::ferror(stdout);
  if (written) return 0;
  ReportPanelFailure(CannotWriteMessage("-", errno));
  return 1;
}

}  // namespace

std::optional<PanelCommandLine> ParsePanelCommandLine(const std::vector<std::string>& args,
                                                      std::string& error) {
  PanelCommandLine line;
  std::optional<std::string> refusal;
  bool options_ended = false;
  for (size_t at = 0; at < args.size(); ++at) {
    const std::string& arg = args[at];
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      line.videos.push_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "-h" || arg == "--help") {
      line.help = true;
    } else if (arg == "--version") {
      line.version = true;
    } else {
      std::optional<std::string> wrong = TakeQtOption(args, at, line);
      if (!refusal) refusal = std::move(wrong);
    }
  }
  if (line.help || line.version || !refusal) return line;
  error = *refusal;
  return std::nullopt;
}

std::optional<PanelCommandLine> CommandLineForPanel(const std::vector<std::string>& args,
                                                    int& status) {
  std::string error;
  std::optional<PanelCommandLine> line = ParsePanelCommandLine(args, error);
  if (!line) {
    ReportPanelFailure(error);
    std::fprintf(stderr, "%sMás información: rectangulos --help\n", PanelSynopsis().c_str());
    status = 2;
    return std::nullopt;
  }
  if (line->help) {
    status = Print(PanelSynopsis() + PanelOptionsHelp());
    return std::nullopt;
  }
  if (line->version) {
    status = Print("rectangulos " RECTANGULOS_VERSION "\n");
    return std::nullopt;
  }
  return line;
}

void ReportPanelFailure(const std::string& message) {
  std::fprintf(stderr, "rectangulos: %s\n", message.c_str());
}

std::string PanelSynopsis() { return "Uso: rectangulos [OPCIÓN DE QT]... [--] [VÍDEO]\n"; }

std::string PanelOptionsHelp() {
  return "\n"
         "El panel de control: busca rectángulos y rectas en las imágenes de una\n"
         "cámara o de un vídeo mientras se reproducen.\n"
         "\n"
         "  VÍDEO                lo reproduce en seguida, con «Entrada de AVI» elegida\n"
         "  --                   lo que sigue es el vídeo, aunque empiece por -\n"
         "  -h, --help           muestra esta ayuda\n"
         "  --version            muestra la versión\n"
         "\n"
         "Opciones de Qt (también con dos guiones):\n"
         "  -platform NOMBRE     el sistema de ventanas (xcb, wayland, offscreen...),\n"
         "                       en vez de QT_QPA_PLATFORM\n"
         "  -display PANTALLA    la pantalla de X11, en vez de DISPLAY\n"
         "  -style ESTILO        el estilo de los controles, como fusion;\n"
         "                       también -style=ESTILO\n"
         "  -reverse             los controles de derecha a izquierda\n"
         "  -platformpluginpath, -platformtheme, -plugin, -qwindowgeometry, -geometry,\n"
         "  -qwindowicon, -qwindowtitle, -session, -stylesheet\n"
         "                       véanse man rectangulos y la documentación de\n"
         "                       QApplication\n"
         "\n"
         "Sin pantalla (sin DISPLAY ni WAYLAND_DISPLAY) el panel no se abre y termina con\n"
         "estado 1; rectangulos-cli hace el mismo análisis sin ventanas.\n";
}
