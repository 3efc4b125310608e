#include "cli/outputs/line_schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "analysis/modes.h"
#include "cli/outputs/json_lines.h"

using analysis::kModes;
using analysis::ModeRecord;
using analysis::ResultKind;

namespace {

// Each field is described where the table puts it, in order, with its type and description;
// python/json_line_schema_test.py holds every mode's lines to the schema itself.
TEST(LineSchema, DescribesEveryFieldInTheTablesOrder) {
  const std::string schema = LineSchema();
  size_t last = 0;
  for (const JsonField& field : JsonFields()) {
    SCOPED_TRACE(field.name);
    const size_t at = schema.find("    \"" + std::string(field.name) + "\": {\n");
    ASSERT_NE(at, std::string::npos) << schema;
    EXPECT_GT(at, last);
    last = at;
    const std::string described = "      \"description\": \"" + std::string(field.description);
    EXPECT_EQ(schema.find(described, at), schema.find('\n', at) + 1);
    EXPECT_NE(schema.find("      \"type\": \"" + std::string(field.type) + "\"", at),
              std::string::npos);
  }
}

// The key of the field only the modes finding result hold.
std::string KeyOf(ResultKind result) {
  for (const JsonField& field : JsonFields()) {
    if (field.only_for == result) return field.name;
  }
  return "";
}

TEST(LineSchema, AsksForTheFieldsOfEveryLineAndThoseOfOneKindOfResult) {
  const std::string schema = LineSchema();
  EXPECT_NE(schema.find("  \"required\": [\"frame\", \"t\"],\n"), std::string::npos) << schema;
  const size_t one_of = schema.find("  \"oneOf\": [\n");
  ASSERT_NE(one_of, std::string::npos) << schema;
  for (const ModeRecord& record : kModes) {
    SCOPED_TRACE(record.command_name);
    const std::string key = KeyOf(record.result);
    EXPECT_NE(schema.find("    {\"required\": [\"" + key + "\"]}", one_of), std::string::npos);
    // "frame, t y la lista del modo (quads en el modo contornos; lines en los modos hough y ...".
    const size_t told = schema.find(key + " en ");
    ASSERT_NE(told, std::string::npos) << schema;
    std::string modes = schema.substr(told, schema.find_first_of(";)", told) - told) + " ";
    std::replace(modes.begin(), modes.end(), ',', ' ');
    EXPECT_NE(modes.find(" " + std::string(record.command_name) + " "), std::string::npos) << modes;
  }
  EXPECT_EQ(schema.back(), '\n');
}

}  // namespace
