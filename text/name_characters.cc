#include "text/name_characters.h"

#include <locale.h>
#include <wctype.h>

namespace {

// The continuation byte text[at] (if inside text) as its six bits, or -1.
int Continuation(const std::string& text, size_t at) {
  if (at >= text.size()) return -1;
  const unsigned char byte = text[at];
  return (byte & 0xC0) == 0x80 ? byte & 0x3F : -1;
}

struct Range {
  char32_t first, last;
};

template <size_t n>
bool InRanges(char32_t c, const Range (&ranges)[n]) {
  for (const Range& range : ranges) {
    if (c >= range.first && c <= range.last) return true;
  }
  return false;
}

// Unicode's Default_Ignorable_Code_Point (14.0): drawn as nothing, so a name holding one looks
// like a name without it. glibc counts some of them as letters (the Hangul fillers) or marks
// (the variation selectors, U+034F).
bool DrawnAsNothing(char32_t c) {
  static constexpr Range kRanges[] = {
      {0x00AD, 0x00AD},   {0x034F, 0x034F}, {0x061C, 0x061C},   {0x115F, 0x1160},
      {0x17B4, 0x17B5},   {0x180B, 0x180F}, {0x200B, 0x200F},   {0x202A, 0x202E},
      {0x2060, 0x206F},   {0x3164, 0x3164}, {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
      {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
      {0xE0000, 0xE0FFF},
  };
  return InRanges(c, kRanges);
}

// The format characters (Cf, Unicode 14) that are drawn, such as the Arabic number signs: they
// still change how the characters around them are laid out.
bool DrawnFormatCharacter(char32_t c) {
  static constexpr Range kRanges[] = {
      {0x0600, 0x0605},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
      {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x110BD, 0x110BD},
      {0x110CD, 0x110CD}, {0x13430, 0x13438}, {0xFFF9, 0xFFFB},
  };
  return InRanges(c, kRanges);
}

// The locale that classifies all of Unicode; null where it is not installed. Made once and
// kept for the process.
locale_t UnicodeLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  return locale;
}

}  // namespace

Utf8Character NextCharacter(const std::string& text, size_t at) {
  const unsigned char lead = text[at];
  if (lead < 0x80) return {lead, 1};
  // The shortest form only (no overlong C0, C1, E0 80-9F, F0 80-8F), no surrogate (ED A0-BF)
  // and nothing past U+10FFFF (F4 90-BF, F5-FF).
  const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
  if (length == 0) return {kNotUtf8, 1};
  char32_t code_point = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    const int bits = Continuation(text, at + k);
    if (bits < 0) return {kNotUtf8, 1};
    code_point = code_point << 6 | static_cast<char32_t>(bits);
  }
  static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
  if (code_point < kShortest[length] || surrogate || code_point > 0x10FFFF) return {kNotUtf8, 1};
  return {code_point, length};
}

bool IsInvisibleOrControl(char32_t c) {
  const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
  const bool separator = c == 0x2028 || c == 0x2029;
  return control || separator || c == kNotUtf8 || DrawnAsNothing(c) || DrawnFormatCharacter(c);
}

std::string ShownText(const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size();) {
    const Utf8Character c = NextCharacter(text, i);
    if (IsInvisibleOrControl(c.code_point)) {
      shown += '?';
    } else {
      shown.append(text, i, c.length);
    }
    i += c.length;
  }
  return shown;
}

std::string ShownPath(const std::string& path) { return "«" + ShownText(path) + "»"; }

NameCharacter ClassifyForName(char32_t c) {
  if (c < 0x80) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return alnum ? NameCharacter::kLetterOrDigit : NameCharacter::kOther;
  }
  const locale_t locale = UnicodeLocale();
  if (IsInvisibleOrControl(c) || locale == locale_t{}) return NameCharacter::kOther;
  const wint_t wide = static_cast<wint_t>(c);
  // Marks first: glibc counts some marks (the vowel signs of Indic scripts) as letters too, and
  // a mark is only kept after what it marks.
  static const wctype_t combining = wctype_l("combining", locale);
  if (combining != 0 && iswctype_l(wide, combining, locale)) return NameCharacter::kMark;
  return iswalnum_l(wide, locale) ? NameCharacter::kLetterOrDigit : NameCharacter::kOther;
}
