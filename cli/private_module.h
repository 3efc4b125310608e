// Finding a function in one of the command's private shared objects, loaded only when a run
// needs what it brings (FFmpeg for any run, OpenCV's videoio for the camera). They are
// installed in a private library folder, found through the run path of whichever object calls
// this ($ORIGIN-relative, in the build tree and installed alike). Loaded modules stay loaded
// until the process ends. Any thread.
#ifndef CLI_PRIVATE_MODULE_H_
#define CLI_PRIVATE_MODULE_H_

#include <string>

/// The address of the function named symbol in the module file (a bare file name), loading the
/// module first; null, with error set to a Spanish reason for the user, when it cannot.
void* FindInPrivateModule(const char* file, const char* symbol, std::string& error);

#endif  // CLI_PRIVATE_MODULE_H_
