#include "cli/outputs/line_schema.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "analysis/modes.h"
#include "cli/outputs/json_lines.h"

using analysis::kModes;
using analysis::ModeRecord;
using analysis::ResultKind;

namespace {

// text as a JSON string.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// items joined by separator and, before the last, by last.
std::string Listed(const std::vector<std::string>& items, const char* separator = ", ",
                   const char* last = " y ") {
  std::string listed;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) listed += i + 1 == items.size() ? last : separator;
    listed += items[i];
  }
  return listed;
}

// "el modo contornos", "los modos hough y hough-multiescala": the modes that find result.
std::string ModesFinding(ResultKind result) {
  std::vector<std::string> names;
  for (const ModeRecord& record : kModes) {
    if (record.result == result) names.push_back(record.command_name);
  }
  return (names.size() == 1 ? "el modo " : "los modos ") + Listed(names);
}

// "en una transmisión": the inputs whose lines alone hold a field.
std::string InputsOf(LineSource source) {
  switch (source) {
    case LineSource::kVideo:
      return "en un vídeo o una cámara";
    case LineSource::kImages:
      return "en una carpeta o lista de imágenes";
    case LineSource::kStream:
      return "en una transmisión";
  }
  return "";
}

// "frame, t y la lista del modo (quads en el modo contornos; lines en ...)": the keys in their
// order, the fields of the modes together.
std::string KeysInOrder() {
  std::vector<std::string> keys, of_modes;
  for (const JsonField& field : JsonFields()) {
    if (!field.only_for) {
      if (!of_modes.empty())
        keys.push_back("la lista del modo (" + Listed(of_modes, "; ", "; ") + ")");
      of_modes.clear();
      std::string key = field.name;
      if (field.only_from) key += " (" + InputsOf(*field.only_from) + ")";
      if (field.only_when_filtered) key += " (con filtros)";
      keys.push_back(key);
    } else {
      of_modes.push_back(std::string(field.name) + " en " + ModesFinding(*field.only_for));
    }
  }
  if (!of_modes.empty()) keys.push_back("la lista del modo (" + Listed(of_modes, "; ", "; ") + ")");
  return Listed(keys);
}

// lines, each after indent and a newline; the first after a comma too, unless empty.
std::string Indented(const std::string& lines, const std::string& indent) {
  if (lines.empty()) return "";
  std::string indented = ",\n" + indent;
  for (const char c : lines) indented += c == '\n' ? "\n" + indent : std::string(1, c);
  return indented;
}

std::string Description(const JsonField& field) {
  std::string description = field.description;
  if (!field.rerun_reproduces)
    description += " Otra ejecución sobre la misma entrada puede dar otro valor.";
  return description;
}

std::string Properties() {
  std::string properties;
  for (const JsonField& field : JsonFields()) {
    properties += (properties.empty() ? "    " : ",\n    ") + Quoted(field.name) +
                  ": {\n      \"description\": " + Quoted(Description(field)) +
                  ",\n      \"type\": " + Quoted(field.type) + Indented(field.schema, "      ") +
                  "\n    }";
  }
  return properties;
}

// ["frame", "t"]: the keys of the fields that kind of line holds (every line's when nothing),
// whatever its input, whether filtered or not, without those an option adds.
std::string KeysOf(std::optional<ResultKind> only_for) {
  std::string keys;
  for (const JsonField& field : JsonFields()) {
    if (field.only_for == only_for && !field.only_when_filtered && !field.option &&
        !field.only_from) {
      keys += (keys.empty() ? "" : ", ") + Quoted(field.name);
    }
  }
  return "[" + keys + "]";
}

// One of each kind of result's keys, the kinds in the modes' order.
std::string OneKindOfResult() {
  std::vector<ResultKind> kinds;
  std::string one_of;
  for (const ModeRecord& record : kModes) {
    if (std::find(kinds.begin(), kinds.end(), record.result) != kinds.end()) continue;
    kinds.push_back(record.result);
    one_of += (one_of.empty() ? "    " : ",\n    ") + std::string("{\"required\": ") +
              KeysOf(record.result) + "}";
  }
  return one_of;
}

}  // namespace

std::string LineSchema() {
  return "{\n"
         "  \"$schema\": \"https://json-schema.org/draft/2020-12/schema\",\n"
         "  \"title\": \"Una línea JSON de rectangulos-cli\",\n"
         "  \"description\": " +
         Quoted("Lo detectado en un fotograma. Las claves van en este orden: " + KeysInOrder() +
                ".") +
         ",\n"
         "  \"type\": \"object\",\n"
         "  \"properties\": {\n" +
         Properties() +
         "\n"
         "  },\n"
         "  \"required\": " +
         KeysOf(std::nullopt) +
         ",\n"
         "  \"oneOf\": [\n" +
         OneKindOfResult() +
         "\n"
         "  ],\n"
         "  \"additionalProperties\": false\n"
         "}\n";
}
