// What rectangulos-cli says of its command line: the synopsis, shown with a usage error and
// before the help, and the help itself, each option's entry made from its row of the option
// table (cli_option_table.h). Pure functions, any thread.
#ifndef CLI_PROGRAM_CLI_HELP_H_
#define CLI_PROGRAM_CLI_HELP_H_

#include <string>

/// The synopsis, printed after a usage error; the modes' names from their records.
std::string CliSynopsis();

/// Every option explained, printed by --help after the synopsis.
std::string CliOptionsHelp();

#endif  // CLI_PROGRAM_CLI_HELP_H_
