#include "cli/program/cli_help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <regex>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "cli/program/cli_option_table.h"

namespace {

// An entry of the help or of the manual page's options, "-h, --help", "--modo M", "ENTRADA",
// with the title of the part it is in ("" for the first).
using Entry = std::pair<std::string, std::string>;

// The entries of the help: each label two columns in, its text further right.
std::vector<Entry> HelpEntries() {
  std::istringstream help(CliOptionsHelp());
  std::vector<Entry> entries;
  std::string part, line;
  static const std::regex entry(R"(^  (\S+(?: \S+)*)(?:  +\S.*)?$)");
  std::smatch match;
  while (std::getline(help, line)) {
    if (!line.empty() && line.back() == ':' && line[0] != ' ')
      part = line.substr(0, line.size() - 1);
    if (std::regex_match(line, match, entry)) entries.emplace_back(part, match[1]);
  }
  return entries;
}

// The text roff shows for one line of a macro (".B", ".BI \-\-modo " M"", ".OP"...): the
// alternating fonts (".BI", ".BR") join their arguments without spaces, the others with one.
std::string RoffText(const std::string& line) {
  const std::string macro = line.substr(1, line.find(' ') - 1);
  const bool alternating = macro.size() == 2 && macro.find_first_not_of("BIR") == std::string::npos;
  static const std::regex argument(R"re("([^"]*)"|(\S+))re");
  std::string text;
  const std::string rest = line.substr(std::min(line.size(), macro.size() + 2));
  for (std::sregex_iterator it(rest.begin(), rest.end(), argument), end; it != end; ++it) {
    if (!text.empty() && !alternating) text += ' ';
    text += (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
  }
  text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  return std::regex_replace(text, std::regex(R"(\\~)"), " ");
}

std::vector<std::string> ManPageLines() {
  std::ifstream file(RECTANGULOS_CLI_MAN_PAGE);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// The entries of the manual page's OPCIONES: the line after each ".TP", under its ".SS" title.
std::vector<Entry> ManPageEntries() {
  const std::vector<std::string> lines = ManPageLines();
  std::vector<Entry> entries;
  std::string part;
  bool in_options = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(".SH", 0) == 0) in_options = lines[i] == ".SH OPCIONES";
    if (!in_options) continue;
    if (lines[i].rfind(".SS ", 0) == 0) part = lines[i].substr(4);
    if (lines[i] == ".TP" && i + 1 < lines.size()) entries.emplace_back(part, RoffText(lines[++i]));
  }
  return entries;
}

// The options a text names: "-h", "--modo", ... but not "-x.avi" or "NOMBRE-HASH".
std::set<std::string> OptionsIn(const std::string& text) {
  static const std::regex option(R"((^|[\s\[(|,])(--?[a-z][a-z-]*)(?=[\s,=|\[\])]|$))");
  std::set<std::string> options;
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) {
    options.insert((*it)[2]);
  }
  return options;
}

// The names of the options of the given uses, short forms included.
std::set<std::string> OptionsOfUse(std::initializer_list<OptionUse> uses) {
  std::set<std::string> names;
  for (const CliOption& option : CliOptionTable()) {
    for (const OptionUse use : uses) {
      if (option.use != use) continue;
      names.insert(option.name);
      if (option.alias) names.insert(option.alias);
    }
  }
  return names;
}

// The entries of one list that the other lacks.
std::vector<Entry> Lacking(const std::vector<Entry>& entries, const std::vector<Entry>& other) {
  std::vector<Entry> lacking;
  for (const Entry& entry : entries) {
    if (std::find(other.begin(), other.end(), entry) == other.end()) lacking.push_back(entry);
  }
  return lacking;
}

TEST(CliOptionTable, GivesEachOptionOneNameAndEitherAValueOrAField) {
  std::set<std::string> names;
  for (const CliOption& option : CliOptionTable()) {
    SCOPED_TRACE(option.name);
    EXPECT_TRUE(std::regex_match(option.name, std::regex("--[a-z][a-z-]+")));
    EXPECT_TRUE(names.insert(option.name).second);
    if (option.alias) {
      EXPECT_TRUE(std::regex_match(option.alias, std::regex("-[a-zA-Z]")));
      EXPECT_TRUE(names.insert(option.alias).second);
    }
    EXPECT_EQ(option.value != nullptr, option.read != nullptr);
    // An option whose value may be left out sets its field when it is.
    EXPECT_EQ(option.value == nullptr || option.optional_value, option.flag != nullptr);
    EXPECT_TRUE(!option.optional_value || option.value);
    EXPECT_FALSE(option.help.empty());
    EXPECT_NE(option.help.back(), '\n');
    EXPECT_EQ(FindCliOption(option.name), &option);
  }
  EXPECT_EQ(FindCliOption("-h"), FindCliOption("--help"));
  EXPECT_EQ(FindCliOption("--"), nullptr);
  EXPECT_EQ(FindCliOption("--mod"), nullptr);
}

// Each form of the synopsis, the single run's and the batch run's, names exactly the options
// that belong to it.
TEST(CliSynopsis, NamesEachOptionInTheFormsItBelongsTo) {
  const std::string synopsis = CliSynopsis();
  const size_t batch = synopsis.find("\n       rectangulos-cli ");
  ASSERT_NE(batch, std::string::npos) << synopsis;
  EXPECT_EQ(OptionsIn(synopsis.substr(0, batch)),
            OptionsOfUse({OptionUse::kSingleRun, OptionUse::kBoth}));
  EXPECT_EQ(OptionsIn(synopsis.substr(batch)), OptionsOfUse({OptionUse::kBatch, OptionUse::kBoth}));
}

TEST(CliOptionsHelp, ExplainsEveryOptionOnceInThePartOfItsUse) {
  std::vector<Entry> expected;
  const std::pair<const char*, std::vector<OptionUse>> parts[] = {
      {"", {OptionUse::kSingleRun, OptionUse::kBoth}},
      {"", {OptionUse::kAnswer}},
      {"Muchos archivos en una orden", {OptionUse::kBatch}}};
  for (const auto& [part, uses] : parts) {
    for (const CliOption& option : CliOptionTable()) {
      if (std::find(uses.begin(), uses.end(), option.use) == uses.end()) continue;
      std::string label = option.alias ? std::string(option.alias) + ", " : "";
      label += option.name;
      if (option.value) {
        label += (option.optional_value ? "[=" : " ") + std::string(option.value) +
                 (option.optional_value ? "]" : "");
      }
      expected.emplace_back(part, label);
    }
  }
  std::vector<Entry> options;
  for (const Entry& entry : HelpEntries()) {
    if (entry.second != "ENTRADA" && entry.second != "--") options.push_back(entry);
  }
  EXPECT_EQ(options, expected);
}

// The manual page lists what the help does, in its order and its parts, so that an option
// added to the table and not to the page (or left in the page and not in the table) is told.
TEST(ManPage, ExplainsTheHelpsEntriesInItsOrderAndParts) {
  const std::vector<Entry> help = HelpEntries(), page = ManPageEntries();
  EXPECT_EQ(Lacking(help, page), std::vector<Entry>()) << "in the help, not in the page";
  EXPECT_EQ(Lacking(page, help), std::vector<Entry>()) << "in the page, not in the help";
  EXPECT_EQ(page, help) << "in the same order";
}

TEST(ManPage, NamesEveryOptionInItsSynopsis) {
  std::string synopsis;
  bool in_synopsis = false;
  for (const std::string& line : ManPageLines()) {
    if (line.rfind(".SH", 0) == 0) in_synopsis = line == ".SH SINOPSIS";
    if (in_synopsis && line.size() > 1 && line[0] == '.' && line.rfind(".SY", 0) != 0) {
      synopsis += " " + RoffText(line);
    }
  }
  EXPECT_EQ(OptionsIn(synopsis), OptionsOfUse({OptionUse::kSingleRun, OptionUse::kBatch,
                                               OptionUse::kBoth, OptionUse::kAnswer}));
}

}  // namespace
