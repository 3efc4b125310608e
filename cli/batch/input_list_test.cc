#include "cli/batch/input_list.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/avi_files.h"

namespace {

// What the user is told of a refusal, "" for none.
std::string Told(const std::optional<ListRefusal>& refusal) {
  return refusal ? ListRefusalMessage(*refusal) : "";
}

// The list text taken by a parser whole and byte by byte, which must agree: how it is read in
// pieces never changes what it holds.
InputList Parsed(const std::string& text, ListBounds bounds = {}) {
  InputList whole;
  ListParser parser(bounds);
  whole.end = parser.Add(text) && parser.End() ? InputList::End::kRead : InputList::End::kRefused;
  whole.paths = parser.paths();
  whole.refusal = parser.refusal();
  ListParser bytes(bounds);
  bool taken = true;
  for (char c : text) taken = taken && bytes.Add({&c, 1});
  taken = taken && bytes.End();
  EXPECT_EQ(taken, whole.end == InputList::End::kRead) << text.substr(0, 40);
  EXPECT_EQ(Told(bytes.refusal()), Told(whole.refusal));
  if (taken) {
    EXPECT_EQ(bytes.paths(), whole.paths);
  }
  return whole;
}

TEST(ListParser, TakesEachLineWholeSkippingEmptyOnesAndCarriageReturns) {
  const struct {
    std::string text;
    std::vector<std::string> paths;
  } cases[] = {
      {"a.avi\n\n b c.avi \r\nd.avi\r\n\re.avi", {"a.avi", " b c.avi ", "d.avi", "\re.avi"}},
      {"uno.avi\r\ndos.avi\r\n", {"uno.avi", "dos.avi"}},
      {"uno.avi\ndos.avi", {"uno.avi", "dos.avi"}},
      {"uno.avi\r", {"uno.avi"}},
      {"\n\n", {}},
      {"", {}},
      // A UTF-8 byte-order mark at the list's start, as some editors save it, is no part of
      // the first path; anywhere else, or only begun, it is.
      {"\xEF\xBB\xBFuno.avi\r\ndos.avi\r\n", {"uno.avi", "dos.avi"}},
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB\xBF\xEF\xBB\xBF"
       "a",
       {"\xEF\xBB\xBF"
        "a"}},
      {"\xEF\xBB\xBF\n\xEF\xBB\xBF"
       "b.avi",
       {"\xEF\xBB\xBF"
        "b.avi"}},
      {"\xEF\xBBx.avi", {"\xEF\xBBx.avi"}},
      {"\xEF\xBB", {"\xEF\xBB"}},
      {"\xEF\xBB\n", {"\xEF\xBB"}},
  };
  for (const auto& c : cases) {
    const InputList list = Parsed(c.text);
    EXPECT_EQ(list.end, InputList::End::kRead) << c.text;
    EXPECT_EQ(list.paths, c.paths) << c.text;
  }
}

TEST(ListParser, RefusesAListPastItsBoundsOrWithANulByte) {
  const ListBounds small = {8, 3, 1};
  const struct {
    const char* name;
    std::string text;
    std::string refusal;  // "" when taken
  } cases[] = {
      {"line of the most bytes, with \\r\\n", "a\r\n12345678\r\n", ""},
      {"line of the most bytes after a byte-order mark",
       "\xEF\xBB\xBF"
       "12345678",
       ""},
      {"line past the most", "a\n123456789\n",
       "su línea 2 tiene más de 8 bytes, el máximo de una ruta"},
      {"last line past the most", "a\n123456789",
       "su línea 2 tiene más de 8 bytes, el máximo de una ruta"},
      {"line past the most but for its \\r", "123456789\r\n",
       "su línea 1 tiene más de 8 bytes, el máximo de una ruta"},
      {"the most lines", "a\n\nb\n", ""},
      {"a line more, empty", "a\n\nb\n\n",
       "tiene más de 3 líneas; reparta las entradas en varias listas"},
      {"a last line more", "a\nb\nc\nd",
       "tiene más de 3 líneas; reparta las entradas en varias listas"},
      {"NUL byte", std::string("a\nb\0c\n", 6),
       "su línea 2 tiene un byte nulo, que ninguna ruta puede tener"},
      {"NUL byte alone", std::string(1, '\0'),
       "su línea 1 tiene un byte nulo, que ninguna ruta puede tener"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const InputList list = Parsed(c.text, small);
    EXPECT_EQ(list.end, c.refusal.empty() ? InputList::End::kRead : InputList::End::kRefused);
    EXPECT_EQ(Told(list.refusal), c.refusal);
  }
  // Bytes in all: a mebibyte is taken, a byte more is not.
  std::string lines;
  while (lines.size() < (1u << 20)) lines += std::string(4095, 'a') + "\n";
  lines.resize(1u << 20);
  EXPECT_EQ(Parsed(lines, {4095, 1000000, 1}).end, InputList::End::kRead);
  EXPECT_EQ(Told(Parsed(lines + "a", {4095, 1000000, 1}).refusal),
            "tiene más de 1 MiB; reparta las entradas en varias listas");
}

TEST(ListParser, HoldsAListToThePathLengthAndAMillionLinesByDefault) {
  ListParser longest;
  EXPECT_TRUE(longest.Add(std::string(4095, 'a') + "\n") && longest.End());
  ListParser too_long;
  EXPECT_FALSE(too_long.Add(std::string(4096, 'a') + "\n"));
  EXPECT_EQ(Told(too_long.refusal()), "su línea 1 tiene más de 4095 bytes, el máximo de una ruta");
  std::string million;
  for (int i = 0; i < 1000000; ++i) million += "a\n";
  ListParser most;
  EXPECT_TRUE(most.Add(million) && most.End());
  EXPECT_EQ(most.paths().size(), 1000000u);
  ListParser more;
  EXPECT_FALSE(more.Add(million + "a\n"));
  EXPECT_EQ(Told(more.refusal()),
            "tiene más de 1 000 000 líneas; reparta las entradas en varias listas");
}

TEST(ReadInputList, ReadsAFileAndTellsWhenItCannotOrRefusesIt) {
  TemporaryDirectory dir;
  std::ofstream(dir / "lista") << "uno.avi\r\ndos.avi";
  const InputList read = ReadInputList(dir / "lista");
  EXPECT_EQ(read.end, InputList::End::kRead);
  EXPECT_EQ(read.paths, (std::vector<std::string>{"uno.avi", "dos.avi"}));
  EXPECT_EQ(ReadInputList(dir / "no-existe").end, InputList::End::kCannotRead);
  EXPECT_EQ(ReadInputList(dir.path()).end, InputList::End::kCannotRead);
  const InputList zeros = ReadInputList("/dev/zero");
  EXPECT_EQ(zeros.end, InputList::End::kRefused);
  EXPECT_EQ(Told(zeros.refusal), "su línea 1 tiene un byte nulo, que ninguna ruta puede tener");
}

}  // namespace
