// The JSON reader: what it takes, what it refuses and where it says it stopped.
#include "settings/json_value.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadJson, ReadsTheValuesOfADocument) {
  const JsonRead read = ReadJson(
      " {\"a\": [1, -2.5e1, 0.125], \"b\": {\"c\": null, \"d\": true, \"e\": false},"
      " \"f\": \"x\\u00f1\\ud83d\\ude00\\n\\\"\"}\n");
  ASSERT_TRUE(read.value) << read.error;
  const JsonObject& top = std::get<JsonObject>(read.value->value);
  const JsonArray& a = std::get<JsonArray>(top.at("a").value);
  EXPECT_EQ(std::get<double>(a[0].value), 1);
  EXPECT_EQ(std::get<double>(a[1].value), -25);
  EXPECT_EQ(std::get<double>(a[2].value), 0.125);
  const JsonObject& b = std::get<JsonObject>(top.at("b").value);
  EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(b.at("c").value));
  EXPECT_TRUE(std::get<bool>(b.at("d").value));
  EXPECT_EQ(std::get<std::string>(top.at("f").value), "xñ😀\n\"");
}

TEST(ReadJson, RefusesWhatIsNotJsonAndSaysWhere) {
  const struct Case {
    const char* text;
    int line, column;
    const char* error;
  } cases[] = {
      {"", 1, 1, "se acaba antes de tiempo"},
      {"{", 1, 2, "falta una clave"},
      {"{\"a\": 1,}", 1, 9, "falta una clave"},
      {"{\"a\" 1}", 1, 6, "falta «:»"},
      {"[1 2]", 1, 4, "falta «,» o «]»"},
      {"{\"a\": 01}", 1, 7, "se esperaba un valor"},
      {"{\"a\": +1}", 1, 7, "se esperaba un valor"},
      {"{\"a\": 1.}", 1, 7, "se esperaba un valor"},
      {"{\"a\": NaN}", 1, 7, "se esperaba un valor"},
      {"{\"a\": 1e999}", 1, 7, "se esperaba un valor"},
      {"{\"a\": \"x\n\"}", 2, 1, "un texto mal escrito"},
      {"{\"a\": \"\\ud800\"}", 1, 14, "un texto mal escrito"},
      {"{\"a\": \"\\x\"}", 1, 10, "un texto mal escrito"},
      {"{\"a\": 1} x", 1, 10, "sobra texto al final"},
      {"{\"a\": 1, \"a\": 2}", 1, 16, "la clave «a» aparece dos veces"},
      {"{\"ñ\": tru}", 1, 7, "se esperaba un valor"},
      {"[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]", 1, 18, "demasiado anidado"},
  };
  for (const Case& c : cases) {
    const JsonRead read = ReadJson(c.text);
    EXPECT_FALSE(read.value) << c.text;
    EXPECT_NE(read.error.find(c.error), std::string::npos) << c.text << ": " << read.error;
    EXPECT_EQ(read.line, c.line) << c.text;
    EXPECT_EQ(read.column, c.column) << c.text;
  }
}

TEST(JsonNumber, WritesTheShortestTextThatReadsBackWithAPoint) {
  for (const double value : {0.0, 1.0, -3.0, 0.25, 0.1, 1e21, 123456.789, 5e-324}) {
    const std::string text = JsonNumber(value);
    EXPECT_EQ(text.find(','), std::string::npos) << text;
    const JsonRead read = ReadJson(text);
    ASSERT_TRUE(read.value) << text;
    EXPECT_EQ(std::get<double>(read.value->value), value) << text;
  }
  EXPECT_EQ(JsonNumber(30), "30");
  EXPECT_EQ(JsonNumber(0.5), "0.5");
  EXPECT_EQ(JsonString("a\"b\\c\x01"), "\"a\\\"b\\\\c\\u0001\"");
}

}  // namespace
