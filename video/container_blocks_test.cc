#include "video/container_blocks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

#include "testing/avi_files.h"

namespace {

std::string LittleEndian32(uint32_t v) {
  return {char(v & 255), char((v >> 8) & 255), char((v >> 16) & 255), char(v >> 24)};
}

std::string BigEndian(uint64_t v, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += char((v >> (8 * i)) & 255);
  return out;
}

// A RIFF chunk declaring size data bytes and holding held of them.
std::string Riff(const char* kind, uint32_t size, uint32_t held) {
  return "RIFF" + LittleEndian32(size) + kind + std::string(held - 4, 'x');
}

// A box declaring size bytes in all and holding held bytes after its header.
std::string Box(const char* type, uint32_t size, uint32_t held) {
  return BigEndian(size, 4) + type + std::string(held, 'x');
}

// A box with a 64-bit size, holding held bytes after its 16-byte header.
std::string LargeBox(const char* type, uint64_t size, uint32_t held) {
  return BigEndian(1, 4) + type + BigEndian(size, 8) + std::string(held, 'x');
}

bool PassesTheEnd(const TemporaryDirectory& dir, const std::string& bytes, BlockLayout layout) {
  std::ofstream(dir / "f", std::ios::binary) << bytes;
  const int fd = open((dir / "f").c_str(), O_RDONLY | O_CLOEXEC);
  const bool passes = BlocksPassTheEnd(fd, layout);
  close(fd);
  return passes;
}

TEST(BlocksPassTheEnd, TellsACutAviFromAWholeOne) {
  TemporaryDirectory dir;
  const struct {
    const char* name;
    std::string bytes;
    bool cut;
  } cases[] = {
      {"whole", Riff("AVI ", 100, 100), false},
      {"cut", Riff("AVI ", 100, 60), true},
      {"cut in its header", "RIFF" + LittleEndian32(100), true},
      {"odd size, last pad byte missing", Riff("AVI ", 101, 101), false},
      {"cut in an extension", Riff("AVI ", 100, 100) + Riff("AVIX", 200, 50), true},
      {"whole with an extension", Riff("AVI ", 100, 100) + Riff("AVIX", 200, 200), false},
      {"zeros after the data", Riff("AVI ", 100, 100) + std::string(2048, '\0'), false},
      {"not a RIFF file", std::string("JUNK") + LittleEndian32(1000), false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PassesTheEnd(dir, c.bytes, BlockLayout::kRiff), c.cut) << c.name;
  }
}

TEST(BlocksPassTheEnd, TellsACutMp4FromAWholeOne) {
  TemporaryDirectory dir;
  const std::string start = Box("ftyp", 24, 16) + Box("moov", 16, 8);
  const struct {
    const char* name;
    std::string bytes;
    bool cut;
  } cases[] = {
      {"whole", start + Box("mdat", 1008, 1000), false},
      {"cut in its data", start + Box("mdat", 1008, 500), true},
      {"cut before its sample table's end", Box("ftyp", 24, 16) + Box("moov", 400, 100), true},
      {"data up to the end of the file", start + Box("mdat", 0, 500), false},
      {"64-bit size, whole", start + LargeBox("mdat", 1016, 1000), false},
      {"64-bit size, cut", start + LargeBox("mdat", 1u << 31, 1000), true},
      {"junk after the boxes", start + std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PassesTheEnd(dir, c.bytes, BlockLayout::kIsoBoxes), c.cut) << c.name;
  }
}

TEST(LayoutBySignature, KnowsAnAviAndAnMp4ByTheirFirstBytes) {
  TemporaryDirectory dir;
  const struct {
    const char* name;
    std::string bytes;
    std::optional<BlockLayout> layout;
  } cases[] = {
      {"AVI", Riff("AVI ", 100, 60), BlockLayout::kRiff},
      {"WAV", Riff("WAVE", 100, 60), std::nullopt},
      {"MP4", Box("ftyp", 24, 16) + Box("moov", 400, 100), BlockLayout::kIsoBoxes},
      {"a box that is no ftyp", Box("moov", 400, 100), std::nullopt},
      {"text", "esto no es un vídeo", std::nullopt},
      {"shorter than a signature", "RIFF", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    std::ofstream(dir / "f", std::ios::binary | std::ios::trunc) << c.bytes;
    const int fd = open((dir / "f").c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(LayoutBySignature(fd), c.layout) << c.name;
    close(fd);
  }
}

TEST(BlocksPassTheEnd, LeavesTheDescriptorsOffsetAlone) {
  TemporaryDirectory dir;
  std::ofstream(dir / "f", std::ios::binary) << Riff("AVI ", 100, 60);
  const int fd = open((dir / "f").c_str(), O_RDONLY | O_CLOEXEC);
  lseek(fd, 7, SEEK_SET);
  EXPECT_TRUE(BlocksPassTheEnd(fd, BlockLayout::kRiff));
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 7);
  close(fd);
}

}  // namespace
