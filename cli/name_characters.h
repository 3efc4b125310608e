// The characters of a path as output names and records may show them: UTF-8 read strictly, and
// each character told a letter or digit of any script, a combining mark or something else, as
// the C library's C.UTF-8 locale classifies Unicode, less the characters drawn as nothing. Pure
// functions, any thread.
#ifndef CLI_NAME_CHARACTERS_H_
#define CLI_NAME_CHARACTERS_H_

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
  /// Anything else: punctuation, symbols, spaces, controls, format characters, characters
  /// drawn as nothing (zero-width, bidirectional controls, variation selectors, fillers),
  /// private-use, unassigned and noncharacters, and kNotUtf8.
  kOther,
};

/// What code_point is. Without the C.UTF-8 locale (not installed), only ASCII letters and
/// digits are letters or digits.
NameCharacter ClassifyForName(char32_t code_point);

#endif  // CLI_NAME_CHARACTERS_H_
