#include "game/scene/TrackDocuments.h"

#include <filesystem>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/JsonDocument.h"
#include "game/data/LevelDocument.h"

namespace GamePlay {
namespace {

using Json = nlohmann::json;

/// Collects the faults of one document, each naming the file and where in it.
class Faults {
 public:
  explicit Faults(std::string_view file) : file_(file) {}
  void Add(std::string_view where, std::string_view what) {
    lines_ += fmt::format("{}: {}: {}\n", file_, where, what);
    ++count_;
  }
  [[nodiscard]] bool Any() const noexcept { return count_ > 0; }
  [[nodiscard]] const std::string& Text() const noexcept { return lines_; }

 private:
  std::string file_;
  std::string lines_;
  int count_ = 0;
};

bool ReadInt(const Json& object, const char* field, int min, int max, std::string_view where,
             Faults& faults, int& out) {
  const auto it = object.find(field);
  if (it == object.end()) {
    faults.Add(where,
               fmt::format("field {}: missing (a whole number from {} to {})", field, min, max));
    return false;
  }
  if (!it->is_number_integer() || it->get<long long>() < min || it->get<long long>() > max) {
    faults.Add(where, fmt::format("field {}: expected a whole number from {} to {}, found {}",
                                  field, min, max, it->dump()));
    return false;
  }
  out = it->get<int>();
  return true;
}

bool ReadFloat(const Json& object, const char* field, float min, float max, bool required,
               std::string_view where, Faults& faults, float& out) {
  const auto it = object.find(field);
  if (it == object.end()) {
    if (required) faults.Add(where, fmt::format("field {}: missing (a number)", field));
    return !required;
  }
  if (!it->is_number() || it->get<double>() < min || it->get<double>() > max) {
    faults.Add(where, fmt::format("field {}: expected a number from {} to {}, found {}", field, min,
                                  max, it->dump()));
    return false;
  }
  out = it->get<float>();
  return true;
}

bool ReadName(const Json& object, const char* field, std::initializer_list<const char*> names,
              std::string_view where, Faults& faults, int& out) {
  std::string expected;
  for (const char* n : names)
    expected += (expected.empty() ? "\"" : ", \"") + std::string(n) + "\"";
  const auto it = object.find(field);
  if (it == object.end() || !it->is_string()) {
    faults.Add(where, fmt::format("field {}: expected one of {}{}", field, expected,
                                  it == object.end() ? " (missing)" : ", found " + it->dump()));
    return false;
  }
  int index = 0;
  for (const char* n : names) {
    if (it->get<std::string>() == n) {
      out = index;
      return true;
    }
    ++index;
  }
  faults.Add(where,
             fmt::format("field {}: expected one of {}, found {}", field, expected, it->dump()));
  return false;
}

bool Parse(std::string_view text, Faults& faults, Json& out) {
  if (std::string fault; !Engine::JsonDocument::Parse(text, out, fault)) {
    faults.Add("syntax", fault);
    return false;
  }
  if (!out.is_object()) {
    faults.Add("document", "expected an object");
    return false;
  }
  return true;
}

}  // namespace

bool TrackDocuments::ParseWall(std::string_view file, std::string_view text, WallDocument& out,
                               std::string& error) {
  Faults faults(file);
  Json doc;
  out = {};
  if (!Parse(text, faults, doc)) {
    error += faults.Text();
    return false;
  }
  WallDocument wall;
  ReadFloat(doc, "firstLineZ", 0.0f, 20.0f, true, "document", faults, wall.firstLineZ);
  ReadFloat(doc, "lineSpacing", 0.5f, 5.0f, true, "document", faults, wall.lineSpacing);
  const auto lines = doc.find("lines");
  if (lines == doc.end() || !lines->is_array() || lines->empty()) {
    faults.Add("document", "field lines: expected a list of at least one block line");
  } else {
    for (std::size_t k = 0; k < lines->size(); ++k) {
      const Json& line = (*lines)[k];
      const std::string where = fmt::format("line {}", k);
      const auto blocks = line.is_object() ? line.find("blocks") : line.end();
      if (!line.is_object() || blocks == line.end() || !blocks->is_array() || blocks->size() != 3) {
        faults.Add(where, "field blocks: expected a list of exactly 3 blocks");
        continue;
      }
      std::array<WallBlockData, 3> parsed{};
      for (std::size_t b = 0; b < 3; ++b) {
        const Json& block = (*blocks)[b];
        const std::string at = fmt::format("line {}, block {}", k, b);
        if (!block.is_object()) {
          faults.Add(at, "expected an object with type, health and money");
          continue;
        }
        int type = 0;
        ReadName(block, "type", {"Pink", "Green", "Yellow", "Red"}, at, faults, type);
        parsed[b].type = static_cast<BlockType>(type);
        ReadInt(block, "health", 1, MAX_HEALTH, at, faults, parsed[b].health);
        ReadInt(block, "money", 0, MAX_MONEY, at, faults, parsed[b].money);
      }
      wall.lines.push_back(parsed);
    }
  }
  if (faults.Any()) {
    error += faults.Text();
    return false;
  }
  out = std::move(wall);
  return true;
}

bool TrackDocuments::ParseEnemyLevel(std::string_view file, std::string_view text,
                                     EnemyLevelDocument& out, std::string& error) {
  Faults faults(file);
  Json doc;
  out = {};
  if (!Parse(text, faults, doc)) {
    error += faults.Text();
    return false;
  }
  EnemyLevelDocument level;
  const auto rows = doc.find("rows");
  if (rows == doc.end() || !rows->is_array() || rows->empty() ||
      rows->size() > static_cast<std::size_t>(MAX_ENEMY_ROWS)) {
    faults.Add("document",
               fmt::format("field rows: expected a list of 1 to {} rows", MAX_ENEMY_ROWS));
  } else {
    for (std::size_t r = 0; r < rows->size(); ++r) {
      const Json& row = (*rows)[r];
      const std::string where = fmt::format("row {}", r);
      if (!row.is_object()) {
        faults.Add(where, "expected an object with a kind");
        continue;
      }
      EnemyRowData data;
      int kind = 0;
      if (!ReadName(row, "kind", {"enemy", "board", "apache"}, where, faults, kind)) continue;
      data.kind = static_cast<EnemyRowData::Kind>(kind);
      ReadFloat(row, "x", -MAX_ROW_X, MAX_ROW_X, false, where, faults, data.x);
      switch (data.kind) {
        case EnemyRowData::Kind::Enemy:
          ReadInt(row, "health", 1, MAX_HEALTH, where, faults, data.health);
          ReadInt(row, "money", 0, MAX_MONEY, where, faults, data.money);
          break;
        case EnemyRowData::Kind::Board: {
          int type = 0;
          ReadName(row, "type", {"Damage", "FireRate"}, where, faults, type);
          data.boardType = static_cast<BoardType>(type);
          const int lowest =
              data.boardType == BoardType::FireRate ? MIN_FIRE_RATE_VALUE : -MAX_BOARD_VALUE;
          ReadInt(row, "value", lowest, MAX_BOARD_VALUE, where, faults, data.value);
          break;
        }
        case EnemyRowData::Kind::Apache:
          // The run ends at the helicopter: rows behind it could never be reached.
          if (r + 1 != rows->size())
            faults.Add(where, "field kind: \"apache\" must be the last row");
          break;
      }
      level.rows.push_back(data);
    }
  }
  if (faults.Any()) {
    error += faults.Text();
    return false;
  }
  out = std::move(level);
  return true;
}

bool TrackDocuments::ReadFile(const std::string& path, std::string& text) {
  std::string fault;
  if (Engine::JsonDocument::ReadFile(path, text, fault)) return true;
  // The callers name the document; the log keeps why (a file over the size limit, say).
  Engine::Log::Error("{}", fault);
  return false;
}

bool TrackDocuments::ReadEnemyLevels(const std::string& assetsDir,
                                     std::map<int, EnemyLevelDocument>& out, std::string& error) {
  namespace fs = std::filesystem;
  out.clear();
  bool sound = true;
  const std::string folderName(ENEMY_LEVELS_FOLDER);
  const fs::path folder = fs::path(assetsDir) / folderName;
  std::error_code ec;
  std::string text;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    const std::string stem = entry.path().stem().string();
    if (stem.empty() || stem.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string file = folderName + "/" + entry.path().filename().string();
    // "03.json" would be taken for level 3 beside "3.json": only the plain number names a level.
    if (stem[0] == '0' || stem.size() > 3) {
      error += fmt::format("{}: not a level number (enemy levels are named 1.json to {}.json)\n",
                           file, DataCore::LevelDocument::MAX_ENEMY_LEVEL);
      sound = false;
      continue;
    }
    if (!ReadFile(entry.path().string(), text)) {
      error += file + ": cannot be read\n";
      sound = false;
      continue;
    }
    EnemyLevelDocument doc;
    if (!ParseEnemyLevel(file, text, doc, error)) {
      sound = false;
      continue;
    }
    out.emplace(std::stoi(stem), std::move(doc));
  }
  if (ec) {
    error += folderName + ": cannot be read\n";
    sound = false;
  }
  return sound;
}

}  // namespace GamePlay
