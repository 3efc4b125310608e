#include "app/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

namespace {

using Args = std::vector<std::string>;

TEST(ParsePanelCommandLine, TellsQtsOptionsFromTheVideos) {
  const struct {
    Args args;
    Args qt_options;
    Args videos;
    std::optional<std::string> platform = std::nullopt;
    std::optional<std::string> display = std::nullopt;
  } cases[] = {
      {{}, {}, {}},
      {{"a.avi"}, {}, {"a.avi"}},
      {{"-style", "fusion", "a.avi"}, {"-style", "fusion"}, {"a.avi"}},
      {{"--platform", "offscreen", "-reverse", "a.avi", "b.avi"},
       {"--platform", "offscreen", "-reverse"},
       {"a.avi", "b.avi"},
       "offscreen"},
      {{"-style=fusion", "--stylesheet=a.qss", "-display", ":1", "--reverse"},
       {"-style=fusion", "--stylesheet=a.qss", "-display", ":1", "--reverse"},
       {},
       std::nullopt,
       ":1"},
      {{"-platform", "xcb", "-platform", "offscreen"},
       {"-platform", "xcb", "-platform", "offscreen"},
       {},
       "offscreen"},
      // A value is the option's, whatever it looks like.
      {{"-qwindowtitle", "--help", "-geometry", "-10+0"},
       {"-qwindowtitle", "--help", "-geometry", "-10+0"},
       {}},
      // After "--" everything is a video; so are "-" and an empty argument.
      {{"a.avi", "--", "--help", "-style", "--"}, {}, {"a.avi", "--help", "-style", "--"}},
      {{"-", ""}, {}, {"-", ""}},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::optional<PanelCommandLine> line = ParsePanelCommandLine(c.args, error);
    ASSERT_TRUE(line) << testing::PrintToString(c.args) << ": " << error;
    EXPECT_FALSE(line->help || line->version) << testing::PrintToString(c.args);
    EXPECT_EQ(line->qt_options, c.qt_options) << testing::PrintToString(c.args);
    EXPECT_EQ(line->videos, c.videos) << testing::PrintToString(c.args);
    EXPECT_EQ(line->platform, c.platform) << testing::PrintToString(c.args);
    EXPECT_EQ(line->display, c.display) << testing::PrintToString(c.args);
  }
}

TEST(ParsePanelCommandLine, AnswersTheHelpAndTheVersionWhateverElseIsGiven) {
  const struct {
    Args args;
    bool help;
    bool version;
  } cases[] = {
      {{"--help"}, true, false},
      {{"-h"}, true, false},
      {{"--version"}, false, true},
      {{"a.avi", "--ayuda", "-platform", "offscreen", "-h"}, true, false},
      {{"--version", "-x"}, false, true},
      {{"--version", "--help"}, true, true},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::optional<PanelCommandLine> line = ParsePanelCommandLine(c.args, error);
    ASSERT_TRUE(line) << testing::PrintToString(c.args);
    EXPECT_EQ(line->help, c.help) << testing::PrintToString(c.args);
    EXPECT_EQ(line->version, c.version) << testing::PrintToString(c.args);
  }
}

TEST(ParsePanelCommandLine, RefusesWhatNeitherItNorQtTakesNamingTheFirst) {
  const struct {
    Args args;
    const char* reason;
  } cases[] = {
      {{"--ayuda"}, "opción desconocida «--ayuda»"},
      {{"a.avi", "-x.avi"}, "opción desconocida «-x.avi»"},
      {{"--help=x"}, "opción desconocida «--help=x»"},
      {{"-platform=offscreen"}, "opción desconocida «-platform=offscreen»"},
      {{"---style", "fusion"}, "opción desconocida «---style»"},
      // Qt's debugging options report in English.
      {{"-widgetcount"}, "opción desconocida «-widgetcount»"},
      {{"-qmljsdebugger=port:1"}, "opción desconocida «-qmljsdebugger=port:1»"},
      {{"-bogus", "-otra"}, "opción desconocida «-bogus»"},
      {{"a.avi", "-platform"}, "falta el valor de -platform"},
      {{"--\x1B[2J"}, "opción desconocida «--?[2J»"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParsePanelCommandLine(c.args, error)) << c.args[0];
    EXPECT_EQ(error, c.reason) << c.args[0];
  }
}

// The options a text names: "-h", "--help", "-platform", ... but not "-x.avi".
std::set<std::string> OptionsIn(const std::string& text) {
  static const std::regex option(R"((^|[\s\[(|,])(--?[a-z][a-z-]*)(?=[\s,=|\])]|$))");
  std::set<std::string> options;
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) {
    options.insert((*it)[2]);
  }
  return options;
}

TEST(PanelOptionsHelp, NamesOptionsItTakesAndTheManPageExplains) {
  std::ifstream file(RECTANGULOS_PANEL_MAN_PAGE);
  std::string page(std::istreambuf_iterator<char>(file), {});
  ASSERT_FALSE(page.empty()) << RECTANGULOS_PANEL_MAN_PAGE;
  // roff writes a minus as "\-" and changes fonts with "\fB" and the like.
  page = std::regex_replace(std::regex_replace(page, std::regex(R"(\\-)"), "-"),
                            std::regex(R"(\\f[BIRP])"), " ");
  const std::set<std::string> help = OptionsIn(PanelSynopsis() + PanelOptionsHelp());
  const std::set<std::string> explained = OptionsIn(page);
  EXPECT_GE(help.size(), 16u);
  for (const std::string& option : help) {
    EXPECT_EQ(explained.count(option), 1u) << option;
    // Each is taken, with a value where it needs one.
    std::string error;
    EXPECT_TRUE(ParsePanelCommandLine({option, "valor"}, error) ||
                ParsePanelCommandLine({option + "=valor"}, error))
        << option << ": " << error;
  }
}

}  // namespace
