#include "analysis/thread_scratch.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct Buffers {
  std::vector<int> values;
};

Buffers& FirstUsersBuffers() {
  return ThreadScratch<Buffers>([] {});
}
Buffers& SecondUsersBuffers() {
  return ThreadScratch<Buffers>([] {});
}

// Two users naming the same type still get buffers of their own.
TEST(ThreadScratch, GivesEachCallSiteItsOwnBuffersWhateverTheirType) {
  EXPECT_NE(&FirstUsersBuffers(), &SecondUsersBuffers());
}

// A call site gets the same buffers on every call of its thread, kept as left.
TEST(ThreadScratch, KeepsACallSitesBuffersFromCallToCall) {
  FirstUsersBuffers().values.assign(3, 7);
  EXPECT_EQ(&FirstUsersBuffers(), &FirstUsersBuffers());
  EXPECT_EQ(FirstUsersBuffers().values, std::vector<int>(3, 7));
}

TEST(ThreadScratch, GivesEachThreadItsOwnBuffers) {
  Buffers* mine = &FirstUsersBuffers();
  Buffers* other = nullptr;
  std::thread([&other] { other = &FirstUsersBuffers(); }).join();
  EXPECT_NE(mine, other);
}

}  // namespace
