// SHA-256 (FIPS 180-4) of a byte string: the digest that names each input's outputs after its
// path, here rather than FFmpeg's so that the names depend on no library's version and the
// naming builds and fuzzes on its own. Pure functions, any thread.
#ifndef CLI_SHA256_H_
#define CLI_SHA256_H_

#include <array>
#include <cstdint>
#include <string>

/// The 32 bytes of the SHA-256 digest of bytes.
std::array<uint8_t, 32> Sha256(const std::string& bytes);

/// The first byte_count bytes of digest (at most 32) as lowercase hexadecimal digits.
std::string HexDigits(const std::array<uint8_t, 32>& digest, size_t byte_count);

#endif  // CLI_SHA256_H_
