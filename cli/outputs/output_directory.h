// The output directory of a run over many inputs (--directorio), reached through one descriptor
// opened once, so that a link or a rename along its path during the run cannot send outputs
// anywhere else. The directory may be shared with other users, so nothing in it is trusted:
// outputs are created under temporary names nobody can predict (128 random bits) with
// O_EXCL|O_NOFOLLOW, never through a file or link someone planted; a complete output is renamed
// to its own name, which replaces whatever was there, a link included, without following it;
// and only regular files are read back. Any thread; TemporaryOutputs on one thread each.
#ifndef CLI_OUTPUTS_OUTPUT_DIRECTORY_H_
#define CLI_OUTPUTS_OUTPUT_DIRECTORY_H_

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "cli/outputs/output_files.h"

/// The directory every output of a run goes into.
class OutputDirectory {
 public:
  /// Opens the directory at path, made first if missing; null when it cannot be.
  [[nodiscard]] static std::unique_ptr<OutputDirectory> Open(const std::string& path);
  /// Opens the directory at path only if it is there; null, with errno set, when it cannot be.
  [[nodiscard]] static std::unique_ptr<OutputDirectory> OpenExisting(const std::string& path);
  ~OutputDirectory();
  OutputDirectory(const OutputDirectory&) = delete;
  OutputDirectory& operator=(const OutputDirectory&) = delete;

  /// The path shown to the user for name inside the directory.
  std::string PathOf(const std::string& name) const { return path_ + "/" + name; }
  /// The name inside the directory of a path made by PathOf.
  std::string NameOf(const std::string& path) const { return path.substr(path_.size() + 1); }
  /// True when name is a regular file in the directory (a link or anything else is not).
  bool HoldsFile(const std::string& name) const;
  /// The contents of the regular file name, when it holds at most max_bytes.
  [[nodiscard]] std::optional<std::string> ReadSmallFile(const std::string& name,
                                                         size_t max_bytes) const;
  /// Removes the entry name (a link itself, never what it leads to), if there; false, with
  /// errno set, when something is left at name (a folder, another user's file in a folder
  /// with the sticky bit).
  bool RemoveEntry(const std::string& name) const;
  /// The directory's descriptor, for the *at calls.
  int fd() const { return fd_; }

 private:
  OutputDirectory(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  std::string path_;
  int fd_;
};

/// One input's outputs, created in the directory under temporary names and given their own
/// names once complete. Each path is one made by the directory's PathOf. What is not given its
/// name is removed at the latest when this is destroyed, so a failed or interrupted input leaves
/// nothing behind.
class TemporaryOutputs : public OutputFileMaker {
 public:
  explicit TemporaryOutputs(const OutputDirectory& directory) : directory_(directory) {}
  ~TemporaryOutputs() override;
  [[nodiscard]] int Create(const std::string& path) override;
  void Remove(const std::string& path) override;
  /// Gives the file created for path its own name, replacing what had it; true also when no
  /// file was created for path (a video that got no frame).
  [[nodiscard]] bool Publish(const std::string& path);

 private:
  const OutputDirectory& directory_;
  // The temporary name of the file created for each path not yet published.
  std::map<std::string, std::string> temporaries_;
};

/// The name an output is written under until complete: hidden, with 32 random hexadecimal
/// digits nobody can guess, and the output's own name after them where it fits, so that a user
/// can tell what is under way (or what a crash left).
std::string TemporaryName(const std::string& name);

#endif  // CLI_OUTPUTS_OUTPUT_DIRECTORY_H_
