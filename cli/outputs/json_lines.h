// What one frame's analysis found, as one line of JSON, and the table of the line's fields: each
// one's key, JSON type, Spanish description, whether a rerun writes it again and which modes
// write it. The line is written from the table, and the JSON Schema installed with the command
// (line_schema.h) is made from it at build time; the tests hold the manual page, the README and
// the Python package's documentation to it, so that a new field is one row here with the code
// that writes it, and the tests name whatever else still lacks it. Constant data and pure
// functions, any thread.
#ifndef CLI_OUTPUTS_JSON_LINES_H_
#define CLI_OUTPUTS_JSON_LINES_H_

#include <optional>
#include <string>
#include <vector>

#include "analysis/modes.h"
#include "rectangulos/analysis.h"

/// What a line is written from.
struct LineFacts {
  /// The frame's number, from 0.
  long frame;
  /// When the frame is shown, in seconds.
  double seconds;
  const rectangulos::FrameAnalysis& found;
};

/// One field of the JSON line.
struct JsonField {
  /// Its key.
  const char* name;
  /// Its JSON type: "integer", "number", "array"...
  const char* type;
  /// The rest of its JSON Schema after the type, keywords one a line ("\n" between them,
  /// nested ones indented by two spaces), or "".
  const char* schema;
  /// What it holds, in Spanish.
  const char* description;
  /// Whether a second run over the same input writes the same value.
  bool rerun_reproduces;
  /// The kind of result whose modes write it; nothing when every line has it.
  std::optional<analysis::ResultKind> only_for;
  /// Its value, as JSON.
  std::string (*write)(const LineFacts& facts);
};

/// Every field, in the order a line holds them.
const std::vector<JsonField>& JsonFields();

/// Whether the line of a frame analysed in mode holds field.
bool LineHolds(const JsonField& field, rectangulos::AnalysisMode mode);

/// One JSON object with a newline: the fields the frame's mode holds, in order. Floats (the lines'
/// [rho,theta]) read back as the same floats; the time is written to the microsecond, without
/// trailing zeros.
std::string DetectionsJsonLine(long frame, double seconds, const rectangulos::FrameAnalysis& found);

#endif  // CLI_OUTPUTS_JSON_LINES_H_
