/*
 * Reads the authored documents into a registry through the start-up reader, then measures the
 * balanced levels against the bounds in LevelDocument. CheckContent runs the two stages in that
 * order, and the second needs the first to have succeeded, because BalanceFaults looks up data
 * that reading has registered. Faults travel as one string of newline-ended lines, which
 * PrintFaults splits and prefixes with the content folder. The caller receives the registry only
 * when both stages pass.
 */
#include "app/CheckContent.h"

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/resources/Resources.h"
#include "game/data/CONFIG.h"
#include "game/data/ConfigData.h"
#include "game/data/LevelDocument.h"
#include "game/scene/StartupDocuments.h"
#include "game/scene/TrackDocuments.h"

namespace App {
namespace {

using DataCore::LevelDocument;

// Each line of `faults`, in the content folder, on its own line of `err`.
void PrintFaults(const std::string& assetsDir, const std::string& faults, std::ostream& err) {
  // Each fault starts with its file name, so joining the folder to the whole line turns
  // "levels.json: ..." into a path followed by the fault.
  std::istringstream lines(faults);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) err << (std::filesystem::path(assetsDir) / line).string() << '\n';
}

}  // namespace

// Collects every miss instead of stopping at the first; only an unreadable levels.json ends the
// check early, since nothing can be measured without it.
std::string BalanceFaults(const Engine::ResourceRegistry& registry) {
  const auto* data = registry.FindData<DataCore::ConfigData>(LevelDocument::DATA_PATH);
  if (!data) return "levels.json: cannot be read\n";
  std::string faults;
  std::set<std::string> formations;
  std::string previous;
  const int first = LevelDocument::FIRST_BALANCED_LEVEL;
  const int last = CONFIG::AMOUNT_LEVEL;
  for (int level = first; level <= last; ++level) {
    const DataCore::FixedLevelData& record = data->level.at(std::to_string(level));
    const int offered = LevelDocument::BulletsOffered(record);
    if (offered < LevelDocument::MIN_BULLETS_OFFERED ||
        offered > LevelDocument::MAX_BULLETS_OFFERED) {
      faults += fmt::format(
          "levels.json: level {}: offers {} bullets; levels {} to {} offer {} to {}, about what "
          "the magazines hold\n",
          level, offered, first, last, LevelDocument::MIN_BULLETS_OFFERED,
          LevelDocument::MAX_BULLETS_OFFERED);
    }
    // The enemy file is chosen by the record's own number, which may differ from the level's, so
    // the messages give both.
    const std::string file = fmt::format("EnemyLevels/{}.json", record.level);
    // Start-up has read every enemy level: only the balance is asked about here.
    const auto* read = registry.FindData<std::shared_ptr<const GamePlay::EnemyLevelDocument>>(
        std::string(GamePlay::TrackDocuments::ENEMY_LEVEL_DATA) + std::to_string(record.level));
    const GamePlay::EnemyLevelDocument* doc = read ? read->get() : nullptr;
    // A document that was not found counts as one without a formation and is reported that way
    // below.
    const std::string formation = doc ? doc->formation : std::string();
    if (formation.empty()) {
      faults +=
          fmt::format("{}: level {}: no formation named (a \"formation\" text)\n", file, level);
    } else if (formation == previous) {
      faults += fmt::format("{}: level {}: formation \"{}\" again straight after level {}\n", file,
                            level, formation, level - 1);
    }
    // An empty name is kept out of the set but still becomes `previous`, so the level after an
    // unnamed one has nothing to repeat.
    if (!formation.empty()) formations.insert(formation);
    previous = formation;
    // Only the last row counts. The comparison below faults both directions: a helicopter on a
    // wrong level and a missing one on a right level.
    const bool helicopter =
        doc && !doc->rows.empty() && doc->rows.back().kind == GamePlay::EnemyRowData::Kind::Apache;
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

int CheckContent(const std::string& assetsDir, std::ostream& out, std::ostream& err,
                 std::shared_ptr<Engine::ResourceRegistry>* checked) {
  // Cleared before anything can fail, so each error return leaves the caller with null.
  if (checked) checked->reset();
  // A registry as a World's would be: every document is read by the reader start-up uses, and
  // when all are sound the game may start from what that reader registered.
  auto registry = std::make_shared<Engine::ResourceRegistry>(assetsDir);
  std::string faults;
  std::vector<std::string> passed;
  if (!StartupDocuments::ReadAll(*registry, faults, &passed)) {
    PrintFaults(assetsDir, faults, err);
    return 1;
  }
  // Sound documents may still leave the balance the levels are authored to.
  const std::string balance = BalanceFaults(*registry);
  if (!balance.empty()) {
    PrintFaults(assetsDir, balance, err);
    return 1;
  }
  out << "content ok:";
  for (std::size_t i = 0; i < passed.size(); ++i)
    out << (i == 0 ? " " : ", ") << passed[i];
  out << fmt::format(", balance (levels {} to {})", LevelDocument::FIRST_BALANCED_LEVEL,
                     CONFIG::AMOUNT_LEVEL);
  out << '\n';
  // Without this hand-over the registry would be destroyed when the function returns.
  if (checked) *checked = std::move(registry);
  return 0;
}

}  // namespace App
