#pragma once

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

/// The one way the game reads an authored document into its records: JsonDocument's bounded
/// parse, typed reads of the members, and every fault in one list and one format:
///
///     FILE: RECORD: field FIELD: REASON
///
/// Parts that do not apply are left out with their separator: a fault of the whole document
/// has no record, a fault of a whole record no field, and an empty file name (a parser given
/// only text) no file. A syntax fault's record is its place, "line L, column C".
///
/// Faults never quote the document's strings, only their kind: documents hold the services'
/// keys, and faults are logged. Numbers (never secrets) are named when out of range.
class DocumentReader {
 public:
  using Json = nlohmann::json;

  struct Fault {
    std::string file;
    std::string record;
    std::string field;
    std::string reason;
    [[nodiscard]] std::string ToString() const;
  };

  class Faults {
   public:
    void Add(Fault fault) { list_.push_back(std::move(fault)); }
    [[nodiscard]] bool Any() const noexcept { return !list_.empty(); }
    [[nodiscard]] std::size_t Count() const noexcept { return list_.size(); }
    [[nodiscard]] const std::vector<Fault>& List() const noexcept { return list_; }
    /// One fault a line, without a final newline. Past `listed` faults the rest are summed up
    /// in one last line, "... and N more faults".
    [[nodiscard]] std::string Text(
        std::size_t listed = std::numeric_limits<std::size_t>::max()) const;

   private:
    std::vector<Fault> list_;
  };

  /// Where a read member sits: its record ("row 3", empty for the document itself) and the
  /// path of objects within the record that leads to it ("blocks[0]."), put before the field.
  struct Where {
    Where(const char* record, std::string_view path = {})  // NOLINT(google-explicit-constructor)
        : record(record), path(path) {}
    Where(std::string_view record, std::string_view path = {})  // NOLINT
        : record(record), path(path) {}
    Where(const std::string& record, std::string_view path = {})  // NOLINT
        : record(record), path(path) {}
    std::string_view record;
    std::string_view path;
  };

  explicit DocumentReader(std::string_view file) : file_(file) {}

  [[nodiscard]] const std::string& File() const noexcept { return file_; }
  [[nodiscard]] bool Sound() const noexcept { return !errors_.Any(); }
  [[nodiscard]] const Faults& Errors() const noexcept { return errors_; }
  /// Members the reader does not know: reported, the document still accepted.
  [[nodiscard]] const Faults& Warnings() const noexcept { return warnings_; }

  /// JsonDocument::Parse; a refusal is one fault with the place as its record.
  bool Parse(std::string_view text, Json& out);
  /// Parse, and a document that is not an object is a fault too: "expected an object, found …".
  bool ParseObject(std::string_view text, Json& out);

  void Error(std::string_view record, std::string_view field, std::string reason);
  void Warn(std::string_view record, std::string_view field, std::string reason);
  /// Every warning through Log::Warning, each ending "; ignored". `label` stands in for an
  /// empty file name.
  void LogWarnings(std::string_view label = {}) const;
  /// Warns about each member of `object` not in `known`.
  void WarnUnknown(const Json& object, std::string_view record,
                   std::initializer_list<std::string_view> known, std::string_view what);

  /// The kind of a value as a fault names it: "object", "array", "string", "boolean", "null",
  /// "number" (whole) or "a fractional number".
  [[nodiscard]] static const char* KindOf(const Json& value);
  /// A whole number as a 64-bit signed value; nothing for other values and for unsigned ones
  /// beyond its range (so a huge value never wraps into a small one).
  [[nodiscard]] static std::optional<long long> WholeOf(const Json& value);

  // Typed reads of `object[field]`, `object` being (in) `at`. Each returns the member, or
  // nothing after one fault: missing, of another kind, or out of range.
  std::optional<long long> Int(const Json& object, const Where& at, std::string_view field,
                               long long min, long long max);
  std::optional<double> Float(const Json& object, const Where& at, std::string_view field,
                              double min, double max);
  std::optional<std::string> String(const Json& object, const Where& at, std::string_view field);
  std::optional<bool> Bool(const Json& object, const Where& at, std::string_view field);
  /// An array of `min` to `max` entries.
  const Json* Array(const Json& object, const Where& at, std::string_view field,
                    std::size_t min = 0, std::size_t max = std::numeric_limits<std::size_t>::max());
  const Json* Object(const Json& object, const Where& at, std::string_view field);
  /// A string that is one of `names`: its index.
  std::optional<int> Choice(const Json& object, const Where& at, std::string_view field,
                            std::initializer_list<std::string_view> names);

  // The same for members that may be absent: absence is no fault and gives nothing; a present
  // member of another kind or out of range is a fault.
  std::optional<long long> OptionalInt(const Json& object, const Where& at, std::string_view field,
                                       long long min, long long max);
  std::optional<double> OptionalFloat(const Json& object, const Where& at, std::string_view field,
                                      double min, double max);
  std::optional<std::string> OptionalString(const Json& object, const Where& at,
                                            std::string_view field);
  std::optional<int> OptionalChoice(const Json& object, const Where& at, std::string_view field,
                                    std::initializer_list<std::string_view> names);

  /// The member, or null after a "missing" fault naming what was expected.
  const Json* Member(const Json& object, const Where& at, std::string_view field,
                     std::string_view expected);

 private:
  std::optional<long long> IntValue(const Json& value, const Where& at, std::string_view field,
                                    long long min, long long max);
  std::optional<double> FloatValue(const Json& value, const Where& at, std::string_view field,
                                   double min, double max);
  std::optional<int> ChoiceValue(const Json& value, const Where& at, std::string_view field,
                                 std::initializer_list<std::string_view> names);

  std::string file_;
  Faults errors_;
  Faults warnings_;
};

}  // namespace Engine
