// The characters of a path as output names, records, terminals and the panel's messages may
// show them: UTF-8 read strictly, each character told a letter or digit of any script, a
// combining mark or something else, as the C library's C.UTF-8 locale classifies Unicode, less
// the characters drawn as nothing; and which characters a terminal or a message box must never
// be given, one list for names and both programs' messages alike. Pure functions, any thread.
#ifndef TEXT_NAME_CHARACTERS_H_
#define TEXT_NAME_CHARACTERS_H_

#include <cstddef>
#include <string>

/// The code point of a byte that does not start a valid UTF-8 character.
constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

/// One character of a string read as UTF-8.
struct Utf8Character {
  /// kNotUtf8 for a byte that starts no valid character: a stray continuation byte, a lead
  /// byte without its continuations, an overlong form, a surrogate or a code point past
  /// U+10FFFF.
  char32_t code_point;
  /// Its bytes in the string: 1 for kNotUtf8.
  size_t length;
};

/// The character that starts at text[at], which must be inside text.
Utf8Character NextCharacter(const std::string& text, size_t at);

/// What a character may be in a name.
enum class NameCharacter {
  /// A letter or digit of any script.
  kLetterOrDigit,
  /// A combining mark (an accent written as a character of its own, as in "n" + U+0303).
  kMark,
  /// Anything else: punctuation, symbols, spaces, private-use, unassigned and noncharacters,
  /// and whatever IsInvisibleOrControl holds.
  kOther,
};

/// Whether a terminal given c could act on it or show nothing of it: controls (C0, DEL, C1),
/// line and paragraph separators, format characters (the bidirectional controls U+200E/F,
/// U+202A-E and U+2066-9 among them), the other characters drawn as nothing, and kNotUtf8.
bool IsInvisibleOrControl(char32_t c);

/// text as a terminal may be shown it: each character IsInvisibleOrControl holds, and each byte
/// of invalid UTF-8, shown as "?", so that nothing in a name can move the cursor, hide text or
/// turn it around.
std::string ShownText(const std::string& text);

/// A path as ShownText shows it, between «».
std::string ShownPath(const std::string& path);

/// What code_point is. Without the C.UTF-8 locale (not installed), only ASCII letters and
/// digits are letters or digits.
NameCharacter ClassifyForName(char32_t code_point);

#endif  // TEXT_NAME_CHARACTERS_H_
