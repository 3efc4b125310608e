// Which failures of a run are memory running out, so that both the frame loop and the run
// module's entry tell them with the one memory message. Any thread.
#ifndef CLI_RUN_OUT_OF_MEMORY_H_
#define CLI_RUN_OUT_OF_MEMORY_H_

#include <exception>

/// Whether failure says memory ran out: the standard library's std::bad_alloc, or OpenCV's own
/// exception when a matrix could not have its pixels.
[[nodiscard]] bool OutOfMemory(const std::exception& failure);

#endif  // CLI_RUN_OUT_OF_MEMORY_H_
