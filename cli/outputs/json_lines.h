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
#include "rectangulos/tracking.h"

/// The kind of input a line's frame came from, for the fields that only some kinds write.
enum class LineSource {
  /// A video file, a single image or a camera.
  kVideo,
  /// A folder of still images, or several image files.
  kImages,
  /// A network stream read live.
  kStream,
};

/// Where a line's frame came from.
struct LineOrigin {
  LineSource source = LineSource::kVideo;
  /// For still images: the file's name (in a folder) or path (in a list of files).
  std::string file;
  /// For a live stream: the frames dropped since the frame of the line before.
  long dropped = 0;
};

/// What a line is written from.
struct LineFacts {
  /// The frame's number, from 0.
  long frame;
  /// When the frame is shown, in seconds.
  double seconds;
  const rectangulos::FrameAnalysis& found;
  /// The filters that ran, as a JSON object (settings/shared_settings.h's FiltersJson); empty
  /// when none did.
  const std::string& filters;
  /// The frame's tracks, with --seguimiento; null without.
  const rectangulos::TrackedFrame* tracked = nullptr;
  const LineOrigin& origin;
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
  /// Its value, as JSON; empty when this line leaves the field out.
  std::string (*write)(const LineFacts& facts);
  /// The option whose lines alone hold it ("--seguimiento"); nullptr when every line may.
  const char* option = nullptr;
  /// Whether only the lines of a run with filters hold it.
  bool only_when_filtered = false;
  /// The kind of input whose lines alone hold it; nothing when every kind's do.
  std::optional<LineSource> only_from = std::nullopt;
};

/// Every field, in the order a line holds them.
const std::vector<JsonField>& JsonFields();

/// Whether the line of a frame analysed in mode, filtered or not, from an input of the kind
/// source, without the options that add fields, holds field.
bool LineHolds(const JsonField& field, rectangulos::AnalysisMode mode, bool filtered = false,
               LineSource source = LineSource::kVideo);

/// One JSON object with a newline: the fields the frame's mode and origin hold, in order, the
/// filters that ran (filters, a JSON object) unless it is empty, and with tracked
/// (--seguimiento) the tracks' fields. Floats (the lines' [rho,theta]) read back as the same
/// floats; the time is written to the microsecond, without trailing zeros.
std::string DetectionsJsonLine(long frame, double seconds, const rectangulos::FrameAnalysis& found,
                               const std::string& filters = "",
                               const rectangulos::TrackedFrame* tracked = nullptr,
                               const LineOrigin& origin = {});

#endif  // CLI_OUTPUTS_JSON_LINES_H_
