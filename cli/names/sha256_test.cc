#include "cli/names/sha256.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "testing/avi_files.h"
#include "testing/run_command.h"

namespace {

std::string Hex(const std::string& bytes) { return HexDigits(Sha256(bytes), 32); }

TEST(Sha256, GivesTheStandardsTestVectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlm"
       "nopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& [message, digest] : cases) EXPECT_EQ(Hex(message), digest) << message.size();
}

// Every length from 0 to 300 bytes crosses the places where the padding takes one block or two
// (55, 56, 63, 64 bytes and their multiples); every byte value, 0 and 0xff among them, occurs.
// coreutils' sha256sum is a second implementation to hold FFmpeg's to.
TEST(Sha256, AgreesWithSha256sumOnEveryLengthAroundTheBlockEdges) {
  const TemporaryDirectory dir;
  std::vector<std::string> messages, paths;
  std::string message;
  for (int length = 0; length <= 300; ++length) {
    messages.push_back(message);
    paths.push_back(dir / std::to_string(length));
    std::ofstream(paths.back(), std::ios::binary) << message;
    message += static_cast<char>(length * 167 + 13);
  }
  const CommandResult sums = RunCommand("/usr/bin/sha256sum", paths);
  ASSERT_EQ(sums.status, 0) << sums.err;
  std::istringstream lines(sums.out);
  for (size_t length = 0; length < messages.size(); ++length) {
    std::string digest, path;
    ASSERT_TRUE(lines >> digest >> path) << length;
    ASSERT_EQ(path, paths[length]);
    EXPECT_EQ(HexDigits(Sha256(messages[length]), 32), digest) << length;
  }
}

// The same digest however the bytes are split: pieces of every size from 1 to 130 bytes, across
// the block edges, and an empty piece between them.
TEST(Sha256Stream, GivesTheDigestOfTheWholeWhateverThePieces) {
  std::string message;
  for (int i = 0; i < 1000; ++i) message += static_cast<char>(i * 131 + 7);
  const std::array<uint8_t, 32> whole = Sha256(message);
  const auto* bytes = reinterpret_cast<const uint8_t*>(message.data());
  for (size_t piece = 1; piece <= 130; ++piece) {
    Sha256Stream stream;
    for (size_t at = 0; at < message.size(); at += piece) {
      stream.Add(bytes + at, std::min(piece, message.size() - at));
      stream.Add(bytes, 0);
    }
    EXPECT_EQ(stream.Finish(), whole) << piece;
  }
}

TEST(HexDigits, WritesTheFirstBytesInLowercase) {
  std::array<uint8_t, 32> digest{};
  digest[0] = 0xAB;
  digest[1] = 0x05;
  digest[31] = 0xFF;
  EXPECT_EQ(HexDigits(digest, 2), "ab05");
  EXPECT_EQ(HexDigits(digest, 0), "");
  EXPECT_EQ(HexDigits(digest, 40), "ab05" + std::string(58, '0') + "ff");
}

}  // namespace
