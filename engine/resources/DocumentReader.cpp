/*
 * Reads typed members out of parsed JSON and collects what is wrong as faults instead of stopping
 * at the first. A required read such as Int looks its member up, reports it when missing, and
 * hands it to a check such as IntValue, which tests the type and then the range. The Optional
 * reads skip the missing report but share the checks. An empty optional or a null pointer means
 * there is no usable value. Errors and warnings go to separate lists, and Fault::ToString joins a
 * fault's file, record, field and reason into one line.
 */
#include "engine/resources/DocumentReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/resources/JsonDocument.h"

namespace Engine {
namespace {

constexpr long long LOWEST_WHOLE = std::numeric_limits<long long>::min();
constexpr long long HIGHEST_WHOLE = std::numeric_limits<long long>::max();

// A bound equal to the type's limit counts as no bound and is left out of the wording: 0 up to the
// highest gives "a whole number of at least 0", while 1 to 5 gives "a whole number from 1 to 5".
std::string Bounds(std::string_view noun, auto min, auto max, auto lowest, auto highest) {
  if (min == lowest && max == highest) return std::string(noun);
  if (max == highest) return fmt::format("{} of at least {}", noun, min);
  if (min == lowest) return fmt::format("{} of at most {}", noun, max);
  return fmt::format("{} from {} to {}", noun, min, max);
}

std::string WholeBounds(long long min, long long max) {
  return Bounds("a whole number", min, max, LOWEST_WHOLE, HIGHEST_WHOLE);
}

std::string NumberBounds(double min, double max) {
  return Bounds("a number", min, max, -std::numeric_limits<double>::infinity(),
                std::numeric_limits<double>::infinity());
}

std::string OneOf(std::initializer_list<std::string_view> names) {
  std::string text = "one of ";
  bool first = true;
  for (std::string_view name : names) {
    text += fmt::format("{}\"{}\"", first ? "" : ", ", name);
    first = false;
  }
  return text;
}

// Null means the member is absent or `object` is not an object. A member holding JSON null is
// found, and fails its type check later. The pointer leads into the document, so it lasts only
// while that value stays in place.
const DocumentReader::Json* Find(const DocumentReader::Json& object, std::string_view field) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(field);
  return it == object.end() ? nullptr : &*it;
}

// The path goes in front with no separator added, so it must bring its own: "size." and "x" give
// "size.x".
std::string Named(const DocumentReader::Where& at, std::string_view field) {
  return std::string(at.path) + std::string(field);
}

// DocumentReader::Member with what was expected worded only when the member is missing: most
// members are there, and the wording costs more than the read.
template <typename Expected>
const DocumentReader::Json* Present(DocumentReader& reader, const DocumentReader::Json& object,
                                    const DocumentReader::Where& at, std::string_view field,
                                    const Expected& expected) {
  if (const DocumentReader::Json* value = Find(object, field)) return value;
  // Member repeats the lookup, which costs only on the failing path, then records the error and
  // returns null.
  return reader.Member(object, at, field, expected());
}

}  // namespace

// Empty parts are dropped along with their separators: file "a.json", no record, field "hp" and
// reason "missing" give "a.json: field hp: missing".
std::string DocumentReader::Fault::ToString() const {
  std::string text;
  const auto part = [&text](std::string_view prefix, std::string_view value) {
    if (value.empty()) return;
    if (!text.empty()) text += ": ";
    text += prefix;
    text += value;
  };
  part("", file);
  part("", record);
  part("field ", field);
  part("", reason);
  return text;
}

std::string DocumentReader::Faults::Text(std::size_t listed) const {
  std::string text;
  // With 5 faults and `listed` at 3, three lines are followed by "... and 2 more faults".
  const std::size_t shown = std::min(listed, list_.size());
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) text += '\n';
    text += list_[i].ToString();
  }
  if (list_.size() > shown) text += fmt::format("\n... and {} more faults", list_.size() - shown);
  return text;
}

bool DocumentReader::Parse(std::string_view text, Json& out) {
  std::string fault;
  if (JsonDocument::Parse(text, out, fault)) return true;
  // JsonDocument's fault is "line L, column C: reason" (or the size alone): the place is the
  // record.
  const std::size_t colon = fault.find(": ");
  if (fault.starts_with("line ") && colon != std::string::npos) {
    Error(fault.substr(0, colon), "", fault.substr(colon + 2));
  } else {
    Error("", "", fault);
  }
  return false;
}

// When the root is not an object the result is false, but `out` still holds the parsed value.
bool DocumentReader::ParseObject(std::string_view text, Json& out) {
  if (!Parse(text, out)) return false;
  if (out.is_object()) return true;
  Error("", "", fmt::format("expected an object, found {}", KindOf(out)));
  return false;
}

void DocumentReader::Error(std::string_view record, std::string_view field, std::string reason) {
  errors_.Add({file_, std::string(record), std::string(field), std::move(reason)});
}

void DocumentReader::Warn(std::string_view record, std::string_view field, std::string reason) {
  warnings_.Add({file_, std::string(record), std::string(field), std::move(reason)});
}

void DocumentReader::LogWarnings(std::string_view label) const {
  // Each warning is taken by copy, so the label can fill in a missing file name without changing
  // the stored one.
  for (Fault warning : warnings_.List()) {
    if (warning.file.empty()) warning.file = label;
    Log::Warning("{}; ignored", warning.ToString());
  }
}

void DocumentReader::WarnUnknown(const Json& object, std::string_view record,
                                 std::initializer_list<std::string_view> known,
                                 std::string_view what) {
  if (!object.is_object()) return;
  for (const auto& [key, value] : object.items()) {
    // The key is the document's own text and ends up in the log, so it is escaped first.
    if (std::find(known.begin(), known.end(), key) == known.end())
      Warn(record, Log::Escaped(key), fmt::format("not a member of {}", what));
  }
}

const char* DocumentReader::KindOf(const Json& value) {
  // The JSON library calls every numeric kind "number"; without this case a fault could read
  // "expected a whole number, found number".
  if (value.is_number_float()) return "a fractional number";
  return value.type_name();
}

std::optional<long long> DocumentReader::WholeOf(const Json& value) {
  // This test must come first, since is_number_integer() is true for unsigned values as well. Read
  // as signed, 9223372036854775808 would turn negative; here it gives an empty result.
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(HIGHEST_WHOLE)) return std::nullopt;
    return static_cast<long long>(v);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

const DocumentReader::Json* DocumentReader::Member(const Json& object, const Where& at,
                                                   std::string_view field,
                                                   std::string_view expected) {
  const Json* value = Find(object, field);
  // Only absence is reported here; a member of the wrong type is returned as it is, for the caller
  // to check.
  if (!value) Error(at.record, Named(at, field), fmt::format("missing; expected {}", expected));
  return value;
}

std::optional<long long> DocumentReader::IntValue(const Json& value, const Where& at,
                                                  std::string_view field, long long min,
                                                  long long max) {
  // The parser stores 3.0 as a floating-point number, so it is refused here even though its value
  // is whole.
  if (!value.is_number_integer()) {
    Error(at.record, Named(at, field),
          fmt::format("expected {}, found {}", WholeBounds(min, max), KindOf(value)));
    return std::nullopt;
  }
  const std::optional<long long> whole = WholeOf(value);
  // `whole` is empty when the number exceeds the long long range, so the fault prints the JSON
  // value itself rather than `whole`. Both bounds are inclusive.
  if (!whole || *whole < min || *whole > max) {
    Error(at.record, Named(at, field),
          fmt::format("expected {}, found {}", WholeBounds(min, max), value.dump()));
    return std::nullopt;
  }
  return whole;
}

std::optional<double> DocumentReader::FloatValue(const Json& value, const Where& at,
                                                 std::string_view field, double min, double max) {
  if (!value.is_number()) {
    Error(at.record, Named(at, field),
          fmt::format("expected {}, found {}", NumberBounds(min, max), KindOf(value)));
    return std::nullopt;
  }
  // Whole numbers are accepted too and converted, so 2 reads as 2.0.
  const double number = value.get<double>();
  // The finite test is needed besides the range: infinity would pass an unbounded range, and NaN
  // is neither below `min` nor above `max`.
  if (!std::isfinite(number) || number < min || number > max) {
    Error(at.record, Named(at, field),
          fmt::format("expected {}, found {}", NumberBounds(min, max), number));
    return std::nullopt;
  }
  return number;
}

// The result is the position in `names`, so a caller that casts it to an enum must list the names
// in the enum's order: "b" among "a", "b", "c" gives 1. The match is exact, including case.
std::optional<int> DocumentReader::ChoiceValue(const Json& value, const Where& at,
                                               std::string_view field,
                                               std::initializer_list<std::string_view> names) {
  if (value.is_string()) {
    int index = 0;
    for (std::string_view name : names) {
      if (value.get_ref<const std::string&>() == name) return index;
      ++index;
    }
  }
  // The text itself is not quoted: see the class comment.
  Error(at.record, Named(at, field),
        fmt::format("expected {}, found {}", OneOf(names),
                    value.is_string() ? "another string" : KindOf(value)));
  return std::nullopt;
}

std::optional<long long> DocumentReader::Int(const Json& object, const Where& at,
                                             std::string_view field, long long min, long long max) {
  const Json* value = Present(*this, object, at, field, [&] { return WholeBounds(min, max); });
  // Null was already reported by Present, so a failed read adds one error, not two.
  return value ? IntValue(*value, at, field, min, max) : std::nullopt;
}

std::optional<double> DocumentReader::Float(const Json& object, const Where& at,
                                            std::string_view field, double min, double max) {
  const Json* value = Present(*this, object, at, field, [&] { return NumberBounds(min, max); });
  return value ? FloatValue(*value, at, field, min, max) : std::nullopt;
}

std::optional<std::string> DocumentReader::String(const Json& object, const Where& at,
                                                  std::string_view field) {
  // The wording is a fixed text that costs nothing to prepare, so Member is called directly
  // instead of through Present.
  const Json* value = Member(object, at, field, "a string");
  if (!value) return std::nullopt;
  if (!value->is_string()) {
    Error(at.record, Named(at, field), fmt::format("expected a string, found {}", KindOf(*value)));
    return std::nullopt;
  }
  return value->get<std::string>();
}

std::optional<bool> DocumentReader::Bool(const Json& object, const Where& at,
                                         std::string_view field) {
  const Json* value = Member(object, at, field, "true or false");
  if (!value) return std::nullopt;
  // Nothing is converted: 0, 1 and the string "true" are all refused.
  if (!value->is_boolean()) {
    Error(at.record, Named(at, field),
          fmt::format("expected true or false, found {}", KindOf(*value)));
    return std::nullopt;
  }
  return value->get<bool>();
}

const DocumentReader::Json* DocumentReader::Array(const Json& object, const Where& at,
                                                  std::string_view field, std::size_t min,
                                                  std::size_t max) {
  // Unlimited `max` gives "an array" or "an array of at least 2"; equal bounds give "an array of
  // 3"; otherwise it reads "an array of 1 to 4". The missing, wrong type and wrong size faults
  // share this wording.
  const auto expected = [min, max] {
    return max == std::numeric_limits<std::size_t>::max()
               ? (min == 0 ? std::string("an array") : fmt::format("an array of at least {}", min))
               : (min == max ? fmt::format("an array of {}", min)
                             : fmt::format("an array of {} to {}", min, max));
  };
  const Json* value = Present(*this, object, at, field, expected);
  if (!value) return nullptr;
  if (!value->is_array()) {
    Error(at.record, Named(at, field),
          fmt::format("expected {}, found {}", expected(), KindOf(*value)));
    return nullptr;
  }
  // Only the element count is checked, both bounds included; the elements' own types are left to
  // the caller.
  if (value->size() < min || value->size() > max) {
    Error(at.record, Named(at, field),
          fmt::format("expected {}, found {}", expected(), value->size()));
    return nullptr;
  }
  return value;
}

const DocumentReader::Json* DocumentReader::Object(const Json& object, const Where& at,
                                                   std::string_view field) {
  const Json* value = Member(object, at, field, "an object");
  if (!value) return nullptr;
  if (!value->is_object()) {
    Error(at.record, Named(at, field), fmt::format("expected an object, found {}", KindOf(*value)));
    return nullptr;
  }
  // The pointer leads into `object`, so the parent document must outlive its use.
  return value;
}

std::optional<int> DocumentReader::Choice(const Json& object, const Where& at,
                                          std::string_view field,
                                          std::initializer_list<std::string_view> names) {
  const Json* value = Present(*this, object, at, field, [&] { return OneOf(names); });
  // Index 0 is a valid choice, so callers must test whether the optional holds a value, not
  // whether the value is nonzero.
  return value ? ChoiceValue(*value, at, field, names) : std::nullopt;
}

std::optional<long long> DocumentReader::OptionalInt(const Json& object, const Where& at,
                                                     std::string_view field, long long min,
                                                     long long max) {
  // Absent and faulty members both give an empty result, but only the faulty one adds an error. A
  // caller that falls back to a default must look at the errors to tell them apart. JSON null
  // counts as present, and so as a fault.
  const Json* value = Find(object, field);
  return value ? IntValue(*value, at, field, min, max) : std::nullopt;
}

std::optional<double> DocumentReader::OptionalFloat(const Json& object, const Where& at,
                                                    std::string_view field, double min,
                                                    double max) {
  const Json* value = Find(object, field);
  return value ? FloatValue(*value, at, field, min, max) : std::nullopt;
}

std::optional<std::string> DocumentReader::OptionalString(const Json& object, const Where& at,
                                                          std::string_view field) {
  // String looks the member up again, and since it is there the missing error cannot arise.
  return Find(object, field) ? String(object, at, field) : std::nullopt;
}

std::optional<int> DocumentReader::OptionalChoice(const Json& object, const Where& at,
                                                  std::string_view field,
                                                  std::initializer_list<std::string_view> names) {
  const Json* value = Find(object, field);
  return value ? ChoiceValue(*value, at, field, names) : std::nullopt;
}

}  // namespace Engine
