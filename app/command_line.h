// The panel's command line: its own options (-h, --help, --version and "--", after which every
// argument is a video), Qt's own options, which go to QApplication with their values, and the
// video files named. Read before anything of Qt is made, so that the help, the version and a
// wrong command line need no display. Main thread; the parser is a pure function.
#ifndef APP_COMMAND_LINE_H_
#define APP_COMMAND_LINE_H_

#include <optional>
#include <string>
#include <vector>

/// What a command line asks of the panel.
struct PanelCommandLine {
  /// -h or --help: only print the help.
  bool help = false;
  /// --version: only print the version.
  bool version = false;
  /// Qt's options with their values, as given and in order, for QApplication.
  std::vector<std::string> qt_options;
  /// The values of Qt's -platform and -display, the last given of each.
  std::optional<std::string> platform;
  std::optional<std::string> display;
  /// The video files named, in order.
  std::vector<std::string> videos;
};

/// The command line (argv without the program's name), or nothing with error set to a one-line
/// Spanish reason. The help and the version are answered whatever else the line holds.
std::optional<PanelCommandLine> ParsePanelCommandLine(const std::vector<std::string>& args,
                                                      std::string& error);

/// The command line of a panel to start; nothing, with status set, when it was answered here:
/// the help or the version printed (0, or 1 when standard output could not take them) or a
/// wrong command line told on standard error (2).
std::optional<PanelCommandLine> CommandLineForPanel(const std::vector<std::string>& args,
                                                    int& status);

/// Writes "rectangulos: message" and a newline to standard error.
void ReportPanelFailure(const std::string& message);

/// The synopsis, printed first by --help and after a wrong command line.
std::string PanelSynopsis();
/// What --help prints after the synopsis.
std::string PanelOptionsHelp();

#endif  // APP_COMMAND_LINE_H_
