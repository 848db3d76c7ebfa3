/*
 * Checks the content folder's start-up documents through one table of readers and puts what the
 * game needs from them into a registry. ReadAll walks the table in order, gathers the faults in
 * one string and, if no reader refused, leaves the mark that WereRead looks for. The readers share
 * state through the registry: ReadLevels stores the parsed levels and ReadTrack the track
 * templates, and ReadNamedEnemyLevels then compares the two, so it has to come after both.
 */
#include "game/scene/StartupDocuments.h"

#include <array>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/resources/JsonDocument.h"
#include "engine/resources/Resources.h"
#include "game/data/ConfigData.h"
#include "game/data/DataBaseManager.h"
#include "game/data/LevelDocument.h"
#include "game/scene/RunScene.h"
#include "game/scene/ScreenLayout.h"
#include "game/scene/ScreenTemplates.h"
#include "game/scene/ShopTemplates.h"
#include "game/scene/TrackDocuments.h"
#include "game/scene/TrackScene.h"
#include "game/services/QV_RemoteConfig.h"
#include "sdk/Settings.h"

namespace {

constexpr std::string_view LEVELS_FILE = "levels.json";
constexpr std::string_view SETTINGS_FILE = "sdk/settings.json";
constexpr std::string_view REMOTE_VALUES_FILE = "sdk/remote_config.json";

// Registered once every document has been read soundly into a registry.
struct ReadMark {};
constexpr std::string_view READ_MARK = "StartupDocuments/Read";

std::string InFolder(const Engine::ResourceRegistry& registry, std::string_view file) {
  return (std::filesystem::path(registry.AssetsDir()) / file).string();
}

// The error_code overload answers false instead of throwing when the path can't be examined, so
// such a path counts as absent.
bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// Each line of `faults` begins with `file`.
std::string Prefixed(std::string_view file, const std::string& faults) {
  std::string out;
  std::size_t start = 0;
  while (start < faults.size()) {
    std::size_t end = faults.find('\n', start);
    // The last line may have no newline. Without this step `end + 1` would wrap npos round to 0
    // and the loop would start over for ever.
    if (end == std::string::npos) end = faults.size();
    // Empty lines are dropped: "a\n\nb" for levels.json gives "levels.json: a\nlevels.json: b\n".
    if (end > start) out += std::string(file) + ": " + faults.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return out;
}

// The level document as DataBaseManager parses it when it is created.
bool ReadLevels(Engine::ResourceRegistry& registry, std::string& summary, std::string& error) {
  const Engine::TextAsset* text = registry.LoadText(DataCore::DataBaseManager::CONFIG_TEXT_PATH);
  if (!text) {
    error += std::string(LEVELS_FILE) + ": cannot be read\n";
    return false;
  }
  DataCore::ConfigData data;
  std::string faults;
  if (!DataCore::LoadConfigData(text->text, data, faults)) {
    error += Prefixed(LEVELS_FILE, faults);
    return false;
  }
  // Counted before the data is moved into the registry below; afterwards `data` may be empty.
  summary = std::to_string(data.level.size()) + " levels";
  // Kept for the readers below, the balance check and DataBaseManager: parsed once.
  registry.RegisterData<DataCore::ConfigData>(std::string(DataCore::LevelDocument::DATA_PATH),
                                              std::move(data));
  return true;
}

bool ReadTrack(Engine::ResourceRegistry& registry, std::string& summary, std::string& error) {
  if (!GamePlay::TrackScene::RegisterTrackTemplates(registry, registry.AssetsDir(), error))
    return false;
  summary = "the wall, the enemy and helicopter models and every enemy level";
  return true;
}

// Every record of the level document plays an enemy level that must be there. A file that is
// there but unsound has been named by the track's reader already.
bool ReadNamedEnemyLevels(Engine::ResourceRegistry& registry, std::string& summary,
                          std::string& error) {
  // Null when ReadLevels refused the document. That fault is already in `error`, so this reader
  // returns true and adds no second one; ReadAll still fails because of the first.
  const auto* data = registry.FindData<DataCore::ConfigData>(DataCore::LevelDocument::DATA_PATH);
  if (!data) {
    summary = "not checked: levels.json is unsound";
    return true;
  }
  bool sound = true;
  // The key is the level and record.level the enemy level it plays. With key 12 and level 7, the
  // template "EnemyLevels/7" is looked for first, then the file 7.json; the entry fails if neither
  // is there.
  for (const auto& [key, record] : data->level) {
    const std::string number = std::to_string(record.level);
    const std::string file =
        std::string(GamePlay::TrackDocuments::ENEMY_LEVELS_FOLDER) + "/" + number + ".json";
    if (registry.HasTemplate("EnemyLevels/" + number) || Exists(InFolder(registry, file))) continue;
    error += file + ": cannot be read (levels.json names enemy level " + number + " for level " +
             key + ")\n";
    sound = false;
  }
  summary = "one for every level";
  return sound;
}

bool ReadRunModels(Engine::ResourceRegistry& registry, std::string& summary, std::string& error) {
  std::string faults;
  if (!RunScene::RegisterRunTemplates(registry, faults)) {
    // Adds a newline if the last line lacks one, so the next document's faults start on their own
    // line: "a" becomes "a\n", while "a\n" and empty text stay as they are.
    error += faults + (faults.empty() || faults.back() == '\n' ? "" : "\n");
    return false;
  }
  summary = "gun and magazine models";
  return true;
}

bool ReadScreenLayout(Engine::ResourceRegistry& registry, std::string& summary,
                      std::string& error) {
  std::string faults;
  if (!CoreUI::ScreenTemplates::Register(registry, faults)) {
    error += faults + (faults.empty() || faults.back() == '\n' ? "" : "\n");
    return false;
  }
  summary = "screen layout";
  return true;
}

bool ReadShopLayout(Engine::ResourceRegistry& registry, std::string& summary, std::string& error) {
  const Engine::TextAsset* text = registry.LoadText(CoreUI::SHOP_LAYOUT_PATH);
  if (!text) {
    error += std::string(CoreUI::SHOP_LAYOUT_FILE) + ": cannot be read\n";
    return false;
  }
  CoreUI::ShopLayout layout;
  std::string faults;
  if (!CoreUI::ParseShopLayout(CoreUI::SHOP_LAYOUT_FILE, text->text, layout, faults)) {
    error += faults + (faults.empty() || faults.back() == '\n' ? "" : "\n");
    return false;
  }
  // Uses the layout just parsed. The overload without one reads the document itself and answers a
  // fault by asking the game to quit, not through `error`.
  CoreUI::RegisterShopTemplates(registry, layout);
  summary = "shop and unlock screen layout";
  return true;
}

bool ReadRemoteDefaults(Engine::ResourceRegistry& registry, std::string& summary,
                        std::string& error) {
  std::string faults;
  if (!QuorvaneSDK::QV_RemoteConfig::Register(registry, faults)) {
    error += faults + (faults.empty() || faults.back() == '\n' ? "" : "\n");
    return false;
  }
  summary = "remote-configuration defaults";
  return true;
}

// The services' settings: without a sound document the game would run with none of the keys,
// silently without ads and analytics. An absent document keeps the built-in settings.
bool ReadServiceSettings(Engine::ResourceRegistry& registry, std::string& summary,
                         std::string& error) {
  const std::string path = InFolder(registry, SETTINGS_FILE);
  if (!Exists(path)) {
    summary = "absent: built-in settings";
    return true;
  }
  std::string text;
  std::string fault;
  Sdk::Settings settings;
  // The || keeps LoadText from running on text that wasn't read; `fault` then holds the message of
  // the step that failed.
  if (!Engine::JsonDocument::ReadFile(path, text, fault) ||
      !settings.LoadText(text, SETTINGS_FILE, fault)) {
    // rfind with position 0 tests whether the fault already begins with the file name, so the name
    // isn't added twice: "bad key" becomes "sdk/settings.json: bad key".
    error +=
        (fault.rfind(SETTINGS_FILE, 0) == 0 ? fault : std::string(SETTINGS_FILE) + ": " + fault) +
        "\n";
    return false;
  }
  summary = "service settings";
  registry.RegisterData<Sdk::Settings>(Sdk::Settings::DOCUMENT_DATA, std::move(settings));
  return true;
}

// The values the analytics service's fetch hands out: an object of parameter names to values.
bool ReadRemoteValues(Engine::ResourceRegistry& registry, std::string& summary,
                      std::string& error) {
  const std::string path = InFolder(registry, REMOTE_VALUES_FILE);
  if (!Exists(path)) {
    summary = "absent: every fetch fails and the defaults hold";
    return true;
  }
  std::string text;
  std::string fault;
  // The values are checked and counted here but not registered; the parsed document is dropped on
  // return.
  nlohmann::json doc;
  if (!Engine::JsonDocument::ReadFile(path, text, fault)) {
    error += std::string(REMOTE_VALUES_FILE) + ": cannot be read\n";
    return false;
  }
  if (!Engine::JsonDocument::Parse(text, doc, fault)) {
    error += std::string(REMOTE_VALUES_FILE) + ": " + fault + "\n";
    return false;
  }
  // Valid JSON need not be an object: [1, 2] parses too, and size() would count it as two values,
  // so the kind is checked first.
  if (!doc.is_object()) {
    error +=
        std::string(REMOTE_VALUES_FILE) + ": expected an object of parameter names to values\n";
    return false;
  }
  summary = std::to_string(doc.size()) + " remote values";
  return true;
}

// The size is fixed by hand: a row too many doesn't compile, but a row too few would leave a null
// `read` for ReadAll to call. Change the 9 together with the rows.
constexpr std::array<StartupDocuments::Document, 9> DOCUMENTS = {{
    {"levels.json", &ReadLevels},
    {"Wall.json, EnemyModels/models.json and EnemyLevels/", &ReadTrack},
    {"EnemyLevels/ named by levels.json", &ReadNamedEnemyLevels},
    {"GunModels/models.json and Magazines/models.json", &ReadRunModels},
    {"ui/layout.json", &ReadScreenLayout},
    {"ui/shop.json", &ReadShopLayout},
    {"RemoteConfig/RemoteConfigData.json", &ReadRemoteDefaults},
    {"sdk/settings.json", &ReadServiceSettings},
    {"sdk/remote_config.json", &ReadRemoteValues},
}};

}  // namespace

std::span<const StartupDocuments::Document> StartupDocuments::All() {
  return DOCUMENTS;
}

bool StartupDocuments::WereRead(const Engine::ResourceRegistry& registry) {
  return registry.FindData<ReadMark>(READ_MARK) != nullptr;
}

bool StartupDocuments::ReadAll(Engine::ResourceRegistry& registry, std::string& error,
                               std::vector<std::string>* passed) {
  bool sound = true;
  for (const Document& document : All()) {
    std::string summary;
    // The readers append to the shared `error`, so faults of several documents add up; `summary`
    // is fresh for each document and used only on success.
    if (document.read(registry, summary, error)) {
      if (passed) passed->push_back(std::string(document.name) + " (" + summary + ")");
    } else {
      sound = false;
    }
  }
  // What the sound readers registered stays in the registry even if another refused, so the mark
  // has to wait until the whole table has passed.
  if (sound) registry.RegisterData<ReadMark>(std::string(READ_MARK), ReadMark{});
  return sound;
}
