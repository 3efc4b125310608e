#include "cli/run_module.h"

#include <cstdio>

#include "cli/private_module.h"

int RunInModule(const CliOptions& options) {
  std::string error;
  // The command and the module are built from the same sources, so CliOptions is the same
  // type on both sides.
  using Entry = int (*)(const CliOptions&);
  const auto run =
      reinterpret_cast<Entry>(FindInPrivateModule(kRunModuleFile, kRunModuleEntry, error));
  if (!run) {
    std::fprintf(stderr, "rectangulos-cli: %s\n", error.c_str());
    return 1;
  }
  return run(options);
}
