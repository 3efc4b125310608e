// SHA-256 (FIPS 180-4) of a byte string: the digest that names each input's outputs after its
// path, and that tells an input's content (cli/input_digest.h), here rather than FFmpeg's so
// that the names depend on no library's version and the naming builds and fuzzes on its own.
// Pure functions, any thread; a Sha256Stream belongs to its caller.
#ifndef CLI_SHA256_H_
#define CLI_SHA256_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

/// The SHA-256 digest of bytes taken piece by piece, as a file is read a block at a time.
class Sha256Stream {
 public:
  /// Takes the next size bytes, at data.
  void Add(const uint8_t* data, size_t size);
  /// The digest of all the bytes taken; nothing may be added after it.
  std::array<uint8_t, 32> Finish();

 private:
  std::array<uint32_t, 8> state_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  // The bytes taken since the last whole block.
  std::array<uint8_t, 64> block_ = {};
  size_t block_bytes_ = 0;
  uint64_t total_bytes_ = 0;
};

/// The 32 bytes of the SHA-256 digest of bytes.
std::array<uint8_t, 32> Sha256(const std::string& bytes);

/// The first byte_count bytes of digest (at most 32) as lowercase hexadecimal digits.
std::string HexDigits(const std::array<uint8_t, 32>& digest, size_t byte_count);

#endif  // CLI_SHA256_H_
