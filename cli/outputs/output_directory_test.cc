#include "cli/outputs/output_directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "testing/avi_files.h"

namespace {

std::string Contents(const std::string& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), {}};
}

void WriteText(int fd, const std::string& text) {
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
}

size_t EntriesIn(const std::string& path) {
  return std::distance(std::filesystem::directory_iterator(path), {});
}

TEST(TemporaryName, IsHiddenUnguessableAndShowsTheNameWhenItFits) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string name = TemporaryName("puerta.jsonl");
    ASSERT_EQ(name.size(), std::string(".tmp-").size() + 32 + std::string("-puerta.jsonl").size());
    EXPECT_EQ(name.substr(0, 5), ".tmp-");
    EXPECT_EQ(name.substr(5, 32).find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(name.substr(37), "-puerta.jsonl");
    EXPECT_TRUE(seen.insert(name).second);
  }
  const std::string long_name(230, 'a');
  EXPECT_EQ(TemporaryName(long_name).size(), 37u);
}

// Another user of a shared directory plants links at every name the run may use; the files
// they point to must stay as they were.
TEST(TemporaryOutputs, NeverWritesThroughALinkPlantedAtTheName) {
  TemporaryDirectory dir;
  const std::string outputs = dir / "salidas";
  std::filesystem::create_directory(outputs);
  const std::string victim = dir / "victima";
  std::ofstream(victim) << "intacto";
  std::filesystem::create_symlink(victim, outputs + "/x.jsonl");
  const std::unique_ptr<OutputDirectory> directory = OutputDirectory::Open(outputs);
  ASSERT_TRUE(directory);
  {
    TemporaryOutputs files(*directory);
    WriteText(files.Create(directory->PathOf("x.jsonl")), "resultado");
    ASSERT_TRUE(files.Publish(directory->PathOf("x.jsonl")));
  }
  EXPECT_EQ(Contents(victim), "intacto");
  EXPECT_FALSE(std::filesystem::is_symlink(outputs + "/x.jsonl"));
  EXPECT_EQ(Contents(outputs + "/x.jsonl"), "resultado");
  EXPECT_EQ(EntriesIn(outputs), 1u);
}

TEST(TemporaryOutputs, RemovesWhatWasNotPublished) {
  TemporaryDirectory dir;
  const std::unique_ptr<OutputDirectory> directory = OutputDirectory::Open(dir / "nueva/salidas");
  ASSERT_TRUE(directory);
  {
    TemporaryOutputs files(*directory);
    WriteText(files.Create(directory->PathOf("a.avi")), "a");
    WriteText(files.Create(directory->PathOf("b.avi")), "b");
    files.Remove(directory->PathOf("b.avi"));
    EXPECT_EQ(EntriesIn(dir / "nueva/salidas"), 1u);
    // Nothing was made for it: nothing to publish, and no failure.
    EXPECT_TRUE(files.Publish(directory->PathOf("c.avi")));
  }
  EXPECT_EQ(EntriesIn(dir / "nueva/salidas"), 0u);
}

TEST(OutputDirectory, KeepsWritingWhereItWasOpenedWhenThePathIsMoved) {
  TemporaryDirectory dir;
  const std::unique_ptr<OutputDirectory> directory = OutputDirectory::Open(dir / "salidas");
  ASSERT_TRUE(directory);
  std::filesystem::rename(dir / "salidas", dir / "movida");
  std::filesystem::create_directory_symlink(dir / "otra", dir / "salidas");
  TemporaryOutputs files(*directory);
  WriteText(files.Create(directory->PathOf("x.jsonl")), "x");
  ASSERT_TRUE(files.Publish(directory->PathOf("x.jsonl")));
  EXPECT_EQ(Contents(dir / "movida/x.jsonl"), "x");
}

TEST(OutputDirectory, HoldsAndReadsRegularFilesOnly) {
  TemporaryDirectory dir;
  std::ofstream(dir / "archivo") << "texto";
  std::ofstream(dir / "grande") << std::string(100, 'x');
  std::filesystem::create_symlink(dir / "archivo", dir / "enlace");
  std::filesystem::create_directory(dir / "carpeta");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  const std::unique_ptr<OutputDirectory> directory = OutputDirectory::Open(dir.path());
  ASSERT_TRUE(directory);
  EXPECT_TRUE(directory->HoldsFile("archivo"));
  EXPECT_EQ(directory->ReadSmallFile("archivo", 64), "texto");
  for (const char* other : {"enlace", "carpeta", "fifo", "no-existe"}) {
    EXPECT_FALSE(directory->HoldsFile(other)) << other;
    // The FIFO has no writer: reading it must not wait for one.
    EXPECT_FALSE(directory->ReadSmallFile(other, 64)) << other;
  }
  EXPECT_FALSE(directory->ReadSmallFile("grande", 64));
}

TEST(OutputDirectory, CannotBeOpenedOverAFile) {
  TemporaryDirectory dir;
  std::ofstream(dir / "archivo") << "texto";
  EXPECT_FALSE(OutputDirectory::Open(dir / "archivo"));
}

}  // namespace
