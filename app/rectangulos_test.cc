// The panel program started from a terminal, as a user would: what it says without a display,
// with a wrong command line, and for its help and version, none of which needs a display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "app/command_line.h"
#include "rectangulos/version.h"
#include "testing/run_command.h"

namespace {

// No X server listens on this display: its socket is checked absent.
constexpr const char* kDisplayWithNoServer = ":59999";

// Runs the panel with args, in the test's environment less any display or window system, plus
// the variables in settings ("NAME=value"); standard output to out when given.
CommandResult RunPanel(const std::vector<std::string>& args,
                       const std::vector<std::string>& settings = {}, int out = -1) {
  std::vector<std::string> env_args = {"-u", "DISPLAY",         "-u", "WAYLAND_DISPLAY",
                                       "-u", "QT_QPA_PLATFORM", "-u", "XDG_SESSION_TYPE"};
  env_args.insert(env_args.end(), settings.begin(), settings.end());
  env_args.push_back(RECTANGULOS_PANEL);
  env_args.insert(env_args.end(), args.begin(), args.end());
  return RunningCommand("/usr/bin/env", env_args, false, out).Wait();
}

TEST(Rectangulos, PrintsItsHelpAndVersionWithoutADisplay) {
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--help"}, PanelSynopsis() + PanelOptionsHelp()},
      {{"-h", "x.avi"}, PanelSynopsis() + PanelOptionsHelp()},
      {{"--version"}, "rectangulos " RECTANGULOS_VERSION "\n"},
      {{"-platform", "inexistente", "--version", "--ayuda"},
       "rectangulos " RECTANGULOS_VERSION "\n"},
  };
  for (const auto& c : cases) {
    const CommandResult run = RunPanel(c.args);
    EXPECT_EQ(run.status, 0) << c.args[0];
    EXPECT_EQ(run.out, c.out) << c.args[0];
    EXPECT_EQ(run.err, "") << c.args[0];
  }
  EXPECT_EQ(RunPanel({"--help"}).out.rfind("Uso: rectangulos [OPCIÓN DE QT]... [--] [VÍDEO]\n", 0),
            0u);
  EXPECT_TRUE(std::regex_match(RunPanel({"--version"}).out,
                               std::regex("rectangulos [0-9]+\\.[0-9]+\\.[0-9]+\n")));
}

TEST(Rectangulos, FailsWhenItsHelpOrVersionCannotBeWritten) {
  for (const char* option : {"--help", "--version"}) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const CommandResult run = RunPanel({option}, {}, full);
    close(full);
    EXPECT_EQ(run.status, 1) << option;
    EXPECT_EQ(run.err,
              "rectangulos: No se puede escribir en la salida estándar: no queda espacio en el "
              "disco.\n")
        << option;
  }
}

TEST(Rectangulos, TellsAWrongCommandLineWithStatus2) {
  const std::string usage =
      "Uso: rectangulos [OPCIÓN DE QT]... [--] [VÍDEO]\nMás información: rectangulos --help\n";
  const struct {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"--ayuda"}, "opción desconocida «--ayuda»"},
      {{"-x.avi"}, "opción desconocida «-x.avi»"},
      {{"x.avi", "-style"}, "falta el valor de -style"},
  };
  for (const auto& c : cases) {
    const CommandResult run = RunPanel(c.args);
    EXPECT_EQ(run.status, 2) << c.args[0];
    EXPECT_EQ(run.out, "") << c.args[0];
    EXPECT_EQ(run.err, "rectangulos: " + c.reason + "\n" + usage) << c.args[0];
  }
}

TEST(Rectangulos, SaysInSpanishWhyItCannotOpenTheDisplayAndEndsWithStatus1) {
  ASSERT_FALSE(
      std::filesystem::exists(std::string("/tmp/.X11-unix/X") + (kDisplayWithNoServer + 1)));
  const std::string no_display =
      "rectangulos: No se puede abrir la pantalla: no hay ninguna (DISPLAY no está definida).\n";
  const std::string failed =
      "rectangulos: No se puede abrir la pantalla: Qt no ha podido iniciar el sistema de "
      "ventanas ";
  const std::string no_server = failed + "«xcb» con la pantalla «" + kDisplayWithNoServer + "».\n";
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> settings;
    std::string err;
  } cases[] = {
      {{}, {}, no_display},
      {{"x.avi", "-style", "fusion"}, {}, no_display},
      // After "--" the help is a video's name, so the panel starts, and finds no display.
      {{"--", "--help"}, {}, no_display},
      {{}, {std::string("DISPLAY=") + kDisplayWithNoServer}, no_server},
      {{"-display", kDisplayWithNoServer}, {}, no_server},
      {{}, {"QT_QPA_PLATFORM=inexistente"}, failed + "«inexistente».\n"},
      {{"-platform", "inexistente"}, {"QT_QPA_PLATFORM=offscreen"}, failed + "«inexistente».\n"},
  };
  for (const auto& c : cases) {
    const CommandResult run = RunPanel(c.args, c.settings);
    EXPECT_EQ(run.status, 1) << testing::PrintToString(c.args)
                             << testing::PrintToString(c.settings);
    EXPECT_EQ(run.out, "");
    // Qt's own English (its plugin's warnings, "Reinstalling the application...") is not shown.
    EXPECT_EQ(run.err, c.err) << testing::PrintToString(c.args)
                              << testing::PrintToString(c.settings);
  }
}

}  // namespace
