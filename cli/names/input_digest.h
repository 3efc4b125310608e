// The SHA-256 of an input's bytes, for its record (cli/names/input_identity.h): read when the input
// is run, and when resuming only where the record cannot tell the input otherwise. Read through one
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
/// cli/names/input_identity.h) from when it is opened until it has been read to its end.
InputDigest DigestOfInput(const std::string& path, const struct stat& info);

#endif  // CLI_NAMES_INPUT_DIGEST_H_
