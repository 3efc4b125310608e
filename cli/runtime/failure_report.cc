#include "cli/runtime/failure_report.h"

#include <cstdio>

void ReportFailure(const std::string& message) {
  std::fprintf(stderr, "rectangulos-cli: %s\n", message.c_str());
}

int Fail(const Failure& failure) {
  ReportFailure(FailureMessage(failure));
  return 1;
}
