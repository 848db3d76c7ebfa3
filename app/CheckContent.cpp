#include "app/CheckContent.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "game/data/ConfigData.h"
#include "game/data/LevelDocument.h"
#include "game/run/RunModelDocument.h"
#include "game/scene/ScreenLayout.h"
#include "game/scene/ShopTemplates.h"
#include "game/scene/TrackDocuments.h"
#include "game/services/QV_RemoteConfig.h"

namespace App {
namespace {

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Prints each line of `faults` prefixed by the document's name.
void PrintFaults(std::string_view document, const std::string& faults, std::ostream& err) {
  std::istringstream lines(faults);
  for (std::string line; std::getline(lines, line);)
    err << document << ": " << line << '\n';
}

// One authored document: checks it, prints its faults, and answers the summary for "content ok".
struct Check {
  std::string_view document;
  std::optional<std::string> (*run)(const std::string& text, std::string& error);
};

std::optional<std::string> CheckLevels(const std::string& text, std::string& error) {
  DataCore::ConfigData data;
  if (!DataCore::LoadConfigData(text, data, error)) return std::nullopt;
  return std::to_string(data.level.size()) + " levels";
}

std::optional<std::string> CheckGunModels(const std::string& text, std::string& error) {
  RunModelDocument::Guns guns;
  if (!RunModelDocument::ParseGuns(text, "", guns, error)) return std::nullopt;
  return std::to_string(guns.size()) + " guns";
}

std::optional<std::string> CheckMagazineModels(const std::string& text, std::string& error) {
  RunModelDocument::Magazines magazines;
  if (!RunModelDocument::ParseMagazines(text, "", magazines, error)) return std::nullopt;
  return std::to_string(magazines.size()) + " magazines";
}

std::optional<std::string> CheckShopLayout(const std::string& text, std::string& error) {
  CoreUI::ShopLayout layout;
  if (!CoreUI::ParseShopLayout("", text, layout, error)) return std::nullopt;
  return "shop and unlock screen layout";
}

std::optional<std::string> CheckScreenLayout(const std::string& text, std::string& error) {
  CoreUI::ScreenLayout layout;
  if (!CoreUI::ScreenLayout::Parse(text, layout, error)) return std::nullopt;
  return "screen layout";
}

std::optional<std::string> CheckRemoteConfig(const std::string& text, std::string& error) {
  QuorvaneSDK::QV_RemoteConfig config;
  if (!QuorvaneSDK::QV_RemoteConfig::Parse("", text, config, error)) return std::nullopt;
  return "remote-configuration defaults";
}

// Documents of other parts of the game are added here.
const Check CHECKS[] = {
    {"levels.json", &CheckLevels},
    {RunModelDocument::GUNS_FILE, &CheckGunModels},
    {RunModelDocument::MAGAZINES_FILE, &CheckMagazineModels},
    {CoreUI::SHOP_LAYOUT_FILE, &CheckShopLayout},
    {CoreUI::ScreenLayout::FILE, &CheckScreenLayout},
    {QuorvaneSDK::QV_RemoteConfig::FILE, &CheckRemoteConfig},
};

}  // namespace

int CheckContent(const std::string& assetsDir, std::ostream& out, std::ostream& err) {
  std::vector<std::string> passed;
  bool sound = true;
  for (const Check& check : CHECKS) {
    const std::filesystem::path path = std::filesystem::path(assetsDir) / check.document;
    const std::optional<std::string> text = ReadFile(path);
    if (!text) {
      err << path.string() << ": cannot be read\n";
      sound = false;
      continue;
    }
    std::string error;
    if (const std::optional<std::string> summary = check.run(*text, error)) {
      passed.push_back(std::string(check.document) + " (" + *summary + ")");
    } else {
      PrintFaults(path.string(), error, err);
      sound = false;
    }
  }
  // The track's documents: the wall and one enemy level per level the level document names.
  if (std::string trackError; GamePlay::CheckTrackContent(assetsDir, trackError)) {
    passed.emplace_back("Wall.json and EnemyLevels/");
  } else {
    PrintFaults(assetsDir, trackError, err);
    sound = false;
  }
  if (!sound) return 1;
  out << "content ok:";
  for (std::size_t i = 0; i < passed.size(); ++i)
    out << (i == 0 ? " " : ", ") << passed[i];
  out << '\n';
  return 0;
}

}  // namespace App
