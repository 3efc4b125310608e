#include "cli/names/sha256.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/sha.h>
}

#include <new>

void Sha256Stream::Free::operator()(AVSHA* sha) const { av_free(sha); }

Sha256Stream::Sha256Stream() : sha_(av_sha_alloc()) {
  if (!sha_) throw std::bad_alloc();
  // Fails only for a length other than 160, 224 or 256 bits.
  av_sha_init(sha_.get(), 256);
}

void Sha256Stream::Add(const uint8_t* data, size_t size) { av_sha_update(sha_.get(), data, size); }

std::array<uint8_t, 32> Sha256Stream::Finish() {
  std::array<uint8_t, 32> digest;
  av_sha_final(sha_.get(), digest.data());
  return digest;
}

std::array<uint8_t, 32> Sha256(const std::string& bytes) {
  Sha256Stream stream;
  stream.Add(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return stream.Finish();
}

std::string HexDigits(const std::array<uint8_t, 32>& digest, size_t byte_count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < byte_count && i < digest.size(); ++i) {
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 15];
  }
  return hex;
}
