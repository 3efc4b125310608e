// Must not compile under clang's thread-safety analysis: it writes a guarded field without its
// mutex held, beside a write with it held. Every clang build compiles it first
// (locks/CMakeLists.txt) and stops unless exactly that one write is refused, since otherwise the
// analysis, or the annotations, would pass the project's code without checking it.
#include "locks/mutex.h"

namespace {

class Counter {
 public:
  void AddLocked() {
    const MutexLock lock(mutex_);
    ++count_;
  }
  void AddUnlocked() { ++count_; }

 private:
  Mutex mutex_;
  int count_ GUARDED_BY(mutex_) = 0;
};

}  // namespace

void AddTwice() {
  Counter counter;
  counter.AddLocked();
  counter.AddUnlocked();
}
