#include "cli/program/run_module.h"

#include "cli/runtime/failure_report.h"
#include "cli/runtime/private_module.h"

int RunInModule(const RunSettings& settings) {
  std::optional<Failure> failure;
  // The command and the module are built from the same sources, so RunSettings is the same
  // type on both sides.
  using Entry = int (*)(const RunSettings&);
  const auto run =
      reinterpret_cast<Entry>(FindInPrivateModule(kRunModuleFile, kRunModuleEntry, failure));
  if (!run) {
    return Fail(*failure);
  }
  return run(settings);
}
