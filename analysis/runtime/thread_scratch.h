// Working buffers that stay with the calling thread from call to call, so that their memory is
// not handed back to the kernel and faulted in again every frame, and that are given back when a
// frame needs far less of them than an earlier one left them.
#ifndef ANALYSIS_RUNTIME_THREAD_SCRATCH_H_
#define ANALYSIS_RUNTIME_THREAD_SCRATCH_H_

#include <cstddef>
#include <type_traits>

namespace analysis {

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

/// Resizes the kept buffer v to n elements, first giving its memory back when it holds over twice
/// that (left by a larger frame of another shape): what a thread keeps then follows the frame it
/// analyses, as the memory budget counts it, rather than the largest frame it ever saw.
template <typename Vector>
void ResizeScratch(Vector& v, size_t n) {
  if (v.capacity() > 2 * n + 4096) Vector().swap(v);
  v.resize(n);
}

/// Empties the kept list v, giving its memory back when it holds room for over twice most
/// elements, the most the frame under way can put in it.
template <typename Vector>
void ClearScratch(Vector& v, size_t most) {
  if (v.capacity() > 2 * most + 4096) Vector().swap(v);
  v.clear();
}

}  // namespace analysis

#endif  // ANALYSIS_RUNTIME_THREAD_SCRATCH_H_
