#include "app/CheckContent.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"
#include "game/data/CONFIG.h"
#include "game/data/ConfigData.h"
#include "game/data/LevelDocument.h"
#include "game/scene/StartupDocuments.h"

namespace App {
namespace {

using DataCore::LevelDocument;

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

std::string BalanceFaults(const std::string& assetsDir) {
  namespace fs = std::filesystem;
  DataCore::ConfigData data;
  std::string error;
  if (!LevelDocument::Load(ReadText(fs::path(assetsDir) / "levels.json"), data, error))
    return "levels.json: " + error + "\n";
  std::string faults;
  std::set<std::string> formations;
  std::string previous;
  const int first = LevelDocument::FIRST_BALANCED_LEVEL;
  const int last = CONFIG::AMOUNT_LEVEL;
  for (int level = first; level <= last; ++level) {
    const DataCore::FixedLevelData& record = data.level.at(std::to_string(level));
    const int offered = LevelDocument::BulletsOffered(record);
    if (offered < LevelDocument::MIN_BULLETS_OFFERED ||
        offered > LevelDocument::MAX_BULLETS_OFFERED) {
      faults += fmt::format(
          "levels.json: level {}: offers {} bullets; levels {} to {} offer {} to {}, about what "
          "the magazines hold\n",
          level, offered, first, last, LevelDocument::MIN_BULLETS_OFFERED,
          LevelDocument::MAX_BULLETS_OFFERED);
    }
    const std::string file = fmt::format("EnemyLevels/{}.json", record.level);
    const nlohmann::json doc =
        nlohmann::json::parse(ReadText(fs::path(assetsDir) / file), nullptr, false);
    // Start-up has read every enemy level: only the balance is asked about here.
    std::string formation;
    if (doc.is_object() && doc.contains("formation") && doc["formation"].is_string())
      formation = doc["formation"].get<std::string>();
    if (formation.empty()) {
      faults +=
          fmt::format("{}: level {}: no formation named (a \"formation\" text)\n", file, level);
    } else if (formation == previous) {
      faults += fmt::format("{}: level {}: formation \"{}\" again straight after level {}\n", file,
                            level, formation, level - 1);
    }
    if (!formation.empty()) formations.insert(formation);
    previous = formation;
    bool helicopter = false;
    if (doc.is_object() && doc.contains("rows") && doc["rows"].is_array() && !doc["rows"].empty())
      helicopter = doc["rows"].back().value("kind", "") == "apache";
    const bool wanted = level % LevelDocument::HELICOPTER_EVERY == 0;
    if (helicopter != wanted) {
      faults += fmt::format("{}: level {}: {}; the helicopter ends every {}th level and no other\n",
                            file, level, helicopter ? "ends at the helicopter" : "no helicopter",
                            LevelDocument::HELICOPTER_EVERY);
    }
  }
  if (static_cast<int>(formations.size()) < LevelDocument::MIN_FORMATIONS) {
    faults += fmt::format("EnemyLevels: levels {} to {} use {} formations; at least {}\n", first,
                          last, formations.size(), LevelDocument::MIN_FORMATIONS);
  }
  return faults;
}

int CheckContent(const std::string& assetsDir, std::ostream& out, std::ostream& err) {
  // A registry of its own, as a World's would be: every document is read by the reader start-up
  // uses, and what that reader registers is thrown away with it.
  Engine::ResourceRegistry registry(assetsDir);
  std::string faults;
  std::vector<std::string> passed;
  if (!StartupDocuments::ReadAll(registry, faults, &passed)) {
    std::istringstream lines(faults);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) err << (std::filesystem::path(assetsDir) / line).string() << '\n';
    return 1;
  }
  // Sound documents may still leave the balance the levels are authored to.
  const std::string balance = BalanceFaults(assetsDir);
  if (!balance.empty()) {
    std::istringstream lines(balance);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) err << (std::filesystem::path(assetsDir) / line).string() << '\n';
    return 1;
  }
  out << "content ok:";
  for (std::size_t i = 0; i < passed.size(); ++i)
    out << (i == 0 ? " " : ", ") << passed[i];
  out << fmt::format(", balance (levels {} to {})", LevelDocument::FIRST_BALANCED_LEVEL,
                     CONFIG::AMOUNT_LEVEL);
  out << '\n';
  return 0;
}

}  // namespace App
