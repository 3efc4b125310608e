// The inputs a run with --lista reads: a file of paths, one a line. It is read within bounds,
// so that an endless or huge source (/dev/zero, a pipe that never ends) is refused before it
// fills memory, and it stops at an interrupt (cli/runtime/signals.h) at once, also while it waits
// for input. ReadInputList reads the file system or standard input on the thread that takes the
// interrupts, the main one; a ListParser belongs to its caller.
#ifndef CLI_BATCH_INPUT_LIST_H_
#define CLI_BATCH_INPUT_LIST_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/run_failures.h"

/// The most a list may hold.
struct ListBounds {
  /// Bytes of one line, without its "\n" or "\r\n": the longest path Linux takes (PATH_MAX,
  /// 4096, less the NUL that ends it).
  size_t line_bytes = 4095;
  /// Lines, empty ones included: far more than a run is ever given.
  size_t lines = 1000000;
  /// Mebibytes in all, room for a million lines of 134 bytes.
  size_t mebibytes = 128;
};

/// How reading a list ended, and what it held.
struct InputList {
  enum class End { kRead, kCannotRead, kRefused, kInterrupted };
  End end = End::kRead;
  /// The paths, one a line in order, when read.
  std::vector<std::string> paths;
  /// When refused, why.
  std::optional<ListRefusal> refusal;
};

/// Takes a list piece by piece as it is read, holding it to its bounds as it goes: each line
/// is a path whole, spaces included, except that empty lines are skipped, the "\r" of a line
/// ended by "\r\n" is dropped and so is a UTF-8 byte-order mark at the list's start; a NUL byte,
/// which no path can hold, refuses the list.
class ListParser {
 public:
  explicit ListParser(ListBounds bounds = {}) : bounds_(bounds) {}
  /// Takes the next piece; false once the list is refused, refusal() then saying why.
  [[nodiscard]] bool Add(std::string_view piece);
  /// Takes the last line when it has no "\n"; false as Add.
  [[nodiscard]] bool End();
  /// The paths taken so far.
  std::vector<std::string>& paths() { return paths_; }
  /// Why the list is refused, as InputList::refusal; nothing while it is not.
  const std::optional<ListRefusal>& refusal() const { return refusal_; }

 private:
  [[nodiscard]] bool SkipByteOrderMark(std::string_view& piece);
  [[nodiscard]] bool GiveBackMarkBytes();
  [[nodiscard]] bool AddToLine(std::string_view part);
  [[nodiscard]] bool EndLine();
  [[nodiscard]] bool RefuseLine(ListRefusal::Kind kind, size_t bound);
  [[nodiscard]] bool Refuse(ListRefusal::Kind kind, size_t bound, size_t line = 0);

  ListBounds bounds_;
  // The bytes of a byte-order mark read at the list's start; past_mark_ once beyond it.
  size_t mark_bytes_ = 0;
  bool past_mark_ = false;
  std::string line_;
  size_t lines_ = 0;
  size_t bytes_ = 0;
  std::vector<std::string> paths_;
  std::optional<ListRefusal> refusal_;
};

/// The list in the file at path ("-" for standard input), read until its end, a bound passed,
/// an error or an interrupt.
[[nodiscard]] InputList ReadInputList(const std::string& path, ListBounds bounds = {});

#endif  // CLI_BATCH_INPUT_LIST_H_
