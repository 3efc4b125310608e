// How a headless run creates the files it writes and removes one it gives up. A run over one
// file writes exactly the paths it was given; a run over many writes inside the output
// directory under temporary names (cli/outputs/output_directory.h). The writers (JSON, videos)
// create and remove their files through this interface only, so that they never need to know which.
// Used on the thread of the run that owns the maker.
#ifndef CLI_OUTPUTS_OUTPUT_FILES_H_
#define CLI_OUTPUTS_OUTPUT_FILES_H_

#include <string>

/// Creates and removes the files of a run's outputs, each named by the path shown to the user.
class OutputFileMaker {
 public:
  virtual ~OutputFileMaker() = default;
  /// Creates the file for path, empty and open for writing; its descriptor, which the caller
  /// closes, or -1 with errno set.
  [[nodiscard]] virtual int Create(const std::string& path) = 0;
  /// Removes the file created for path.
  virtual void Remove(const std::string& path) = 0;
};

/// The files at the paths themselves, created or emptied, through any link the user put there:
/// the user named them.
class FilesAtPaths : public OutputFileMaker {
 public:
  [[nodiscard]] int Create(const std::string& path) override;
  void Remove(const std::string& path) override;
};

#endif  // CLI_OUTPUTS_OUTPUT_FILES_H_
