// The options of rectangulos-cli, one row each: its name, its value, how it is stored into
// CliOptions, its help and which of the command's forms it belongs to. The parser
// (cli_options.h) and the help (cli_help.h) read these rows; the tests hold the manual page and
// the bash completion to the help made from them, so that a new option is one row here and its
// field in CliOptions, and the tests name whatever else still lacks it. Constant data, built on
// first use; any thread.
#ifndef CLI_PROGRAM_CLI_OPTION_TABLE_H_
#define CLI_PROGRAM_CLI_OPTION_TABLE_H_

#include <optional>
#include <string>
#include <vector>

#include "cli/program/cli_options.h"

/// Which of the command's forms an option belongs to.
enum class OptionUse {
  /// One input into outputs named on the command line; refused with --directorio.
  kSingleRun,
  /// Many inputs into --directorio; refused without it.
  kBatch,
  /// Either form.
  kBoth,
  /// Answered at once, whatever else the command line holds: the help, the version.
  kAnswer,
};

/// Stores an option's value into options; the reason when the value is wrong, or nothing.
using ValueReader = std::optional<std::string> (*)(const std::string& value, CliOptions& options);

/// One option of the command line.
struct CliOption {
  /// "--modo".
  const char* name;
  /// Its short form ("-h"), or nullptr.
  const char* alias;
  /// What the help calls its value ("M", "RUTA|-"); nullptr for an option without a value.
  const char* value;
  OptionUse use;
  /// For an option without a value, or whose value may be left out: the field it sets.
  bool CliOptions::*flag;
  /// For an option with a value: what stores it.
  ValueReader read;
  /// What the help says of it, from its text column on: lines joined by "\n".
  std::string help;
  /// For a batch option given without --directorio: what the refusal says after
  /// "OPCIÓN pide --directorio DIR".
  const char* without_directory = "";
  /// Whether the value may be left out (flag then set alone); given, it comes after "=" only
  /// ("--camara=2"), so that the argument after the option stays an input.
  bool optional_value = false;
};

/// Every option, in the order of the help.
const std::vector<CliOption>& CliOptionTable();

/// The option called name, by its name or its short form; nullptr when there is none.
const CliOption* FindCliOption(const std::string& name);

/// The values of --modo, the modes' command names in the panel's order, joined by separator
/// and, before the last, by last.
std::string ModeNames(const char* separator, const char* last);

#endif  // CLI_PROGRAM_CLI_OPTION_TABLE_H_
