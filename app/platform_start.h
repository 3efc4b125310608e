// Opening the display before the panel exists: whether there is any to open, and Qt's failure to
// open it told as the program's own failure, in Spanish, instead of Qt's English and an abort.
// Main thread, before and while the program's one QApplication is made.
#ifndef APP_PLATFORM_START_H_
#define APP_PLATFORM_START_H_

#include <QApplication>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"

/// Where Qt is to show the panel, as the command line and the environment name it.
struct DisplayChoice {
  /// -platform's value, else QT_QPA_PLATFORM's; empty for Qt's default.
  std::string platform;
  /// -display's value, else DISPLAY's: the X11 display; empty when neither names one.
  std::string x11_display;
  /// WAYLAND_DISPLAY's value; empty when not set.
  std::string wayland_display;
  /// XDG_SESSION_TYPE's value ("x11", "wayland"), which Qt's default follows.
  std::string session_type;
};

/// The display line asks for, in this process's environment.
DisplayChoice ChosenDisplay(const PanelCommandLine& line);

/// Why Qt cannot show the panel at all, told before it tries: X11 is the window system (Qt's
/// default on an X11 session or none) and neither an X11 nor a Wayland display is named, as in
/// "No se puede abrir la pantalla: no hay ninguna (DISPLAY no está definida)."; nothing when Qt
/// may find one.
std::optional<std::string> NoDisplayMessage(const DisplayChoice& choice);

/// What is told when Qt cannot start the window system choice names, naming it and its display.
std::string DisplayFailedMessage(const DisplayChoice& choice);

/// The program's name and Qt's options as the argc and argv QApplication keeps for its life.
class QtArguments {
 public:
  QtArguments(const char* program, const std::vector<std::string>& qt_options);
  QtArguments(const QtArguments&) = delete;
  QtArguments& operator=(const QtArguments&) = delete;
  int& argc() { return argc_; }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
  int argc_;
};

/// Makes the program's QApplication, which must outlive arguments. Qt's messages while it starts
/// its window system are held back; when it cannot, failure is told instead (ReportPanelFailure)
/// and the process ends at once with status 1; otherwise they are written as Qt would have.
std::unique_ptr<QApplication> StartApplication(QtArguments& arguments, const std::string& failure);

#endif  // APP_PLATFORM_START_H_
