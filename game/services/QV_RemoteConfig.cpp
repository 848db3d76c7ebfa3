/*
 * Builds the list of remote variables, from code in RegisterDefault or from the JSON document in
 * Register, and puts it in the registry under PATH. Register loads the text, hands it to Parse and
 * registers only a sound result. Parse collects faults while it walks the entries, one line each,
 * then checks the variables the game needs. An empty fault text at the end is the verdict, and
 * only then is the output written.
 */
#include "game/services/QV_RemoteConfig.h"

#include <charconv>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/resources/JsonDocument.h"
#include "engine/resources/Resources.h"
#include "game/services/QV_Config.h"

namespace QuorvaneSDK {
namespace {

using Json = nlohmann::json;

// Indexed by the enum's value, so the order must follow DATA_TYPE: "STRING" at index 2 becomes
// DATA_TYPE::STRING.
constexpr const char* TYPE_NAMES[] = {"NUMBER", "BOOLEAN", "STRING"};

bool ParseType(const std::string& text, DATA_TYPE& out) {
  for (int i = 0; i < 3; ++i) {
    if (text == TYPE_NAMES[i]) {
      out = static_cast<DATA_TYPE>(i);
      return true;
    }
  }
  return false;
}

// The same reading QV_Data gives the default: all of the text is one decimal int.
bool IsDecimalInt(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The end check rejects trailing text: "12a" parses as 12 but stops before the "a". A value
  // beyond int sets an error code and fails too.
  return !text.empty() && ec == std::errc() && ptr == end;
}

// The variables the game reads must be there with the type it reads them as.
void CheckRequired(std::string_view file, const std::vector<RemoteConfigData>& data,
                   const char* name, DATA_TYPE type, bool required, std::string& error) {
  for (const RemoteConfigData& entry : data) {
    if (entry.VariableName != name) continue;
    if (entry.Type != type) {
      error += std::string(file) + ": variable \"" + name + "\": Type: expected " +
               TYPE_NAMES[static_cast<int>(type)] + "\n";
    }
    // The first entry of that name decides; Parse has already reported a second one.
    return;
  }
  if (required) error += std::string(file) + ": variable \"" + name + "\" is not listed\n";
}

}  // namespace

void QV_RemoteConfig::RegisterDefault(Engine::ResourceRegistry& registry) {
  QV_RemoteConfig config;
  config._data = {
      {QV_Config::FIREBASE_RATING_POPUP, DATA_TYPE::BOOLEAN, "true"},
      {QV_Config::FIREBASE_RATING_LOCATION, DATA_TYPE::NUMBER, "2"},
      {QV_Config::MEDIATION_ENABLE_AD, DATA_TYPE::BOOLEAN, "true"},
  };
  registry.RegisterData(PATH, std::move(config));
}

bool QV_RemoteConfig::Register(Engine::ResourceRegistry& registry, std::string& error) {
  error.clear();
  const Engine::TextAsset* text = registry.LoadText(PATH);
  if (!text) {
    error = std::string(FILE) + ": cannot be read";
    return false;
  }
  QV_RemoteConfig config;
  if (!Parse(FILE, text->text, config, error)) return false;
  registry.RegisterData(PATH, std::move(config));
  return true;
}

bool QV_RemoteConfig::Parse(std::string_view file, std::string_view text, QV_RemoteConfig& out,
                            std::string& error) {
  // Must start empty, because emptiness is the verdict at the end: text left over from an earlier
  // call would make a sound document fail.
  error.clear();
  const std::string origin(file);
  Json doc;
  if (std::string fault; !Engine::JsonDocument::Parse(text, doc, fault)) {
    error = origin + ": " + fault;
    return false;
  }
  if (!doc.is_object()) {
    error = origin + ": not a JSON object";
    return false;
  }
  for (const auto& [key, value] : doc.items()) {
    // A stray member is noted without returning, so faults in the entries are reported in the same
    // run.
    if (key != "_data") error += origin + ": unknown member \"" + key + "\"\n";
  }
  const auto list = doc.find("_data");
  if (list == doc.end() || !list->is_array()) {
    error += origin + ": _data: expected an array of variables\n";
    // Each fault ends in a newline; the last one is dropped so that the text does not end in an
    // empty line.
    error.pop_back();
    return false;
  }
  std::vector<RemoteConfigData> data;
  std::set<std::string, std::less<>> names;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Json& item = (*list)[i];
    const std::string where = origin + ": _data[" + std::to_string(i) + "]";
    if (!item.is_object()) {
      error += where + ": expected an object\n";
      continue;
    }
    for (const auto& [key, value] : item.items()) {
      if (key != "VariableName" && key != "Type" && key != "DefaultValue") {
        error += where + ": unknown member \"" + key + "\"\n";
      }
    }
    RemoteConfigData entry;
    const auto name = item.find("VariableName");
    if (name == item.end() || !name->is_string() || name->get<std::string>().empty()) {
      error += where + ": VariableName: expected a non-empty text\n";
    } else {
      entry.VariableName = name->get<std::string>();
      // insert gives false for a name already in the set, so the later of two equal entries is the
      // one reported.
      if (!names.insert(entry.VariableName).second) {
        error += where + ": VariableName: \"" + entry.VariableName + "\" is listed twice\n";
      }
    }
    const auto type = item.find("Type");
    if (type == item.end() || !type->is_string() ||
        !ParseType(type->get<std::string>(), entry.Type)) {
      error += where + ": Type: expected one of NUMBER, BOOLEAN, STRING\n";
    }
    const auto fallback = item.find("DefaultValue");
    if (fallback == item.end() || !fallback->is_string()) {
      error += where + ": DefaultValue: expected a text\n";
    } else {
      entry.DefaultValue = fallback->get<std::string>();
      // Type is checked first because this depends on it. After a bad Type the entry still holds
      // the initial NUMBER, so a default such as "true" adds this fault as well.
      if (entry.Type == DATA_TYPE::NUMBER && !IsDecimalInt(entry.DefaultValue)) {
        error += where + ": DefaultValue: expected a decimal integer for a NUMBER\n";
      }
    }
    // Entries with faults are kept too, so that a required variable with, say, a bad default is
    // not also reported as not listed.
    data.push_back(std::move(entry));
  }
  CheckRequired(file, data, QV_Config::FIREBASE_RATING_POPUP, DATA_TYPE::BOOLEAN, true, error);
  CheckRequired(file, data, QV_Config::FIREBASE_RATING_LOCATION, DATA_TYPE::NUMBER, true, error);
  CheckRequired(file, data, QV_Config::MEDIATION_ENABLE_AD, DATA_TYPE::BOOLEAN, false, error);
  if (!error.empty()) {
    error.pop_back();
    return false;
  }
  out._data = std::move(data);
  return true;
}

}  // namespace QuorvaneSDK
