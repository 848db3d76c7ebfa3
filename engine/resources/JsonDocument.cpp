#include "engine/resources/JsonDocument.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"

namespace Engine {
namespace {

using Json = nlohmann::json;

// Reasons are the parser's own wording, cut short should a future version grow them.
constexpr std::size_t MAX_REASON_BYTES = 160;

struct Place {
  std::size_t line = 1;
  std::size_t column = 1;
};

// Line and column (both from 1, the column in bytes) of the byte at `offset`.
Place PlaceOf(std::string_view text, std::size_t offset) {
  Place place;
  std::size_t lineStart = 0;
  const std::size_t end = std::min(offset, text.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++place.line;
      lineStart = i + 1;
    }
  }
  place.column = end - lineStart + 1;
  return place;
}

std::string At(std::string_view text, std::size_t offset, std::string_view reason) {
  const Place place = PlaceOf(text, offset);
  return fmt::format("line {}, column {}: {}", place.line, place.column, reason);
}

// Length of the well-formed UTF-8 sequence at `i`, or 0 when the bytes there are not one.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) -> unsigned {
    return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0x100u;
  };
  const auto in = [](unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
  const unsigned lead = byte(0);
  if (lead < 0x80) return 1;
  if (in(lead, 0xC2, 0xDF)) return in(byte(1), 0x80, 0xBF) ? 2 : 0;
  if (in(lead, 0xE0, 0xEF)) {
    // E0 would be overlong below A0; ED above 9F encodes a surrogate.
    const unsigned lo = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned hi = lead == 0xED ? 0x9F : 0xBF;
    return in(byte(1), lo, hi) && in(byte(2), 0x80, 0xBF) ? 3 : 0;
  }
  if (in(lead, 0xF0, 0xF4)) {
    // F0 would be overlong below 90; F4 above 8F passes U+10FFFF.
    const unsigned lo = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned hi = lead == 0xF4 ? 0x8F : 0xBF;
    return in(byte(1), lo, hi) && in(byte(2), 0x80, 0xBF) && in(byte(3), 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

// One pass over the bytes before any value is built: UTF-8 throughout, and brackets outside
// strings no deeper than the limit. The parser itself keeps no bound on nesting, and the values
// it builds are copied and dumped recursively.
bool CheckBytes(std::string_view text, std::string& error) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      // Never a quote, a backslash or a bracket: it only ends an escape.
      const std::size_t length = Utf8Length(text, i);
      if (length == 0) {
        error = At(text, i,
                   fmt::format("not UTF-8 text (byte 0x{:02X})", static_cast<unsigned char>(c)));
        return false;
      }
      escaped = false;
      i += length;
      continue;
    }
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > JsonDocument::MAX_DEPTH) {
        error = At(text, i,
                   fmt::format("arrays and objects nested deeper than {} levels",
                               JsonDocument::MAX_DEPTH));
        return false;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
    ++i;
  }
  return true;
}

// Reads the documents the game ships (plain JSON, no \u escapes, numbers of ordinary size) in
// one quick pass that builds the value directly. Anything it is not sure of (a fault, a byte
// order mark, a \u escape, a whole number of more than 18 digits, a fraction beyond a double's
// range, text that is not UTF-8, nesting past the limit) it leaves to CheckBytes and nlohmann's
// parser, which then decide and name the fault: what is accepted, and every fault with its
// place, stay theirs.
class QuickReader {
 public:
  explicit QuickReader(std::string_view text)
      : text_(text), at_(text.data()), end_(text.data() + text.size()) {}

  // True with the value when the whole text is one value this reader is sure of.
  bool Read(Json& out) {
    SkipSpace();
    if (!Value(out, 0)) return false;
    SkipSpace();
    return at_ == end_;
  }

 private:
  void SkipSpace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t'))
      ++at_;
  }

  // `depth`: arrays and objects around the value.
  bool Value(Json& out, int depth) {
    if (at_ == end_) return false;
    switch (*at_) {
      case '{':
        return depth < JsonDocument::MAX_DEPTH && Object(out, depth + 1);
      case '[':
        return depth < JsonDocument::MAX_DEPTH && Array(out, depth + 1);
      case '"': {
        Json::string_t text;
        if (!String(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't':
        return Word("true", Json(true), out);
      case 'f':
        return Word("false", Json(false), out);
      case 'n':
        return Word("null", Json(nullptr), out);
      default:
        return Number(out);
    }
  }

  bool Word(std::string_view word, Json value, Json& out) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() ||
        std::string_view(at_, word.size()) != word)
      return false;
    at_ += word.size();
    out = std::move(value);
    return true;
  }

  bool Object(Json& out, int depth) {
    ++at_;
    out = Json::object();
    Json::object_t& object = *out.get_ptr<Json::object_t*>();
    SkipSpace();
    if (at_ != end_ && *at_ == '}') {
      ++at_;
      return true;
    }
    Json::string_t key;
    for (;;) {
      SkipSpace();
      if (at_ == end_ || *at_ != '"' || !String(key)) return false;
      SkipSpace();
      if (at_ == end_ || *at_ != ':') return false;
      ++at_;
      SkipSpace();
      // A repeated member replaces the earlier one, as nlohmann's own reader does.
      Json& member = object[key];
      member = nullptr;
      if (!Value(member, depth)) return false;
      SkipSpace();
      if (at_ == end_) return false;
      if (*at_ == ',') {
        ++at_;
        continue;
      }
      if (*at_ != '}') return false;
      ++at_;
      return true;
    }
  }

  bool Array(Json& out, int depth) {
    ++at_;
    out = Json::array();
    Json::array_t& array = *out.get_ptr<Json::array_t*>();
    SkipSpace();
    if (at_ != end_ && *at_ == ']') {
      ++at_;
      return true;
    }
    for (;;) {
      SkipSpace();
      array.emplace_back();
      if (!Value(array.back(), depth)) return false;
      SkipSpace();
      if (at_ == end_) return false;
      if (*at_ == ',') {
        ++at_;
        continue;
      }
      if (*at_ != ']') return false;
      ++at_;
      return true;
    }
  }

  bool String(Json::string_t& out) {
    ++at_;
    out.clear();
    const char* run = at_;
    while (at_ != end_) {
      const auto c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        out.append(run, at_);
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        const std::size_t length = Utf8Length(text_, static_cast<std::size_t>(at_ - text_.data()));
        if (length == 0) return false;
        at_ += length;
        continue;
      }
      if (c != '\\') {
        ++at_;
        continue;
      }
      out.append(run, at_);
      if (++at_ == end_) return false;
      switch (*at_) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        default:
          return false;  // \u and faults
      }
      run = ++at_;
    }
    return false;
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  bool Number(Json& out) {
    const char* start = at_;
    const bool negative = *at_ == '-';
    if (negative) ++at_;
    if (at_ == end_) return false;
    if (*at_ == '0') {
      ++at_;
    } else if (*at_ >= '1' && *at_ <= '9') {
      while (at_ != end_ && Digit(*at_))
        ++at_;
    } else {
      return false;
    }
    const char* wholeEnd = at_;
    bool whole = true;
    if (at_ != end_ && *at_ == '.') {
      whole = false;
      if (++at_ == end_ || !Digit(*at_)) return false;
      while (at_ != end_ && Digit(*at_))
        ++at_;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      whole = false;
      if (++at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (at_ == end_ || !Digit(*at_)) return false;
      while (at_ != end_ && Digit(*at_))
        ++at_;
    }
    if (whole) {
      const char* digits = start + (negative ? 1 : 0);
      if (wholeEnd - digits > 18) return false;
      std::uint64_t value = 0;
      for (const char* d = digits; d != wholeEnd; ++d)
        value = value * 10 + static_cast<std::uint64_t>(*d - '0');
      if (negative) {
        out = -static_cast<Json::number_integer_t>(value);
      } else {
        out = static_cast<Json::number_unsigned_t>(value);
      }
      return true;
    }
#if defined(__cpp_lib_to_chars)
    double value = 0.0;
    const auto [end, fault] = std::from_chars(start, at_, value);
    // Out of range (too large, or too small to keep any digit) is the library's to decide.
    if (fault != std::errc() || end != at_ || !std::isfinite(value)) return false;
    out = static_cast<Json::number_float_t>(value);
    return true;
#else
    // The browser build's standard library reads no floating-point numbers with from_chars
    // (and strtod would read them by the locale): a document with fractions is read by the
    // library instead.
    (void)out;
    return false;
#endif
  }

  std::string_view text_;
  const char* at_;
  const char* end_;
};

// The reason of a parser exception without its "[json.exception...] " tag, the "parse error at
// line ..., column ...: " place (ours is counted in bytes) and the document text nlohmann quotes
// ("; last read: '...'", "number overflow parsing '...'"), cut short. An error names the place
// and the reason only: documents hold secrets (the services' keys), and a quote of the token the
// parser stopped on would put them in the log.
std::string Reason(const std::string& what) {
  std::string_view reason(what);
  if (reason.starts_with("[json.exception.")) {
    const std::size_t tag = reason.find("] ");
    if (tag != std::string_view::npos) reason.remove_prefix(tag + 2);
  }
  if (reason.starts_with("parse error")) {
    const std::size_t detail = reason.find(": ");
    if (detail != std::string_view::npos) reason.remove_prefix(detail + 2);
  }
  if (const std::size_t quote = reason.find("; last read: "); quote != std::string_view::npos) {
    reason = reason.substr(0, quote);
  }
  if (reason.starts_with("number overflow")) return "number too large for a double";
  if (reason.size() <= MAX_REASON_BYTES) return std::string(reason);
  // The text is known to be UTF-8 here: the cut falls between whole characters.
  std::size_t cut = MAX_REASON_BYTES;
  while (cut > 0 && (static_cast<unsigned char>(reason[cut]) & 0xC0u) == 0x80u)
    --cut;
  return std::string(reason.substr(0, cut)) + "...";
}

// Builds the value as nlohmann's own reader does, and keeps where and why it stopped: the
// library's out-of-range faults (a number too large for a double) otherwise carry no position.
class Builder {
 public:
  explicit Builder(Json& out) : dom_(out, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool value) { return dom_.boolean(value); }
  bool number_integer(Json::number_integer_t value) { return dom_.number_integer(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return dom_.number_unsigned(value); }
  bool number_float(Json::number_float_t value, const Json::string_t& text) {
    return dom_.number_float(value, text);
  }
  bool string(Json::string_t& value) { return dom_.string(value); }
  bool binary(Json::binary_t& value) { return dom_.binary(value); }
  bool start_object(std::size_t size) { return dom_.start_object(size); }
  bool key(Json::string_t& value) { return dom_.key(value); }
  bool end_object() { return dom_.end_object(); }
  bool start_array(std::size_t size) { return dom_.start_array(size); }
  bool end_array() { return dom_.end_array(); }
  template <typename Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
    failed_ = true;
    position_ = position;
    reason_ = Reason(ex.what());
    return dom_.parse_error(position, token, ex);
  }

  [[nodiscard]] bool Failed() const noexcept { return failed_; }
  [[nodiscard]] std::size_t Position() const noexcept { return position_; }
  [[nodiscard]] const std::string& FaultReason() const noexcept { return reason_; }

 private:
  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  bool failed_ = false;
  std::size_t position_ = 0;
  std::string reason_;
};

std::string TooLarge(std::uintmax_t bytes) {
  return fmt::format("{} bytes, larger than the limit of {} bytes", bytes, JsonDocument::MAX_BYTES);
}

}  // namespace

bool JsonDocument::Parse(std::string_view text, Json& out, std::string& error) {
  out = nullptr;
  error.clear();
  if (text.size() > MAX_BYTES) {
    error = TooLarge(text.size());
    return false;
  }
  if (text.empty()) {
    error = At(text, 0, "empty document");
    return false;
  }
  // A document the quick reader takes is UTF-8 and nested no deeper than the limit: it checks
  // both as it goes, and bytes outside strings are JSON's own.
  Json value;
  if (QuickReader(text).Read(value)) {
    out = std::move(value);
    return true;
  }
  value = nullptr;
  if (!CheckBytes(text, error)) return false;
  Builder builder(value);
  const bool parsed = Json::sax_parse(text, &builder);
  if (!parsed || builder.Failed()) {
    // nlohmann counts the position from 1 at the byte it stopped on.
    const std::size_t stop = builder.Position() == 0 ? 0 : builder.Position() - 1;
    error = At(text, stop, builder.Failed() ? builder.FaultReason() : "not a JSON document");
    return false;
  }
  out = std::move(value);
  return true;
}

bool JsonDocument::ReadFile(const std::string& path, std::string& text, std::string& error) {
  text.clear();
  error.clear();
  const OpenedFile file = OpenRegularFile(path, FileAccess::Read);
  if (file.fd < 0) {
    // A missing file keeps the short message players and callers know; a pipe or folder in the
    // document's place is named as such.
    error = file.notRegular ? file.error : Log::Escaped(path) + ": cannot be read";
    return false;
  }
  const int fd = file.fd;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && static_cast<std::uintmax_t>(st.st_size) > MAX_BYTES) {
    ::close(fd);
    error = Log::Escaped(path) + ": " + TooLarge(static_cast<std::uintmax_t>(st.st_size));
    return false;
  }
  // Read straight into the text, sized for the file and one byte more (to see its end in one
  // go), and on up to one byte past the limit, so that a file that grew since its size was
  // taken is refused rather than read without end.
  std::size_t size = 0;
  text.resize(std::min<std::size_t>(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)) + 1,
                                    MAX_BYTES + 1));
  bool failed = false;
  while (size <= MAX_BYTES) {
    if (size == text.size()) text.resize(std::min(2 * size + 4096, MAX_BYTES + 1));
    const ssize_t n = ::read(fd, text.data() + size, text.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    size += static_cast<std::size_t>(n);
  }
  text.resize(size);
  ::close(fd);
  if (failed) {
    text.clear();
    error = Log::Escaped(path) + ": cannot be read";
    return false;
  }
  if (text.size() > MAX_BYTES) {
    text.clear();
    error =
        Log::Escaped(path) + ": larger than the limit of " + std::to_string(MAX_BYTES) + " bytes";
    return false;
  }
  return true;
}

}  // namespace Engine
