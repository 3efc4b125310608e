// A small, strict JSON reader and the few writing helpers the settings file needs: documents of
// a bounded size and depth (the caller bounds the size) read into a tree of values, and numbers
// written without the locale's decimal comma. Plain values and functions; any thread.
#ifndef SETTINGS_JSON_VALUE_H_
#define SETTINGS_JSON_VALUE_H_

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct JsonValue;
/// The members of an object, by name.
using JsonObject = std::map<std::string, JsonValue>;
/// The items of an array, in order.
using JsonArray = std::vector<JsonValue>;

/// One JSON value: null, a boolean, a number, a string, an array or an object.
struct JsonValue {
  std::variant<std::nullptr_t, bool, double, std::string, JsonArray, JsonObject> value;
};

/// A document read, or where and why it is not JSON.
struct JsonRead {
  std::optional<JsonValue> value;
  /// Where reading stopped, from 1, when value is empty.
  int line = 0, column = 0;
  /// Why, when value is empty: "no es JSON válido", "… una clave repetida «x»", "… demasiado
  /// anidado".
  std::string error;
};

/// Reads text as one JSON document (RFC 8259): objects with no repeated key, at most 16 levels
/// deep; numbers as doubles. Anything after the document but white space is an error.
JsonRead ReadJson(std::string_view text);

/// value as JSON text: the shortest that reads back as the same double; integers without a
/// fraction. Finite values only.
std::string JsonNumber(double value);

/// text as a JSON string, quotes included, with control characters, quotes and backslashes
/// escaped.
std::string JsonString(std::string_view text);

#endif  // SETTINGS_JSON_VALUE_H_
