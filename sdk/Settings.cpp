/*
 * Builds the settings once on first use and hands out the same mutable object afterwards. A
 * document goes from text to JSON, then section by section through small typed readers that
 * overwrite only the fields present, so code defaults survive for the rest. Faults from the whole
 * document collect in one shared reader and are returned as a single error text. The remaining
 * functions translate setting names to enum values, pick the remote document's path and shorten
 * secrets for logs.
 */
#include "sdk/Settings.h"

#include <array>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/ClassWide.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/DocumentReader.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/Resources.h"

namespace Sdk {
namespace {

using Json = nlohmann::json;

// Serves both directions, name to value and value to name. The list of allowed names in LoadText's
// error message is written out separately, so a new entry has to be added there too.
constexpr std::array<std::pair<std::string_view, RewardedBehaviour>, 6> REWARDED_NAMES{{
    {"ok", RewardedBehaviour::Ok},
    {"none", RewardedBehaviour::None},
    {"load-fail", RewardedBehaviour::LoadFails},
    {"fail", RewardedBehaviour::ShowFails},
    {"close-early", RewardedBehaviour::CloseEarly},
    {"reward-after-close", RewardedBehaviour::RewardAfterClose},
}};

Engine::ClassWide<std::optional<Settings>> g_current;

using Reader = Engine::DocumentReader;

// Reads the members of one section into the document's one fault list; each fault names the
// file, the field and what was expected, never the value found (the section may hold keys).
class SectionReader {
 public:
  // Holds references to the section and the reader, so both must outlive this object. The prefix
  // carries its own trailing dot: "mediation." and "appKey" are reported as "mediation.appKey".
  SectionReader(const Json& section, std::string prefix, Reader& reader)
      : section_(section), prefix_(std::move(prefix)), reader_(reader) {}

  // An absent key leaves `out` as it was. A wrong type is recorded as a fault and also leaves
  // `out` alone, and the caller carries on with the next key, so one load can report several
  // faults.
  void String(const char* key, std::string& out) {
    if (const Json* v = Find(key)) {
      if (!v->is_string()) return Fail(key, "a string");
      out = v->get<std::string>();
    }
  }
  void Seconds(const char* key, double& out) {
    if (const Json* v = Find(key)) {
      // Zero is accepted and means no delay; whole numbers such as 2 pass as well as 2.5, while
      // -0.5 is a fault.
      if (!v->is_number() || v->get<double>() < 0.0) return Fail(key, "a number of seconds >= 0");
      out = v->get<double>();
    }
  }
  void Number(const char* key, double& out) {
    if (const Json* v = Find(key)) {
      if (!v->is_number()) return Fail(key, "a number");
      out = v->get<double>();
    }
  }
  void Int(const char* key, int& out) {
    if (const Json* v = Find(key)) {
      // Judged by how the number is written: 1 passes, 1.0 is a floating-point value in JSON and
      // is refused.
      if (!v->is_number_integer()) return Fail(key, "an integer");
      // A whole number past the range of int would otherwise wrap into another value.
      const std::optional<long long> whole = Reader::WholeOf(*v);
      // For example 2147483648 is one past the largest 32-bit int and becomes a fault, so the cast
      // below cannot change the value.
      if (!whole || *whole < std::numeric_limits<int>::min() ||
          *whole > std::numeric_limits<int>::max())
        return Fail(key, "an integer that fits 32 bits");
      out = static_cast<int>(*whole);
    }
  }
  // Relies on `parse` returning false without touching `out` for an unknown name; a non-string and
  // an unknown name give the same message.
  template <typename E>
  void Choice(const char* key, E& out, bool (*parse)(std::string_view, E&), const char* allowed) {
    if (const Json* v = Find(key)) {
      if (!v->is_string() || !parse(v->get<std::string>(), out)) return Fail(key, allowed);
    }
  }
  /// Warns about members this reader was never asked for (a misspelt key would go unnoticed).
  void WarnUnknown(std::initializer_list<std::string_view> known) const {
    for (const auto& [key, value] : section_.items()) {
      bool found = false;
      for (std::string_view k : known)
        found = found || k == key;
      // The key comes straight from the document, so it is escaped before it goes into a log line.
      if (!found) reader_.Warn("", prefix_ + Engine::Log::Escaped(key), "unknown setting");
    }
  }

 private:
  // Answers a pointer into the section, or null when the key is absent. A key present with a JSON
  // null is not absent: it reaches the type check and is reported as a fault.
  const Json* Find(const char* key) const {
    auto it = section_.find(key);
    return it == section_.end() ? nullptr : &*it;
  }
  void Fail(const char* key, const char* expected) {
    reader_.Error("", prefix_ + key, std::string("expected ") + expected);
  }

  const Json& section_;
  std::string prefix_;
  Reader& reader_;
};

// Null means there is nothing to read, either because the section is absent, which is fine, or
// because it is not an object, which is also recorded as an error.
const Json* Section(const Json& doc, const char* name, Reader& reader) {
  auto it = doc.find(name);
  if (it == doc.end()) return nullptr;
  if (!it->is_object()) {
    reader.Error("", name, "expected an object");
    return nullptr;
  }
  return &*it;
}

}  // namespace

// The object is filled only while the slot is empty, so changes made through the returned
// reference last, and later edits to the document are not picked up. Without a current World the
// code defaults stand alone.
Settings& Settings::Current() {
  std::optional<Settings>& current = g_current.Get();
  if (!current) {
    current.emplace();
    // The registry's settings are copied, so changing the current settings leaves the registry's
    // own object as it was.
    const Settings* read =
        Engine::World::HasCurrent()
            ? Engine::World::Current().Resources().FindData<Settings>(DOCUMENT_DATA)
            : nullptr;
    if (read) {
      *current = *read;
    } else if (Engine::World::HasCurrent()) {
      const std::string path =
          Engine::World::Current().Resources().AssetsDir() + "/sdk/settings.json";
      std::error_code ec;
      // The error_code form reports trouble through `ec` instead of throwing; a missing document
      // is no error and leaves the defaults.
      if (std::filesystem::is_regular_file(path, ec)) {
        std::string error;
        if (!current->LoadDocument(path, error)) {
          Engine::Log::Error("{}", error);
          // A failed load may already have overwritten some fields, such as the store section
          // before a fault in mediation, so everything goes back to the defaults.
          current.emplace();
        }
      }
    }
  }
  return *current;
}

bool Settings::LoadDocument(const std::string& path, std::string& error) {
  std::string text;
  if (!Engine::JsonDocument::ReadFile(path, text, error)) return false;
  return LoadText(text, path, error);
}

// Text that does not parse, or whose root is not an object, returns before any field changes. Past
// that point values are written straight into this object as they are read and nothing is rolled
// back on a later fault.
bool Settings::LoadText(std::string_view text, std::string_view origin, std::string& error) {
  error.clear();
  // The origin is a path: it may hold any byte but must not break the line it is logged in.
  Reader reader(Engine::Log::Escaped(origin));
  Json doc;
  if (!reader.Parse(text, doc)) {
    error = reader.Errors().Text();
    return false;
  }
  if (!doc.is_object()) {
    reader.Error("", "", "not a JSON object");
    error = reader.Errors().Text();
    return false;
  }
  if (const Json* s = Section(doc, "store", reader)) {
    SectionReader r(*s, "store.", reader);
    r.String("appId", storeAppId);
    r.String("iosPage", storePageIos);
    r.String("androidPage", storePageAndroid);
    r.WarnUnknown({"appId", "iosPage", "androidPage"});
  }
  if (const Json* s = Section(doc, "mediation", reader)) {
    SectionReader r(*s, "mediation.", reader);
    r.String("appKey", mediation.appKey);
    r.Choice("rewarded", mediation.rewarded, &ParseRewardedBehaviour,
             "one of ok, none, load-fail, fail, close-early, reward-after-close");
    r.Seconds("initSeconds", mediation.initSeconds);
    r.Seconds("videoLoadSeconds", mediation.videoLoadSeconds);
    r.Seconds("videoSeconds", mediation.videoSeconds);
    r.Seconds("closeButtonSeconds", mediation.closeButtonSeconds);
    r.String("placement", mediation.placement);
    r.String("rewardName", mediation.rewardName);
    r.Int("rewardAmount", mediation.rewardAmount);
    r.String("adNetwork", mediation.adNetwork);
    r.String("instanceName", mediation.instanceName);
    r.String("instanceId", mediation.instanceId);
    r.String("country", mediation.country);
    r.Number("impressionRevenueUsd", mediation.impressionRevenueUsd);
    r.String("precision", mediation.precision);
    r.WarnUnknown({"appKey", "rewarded", "initSeconds", "videoLoadSeconds", "videoSeconds",
                   "closeButtonSeconds", "placement", "rewardName", "rewardAmount", "adNetwork",
                   "instanceName", "instanceId", "country", "impressionRevenueUsd", "precision"});
  }
  if (const Json* s = Section(doc, "attribution", reader)) {
    SectionReader r(*s, "attribution.", reader);
    r.String("devKey", attribution.devKey);
    r.String("hostName", attribution.hostName);
    r.WarnUnknown({"devKey", "hostName"});
  }
  if (const Json* s = Section(doc, "gameAnalytics", reader)) {
    SectionReader r(*s, "gameAnalytics.", reader);
    r.String("gameKey", gameAnalytics.gameKey);
    r.String("secretKey", gameAnalytics.secretKey);
    r.WarnUnknown({"gameKey", "secretKey"});
  }
  if (const Json* s = Section(doc, "analytics", reader)) {
    SectionReader r(*s, "analytics.", reader);
    r.String("projectId", analytics.projectId);
    r.String("apiKey", analytics.apiKey);
    r.Choice("dependencyCheck", analytics.dependencyCheck, &ParseDependencyCheck,
             "one of available, fail, never");
    r.Seconds("readySeconds", analytics.readySeconds);
    r.Choice("fetch", analytics.fetch, &ParseFetchBehaviour,
             "one of success, fail, throttled, pending");
    r.Seconds("fetchSeconds", analytics.fetchSeconds);
    r.Seconds("throttleSeconds", analytics.throttleSeconds);
    r.WarnUnknown({"projectId", "apiKey", "dependencyCheck", "readySeconds", "fetch",
                   "fetchSeconds", "throttleSeconds"});
  }
  // Misspelt section names would otherwise be ignored silently, since the lookups above ask only
  // for the names they know. A new section needs its name added here as well.
  for (const auto& [key, value] : doc.items()) {
    if (key != "store" && key != "mediation" && key != "attribution" && key != "gameAnalytics" &&
        key != "analytics") {
      reader.Warn("", Engine::Log::Escaped(key), "unknown settings section");
    }
  }
  // Warnings are logged here, even when the load fails, while errors are only handed back for the
  // caller to report.
  reader.LogWarnings();
  error = reader.Errors().Text();
  return reader.Sound();
}

// Call it after loading a document, because a "rewarded" or "fetch" value read later would
// overwrite these two. The configured delays stay as they are.
void Settings::ApplyOffline() {
  mediation.rewarded = RewardedBehaviour::LoadFails;
  analytics.fetch = FetchBehaviour::Failure;
}

// The override is looked for on every call, so one added during the run is found by the next call.
// The fallback path is returned without checking that it exists; with neither an assets folder nor
// a World it is the relative "sdk/remote_config.json".
std::string Settings::RemoteDocumentPath() const {
  if (!dataDir.empty()) {
    const std::filesystem::path over = std::filesystem::path(dataDir) / "remote_config.json";
    std::error_code ec;
    if (std::filesystem::exists(over, ec)) return over.string();
  }
  std::string assets = assetsDir;
  if (assets.empty() && Engine::World::HasCurrent()) {
    assets = Engine::World::Current().Resources().AssetsDir();
  }
  return (std::filesystem::path(assets) / "sdk" / "remote_config.json").string();
}

// Matches the whole name, case included: "OK" returns false and leaves `out` unchanged, which the
// settings reader depends on.
bool ParseRewardedBehaviour(std::string_view text, RewardedBehaviour& out) {
  for (const auto& [name, value] : REWARDED_NAMES) {
    if (name == text) {
      out = value;
      return true;
    }
  }
  return false;
}

// The view points at the table's string literals, so it stays valid after the call. A value with
// no table entry gives "?".
std::string_view RewardedBehaviourName(RewardedBehaviour behaviour) {
  for (const auto& [name, value] : REWARDED_NAMES) {
    if (value == behaviour) return name;
  }
  return "?";
}

// Same contract as ParseRewardedBehaviour: `out` is written only when the name is known.
bool ParseDependencyCheck(std::string_view text, DependencyCheck& out) {
  if (text == "available") {
    out = DependencyCheck::Available;
  } else if (text == "fail") {
    out = DependencyCheck::Fails;
  } else if (text == "never") {
    out = DependencyCheck::Never;
  } else {
    return false;
  }
  return true;
}

// Writes `out` only on a match. The accepted names are repeated in LoadText's error message, so
// the two have to change together.
bool ParseFetchBehaviour(std::string_view text, FetchBehaviour& out) {
  if (text == "success") {
    out = FetchBehaviour::Success;
  } else if (text == "fail") {
    out = FetchBehaviour::Failure;
  } else if (text == "throttled") {
    out = FetchBehaviour::Throttled;
  } else if (text == "pending") {
    out = FetchBehaviour::Pending;
  } else {
    return false;
  }
  return true;
}

std::string MaskSecret(std::string_view secret) {
  if (secret.empty()) return "(empty)";
  // A 16-byte secret shows its first four bytes; a 15-byte one gives only the ellipsis and "(15
  // chars)", because four would reveal too large a share of it. The count is in bytes, so
  // non-ASCII text reads longer than it looks.
  const std::string shown =
      secret.size() >= 16 ? Engine::Log::Escaped(secret.substr(0, 4)) : std::string();
  return shown + "\u2026(" + std::to_string(secret.size()) + " chars)";
}

}  // namespace Sdk
