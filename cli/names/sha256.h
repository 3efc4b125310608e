// SHA-256 (FIPS 180-4) of a byte string, computed by FFmpeg's libavutil (av_sha), which the run
// links already: the digest that names each input's outputs after its path, and that tells an
// input's content (cli/names/input_digest.h). The names are the standard's digests, which
// cli/names/sha256_test.cc holds to its test vectors whatever FFmpeg's version.
// Pure functions, any thread; a Sha256Stream belongs to its caller.
#ifndef CLI_NAMES_SHA256_H_
#define CLI_NAMES_SHA256_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct AVSHA;

/// The SHA-256 digest of bytes taken piece by piece, as a file is read a block at a time.
class Sha256Stream {
 public:
  /// Ready for the first bytes; throws std::bad_alloc when it cannot have its state.
  Sha256Stream();
  /// Takes the next size bytes, at data.
  void Add(const uint8_t* data, size_t size);
  /// The digest of all the bytes taken; nothing may be added after it.
  std::array<uint8_t, 32> Finish();

 private:
  struct Free {
    void operator()(AVSHA* sha) const;
  };
  std::unique_ptr<AVSHA, Free> sha_;
};

/// The 32 bytes of the SHA-256 digest of bytes.
std::array<uint8_t, 32> Sha256(const std::string& bytes);

/// The first byte_count bytes of digest (at most 32) as lowercase hexadecimal digits.
std::string HexDigits(const std::array<uint8_t, 32>& digest, size_t byte_count);

#endif  // CLI_NAMES_SHA256_H_
