#include "cli/outputs/json_lines.h"

#include <cstdio>

#include "cli/outputs/track_json.h"
#include "text/name_characters.h"

using analysis::RecordOf;
using analysis::ResultKind;
using rectangulos::AnalysisMode;
using rectangulos::FrameAnalysis;
using rectangulos::QuadList;
using rectangulos::TrackedFrame;

namespace {

// Nine significant digits are enough for every float to read back as itself.
std::string Float(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// Microseconds tell apart frames of any rate a file may declare (at most 1000 a second) and
// stay exact in a double for over a century; "0.04", not "0.040000000000000001".
std::string Seconds(double seconds) {
  char text[48];
  std::snprintf(text, sizeof text, "%.6f", seconds);
  std::string written = text;
  written.erase(written.find_last_not_of('0') + 1);
  if (written.back() == '.') written.pop_back();
  return written == "-0" ? "0" : written;
}

std::string Quads(const QuadList& quads) {
  std::string json;
  for (size_t i = 0; i + 3 < quads.size(); i += 4) {
    json += i == 0 ? "[" : ",[";
    for (size_t j = i; j < i + 4; ++j) {
      json += (j == i ? "[" : ",[") + std::to_string(quads[j].x) + "," +
              std::to_string(quads[j].y) + "]";
    }
    json += "]";
  }
  return json;
}

std::string Lines(const std::vector<cv::Vec2f>& lines) {
  std::string json;
  for (const cv::Vec2f& line : lines) {
    json += (json.empty() ? "[" : ",[") + Float(line[0]) + "," + Float(line[1]) + "]";
  }
  return json;
}

std::string Segments(const std::vector<cv::Vec4i>& segments) {
  std::string json;
  for (const cv::Vec4i& s : segments) {
    json += (json.empty() ? "[" : ",[") + std::to_string(s[0]) + "," + std::to_string(s[1]) + "," +
            std::to_string(s[2]) + "," + std::to_string(s[3]) + "]";
  }
  return json;
}

std::string FrameNumber(const LineFacts& facts) { return std::to_string(facts.frame); }

std::string FrameTime(const LineFacts& facts) { return Seconds(facts.seconds); }

// A JSON string: the text's characters as they are, but for the quotes, the backslashes and
// the controls, which JSON escapes, and each byte that is not UTF-8 (a file name may hold
// any), which becomes U+FFFD so that the line stays JSON.
std::string Text(const std::string& text) {
  std::string json = "\"";
  for (size_t i = 0; i < text.size();) {
    const Utf8Character c = NextCharacter(text, i);
    if (c.code_point == kNotUtf8) {
      json += "\\ufffd";
    } else if (c.code_point == '"' || c.code_point == '\\') {
      json += '\\';
      json += static_cast<char>(c.code_point);
    } else if (c.code_point < 0x20 || c.code_point == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c.code_point));
      json += escaped;
    } else {
      json.append(text, i, c.length);
    }
    i += c.length;
  }
  return json + "\"";
}

std::string FileName(const LineFacts& facts) { return Text(facts.origin.file); }

std::string Dropped(const LineFacts& facts) { return std::to_string(facts.origin.dropped); }

std::string FoundQuads(const LineFacts& facts) { return "[" + Quads(facts.found.quads) + "]"; }

std::string FoundLines(const LineFacts& facts) { return "[" + Lines(facts.found.lines) + "]"; }

std::string FoundSegments(const LineFacts& facts) {
  return "[" + Segments(facts.found.segments) + "]";
}

std::string FiltersThatRan(const LineFacts& facts) { return facts.filters; }

std::string Tracks(const LineFacts& facts) { return TracksJson(*facts.tracked); }

std::string Ended(const LineFacts& facts) {
  return facts.tracked->ended.empty() ? "" : EndedJson(*facts.tracked);
}

// A track: its id, state, place (of the mode's kind) and counts.
constexpr char kTrackItems[] = R"("items": {
  "type": "object",
  "properties": {
    "id": {"type": "integer", "minimum": 1},
    "state": {"enum": ["nuevo", "estable", "perdido"]},
    "corners": {
      "type": "array",
      "items": {
        "type": "array",
        "prefixItems": [{"type": "number"}, {"type": "number"}],
        "minItems": 2,
        "maxItems": 2
      },
      "minItems": 4,
      "maxItems": 4
    },
    "line": {
      "type": "array",
      "prefixItems": [{"type": "number"}, {"type": "number"}],
      "minItems": 2,
      "maxItems": 2
    },
    "segment": {"type": "array", "items": {"type": "number"}, "minItems": 4, "maxItems": 4},
    "seen": {"type": "integer", "minimum": 1},
    "age": {"type": "integer", "minimum": 1}
  },
  "required": ["id", "state", "seen", "age"],
  "oneOf": [{"required": ["corners"]}, {"required": ["line"]}, {"required": ["segment"]}],
  "additionalProperties": false
})";

std::vector<JsonField> MakeFields() {
  return {
      {"frame", "integer", "\"minimum\": 0",
       "Número del fotograma, desde 0, en el orden en que se leyó.", true, std::nullopt,
       FrameNumber},
      {"t", "number", "",
       "Cuándo se muestra el fotograma, en segundos, con seis decimales como mucho: en un archivo, "
       "su tiempo de presentación desde el comienzo de su secuencia de vídeo; en la cámara, desde "
       "el primer fotograma.",
       true, std::nullopt, FrameTime},
      {"file", "string", "",
       "La imagen del fotograma, en una carpeta o lista de imágenes: su nombre en la carpeta, o su "
       "ruta tal como se dio.",
       true, std::nullopt, FileName, nullptr, false, LineSource::kImages},
      {"dropped", "integer", "\"minimum\": 0",
       "En una transmisión, los fotogramas que llegaron desde el de la línea anterior y se "
       "saltaron porque el análisis no daba abasto.",
       false, std::nullopt, Dropped, nullptr, false, LineSource::kStream},
      {"quads", "array",
       R"("items": {
  "type": "array",
  "minItems": 4,
  "maxItems": 4,
  "items": {
    "type": "array",
    "prefixItems": [{"type": "integer"}, {"type": "integer"}],
    "minItems": 2,
    "maxItems": 2
  }
})",
       "Cuadriláteros: cuatro vértices [x, y] cada uno, en píxeles.", true,
       ResultKind::kQuadrilaterals, FoundQuads},
      {"lines", "array",
       R"("items": {
  "type": "array",
  "prefixItems": [{"type": "number"}, {"type": "number"}],
  "minItems": 2,
  "maxItems": 2
})",
       "Rectas [rho, theta]: distancia al origen en píxeles y ángulo en radianes.", true,
       ResultKind::kLines, FoundLines},
      {"segments", "array",
       R"("items": {
  "type": "array",
  "items": {"type": "integer"},
  "minItems": 4,
  "maxItems": 4
})",
       "Segmentos [x1, y1, x2, y2], sus extremos en píxeles.", true, ResultKind::kSegments,
       FoundSegments},
      {"filters", "object",
       R"("properties": {
  "area": {"type": "array", "items": {"type": "number"}, "minItems": 2, "maxItems": 2},
  "aspecto": {"type": "array", "items": {"type": "number"}, "minItems": 2, "maxItems": 2},
  "direccion": {"type": "array", "items": {"type": "number"}, "minItems": 2, "maxItems": 2},
  "longitud_minima": {"type": "number", "minimum": 0}
},
"additionalProperties": false)",
       "Los filtros que se aplicaron a lo hallado, como en el archivo de ajustes: area y aspecto "
       "de los cuadriláteros, direccion (en grados) de las rectas y los segmentos, "
       "longitud_minima de los segmentos; cada uno [mínimo, máximo] salvo el último. Solo con "
       "algún filtro: lo hallado es entonces lo que pasa todos.",
       true, std::nullopt, FiltersThatRan, nullptr, true},
      {"tracks", "array", kTrackItems,
       "Con --seguimiento: los objetos seguidos en el fotograma, por orden de id: id (desde 1, "
       "nunca repetido en la ejecución), state (nuevo, estable o perdido: llevado según su "
       "movimiento sin hallarlo), su sitio suavizado (corners, cuatro esquinas [x, y] desde la "
       "de arriba a la izquierda en el sentido de las agujas del reloj, en el modo contornos; "
       "line, [rho, theta], en los modos hough y hough-multiescala; segment, [x1, y1, x2, y2], "
       "en el modo hough-prob), seen (en cuántos fotogramas se halló) y age (cuántos lleva).",
       true, std::nullopt, Tracks, "--seguimiento"},
      {"ended", "array", R"("items": {"type": "integer", "minimum": 1},
"minItems": 1)",
       "Con --seguimiento, solo si alguno acabó: los id de los objetos que acabaron con este "
       "fotograma, en orden; los que siguen al final de la entrada acaban con ella.",
       true, std::nullopt, Ended, "--seguimiento"},
  };
}

}  // namespace

const std::vector<JsonField>& JsonFields() {
  static const std::vector<JsonField> fields = MakeFields();
  return fields;
}

bool LineHolds(const JsonField& field, AnalysisMode mode, bool filtered, LineSource source) {
  if (field.option || (field.only_when_filtered && !filtered)) return false;
  if (field.only_from && *field.only_from != source) return false;
  return !field.only_for || *field.only_for == RecordOf(mode).result;
}

std::string DetectionsJsonLine(long frame, double seconds, const FrameAnalysis& found,
                               const std::string& filters, const TrackedFrame* tracked,
                               const LineOrigin& origin) {
  const LineFacts facts{frame, seconds, found, filters, tracked, origin};
  std::string line;
  for (const JsonField& field : JsonFields()) {
    const bool held = field.option ? tracked != nullptr
                                   : LineHolds(field, found.mode, !filters.empty(), origin.source);
    const std::string value = held ? field.write(facts) : "";
    if (value.empty()) continue;
    line += (line.empty() ? "{\"" : ",\"") + std::string(field.name) + "\":" + value;
  }
  return line + "}\n";
}
