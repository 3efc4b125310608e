// The SHA-256 of an input's bytes, for its record (cli/names/input_identity.h): read when the input
// is run, and when resuming only where the record cannot tell the input otherwise; for a folder
// of images, of its images' names and bytes, and the state of its files as the file system
// tells it. Read through one
// descriptor a block at a time, so that memory stays small whatever the file's size, and given
// up at an interrupt (cli/runtime/signals.h), so that a huge input never keeps a run waiting. Reads
// the input only. Any thread.
#ifndef CLI_NAMES_INPUT_DIGEST_H_
#define CLI_NAMES_INPUT_DIGEST_H_

#include <sys/stat.h>

#include <string>

/// How reading an input for its digest ended.
struct InputDigest {
  enum class End {
    /// Read whole: hex holds the digest.
    kRead,
    /// Not the file its stat described, or changed while it was read.
    kChanged,
    /// Not a regular file, or it could not be opened or read.
    kUnreadable,
    /// Given up at an interrupt.
    kInterrupted,
  };
  End end = End::kUnreadable;
  /// When read, the digest in 64 lowercase hexadecimal digits.
  std::string hex;
};

/// The digest of the file at path, provided it is the file info describes (SameFileState,
/// cli/names/input_identity.h) from when it is opened until it has been read to its end. For a
/// folder of images, the digest of its files' names, sizes and digests, in the order its
/// images are read (video/image_listing.h), each file read as a file is, the folder unchanged
/// (no entry added, removed or renamed) from when it is opened until its last file is read.
InputDigest DigestOfInput(const std::string& path, const struct stat& info);

/// For a folder of images at path, which info describes: the digest (64 hexadecimal digits) of
/// its own times and of each of its entries' name, inode, size and times, which any write,
/// replacement, touch, addition or removal of a file in it changes, read from the file system
/// without opening the files; empty when it cannot be read or is not the folder info
/// describes. Empty for any other input.
std::string FolderState(const std::string& path, const struct stat& info);

#endif  // CLI_NAMES_INPUT_DIGEST_H_
