#include "analysis/runtime/thread_scratch.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace analysis {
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

// A buffer a larger frame left is given back once a frame needs far less of it, and kept while
// the frames stay alike.
TEST(ThreadScratch, GivesBackWhatALargerFrameLeft) {
  std::vector<int>& values = FirstUsersBuffers().values;
  ResizeScratch(values, 1'000'000);
  const int* kept = values.data();
  ResizeScratch(values, 900'000);
  EXPECT_EQ(values.data(), kept);
  ResizeScratch(values, 10);
  EXPECT_EQ(values.size(), 10u);
  EXPECT_LT(values.capacity(), 1'000'000u);
  values.assign(1'000'000, 1);
  ClearScratch(values, 600'000);
  EXPECT_TRUE(values.empty());
  EXPECT_GE(values.capacity(), 1'000'000u);
  ClearScratch(values, 1000);
  EXPECT_LT(values.capacity(), 1'000'000u);
}

TEST(ThreadScratch, GivesEachThreadItsOwnBuffers) {
  Buffers* mine = &FirstUsersBuffers();
  Buffers* other = nullptr;
  std::thread([&other] { other = &FirstUsersBuffers(); }).join();
  EXPECT_NE(mine, other);
}

}  // namespace
}  // namespace analysis
