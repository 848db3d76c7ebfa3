/*
 * Turns the wall's and the enemy levels' JSON into plain structs. Both parse methods work alike: a
 * DocumentReader collects faults while a local struct is filled, reading goes on past a bad entry
 * so one pass can name several faults, and the struct is moved to the caller only if the reader is
 * still sound. ReadEnemyLevels runs ReadFile and ParseEnemyLevel on the numbered files of a folder
 * and keys the results by number.
 */
#include "game/scene/TrackDocuments.h"

#include <filesystem>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/DocumentReader.h"
#include "engine/resources/JsonDocument.h"
#include "game/data/LevelDocument.h"

namespace GamePlay {
namespace {

using Json = nlohmann::json;

using Reader = Engine::DocumentReader;

// Leaves `out` as it was when the reader gives no value. The parse methods below ignore the
// result, because the reader's Sound() decides at the end.
bool ReadInt(const Json& object, const char* field, int min, int max, std::string_view record,
             std::string_view path, Reader& reader, int& out) {
  const auto value = reader.Int(object, {record, path}, field, min, max);
  if (value) out = static_cast<int>(*value);
  return value.has_value();
}

bool ReadFloat(const Json& object, const char* field, float min, float max, bool required,
               Reader& reader, std::string_view record, float& out) {
  const auto value = required ? reader.Float(object, record, field, min, max)
                              : reader.OptionalFloat(object, record, field, min, max);
  if (value) out = static_cast<float>(*value);
  // An optional field that is absent counts as success and keeps the default; one that is present
  // but gave no value does not.
  return value.has_value() || (!required && !object.contains(field));
}

// The document's faults, one a line, each line ending in a newline.
std::string Lines(const Reader& reader) {
  return reader.Errors().Text() + "\n";
}

}  // namespace

bool TrackDocuments::ParseWall(std::string_view file, std::string_view text, WallDocument& out,
                               std::string& error) {
  Reader reader(file);
  Json doc;
  // Cleared before anything can fail, so a refused document leaves an empty result and not an
  // earlier one.
  out = {};
  if (!reader.ParseObject(text, doc)) {
    error += Lines(reader);
    return false;
  }
  WallDocument wall;
  ReadFloat(doc, "firstLineZ", 0.0f, 20.0f, true, reader, "", wall.firstLineZ);
  ReadFloat(doc, "lineSpacing", 0.5f, 5.0f, true, reader, "", wall.lineSpacing);
  if (const Json* lines = reader.Array(doc, "", "lines", 1)) {
    for (std::size_t k = 0; k < lines->size(); ++k) {
      const Json& line = (*lines)[k];
      const std::string where = fmt::format("line {}", k);
      if (!line.is_object()) {
        reader.Error(where, "",
                     fmt::format("expected an object with blocks, found {}", Reader::KindOf(line)));
        continue;
      }
      const Json* blocks = reader.Array(line, where, "blocks", 3, 3);
      if (!blocks) continue;
      std::array<WallBlockData, 3> parsed{};
      for (std::size_t b = 0; b < 3; ++b) {
        const Json& block = (*blocks)[b];
        const std::string path = fmt::format("blocks[{}]", b);
        if (!block.is_object()) {
          reader.Error(where, path,
                       fmt::format("expected an object with type, health and money, found {}",
                                   Reader::KindOf(block)));
          continue;
        }
        const auto type =
            reader.Choice(block, {where, path + "."}, "type", {"Pink", "Green", "Yellow", "Red"});
        // The choice is cast straight to the enum, so the names above must stay in the order of
        // BlockType's values. The 0 fills in for a refused type so that the block's other fields
        // are still checked.
        parsed[b].type = static_cast<BlockType>(type.value_or(0));
        ReadInt(block, "health", 1, MAX_HEALTH, where, path + ".", reader, parsed[b].health);
        ReadInt(block, "money", 0, MAX_MONEY, where, path + ".", reader, parsed[b].money);
      }
      wall.lines.push_back(parsed);
    }
  }
  if (!reader.Sound()) {
    error += Lines(reader);
    return false;
  }
  out = std::move(wall);
  return true;
}

bool TrackDocuments::ParseEnemyLevel(std::string_view file, std::string_view text,
                                     EnemyLevelDocument& out, std::string& error) {
  Reader reader(file);
  Json doc;
  out = {};
  if (!reader.ParseObject(text, doc)) {
    error += Lines(reader);
    return false;
  }
  EnemyLevelDocument level;
  // The formation is optional: if it is absent or not a string, the struct's default stays and no
  // fault is added.
  if (const auto formation = doc.find("formation");
      formation != doc.end() && formation->is_string())
    level.formation = formation->get<std::string>();
  if (const Json* rows =
          reader.Array(doc, "", "rows", 1, static_cast<std::size_t>(MAX_ENEMY_ROWS))) {
    for (std::size_t r = 0; r < rows->size(); ++r) {
      const Json& row = (*rows)[r];
      const std::string where = fmt::format("row {}", r);
      if (!row.is_object()) {
        reader.Error(where, "",
                     fmt::format("expected an object with a kind, found {}", Reader::KindOf(row)));
        continue;
      }
      EnemyRowData data;
      const auto kind = reader.Choice(row, where, "kind", {"enemy", "board", "apache"});
      // The kind decides which fields are read, so a row without a valid one can't be checked
      // further.
      if (!kind) continue;
      data.kind = static_cast<EnemyRowData::Kind>(*kind);
      ReadFloat(row, "x", -MAX_ROW_X, MAX_ROW_X, false, reader, where, data.x);
      switch (data.kind) {
        case EnemyRowData::Kind::Enemy:
          ReadInt(row, "health", 1, MAX_HEALTH, where, "", reader, data.health);
          ReadInt(row, "money", 0, MAX_MONEY, where, "", reader, data.money);
          break;
        case EnemyRowData::Kind::Board: {
          const auto type = reader.Choice(row, where, "type", {"Damage", "FireRate"});
          data.boardType = static_cast<BoardType>(type.value_or(0));
          // The lower limit depends on the board type, so the type is read first. Fire rate has
          // its own minimum; a damage value may go as far below zero as above it.
          const int lowest =
              data.boardType == BoardType::FireRate ? MIN_FIRE_RATE_VALUE : -MAX_BOARD_VALUE;
          ReadInt(row, "value", lowest, MAX_BOARD_VALUE, where, "", reader, data.value);
          break;
        }
        // Reads no health, money or value, so those keep their defaults. `r` counts from zero: of
        // five rows only row 4 passes the test, which also rules out a second helicopter.
        case EnemyRowData::Kind::Apache:
          // The run ends at the helicopter: rows behind it could never be reached.
          if (r + 1 != rows->size()) reader.Error(where, "kind", "\"apache\" must be the last row");
          break;
      }
      level.rows.push_back(data);
    }
  }
  if (!reader.Sound()) {
    error += Lines(reader);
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

// A bad file doesn't stop the walk: `out` keeps the levels that were sound even when the result is
// false.
bool TrackDocuments::ReadEnemyLevels(const std::string& assetsDir,
                                     std::map<int, EnemyLevelDocument>& out, std::string& error) {
  namespace fs = std::filesystem;
  out.clear();
  bool sound = true;
  const std::string folderName(ENEMY_LEVELS_FOLDER);
  const fs::path folder = fs::path(assetsDir) / folderName;
  std::error_code ec;
  std::string text;
  // If the folder can't be opened, this overload sets `ec` and yields no entries instead of
  // throwing; the fault is added after the loop.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    const std::string stem = entry.path().stem().string();
    // Other JSON files, such as notes.json, may lie in the folder and are passed over without a
    // fault.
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
    // The checks above leave one to three digits with no leading zero, so stoi gets a number from
    // 1 to 999 and can't overflow, and two files can't claim the same level.
    out.emplace(std::stoi(stem), std::move(doc));
  }
  if (ec) {
    error += folderName + ": cannot be read\n";
    sound = false;
  }
  return sound;
}

}  // namespace GamePlay
