#include "app/platform_start.h"

#include <algorithm>
#include <cstdlib>

#include "text/name_characters.h"

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The window systems Qt tries for choice, in order: a platform may name several ("wayland;xcb"),
// each with its own options after ":".
std::vector<std::string> PlatformsTried(const DisplayChoice& choice) {
  // Qt's default on Debian is X11, and on a Wayland session Wayland first.
  if (choice.platform.empty()) {
    if (choice.session_type == "wayland") return {"wayland", "xcb"};
    return {"xcb"};
  }
  std::vector<std::string> names;
  for (size_t start = 0; start <= choice.platform.size();) {
    const size_t end = std::min(choice.platform.find(';', start), choice.platform.size());
    const std::string entry = choice.platform.substr(start, end - start);
    names.push_back(entry.substr(0, entry.find(':')));
    start = end + 1;
  }
  return names;
}

// Qt's messages held while the window system starts, and what is told if it cannot.
struct HeldMessage {
  QtMsgType type;
  std::string file, function, category;
  int line;
  QString text;
};
std::vector<HeldMessage>* held_messages = nullptr;
const std::string* start_failure = nullptr;

void HoldMessageOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // Qt's fatal message would be followed by an abort: its English and a core dump say nothing
  // a user can act on.
  if (type == QtFatalMsg) {
    ReportPanelFailure(*start_failure);
    std::_Exit(1);
  }
  const auto copy = [](const char* text) { return std::string(text ? text : ""); };
  held_messages->push_back({type, copy(context.file), copy(context.function),
                            copy(context.category), context.line, text});
}

const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

DisplayChoice ChosenDisplay(const PanelCommandLine& line) {
  return {line.platform.value_or(Environment("QT_QPA_PLATFORM")),
          line.display.value_or(Environment("DISPLAY")), Environment("WAYLAND_DISPLAY"),
          Environment("XDG_SESSION_TYPE")};
}

std::optional<std::string> NoDisplayMessage(const DisplayChoice& choice) {
  if (PlatformsTried(choice) != std::vector<std::string>{"xcb"}) return std::nullopt;
  if (!choice.x11_display.empty() || !choice.wayland_display.empty()) return std::nullopt;
  return "No se puede abrir la pantalla: no hay ninguna (DISPLAY no está definida).";
}

std::string DisplayFailedMessage(const DisplayChoice& choice) {
  const std::vector<std::string> tried = PlatformsTried(choice);
  // The last one tried is the one whose failure ended the start.
  const std::string& last = tried.back();
  std::string where;
  if (last == "xcb") {
    where = choice.x11_display.empty() ? " (DISPLAY no está definida)"
                                       : " con la pantalla «" + ShownText(choice.x11_display) + "»";
  } else if (last.rfind("wayland", 0) == 0) {
    where = choice.wayland_display.empty()
                ? " (WAYLAND_DISPLAY no está definida)"
                : " con la pantalla «" + ShownText(choice.wayland_display) + "»";
  }
  return "No se puede abrir la pantalla: Qt no ha podido iniciar el sistema de ventanas «" +
         ShownText(last) + "»" + where + ".";
}

QtArguments::QtArguments(const char* program, const std::vector<std::string>& qt_options)
    : strings_{program}, argc_(static_cast<int>(1 + qt_options.size())) {
  strings_.insert(strings_.end(), qt_options.begin(), qt_options.end());
  for (std::string& argument : strings_) pointers_.push_back(argument.data());
  pointers_.push_back(nullptr);
}

std::unique_ptr<QApplication> StartApplication(QtArguments& arguments, const std::string& failure) {
  std::vector<HeldMessage> held;
  held_messages = &held;
  start_failure = &failure;
  const QtMessageHandler qt_own = qInstallMessageHandler(HoldMessageOrFail);
  auto application = std::make_unique<QApplication>(arguments.argc(), arguments.argv());
  qInstallMessageHandler(qt_own);
  held_messages = nullptr;
  for (const HeldMessage& message : held) {
    const QMessageLogContext context(OrNull(message.file), message.line, OrNull(message.function),
                                     OrNull(message.category));
    qt_own(message.type, context, message.text);
  }
  return application;
}
