// What every output name must be, checked independently of the code that makes the names: a
// UTF-8 reader of its own (the well-formed byte sequences of the Unicode standard's table
// 3-7) and the characters no name may hold, listed from Unicode 14's tables rather than asked
// of the C library. Header only, so that the tests and the naming fuzzer share it. Pure
// functions, any thread.
#ifndef TESTING_NAME_CHECKS_H_
#define TESTING_NAME_CHECKS_H_

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace name_checks {

struct Range {
  char32_t first, last;
};

// Controls (Cc), format characters (Cf) and the other characters drawn as nothing
// (Default_Ignorable_Code_Point), separators (Zs, Zl, Zp), surrogates (Cs), private use (Co),
// noncharacters, and the slashes and backslashes that are not "/" or "\".
inline constexpr Range kUnsafe[] = {
    {0x0000, 0x001F},   {0x007F, 0x00A0},    {0x00AD, 0x00AD},   {0x034F, 0x034F},
    {0x0600, 0x0605},   {0x061C, 0x061C},    {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},    {0x115F, 0x1160},   {0x1680, 0x1680},
    {0x17B4, 0x17B5},   {0x180B, 0x180F},    {0x2000, 0x200F},   {0x2028, 0x202F},
    {0x2044, 0x2044},   {0x205F, 0x206F},    {0x2215, 0x2216},   {0x2571, 0x2572},
    {0x27CB, 0x27CB},   {0x27CD, 0x27CD},    {0x29F5, 0x29F5},   {0x29F8, 0x29F9},
    {0x3000, 0x3000},   {0x3164, 0x3164},    {0xD800, 0xF8FF},   {0xFDD0, 0xFDEF},
    {0xFE00, 0xFE0F},   {0xFE68, 0xFE68},    {0xFEFF, 0xFEFF},   {0xFF0F, 0xFF0F},
    {0xFF3C, 0xFF3C},   {0xFFA0, 0xFFA0},    {0xFFF0, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x13438},  {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF}, {0xF0000, 0x10FFFF},
};

// Whether c may not appear in a name: one of kUnsafe, a noncharacter (U+xFFFE, U+xFFFF), or
// ASCII other than letters, digits, "-", "_", "+" and ".".
inline bool IsUnsafe(char32_t c) {
  if (c < 0x80) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return !(alnum || c == '-' || c == '_' || c == '+' || c == '.');
  }
  if ((c & 0xFFFE) == 0xFFFE) return true;
  // The ranges are in order: the first that ends at or after c holds it, or none does.
  const Range* range = std::lower_bound(std::begin(kUnsafe), std::end(kUnsafe), c,
                                        [](const Range& r, char32_t x) { return r.last < x; });
  return range != std::end(kUnsafe) && c >= range->first;
}

// text's code points, or false when it is not well-formed UTF-8.
inline bool Decode(const std::string& text, std::vector<char32_t>& code_points) {
  // Table 3-7: each lead byte range with the range its second byte must be in.
  struct Form {
    unsigned char lead_first, lead_last, second_first, second_last;
    int length;
  };
  static constexpr Form kForms[] = {
      {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3},
      {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
      {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
  };
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = text[i];
    if (lead < 0x80) {
      code_points.push_back(lead);
      ++i;
      continue;
    }
    const Form* form = nullptr;
    for (const Form& f : kForms) {
      if (lead >= f.lead_first && lead <= f.lead_last) form = &f;
    }
    if (!form || i + form->length > text.size()) return false;
    const unsigned char second = text[i + 1];
    if (second < form->second_first || second > form->second_last) return false;
    char32_t c = lead & (form->length == 2 ? 0x1F : form->length == 3 ? 0x0F : 0x07);
    for (int k = 1; k < form->length; ++k) {
      const unsigned char next = text[i + k];
      if (next < 0x80 || next > 0xBF) return false;
      c = c << 6 | (next & 0x3F);
    }
    code_points.push_back(c);
    i += form->length;
  }
  return true;
}

// What is wrong with name as an output name, or "" when nothing is: not UTF-8, an unsafe
// character, a leading "-" or ".", empty, or longer than Linux's 255 bytes.
inline std::string NameFault(const std::string& name) {
  std::vector<char32_t> code_points;
  if (!Decode(name, code_points)) return "not UTF-8";
  if (name.empty() || name.size() > 255) return "of " + std::to_string(name.size()) + " bytes";
  if (name[0] == '-' || name[0] == '.') return "starting with " + name.substr(0, 1);
  for (const char32_t c : code_points) {
    if (IsUnsafe(c)) {
      char shown[16];
      std::snprintf(shown, sizeof shown, "U+%04X", static_cast<unsigned>(c));
      return std::string("holding ") + shown;
    }
  }
  return "";
}

}  // namespace name_checks

#endif  // TESTING_NAME_CHECKS_H_
