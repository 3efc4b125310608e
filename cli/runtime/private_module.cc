#include "cli/runtime/private_module.h"

#include <dlfcn.h>

#include <filesystem>

namespace {

// The module folder is RECTANGULOS_CLI_MODULES, relative to the running program's own folder;
// "" when the program's file cannot be known (no /proc).
std::string ModulePath(const char* file) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "";
  return (program.parent_path() / RECTANGULOS_CLI_MODULES / file).string();
}

}  // namespace

void* FindInPrivateModule(const char* file, const char* symbol, std::optional<Failure>& failure) {
  // Every symbol resolved now, so a damaged or mismatched module fails here with a message
  // instead of later, in the middle of a run. Local: the modules export only their entry.
  const std::string path = ModulePath(file);
  // dlopen("") would give the program itself.
  void* module = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* found = module ? dlsym(module, symbol) : nullptr;
  if (found) return found;
  const char* reason = path.empty() ? nullptr : dlerror();
  if (path.empty()) {
    failure = Failure::Module(Failure::What::kModuleNotPlaced, file, "");
  } else if (reason) {
    failure = Failure::Module(Failure::What::kModuleNotLoaded, file, reason);
  } else {
    failure = Failure::Module(Failure::What::kModuleWithoutEntry, file, symbol);
  }
  return nullptr;
}
