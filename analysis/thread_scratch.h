// Working buffers that stay with the calling thread from call to call, so that their memory is
// not handed back to the kernel and faulted in again every frame.
#ifndef ANALYSIS_THREAD_SCRATCH_H_
#define ANALYSIS_THREAD_SCRATCH_H_

/// The calling thread's own T, made on its first call. In a shared library every use of a
/// thread_local name is a call to the loader, which the compiler repeats inside loops, even
/// through a reference bound once; the object returned through a call it does not look into
/// is an ordinary reference. Each caller names its own type for T.
template <typename T>
[[gnu::noinline]] T& ThreadScratch() {
  thread_local T scratch;
  return scratch;
}

#endif  // ANALYSIS_THREAD_SCRATCH_H_
