// How the command tells the user why it failed: one line on standard error after the program's
// name, "rectangulos-cli: <message>", the one place that prefix is written. Any thread (each
// line is written in one call).
#ifndef CLI_RUNTIME_FAILURE_REPORT_H_
#define CLI_RUNTIME_FAILURE_REPORT_H_

#include <string>

#include "text/run_failures.h"

/// Writes "rectangulos-cli: message" and a newline to standard error.
void ReportFailure(const std::string& message);

/// Writes failure's message (text/run_failures.h) as ReportFailure does; 1, the exit status of
/// a failed run.
int Fail(const Failure& failure);

#endif  // CLI_RUNTIME_FAILURE_REPORT_H_
