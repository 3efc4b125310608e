#include "video/guarded_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(GuardedBuffer, GivesAlignedWritableBytesOfEverySize) {
  GuardedBuffer buffer;
  for (size_t size : {size_t(64), size_t(4096), size_t(4160), size_t(1920 * 480 + 64)}) {
    ASSERT_TRUE(buffer.Resize(size)) << size;
    EXPECT_EQ(buffer.size(), size);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.data()) % 64, 0u) << size;
    buffer.data()[0] = 1;
    buffer.data()[size - 1] = 1;
  }
  EXPECT_FALSE(buffer.Resize(0));
  EXPECT_FALSE(buffer.Resize(100)) << "not a multiple of 64";
}

TEST(GuardedBufferDeathTest, StopsTheProgramAtTheFirstBytePastTheEnd) {
  for (size_t size : {size_t(64), size_t(4096), size_t(768 * 150 + 64)}) {
    GuardedBuffer buffer;
    ASSERT_TRUE(buffer.Resize(size));
    volatile uint8_t* const end = buffer.data() + size;
    EXPECT_DEATH(*end = 0, "") << size;
  }
}

}  // namespace
