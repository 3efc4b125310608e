#include "settings/json_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kMaxDepth = 16;

// Reads one document, keeping its place for the message when it stops.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  JsonRead Document() {
    JsonRead read;
    std::optional<JsonValue> value = Value(0);
    SkipSpace();
    if (value && at_ != text_.size()) value = Fail("no es JSON válido: sobra texto al final");
    read.error = error_;
    if (value) {
      read.value = std::move(value);
    } else {
      Place(read);
    }
    return read;
  }

 private:
  std::nullopt_t Fail(const std::string& why) {
    if (error_.empty()) error_ = why;
    return std::nullopt;
  }

  void Place(JsonRead& read) const {
    read.line = 1;
    read.column = 1;
    for (size_t i = 0; i < at_ && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++read.line;
        read.column = 1;
      } else if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) {
        ++read.column;  // characters, not the bytes of one
      }
    }
  }

  void SkipSpace() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  bool Take(char c) {
    SkipSpace();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  std::optional<JsonValue> Value(int depth) {
    if (depth > kMaxDepth) return Fail("no es un archivo de ajustes: está demasiado anidado");
    SkipSpace();
    if (at_ >= text_.size()) return Fail("no es JSON válido: se acaba antes de tiempo");
    const char c = text_[at_];
    if (c == '{') return Object(depth);
    if (c == '[') return Array(depth);
    if (c == '"') {
      std::optional<std::string> text = String();
      if (!text) return std::nullopt;
      return JsonValue{std::move(*text)};
    }
    if (Word("null")) return JsonValue{nullptr};
    if (Word("true")) return JsonValue{true};
    if (Word("false")) return JsonValue{false};
    return Number();
  }

  std::optional<JsonValue> Object(int depth) {
    ++at_;
    JsonObject members;
    if (Take('}')) return JsonValue{std::move(members)};
    do {
      SkipSpace();
      if (at_ >= text_.size() || text_[at_] != '"')
        return Fail("no es JSON válido: falta una clave");
      std::optional<std::string> key = String();
      if (!key) return std::nullopt;
      if (!Take(':')) return Fail("no es JSON válido: falta «:» tras una clave");
      std::optional<JsonValue> member = Value(depth + 1);
      if (!member) return std::nullopt;
      if (!members.emplace(*key, std::move(*member)).second) {
        return Fail("la clave «" + *key + "» aparece dos veces");
      }
    } while (Take(','));
    if (!Take('}')) return Fail("no es JSON válido: falta «,» o «}»");
    return JsonValue{std::move(members)};
  }

  std::optional<JsonValue> Array(int depth) {
    ++at_;
    JsonArray items;
    if (Take(']')) return JsonValue{std::move(items)};
    do {
      std::optional<JsonValue> item = Value(depth + 1);
      if (!item) return std::nullopt;
      items.push_back(std::move(*item));
    } while (Take(','));
    if (!Take(']')) return Fail("no es JSON válido: falta «,» o «]»");
    return JsonValue{std::move(items)};
  }

  // Appends the code point as UTF-8.
  static void Append(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | code >> 6);
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | code >> 12);
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | code >> 18);
      out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  std::optional<unsigned> Hex4() {
    if (at_ + 4 > text_.size()) return std::nullopt;
    unsigned code = 0;
    const auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
    if (error != std::errc() || end != text_.data() + at_ + 4) return std::nullopt;
    at_ += 4;
    return code;
  }

  // A \u escape, a surrogate pair as one code point.
  bool Escaped(std::string& out) {
    std::optional<unsigned> code = Hex4();
    if (!code) return false;
    if (*code >= 0xD800 && *code < 0xDC00) {
      if (!Word("\\u")) return false;
      const std::optional<unsigned> low = Hex4();
      if (!low || *low < 0xDC00 || *low >= 0xE000) return false;
      code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
    } else if (*code >= 0xDC00 && *code < 0xE000) {
      return false;
    }
    Append(out, *code);
    return true;
  }

  std::optional<std::string> String() {
    ++at_;
    std::string out;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) break;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) break;
      const char e = text_[at_++];
      static constexpr std::string_view kFrom = "\"\\/bfnrt", kTo = "\"\\/\b\f\n\r\t";
      if (const size_t i = kFrom.find(e); i != std::string_view::npos) {
        out += kTo[i];
      } else if (e != 'u' || !Escaped(out)) {
        break;
      }
    }
    return Fail("no es JSON válido: un texto mal escrito o sin cerrar");
  }

  // JSON's grammar exactly: no leading zeros, +, hexadecimal, infinities or NaN.
  std::optional<JsonValue> Number() {
    const size_t start = at_;
    const auto digits = [this] {
      const size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return at_ - from;
    };
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    const size_t first = at_;
    const size_t whole = digits();
    bool ok = whole > 0 && !(whole > 1 && text_[first] == '0');
    if (ok && at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      ok = digits() > 0;
    }
    if (ok && at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      ok = digits() > 0;
    }
    double value = 0;
    if (ok) {
      const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, value);
      ok = error == std::errc() && end == text_.data() + at_ && std::isfinite(value);
    }
    if (!ok) {
      at_ = start;
      return Fail("no es JSON válido: se esperaba un valor");
    }
    return JsonValue{value};
  }

  std::string_view text_;
  size_t at_ = 0;
  std::string error_;
};

}  // namespace

JsonRead ReadJson(std::string_view text) { return Reader(text).Document(); }

std::string JsonNumber(double value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : "0";
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + '"';
}
