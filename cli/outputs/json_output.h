// Where the JSON lines of a headless run go: standard output, a file, or nowhere. A line is
// written whole or not at all where that can be undone: a regular file gets back the part of a
// line that did not fit, so it only ever holds complete lines. Owns the file it opens; used on
// one thread.
#ifndef CLI_OUTPUTS_JSON_OUTPUT_H_
#define CLI_OUTPUTS_JSON_OUTPUT_H_

#include <optional>
#include <string>

#include "cli/outputs/frame_writers.h"
#include "cli/outputs/output_files.h"

/// The destination of the JSON lines.
class JsonOutput : public JsonWriter {
 public:
  JsonOutput() = default;
  JsonOutput(const JsonOutput&) = delete;
  JsonOutput& operator=(const JsonOutput&) = delete;
  ~JsonOutput() override;
  /// Creates the file for path through files, "-" meaning standard output and nothing no
  /// output; false when the file cannot be created, or standard output cannot be written (it
  /// was closed when the program started).
  [[nodiscard]] bool Open(const std::optional<std::string>& path, OutputFileMaker& files);
  /// Writes one line; false when it could not be written whole, or when an interrupt stopped
  /// it (a pipe then keeps the part written, without its newline).
  [[nodiscard]] bool Write(const std::string& line) override;
  /// Closes the file; false when that reported a lost write.
  [[nodiscard]] bool Close();
  /// The system's cause (an errno value) of the last failure, 0 when unknown.
  int error() const override { return error_; }

 private:
  int fd_ = -1;
  bool owned_ = false;
  bool regular_ = false;
  int error_ = 0;
};

#endif  // CLI_OUTPUTS_JSON_OUTPUT_H_
