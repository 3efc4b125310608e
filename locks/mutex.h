// A mutex and the lock that holds it, known to clang's thread-safety analysis
// (locks/thread_annotations.h): a field marked GUARDED_BY(mutex_) that is touched without a
// MutexLock on mutex_ in scope fails a clang build. The lock holds a std::unique_lock, so that a
// std::condition_variable waits on it as before.
//
// A Mutex belongs to the object whose fields it guards and may be locked from any thread; a
// MutexLock belongs to the scope that made it, on one thread.
#ifndef LOCKS_MUTEX_H_
#define LOCKS_MUTEX_H_

#include <condition_variable>
#include <mutex>

#include "locks/thread_annotations.h"

/// A std::mutex the analysis knows as a capability; locked only through MutexLock.
class CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

 private:
  friend class MutexLock;
  std::mutex mutex_;
};

/// Holds a Mutex from its making to its end, except after Unlock and while Wait waits.
class SCOPED_CAPABILITY MutexLock {
 public:
  /// Locks mutex.
  explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : lock_(mutex.mutex_) {}
  /// Unlocks the mutex if held.
  ~MutexLock() RELEASE() {}
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  /// Lets the mutex go, for work that touches no field it guards.
  void Unlock() RELEASE() { lock_.unlock(); }
  /// Takes the mutex again after Unlock.
  void Lock() ACQUIRE() { lock_.lock(); }
  /// Lets the mutex go until condition is notified, then holds it again. A wait may also end
  /// without a notification, so callers wait in a loop until what they wait for holds.
  void Wait(std::condition_variable& condition) { condition.wait(lock_); }

 private:
  std::unique_lock<std::mutex> lock_;
};

#endif  // LOCKS_MUTEX_H_
