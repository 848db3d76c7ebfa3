/*
 * Turns the JSON text of the level document into checked level records, and counts the bullets a
 * record offers. Load runs Read, which looks up each level number in turn and has a RecordReader
 * first fill the record and then check it against the track and pool limits. All faults gather in
 * one shared reader, and work goes on past a faulty member or record so that a single load can
 * report many. The caller receives the table if that reader is sound at the end.
 */
#include "game/data/LevelDocument.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/DocumentReader.h"
#include "game/data/CONFIG.h"

namespace DataCore {
namespace {

using Json = nlohmann::json;

// The level number a record key names: plain decimal 1 to AMOUNT_LEVEL, no sign, spaces or
// leading zeros.
std::optional<int> LevelNumberOfKey(std::string_view key) {
  // Refusing a leading zero gives each level one spelling, the same one std::to_string produces
  // for the lookup in Read. Two digits also keep the value below 100, so it cannot overflow.
  if (key.empty() || key.size() > 2 || key[0] == '0') return std::nullopt;
  int value = 0;
  for (const char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > CONFIG::AMOUNT_LEVEL) return std::nullopt;
  return value;
}

// The members of a level record, by name.
struct IntMember {
  std::string_view name;
  // A pointer to member lets the table say which field a JSON name fills, so one loop serves every
  // integer member.
  std::int32_t FixedLevelData::*field;
};
struct ListMember {
  std::string_view name;
  std::vector<std::int32_t> FixedLevelData::*field;
};
// These names are matched exactly against the document. A field of FixedLevelData in neither table
// is not filled, and its member in the document is warned about as unknown.
constexpr IntMember INT_MEMBERS[] = {
    {"level", &FixedLevelData::level},           {"totalAmmo", &FixedLevelData::totalAmmo},
    {"totalLine", &FixedLevelData::totalLine},   {"lineRoad", &FixedLevelData::lineRoad},
    {"lineBoard", &FixedLevelData::lineBoard},   {"totalRoad", &FixedLevelData::totalRoad},
    {"totalBoard", &FixedLevelData::totalBoard},
};
constexpr ListMember LIST_MEMBERS[] = {
    {"ammoRoad", &FixedLevelData::ammoRoad},     {"boardLeft", &FixedLevelData::boardLeft},
    {"boardRight", &FixedLevelData::boardRight}, {"indexs", &FixedLevelData::indexs},
    {"posRoad", &FixedLevelData::posRoad},
};

// Returns a pointer into the static table, or null when the name is not in it; the array size is
// deduced from the argument.
template <typename Member, std::size_t N>
const Member* FindMember(const Member (&members)[N], std::string_view name) {
  for (const Member& m : members) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

using Reader = Engine::DocumentReader;

const char* KindOf(const Json& value) {
  return Reader::KindOf(value);
}

// The range is tested in 64 bits before narrowing: 2147483648 gives no value instead of wrapping
// to a negative number.
std::optional<std::int32_t> ReadInt(const Json& value) {
  const std::optional<long long> v = Reader::WholeOf(value);
  if (!v || *v < std::numeric_limits<std::int32_t>::min() ||
      *v > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(*v);
}

// Handles one record. Read must run before Check, because it fills both the data and the list of
// unreadable members that Check consults to avoid follow-up reports.
struct RecordReader {
  int number;
  Reader& reader;
  // Members are initialised in declaration order, so `number` is already set when this text is
  // built from it.
  std::string record = fmt::format("level {}", number);
  // Members already reported as unreadable are not reported again as out of range.
  std::vector<std::string> unreadable{};

  [[nodiscard]] bool Unreadable(std::string_view member) const {
    return std::find(unreadable.begin(), unreadable.end(), member) != unreadable.end();
  }

  // On failure the field keeps its earlier value, 0 for a fresh record, and the member is marked
  // unreadable. A number written as 3.0 is a float to the JSON library and is refused here.
  void Int(const Json& value, std::string_view member, std::int32_t& field) {
    if (!value.is_number_integer()) {
      reader.Error(record, member, fmt::format("expected a whole number, found {}", KindOf(value)));
      unreadable.emplace_back(member);
      return;
    }
    if (const auto v = ReadInt(value)) {
      field = *v;
    } else {
      reader.Error(record, member, fmt::format("{} does not fit a 32-bit integer", value.dump()));
      unreadable.emplace_back(member);
    }
  }

  void List(const Json& value, std::string_view member, std::vector<std::int32_t>& field) {
    if (!value.is_array()) {
      reader.Error(record, member,
                   fmt::format("expected a list of whole numbers, found {}", KindOf(value)));
      unreadable.emplace_back(member);
      return;
    }
    field.reserve(value.size());
    // A bad entry does not end the loop, so each faulty position in the list gets its own message.
    for (std::size_t i = 0; i < value.size(); ++i) {
      const Json& entry = value[i];
      if (!entry.is_number_integer()) {
        reader.Error(record, fmt::format("{}[{}]", member, i),
                     fmt::format("expected a whole number, found {}", KindOf(entry)));
      } else if (const auto v = ReadInt(entry)) {
        field.push_back(*v);
        continue;
      } else {
        reader.Error(record, fmt::format("{}[{}]", member, i),
                     fmt::format("{} does not fit a 32-bit integer", entry.dump()));
      }
      // The 0 holds the bad entry's place, so later entries keep their positions and the list
      // keeps the document's length. Good entries skip this through the continue above.
      field.push_back(0);
      unreadable.emplace_back(member);
    }
  }

  // Both bounds are inclusive.
  void InRange(std::string_view member, std::int32_t value, int min, int max,
               std::string_view what) {
    if (!Unreadable(member) && (value < min || value > max)) {
      reader.Error(record, member,
                   fmt::format("{} is out of range; {} is {} to {}", value, what, min, max));
    }
  }

  void EntriesInRange(std::string_view member, const std::vector<std::int32_t>& values, int min,
                      int max, std::string_view what) {
    // One unreadable entry silences the range check for the whole list; otherwise its placeholder
    // 0 would be reported again, for example in ammoRoad, where the minimum is 1.
    if (Unreadable(member)) return;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (values[i] < min || values[i] > max) {
        reader.Error(record, fmt::format("{}[{}]", member, i),
                     fmt::format("{} is out of range; {} is {} to {}", values[i], what, min, max));
      }
    }
  }

  // Goes by the members present in the document. An absent one is not reported here and leaves its
  // field at the default, for Check to judge.
  void Read(const Json& object, FixedLevelData& data) {
    for (const auto& [member, value] : object.items()) {
      if (const auto* m = FindMember(INT_MEMBERS, member)) {
        Int(value, member, data.*(m->field));
      } else if (const auto* l = FindMember(LIST_MEMBERS, member)) {
        List(value, member, data.*(l->field));
      } else {
        // The track never reads it; a misspelt member that matters shows up as a list too short.
        reader.Warn(record, Engine::Log::Escaped(member), "not a member of a level record");
      }
    }
  }

  void Check(const FixedLevelData& d) {
    // An absent level stays 0 and fails this minimum of 1, while an absent counter below also
    // stays 0 but passes.
    InRange("level", d.level, 1, LevelDocument::MAX_ENEMY_LEVEL, "an enemy-level template number");
    InRange("totalAmmo", d.totalAmmo, 0, LevelDocument::MAX_COUNTER, "the count");
    InRange("lineRoad", d.lineRoad, 0, LevelDocument::MAX_COUNTER, "the count");
    InRange("lineBoard", d.lineBoard, 0, LevelDocument::MAX_COUNTER, "the count");
    InRange("totalRoad", d.totalRoad, 0, LevelDocument::MAX_COUNTER, "the count");
    InRange("totalBoard", d.totalBoard, 0, LevelDocument::MAX_COUNTER, "the count");
    // Every value of `indexs` is a line kind (1 loose bullets, any other a sign-board line) and
    // every value of `posRoad` a lane (0 left, 1 centre, any other right): neither has a range.
    EntriesInRange("ammoRoad", d.ammoRoad, 1, LevelDocument::MAX_GROUP_SIZE,
                   "a group's bullet count");
    EntriesInRange("boardLeft", d.boardLeft, 0, LevelDocument::MAX_BOARD_BULLETS,
                   "a board's bullet count");
    EntriesInRange("boardRight", d.boardRight, 0, LevelDocument::MAX_BOARD_BULLETS,
                   "a board's bullet count");

    // The line kinds decide how long the other lists must be. With indexs 1, 2, 1, 0 there are 4
    // lines, 2 of them loose-bullet and 2 sign-board, so each of the four lists below needs at
    // least 2 entries.
    const auto lines = static_cast<int>(d.indexs.size());
    int looseLines = 0;
    for (const std::int32_t kind : d.indexs)
      looseLines += kind == 1 ? 1 : 0;
    const int boardLines = lines - looseLines;

    if (lines > LevelDocument::MAX_TRACK_LINES) {
      reader.Error(
          record, "indexs",
          fmt::format("{} lines; a track holds at most {}", lines, LevelDocument::MAX_TRACK_LINES));
    }
    // Fewer would put the sandbag and the enemy block on top of the last lines.
    if (!Unreadable("totalLine") && !Unreadable("indexs") &&
        (d.totalLine < lines || d.totalLine > LevelDocument::MAX_TRACK_LINES)) {
      // With 4 lines a totalLine of 3 ends up here. So does an absent totalLine, which reads as 0,
      // for any track that has lines.
      reader.Error(record, "totalLine",
                   fmt::format("{} is out of range; indexs has {} lines, so it is {} to {}",
                               d.totalLine, lines, lines, LevelDocument::MAX_TRACK_LINES));
    }
    // Tests for a minimum, so surplus entries are accepted, though those in ammoRoad and the board
    // lists still have to pass the range checks above.
    const auto tooShort = [&](std::string_view member, const std::vector<std::int32_t>& list,
                              int needed, std::string_view kind) {
      if (!Unreadable(member) && static_cast<int>(list.size()) < needed) {
        reader.Error(record, member,
                     fmt::format("too short, {} of the {} entries needed for the {} lines of "
                                 "indexs",
                                 list.size(), needed, kind));
      }
    };
    tooShort("ammoRoad", d.ammoRoad, looseLines, "loose-bullet");
    tooShort("posRoad", d.posRoad, looseLines, "loose-bullet");
    tooShort("boardLeft", d.boardLeft, boardLines, "sign-board");
    tooShort("boardRight", d.boardRight, boardLines, "sign-board");

    if (boardLines > LevelDocument::MAX_SIGN_BOARD_LINES) {
      reader.Error(record, "indexs",
                   fmt::format("{} sign-board lines; the board pool serves at most {}", boardLines,
                               LevelDocument::MAX_SIGN_BOARD_LINES));
    }
    // One slot more than the largest group size lets a size serve directly as its index; slot 0
    // stays unused.
    std::array<int, LevelDocument::MAX_GROUP_SIZE + 1> groupsOfSize{};
    // Surplus ammoRoad entries belong to no line and take nothing from a pool, so they are not
    // counted. The minimum also keeps the loop inside a list that is too short.
    const std::size_t used = std::min(d.ammoRoad.size(), static_cast<std::size_t>(looseLines));
    for (std::size_t i = 0; i < used; ++i) {
      const std::int32_t size = d.ammoRoad[i];
      // Sizes outside the range can still be present here, since faults do not stop the checks,
      // and would index past the array.
      if (size >= 1 && size <= LevelDocument::MAX_GROUP_SIZE)
        ++groupsOfSize[static_cast<std::size_t>(size)];
    }
    for (int size = 1; size <= LevelDocument::MAX_GROUP_SIZE; ++size) {
      if (groupsOfSize[static_cast<std::size_t>(size)] > LevelDocument::MAX_GROUPS_OF_ONE_SIZE) {
        reader.Error(record, "ammoRoad",
                     fmt::format("{} groups of {} bullets; the pool of that size holds {}",
                                 groupsOfSize[static_cast<std::size_t>(size)], size,
                                 LevelDocument::MAX_GROUPS_OF_ONE_SIZE));
      }
    }
  }
};

// A fault in the outer structure returns an empty table at once, as there are no records to go
// through. Faults inside a record are reported and the next record is still read.
ConfigData Read(std::string_view text, Reader& reader) {
  Json doc;
  if (!reader.Parse(text, doc)) return {};
  if (!doc.is_object()) {
    reader.Error("", "",
                 fmt::format("expected an object with the member level, found {}", KindOf(doc)));
    return {};
  }
  const auto levels = doc.find("level");
  if (levels == doc.end()) {
    reader.Error("", "level",
                 fmt::format(R"(missing; it holds the records "1" to "{}")", CONFIG::AMOUNT_LEVEL));
    return {};
  }
  if (!levels->is_object()) {
    reader.Error("", "level",
                 fmt::format("expected an object of level records, found {}", KindOf(*levels)));
    return {};
  }
  reader.WarnUnknown(doc, "", {"level"}, "the level document");
  // Finds keys that name no level, such as "0" or "01". The loop further down finds numbers that
  // have no record, so together they require exactly the keys "1" to AMOUNT_LEVEL.
  for (const auto& [key, value] : levels->items()) {
    if (!LevelNumberOfKey(key)) {
      reader.Error(fmt::format(R"(level "{}")", Engine::Log::Escaped(key)), "",
                   fmt::format(R"(not a level number; records are named "1" to "{}")",
                               CONFIG::AMOUNT_LEVEL));
    }
  }

  ConfigData parsed;
  for (int number = 1; number <= CONFIG::AMOUNT_LEVEL; ++number) {
    const std::string key = std::to_string(number);
    const auto record = levels->find(key);
    if (record == levels->end()) {
      reader.Error(fmt::format("level {}", number), "", "record missing");
      continue;
    }
    if (!record->is_object()) {
      reader.Error(fmt::format("level {}", number), "",
                   fmt::format("expected a level record (an object), found {}", KindOf(*record)));
      continue;
    }
    // Made anew for each record, so a member unreadable in one level does not silence the checks
    // of the next.
    RecordReader records{number, reader};
    FixedLevelData data;
    records.Read(*record, data);
    records.Check(data);
    // A record is stored even when it has faults; Load then drops the whole table because the
    // reader is no longer sound.
    parsed.level.emplace(key, std::move(data));
  }
  return parsed;
}

}  // namespace

// Walks the lines with one cursor for loose groups and one for boards. With indexs 1, 2, 1,
// ammoRoad 3, 4, boardLeft 5 and boardRight 8, the sum is 3 + 8 + 4 = 15.
int LevelDocument::BulletsOffered(const FixedLevelData& record) {
  int offered = 0;
  std::size_t loose = 0;
  std::size_t boards = 0;
  for (const std::int32_t kind : record.indexs) {
    if (kind == 1) {
      // A missing entry counts as 0, so a record with short lists can be summed too. The cursor
      // moves on regardless, keeping later lines matched to their own entries.
      if (loose < record.ammoRoad.size()) offered += record.ammoRoad[loose];
      ++loose;
    } else {
      const int left = boards < record.boardLeft.size() ? record.boardLeft[boards] : 0;
      const int right = boards < record.boardRight.size() ? record.boardRight[boards] : 0;
      // The better board of the pair counts, not the sum of both.
      offered += std::max(left, right);
      ++boards;
    }
  }
  return offered;
}

bool LevelDocument::Load(std::string_view text, ConfigData& out, std::string& error) {
  // Both outputs are cleared first, so a failed load leaves an empty table instead of the previous
  // one.
  out = {};
  error.clear();
  Reader reader("");
  ConfigData parsed = Read(text, reader);
  // Comes before the soundness test, so warnings are logged for a refused document as well.
  reader.LogWarnings("level document");
  if (!reader.Sound()) {
    error = reader.Errors().Text(MAX_FAULTS_LISTED);
    return false;
  }
  out = std::move(parsed);
  return true;
}

}  // namespace DataCore
