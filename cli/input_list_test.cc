#include "cli/input_list.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/avi_files.h"

namespace {

TEST(ListedPaths, TakesEachLineWholeSkippingEmptyOnesAndCarriageReturns) {
  EXPECT_EQ(ListedPaths("a.avi\n\n b c.avi \r\nd.avi\r\n\re.avi"),
            (std::vector<std::string>{"a.avi", " b c.avi ", "d.avi", "\re.avi"}));
  EXPECT_EQ(ListedPaths(std::string("a\0b\n", 4)),
            (std::vector<std::string>{std::string("a\0b", 3)}));
  EXPECT_TRUE(ListedPaths("\n\n").empty());
}

TEST(ReadInputList, ReadsAFileAndTellsWhenItCannot) {
  TemporaryDirectory dir;
  std::ofstream(dir / "lista") << "uno.avi\ndos.avi\n";
  EXPECT_EQ(ReadInputList(dir / "lista"), (std::vector<std::string>{"uno.avi", "dos.avi"}));
  EXPECT_FALSE(ReadInputList(dir / "no-existe"));
  EXPECT_FALSE(ReadInputList(dir.path()));
}

}  // namespace
