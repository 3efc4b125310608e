#include "text/name_characters.h"

#include <gtest/gtest.h>

#include "testing/name_checks.h"

namespace {

TEST(NextCharacter, ReadsWellFormedUtf8AndRefusesEveryOtherByte) {
  struct Case {
    std::string text;
    char32_t code_point;
    size_t length;
  };
  for (const Case& c : {
           Case{"a", U'a', 1}, Case{"\xc3\xb1x", U'ñ', 2}, Case{"\xe2\x80\xae", 0x202E, 3},
           Case{"\xf0\x9f\x98\x80", 0x1F600, 4}, Case{"\xf4\x8f\xbf\xbf", 0x10FFFF, 4},
           Case{"\x80", kNotUtf8, 1},                 // a continuation byte alone
           Case{"\xc3", kNotUtf8, 1},                 // cut short at the end
           Case{"\xe2\x80x", kNotUtf8, 1},            // cut short by another character
           Case{"\xc0\xaf", kNotUtf8, 1},             // "/" in an overlong form
           Case{"\xc1\xbf", kNotUtf8, 1},             // overlong
           Case{"\xe0\x80\xaf", kNotUtf8, 1},         // "/" in three bytes
           Case{"\xf0\x80\x80\xaf", kNotUtf8, 1},     // "/" in four bytes
           Case{"\xed\xa0\x80", kNotUtf8, 1},         // a surrogate
           Case{"\xf4\x90\x80\x80", kNotUtf8, 1},     // past U+10FFFF
           Case{"\xf8\x88\x80\x80\x80", kNotUtf8, 1}  // an old five-byte form
       }) {
    const Utf8Character read = NextCharacter(c.text, 0);
    EXPECT_EQ(read.code_point, c.code_point) << c.text;
    EXPECT_EQ(read.length, c.length) << c.text;
  }
}

TEST(ClassifyForName, TellsLettersAndDigitsOfAnyScriptMarksAndTheRest) {
  struct Case {
    char32_t code_point;
    NameCharacter kind;
  };
  const NameCharacter letter = NameCharacter::kLetterOrDigit, mark = NameCharacter::kMark,
                      other = NameCharacter::kOther;
  for (const Case& c : {
           // Letters and digits: Latin, Greek, Cyrillic, Hebrew, Arabic, Devanagari, Thai, CJK,
           // kana (ノ too, though it looks like a slash: it is a letter), Hangul, and the digits
           // of Arabic and Devanagari.
           Case{U'a', letter},
           Case{U'Z', letter},
           Case{U'7', letter},
           Case{U'ñ', letter},
           Case{U'ß', letter},
           Case{U'Ω', letter},
           Case{U'Ж', letter},
           Case{U'א', letter},
           Case{U'ع', letter},
           Case{U'क', letter},
           Case{U'ก', letter},
           Case{U'中', letter},
           Case{U'ア', letter},
           Case{U'ノ', letter},
           Case{U'한', letter},
           Case{0x0663, letter},
           Case{0x0966, letter},
           Case{0x20000, letter},
           // Combining marks: the tilde and acute of decomposed Spanish, a Devanagari vowel
           // sign, a Hebrew point.
           Case{0x0303, mark},
           Case{0x0301, mark},
           Case{0x093F, mark},
           Case{0x05B0, mark},
           // ASCII punctuation, even what names keep: the caller decides on "-", "_", "+", ".".
           Case{U'-', other},
           Case{U'.', other},
           Case{U'/', other},
           Case{U'\\', other},
           Case{U' ', other},
           // Controls (Cc).
           Case{0x00, other},
           Case{0x1B, other},
           Case{0x7F, other},
           Case{0x85, other},
           // Format characters (Cf): bidirectional controls, zero-width, soft hyphen, tags.
           Case{0x202E, other},
           Case{0x202A, other},
           Case{0x2066, other},
           Case{0x2069, other},
           Case{0x200E, other},
           Case{0x200F, other},
           Case{0x061C, other},
           Case{0x200B, other},
           Case{0x200D, other},
           Case{0xFEFF, other},
           Case{0x00AD, other},
           Case{0xE0041, other},
           // Separators (Zs, Zl, Zp), no-break spaces among them.
           Case{0x00A0, other},
           Case{0x202F, other},
           Case{0x2007, other},
           Case{0x3000, other},
           Case{0x2028, other},
           Case{0x2029, other},
           // Slashes and backslashes that are not "/" and "\".
           Case{0x2044, other},
           Case{0x2215, other},
           Case{0x2216, other},
           Case{0x29F8, other},
           Case{0x29F9, other},
           Case{0xFF0F, other},
           Case{0xFF3C, other},
           Case{0xFE68, other},
           Case{0x2571, other},
           Case{0x2572, other},
           Case{0x27CB, other},
           Case{0x27CD, other},
           Case{0x29F5, other},
           // Drawn as nothing though glibc counts them letters or marks: Hangul fillers,
           // variation selectors, the combining grapheme joiner.
           Case{0x3164, other},
           Case{0x115F, other},
           Case{0xFFA0, other},
           Case{0xFE0F, other},
           Case{0xE0100, other},
           Case{0x034F, other},
           // Private use, noncharacters, unassigned, and no character at all.
           Case{0xE000, other},
           Case{0xF0000, other},
           Case{0x10FFFD, other},
           Case{0xFDD0, other},
           Case{0xFFFE, other},
           Case{0x10FFFF, other},
           Case{0x0378, other},
           Case{kNotUtf8, other},
       }) {
    EXPECT_EQ(ClassifyForName(c.code_point), c.kind) << std::hex << c.code_point;
  }
}

TEST(ShownText, MasksEveryCharacterATerminalCouldActOnOrHideAndEveryInvalidByte) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"a/b c.avi", "a/b c.avi"},
      {"Plaza de España/Espan\u0303a.avi", "Plaza de España/Espan\u0303a.avi"},
      {"中文 ملف.avi", "中文 ملف.avi"},
      {"/ruta/Ελλάδα שלום.avi", "/ruta/Ελλάδα שלום.avi"},
      {std::string("a\x1b[2J\x7f", 6), "a?[2J?"},
      {"motivo\r\n", "motivo??"},
      {"a\tb.avi", "a?b.avi"},
      {std::string("nul\0x", 5), "nul?x"},
      // C1 controls, as characters (CSI, NEL) and as the raw bytes a Latin-1 terminal takes.
      {"a\u009b2Jb\u0085c", "a?2Jb?c"},
      {"a\x9b"
       "2J\x85",
       "a?2J?"},
      // Bidirectional controls: marks, embeddings, overrides and isolates.
      {"gpj.\u202Eavi", "gpj.?avi"},
      {"\u200E\u200F\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069", "??????????"},
      {"\u2066x\u2069\u061C.avi", "?x??.avi"},
      // Line and paragraph separators, zero-width and other invisible characters.
      {"a\u2028b\u2029c\u200Bd\u00ADe\uFEFFf\u2060g", "a?b?c?d?e?f?g"},
      // Format characters that are drawn, tags, a variation selector.
      {"\u0600\U000E0041\uFE0F", "???"},
      // Invalid UTF-8: each byte of it, not the characters around it.
      {"\xc3(\xe2\x80\xc0\xaf\xed\xa0\x80",
       "?(?????"
       "??"},
      {"a\xff"
       "b\xc3"
       "c",
       "a?b?c"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(ShownText(text), shown) << text;
  EXPECT_EQ(ShownPath("a\u202Eb"), "«a?b»");
}

// All of Unicode against the independent list of what no name may hold.
TEST(ClassifyForName, KeepsNoCharacterANameMayNotHold) {
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if (ClassifyForName(c) != NameCharacter::kOther) {
      ASSERT_FALSE(name_checks::IsUnsafe(c)) << std::hex << static_cast<unsigned>(c);
    }
  }
}

}  // namespace
