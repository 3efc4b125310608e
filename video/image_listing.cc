#include "video/image_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Compares the digit runs starting at a[i] and b[j] as numbers, moving i and j past them:
// negative, 0 or positive.
int CompareNumbers(const std::string& a, size_t& i, const std::string& b, size_t& j) {
  while (i < a.size() && a[i] == '0') ++i;
  while (j < b.size() && b[j] == '0') ++j;
  const size_t a_start = i, b_start = j;
  while (i < a.size() && IsDigit(a[i])) ++i;
  while (j < b.size() && IsDigit(b[j])) ++j;
  const size_t a_length = i - a_start, b_length = j - b_start;
  if (a_length != b_length) return a_length < b_length ? -1 : 1;
  return a.compare(a_start, a_length, b, b_start, b_length);
}

// Whether an entry of the kind the listing tells may be a regular file: one, or of a kind the
// file system does not tell, checked when the file is opened.
bool MayBeRegular(unsigned char type) { return type == DT_REG || type == DT_UNKNOWN; }

}  // namespace

bool NaturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const int order = CompareNumbers(a, i, b, j);
      if (order != 0) return order < 0;
      continue;
    }
    if (a[i] != b[j]) {
      return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    }
    ++i;
    ++j;
  }
  if (i < a.size() || j < b.size()) return j < b.size();
  return a < b;
}

FolderListing ListFolder(int fd) {
  FolderListing listing;
  const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  DIR* folder = own >= 0 ? fdopendir(own) : nullptr;
  if (!folder) {
    if (own >= 0) close(own);
    listing.failure = errno == ENOMEM ? ImagesOpenFailure::kNoMemory : ImagesOpenFailure::kNoFolder;
    return listing;
  }
  try {
    long entries = 0;
    for (const dirent* entry; (entry = readdir(folder));) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      if (++entries > kMaxFolderEntries) {
        listing.failure = ImagesOpenFailure::kTooManyFiles;
        break;
      }
      if (MayBeRegular(entry->d_type)) {
        listing.names.emplace_back(entry->d_name);
      } else {
        ++listing.passed_over;
      }
    }
    if (!listing.failure) std::sort(listing.names.begin(), listing.names.end(), NaturalLess);
  } catch (const std::bad_alloc&) {
    listing.failure = ImagesOpenFailure::kNoMemory;
  }
  closedir(folder);
  if (listing.failure) listing.names.clear();
  return listing;
}
