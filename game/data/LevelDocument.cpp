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
#include "engine/resources/JsonDocument.h"
#include "game/data/CONFIG.h"

namespace DataCore {
namespace {

using Json = nlohmann::json;

class Faults {
 public:
  template <typename... A>
  void Add(fmt::format_string<A...> f, A&&... a) {
    lines_.push_back(fmt::format(f, std::forward<A>(a)...));
  }
  [[nodiscard]] bool Empty() const noexcept { return lines_.empty(); }
  [[nodiscard]] std::string Join() const {
    std::string text;
    const std::size_t listed =
        std::min(lines_.size(), static_cast<std::size_t>(LevelDocument::MAX_FAULTS_LISTED));
    for (std::size_t i = 0; i < listed; ++i) {
      if (!text.empty()) text += '\n';
      text += lines_[i];
    }
    if (lines_.size() > listed)
      text += fmt::format("\n... and {} more faults", lines_.size() - listed);
    return text;
  }

 private:
  std::vector<std::string> lines_;
};

// The level number a record key names: plain decimal 1 to AMOUNT_LEVEL, no sign, spaces or
// leading zeros.
std::optional<int> LevelNumberOfKey(std::string_view key) {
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
  std::int32_t FixedLevelData::*field;
};
struct ListMember {
  std::string_view name;
  std::vector<std::int32_t> FixedLevelData::*field;
};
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

template <typename Member, std::size_t N>
const Member* FindMember(const Member (&members)[N], std::string_view name) {
  for (const Member& m : members) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

const char* KindOf(const Json& value) {
  if (value.is_number_float()) return "a fractional number";
  return value.type_name();
}

std::optional<std::int32_t> ReadInt(const Json& value) {
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      return std::nullopt;
    return static_cast<std::int32_t>(v);
  }
  if (value.is_number_integer()) {
    const auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
      return std::nullopt;
    return static_cast<std::int32_t>(v);
  }
  return std::nullopt;
}

struct RecordReader {
  int number;
  Faults& faults;
  // Members already reported as unreadable are not reported again as out of range.
  std::vector<std::string> unreadable{};

  [[nodiscard]] bool Unreadable(std::string_view member) const {
    return std::find(unreadable.begin(), unreadable.end(), member) != unreadable.end();
  }

  void Int(const Json& value, std::string_view member, std::int32_t& field) {
    if (!value.is_number_integer()) {
      faults.Add("level {}, member {}: expected a whole number, found {}", number, member,
                 KindOf(value));
      unreadable.emplace_back(member);
      return;
    }
    if (const auto v = ReadInt(value)) {
      field = *v;
    } else {
      faults.Add("level {}, member {}: {} does not fit a 32-bit integer", number, member,
                 value.dump());
      unreadable.emplace_back(member);
    }
  }

  void List(const Json& value, std::string_view member, std::vector<std::int32_t>& field) {
    if (!value.is_array()) {
      faults.Add("level {}, member {}: expected a list of whole numbers, found {}", number, member,
                 KindOf(value));
      unreadable.emplace_back(member);
      return;
    }
    field.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
      const Json& entry = value[i];
      if (!entry.is_number_integer()) {
        faults.Add("level {}, member {}[{}]: expected a whole number, found {}", number, member, i,
                   KindOf(entry));
      } else if (const auto v = ReadInt(entry)) {
        field.push_back(*v);
        continue;
      } else {
        faults.Add("level {}, member {}[{}]: {} does not fit a 32-bit integer", number, member, i,
                   entry.dump());
      }
      field.push_back(0);
      unreadable.emplace_back(member);
    }
  }

  void InRange(std::string_view member, std::int32_t value, int min, int max,
               std::string_view what) {
    if (!Unreadable(member) && (value < min || value > max)) {
      faults.Add("level {}, member {}: {} is out of range; {} is {} to {}", number, member, value,
                 what, min, max);
    }
  }

  void EntriesInRange(std::string_view member, const std::vector<std::int32_t>& values, int min,
                      int max, std::string_view what) {
    if (Unreadable(member)) return;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (values[i] < min || values[i] > max) {
        faults.Add("level {}, member {}[{}]: {} is out of range; {} is {} to {}", number, member, i,
                   values[i], what, min, max);
      }
    }
  }

  void Read(const Json& record, FixedLevelData& data) {
    for (const auto& [member, value] : record.items()) {
      if (const auto* m = FindMember(INT_MEMBERS, member)) {
        Int(value, member, data.*(m->field));
      } else if (const auto* l = FindMember(LIST_MEMBERS, member)) {
        List(value, member, data.*(l->field));
      } else {
        // The track never reads it; a misspelt member that matters shows up as a list too short.
        Engine::Log::Warning(
            "level document: level {}, member {}: not a member of a level "
            "record; ignored",
            number, member);
      }
    }
  }

  void Check(const FixedLevelData& d) {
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

    const auto lines = static_cast<int>(d.indexs.size());
    int looseLines = 0;
    for (const std::int32_t kind : d.indexs)
      looseLines += kind == 1 ? 1 : 0;
    const int boardLines = lines - looseLines;

    if (lines > LevelDocument::MAX_TRACK_LINES) {
      faults.Add("level {}, member indexs: {} lines; a track holds at most {}", number, lines,
                 LevelDocument::MAX_TRACK_LINES);
    }
    // Fewer would put the sandbag and the enemy block on top of the last lines.
    if (!Unreadable("totalLine") && !Unreadable("indexs") &&
        (d.totalLine < lines || d.totalLine > LevelDocument::MAX_TRACK_LINES)) {
      faults.Add(
          "level {}, member totalLine: {} is out of range; indexs has {} lines, so it is {} to {}",
          number, d.totalLine, lines, lines, LevelDocument::MAX_TRACK_LINES);
    }
    const auto tooShort = [&](std::string_view member, const std::vector<std::int32_t>& list,
                              int needed, std::string_view kind) {
      if (!Unreadable(member) && static_cast<int>(list.size()) < needed) {
        faults.Add(
            "level {}, member {}: too short, {} of the {} entries needed for the {} lines "
            "of indexs",
            number, member, list.size(), needed, kind);
      }
    };
    tooShort("ammoRoad", d.ammoRoad, looseLines, "loose-bullet");
    tooShort("posRoad", d.posRoad, looseLines, "loose-bullet");
    tooShort("boardLeft", d.boardLeft, boardLines, "sign-board");
    tooShort("boardRight", d.boardRight, boardLines, "sign-board");

    if (boardLines > LevelDocument::MAX_SIGN_BOARD_LINES) {
      faults.Add("level {}, member indexs: {} sign-board lines; the board pool serves at most {}",
                 number, boardLines, LevelDocument::MAX_SIGN_BOARD_LINES);
    }
    std::array<int, LevelDocument::MAX_GROUP_SIZE + 1> groupsOfSize{};
    const std::size_t used = std::min(d.ammoRoad.size(), static_cast<std::size_t>(looseLines));
    for (std::size_t i = 0; i < used; ++i) {
      const std::int32_t size = d.ammoRoad[i];
      if (size >= 1 && size <= LevelDocument::MAX_GROUP_SIZE)
        ++groupsOfSize[static_cast<std::size_t>(size)];
    }
    for (int size = 1; size <= LevelDocument::MAX_GROUP_SIZE; ++size) {
      if (groupsOfSize[static_cast<std::size_t>(size)] > LevelDocument::MAX_GROUPS_OF_ONE_SIZE) {
        faults.Add(
            "level {}, member ammoRoad: {} groups of {} bullets; the pool of that size holds {}",
            number, groupsOfSize[static_cast<std::size_t>(size)], size,
            LevelDocument::MAX_GROUPS_OF_ONE_SIZE);
      }
    }
  }
};

}  // namespace

bool LevelDocument::Load(std::string_view text, ConfigData& out, std::string& error) {
  out = {};
  error.clear();
  Json doc;
  if (!Engine::JsonDocument::Parse(text, doc, error)) return false;

  Faults faults;
  if (!doc.is_object()) {
    error = fmt::format("the document is {}, not an object with the member level", KindOf(doc));
    return false;
  }
  const auto levels = doc.find("level");
  if (levels == doc.end() || !levels->is_object()) {
    error = levels == doc.end()
                ? fmt::format(R"(member level: missing; it holds the records "1" to "{}")",
                              CONFIG::AMOUNT_LEVEL)
                : fmt::format("member level: expected an object of level records, found {}",
                              KindOf(*levels));
    return false;
  }
  for (const auto& [member, value] : doc.items()) {
    if (member != "level")
      Engine::Log::Warning("level document: member {}: not a member of the level document; ignored",
                           member);
  }
  for (const auto& [key, value] : levels->items()) {
    if (!LevelNumberOfKey(key)) {
      faults.Add(R"(record "{}": not a level number; records are named "1" to "{}")", key,
                 CONFIG::AMOUNT_LEVEL);
    }
  }

  ConfigData parsed;
  for (int number = 1; number <= CONFIG::AMOUNT_LEVEL; ++number) {
    const std::string key = std::to_string(number);
    const auto record = levels->find(key);
    if (record == levels->end()) {
      faults.Add("level {}: record missing", number);
      continue;
    }
    if (!record->is_object()) {
      faults.Add("level {}: expected a level record (an object), found {}", number,
                 KindOf(*record));
      continue;
    }
    RecordReader reader{number, faults};
    FixedLevelData data;
    reader.Read(*record, data);
    reader.Check(data);
    parsed.level.emplace(key, std::move(data));
  }

  if (!faults.Empty()) {
    error = faults.Join();
    return false;
  }
  out = std::move(parsed);
  return true;
}

}  // namespace DataCore
