#include "app/shown_name.h"

#include <gtest/gtest.h>

namespace {

TEST(ShownName, MasksWhatWouldActOnTheMessageAndKeepsEveryOtherCharacter) {
  const struct {
    const char* name;
    std::string given;
    std::string shown;
  } cases[] = {
      {"plain", "/ruta/vídeo ñ 東京 Ελλάδα.avi", "/ruta/vídeo ñ 東京 Ελλάδα.avi"},
      {"letters of right-to-left scripts", "/ruta/שלום مرحبا.avi", "/ruta/שלום مرحبا.avi"},
      {"an accent written apart", "n\xCC\x83.avi", "n\xCC\x83.avi"},
      {"line break and tab", "a\nb\tc.avi", "a?b?c.avi"},
      {"a terminal's escape", "\x1B[2Jx.avi", "?[2Jx.avi"},
      {"delete and a C1 control",
       "a\x7F"
       "b\xC2\x9B"
       "c.avi",
       "a?b?c.avi"},
      {"right-to-left override",
       "\xE2\x80\xAE"
       "iva.exe",
       "?iva.exe"},
      {"isolates and marks", "\xE2\x81\xA6x\xE2\x81\xA9\xE2\x80\x8F\xD8\x9C.avi", "?x???.avi"},
      {"zero-width and byte order mark",
       "a\xE2\x80\x8B"
       "b\xEF\xBB\xBF"
       "c",
       "a?b?c"},
      {"line and paragraph separators",
       "a\xE2\x80\xA8"
       "b\xE2\x80\xA9"
       "c",
       "a?b?c"},
      {"bytes that are no UTF-8",
       "a\xFF"
       "b\xC3"
       "c",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"
       "c"},
      {"an encoded surrogate",
       "a\xED\xA0\x80"
       "b",
       "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
       "b"},
      {"a NUL byte", std::string("a\0b", 3), "a?b"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownName(c.given), c.shown) << c.name;
}

}  // namespace
