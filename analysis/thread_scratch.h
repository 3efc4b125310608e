// Working buffers that stay with the calling thread from call to call, so that their memory is
// not handed back to the kernel and faulted in again every frame.
#ifndef ANALYSIS_THREAD_SCRATCH_H_
#define ANALYSIS_THREAD_SCRATCH_H_

#include <type_traits>

/// The calling thread's own T for one call site, made on its first call:
/// `ThreadScratch<T>([] {})`. The buffers are keyed by the site's lambda, whose type no other
/// expression has, and not by T alone: two users naming their buffers alike (every file once
/// had its own `Scratch`) still never share one. In a shared library every use of a
/// thread_local name is a call to the loader, which the compiler repeats inside loops, even
/// through a reference bound once; the object returned through a call it does not look into is
/// an ordinary reference.
template <typename T, typename Site>
[[gnu::noinline]] T& ThreadScratch(Site) {
  static_assert(std::is_empty_v<Site> && std::is_class_v<Site>, "key it by a lambda: [] {}");
  thread_local T scratch;
  return scratch;
}

#endif  // ANALYSIS_THREAD_SCRATCH_H_
