#include "locks/mutex.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Two threads hand a turn back and forth: each may go only once it holds the mutex, which the
// other lets go only inside Wait. Were it kept while waiting, the test would wait for ever.
TEST(MutexLock, WaitLetsTheMutexGoUntilNotified) {
  Mutex mutex;
  std::condition_variable changed;
  int turn = 0;  // guarded by mutex; a test-local cannot say so to the analysis
  constexpr int kTurns = 200;
  std::thread other([&] {
    MutexLock lock(mutex);
    for (int mine = 1; mine < kTurns; mine += 2) {
      while (turn != mine) lock.Wait(changed);
      ++turn;
      changed.notify_all();
    }
  });
  {
    MutexLock lock(mutex);
    for (int mine = 0; mine < kTurns; mine += 2) {
      while (turn != mine) lock.Wait(changed);
      ++turn;
      changed.notify_all();
    }
    while (turn != kTurns) lock.Wait(changed);
  }
  other.join();
  EXPECT_EQ(turn, kTurns);
}

// Another thread locks the mutex between Unlock and Lock, and after the lock's end: neither
// would return were the mutex still held.
TEST(MutexLock, UnlockAndTheEndLetTheMutexGo) {
  Mutex mutex;
  std::vector<int> order;
  const auto lock_elsewhere = [&](int step) {
    std::thread([&, step] {
      const MutexLock lock(mutex);
      order.push_back(step);
    }).join();
  };
  {
    MutexLock lock(mutex);
    order.push_back(1);
    lock.Unlock();
    lock_elsewhere(2);
    lock.Lock();
    order.push_back(3);
    // Let go early: the end must not unlock it a second time.
    lock.Unlock();
  }
  lock_elsewhere(4);
  {
    const MutexLock lock(mutex);
    order.push_back(5);
  }
  lock_elsewhere(6);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
