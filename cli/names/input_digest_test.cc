#include "cli/names/input_digest.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "cli/names/sha256.h"
#include "cli/runtime/signals.h"
#include "testing/avi_files.h"
#include "testing/file_contents.h"
#include "testing/file_times.h"

namespace {

using End = InputDigest::End;

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct stat StatOf(const std::string& path) {
  struct stat info = {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info;
}

TEST(DigestOfInput, GivesTheSha256OfTheBytesOfAFileOfAnySize) {
  TemporaryDirectory dir;
  // Empty, one byte, and across many of the blocks it reads.
  for (const size_t size : {size_t{0}, size_t{1}, size_t{3 * 256 * 1024 + 17}}) {
    std::string bytes;
    for (size_t i = 0; i < size; ++i) bytes += static_cast<char>(i * 7 + i / 1000);
    const std::string path = dir / ("f" + std::to_string(size));
    Write(path, bytes);
    const InputDigest digest = DigestOfInput(path, StatOf(path));
    EXPECT_EQ(digest.end, End::kRead) << size;
    EXPECT_EQ(digest.hex, HexDigits(Sha256(bytes), 32)) << size;
  }
}

// What may happen to a file between the stat given and its reading.
struct Between {
  const char* what;
  std::function<void(const std::string& path, const TemporaryDirectory& dir)> act;
  End end;
};

TEST(DigestOfInput, ReadsOnlyTheFileItsStatDescribes) {
  const Between cases[] = {
      {"nothing", [](auto&, auto&) {}, End::kRead},
      {"another file of the same bytes put in its place",
       [](const std::string& path, const TemporaryDirectory& dir) {
         Write(dir / "otro", ReadFile(path));
         std::filesystem::rename(dir / "otro", path);
       },
       End::kChanged},
      {"a byte more",
       [](const std::string& path, auto&) { std::ofstream(path, std::ios::app) << "x"; },
       End::kChanged},
      {"its permissions changed", [](const std::string& path, auto&) { chmod(path.c_str(), 0600); },
       End::kChanged},
      {"removed", [](const std::string& path, auto&) { std::filesystem::remove(path); },
       End::kUnreadable},
      {"a folder in its place",
       [](const std::string& path, auto&) {
         std::filesystem::remove(path);
         std::filesystem::create_directory(path);
       },
       End::kUnreadable},
      // Opened without waiting for a writer that never comes.
      {"a named pipe in its place",
       [](const std::string& path, auto&) {
         std::filesystem::remove(path);
         mkfifo(path.c_str(), 0644);
       },
       End::kUnreadable},
  };
  for (const Between& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryDirectory dir;
    const std::string path = dir / "entrada.avi";
    Write(path, "contenido");
    const struct stat info = StatOf(path);
    AwaitClockPast(info.st_ctim);
    c.act(path, dir);
    EXPECT_EQ(DigestOfInput(path, info).end, c.end);
  }
  EXPECT_EQ(DigestOfInput(std::string("a\0b", 3), {}).end, End::kUnreadable);
}

TEST(DigestOfInput, GivesUpAtAnInterrupt) {
  TemporaryDirectory dir;
  const std::string path = dir / "entrada.avi";
  Write(path, std::string(1 << 20, 'x'));
  const struct stat info = StatOf(path);
  // In a child process, whose signal state the other tests do not share.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        HandleRunSignals();
        std::raise(SIGINT);
        std::exit(DigestOfInput(path, info).end == End::kInterrupted ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// A folder's digest is of its regular files' names and bytes in the order its images are read;
// its state is of what the file system tells of them, which a touch changes too.
TEST(DigestOfInput, GivesAFoldersDigestOfItsFilesNamesAndBytesAndItsStateOfTheirTimes) {
  namespace fs = std::filesystem;
  TemporaryDirectory dir;
  const std::string folder = dir / "fotos";
  fs::create_directory(folder);
  Write(folder + "/a2.jpg", "dos");
  Write(folder + "/a10.jpg", "diez");
  fs::create_directory(folder + "/sub");
  fs::create_symlink(folder + "/a2.jpg", folder + "/enlace.jpg");
  const std::string first = DigestOfInput(folder, StatOf(folder)).hex;
  const std::string state = FolderState(folder, StatOf(folder));
  // Each file's name, a NUL, its size and its digest, on a line of its own.
  auto line = [](const std::string& name, const std::string& bytes) {
    return name + '\0' + std::to_string(bytes.size()) + " " + HexDigits(Sha256(bytes), 32) + "\n";
  };
  EXPECT_EQ(first, HexDigits(Sha256(line("a2.jpg", "dos") + line("a10.jpg", "diez")), 32));
  EXPECT_EQ(state.size(), 64u);
  // Touched: the same bytes, another state.
  fs::last_write_time(folder + "/a2.jpg",
                      fs::last_write_time(folder + "/a2.jpg") + std::chrono::seconds(3));
  EXPECT_EQ(DigestOfInput(folder, StatOf(folder)).hex, first);
  EXPECT_NE(FolderState(folder, StatOf(folder)), state);
  // Rewritten in place, the folder's own times put back: another digest.
  const auto folder_time = fs::last_write_time(folder);
  Write(folder + "/a2.jpg", "DOS");
  fs::last_write_time(folder, folder_time);
  EXPECT_NE(DigestOfInput(folder, StatOf(folder)).hex, first);
  // Not the folder its stat describes, or no folder: no state.
  struct stat before = StatOf(folder);
  Write(folder + "/nuevo.jpg", "x");
  EXPECT_EQ(DigestOfInput(folder, before).end, End::kChanged);
  EXPECT_EQ(FolderState(folder, before), "");
  EXPECT_EQ(FolderState(folder + "/a2.jpg", StatOf(folder + "/a2.jpg")), "");
}

}  // namespace
