// Listing a folder of images: the names of its entries that may be regular files, in natural
// order, read once when the folder is opened. Names only are kept, so that a folder of a
// hundred thousand photographs lists in a few megabytes; what each file holds is read only when
// its turn comes. Sub-folders, links and other entries the folder's listing tells apart are
// passed over and counted. Any thread, one folder each.
#ifndef VIDEO_IMAGE_LISTING_H_
#define VIDEO_IMAGE_LISTING_H_

#include <optional>
#include <string>
#include <vector>

#include "video/video_failures.h"

/// The most entries a folder may have.
inline constexpr long kMaxFolderEntries = 1'000'000;

/// Whether name a comes before name b in natural order, as file managers sort: runs of digits
/// compare as the numbers they write ("foto2" before "foto10"), everything else byte by byte,
/// and names that tie so ("007", "7") byte by byte.
bool NaturalLess(const std::string& a, const std::string& b);

/// A folder's entries that may be images, and those passed over.
struct FolderListing {
  /// Names of the entries that are, or may be, regular files, in natural order.
  std::vector<std::string> names;
  /// Entries passed over: sub-folders, links, devices, pipes, sockets.
  long passed_over = 0;
  /// Why the folder could not be listed, when it could not.
  std::optional<ImagesOpenFailure> failure;
};

/// Lists the folder open on fd (read through a duplicate; the caller keeps its own).
FolderListing ListFolder(int fd);

#endif  // VIDEO_IMAGE_LISTING_H_
