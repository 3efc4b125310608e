// Finding a function in one of the command's private shared objects, loaded only when a run
// needs what it brings (FFmpeg for any run, OpenCV's videoio for the camera). They are
// installed in a private library folder at a fixed place relative to the program, in the build
// tree and installed alike, and loaded from there by full path: not through dlopen's search of
// the caller's run path, which a sanitizer's dlopen wrapper would take for its own, and never
// from a folder of the environment's. Loaded modules stay loaded until the process ends. Any
// thread.
#ifndef CLI_RUNTIME_PRIVATE_MODULE_H_
#define CLI_RUNTIME_PRIVATE_MODULE_H_

#include <optional>

#include "text/run_failures.h"

/// The address of the function named symbol in the module file (a bare file name) of the
/// program's module folder, loading the module first; null, with failure set to why, when it
/// cannot.
void* FindInPrivateModule(const char* file, const char* symbol, std::optional<Failure>& failure);

#endif  // CLI_RUNTIME_PRIVATE_MODULE_H_
