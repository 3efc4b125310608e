#include "cli/private_module.h"

#include <dlfcn.h>

void* FindInPrivateModule(const char* file, const char* symbol, std::string& error) {
  // Every symbol resolved now, so a damaged or mismatched module fails here with a message
  // instead of later, in the middle of a run. Local: the modules export only their entry.
  void* module = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  void* found = module ? dlsym(module, symbol) : nullptr;
  if (!found) {
    const char* reason = dlerror();
    error = std::string("No se puede cargar el módulo «") + file + "» de la instalación (" +
            (reason ? reason : "no tiene " + std::string(symbol)) +
            "); puede que haya que reinstalar el programa.";
  }
  return found;
}
