/*
 * Answers typed reads in two steps: Find looks the key up in the list held by FirebaseManager,
 * then the preferences store is asked under the entry's VariableName, with the entry's default
 * text as fallback. An unlisted key stops at the first step. The mediation flag skips the list and
 * goes straight to the store, so it works without a FirebaseManager.
 */
#include "game/services/QV_Data.h"

#include <charconv>
#include <string>

#include "engine/prefs/PrefsStore.h"
#include "game/services/FirebaseManager.h"
#include "game/services/QV_Config.h"
#include "game/services/QV_Utils.h"

namespace QuorvaneSDK {
namespace {

const RemoteConfigData* Find(std::string_view key) {
  FirebaseManager* firebase = FirebaseManager::Instance();
  const RemoteConfigData* entry = firebase ? firebase->GetRemoteConfigData(key) : nullptr;
  if (!entry) {
    QV_Utils::Log("Fetching Remote Config Data Key " + std::string(key) + " not found!",
                  LogType::Warning);
  }
  return entry;
}

int ParseInt(const std::string& text) {
  int value = 0;
  // The result code is ignored on purpose of the zero above: "abc" or a number beyond int leaves
  // 0, while "12abc" gives 12.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

int QV_Data::GetIntData(std::string_view key) {
  const RemoteConfigData* entry = Find(key);
  if (!entry) return 0;
  return Engine::Prefs::GetInt(entry->VariableName, ParseInt(entry->DefaultValue));
}

bool QV_Data::GetBoolData(std::string_view key) {
  const RemoteConfigData* entry = Find(key);
  if (!entry) return false;
  const int fallback = QV_Utils::StringToBool(entry->DefaultValue) ? 1 : 0;
  return Engine::Prefs::GetInt(entry->VariableName, fallback) == 1;
}

std::optional<std::string> QV_Data::GetStringData(std::string_view key) {
  const RemoteConfigData* entry = Find(key);
  if (!entry) return std::nullopt;
  return Engine::Prefs::GetString(entry->VariableName, entry->DefaultValue);
}

bool QV_Data::MediationEnableAd() {
  return Engine::Prefs::GetInt(QV_Config::MEDIATION_ENABLE_AD, 1) == 1;
}

void QV_Data::SetMediationEnableAd(bool enable) {
  Engine::Prefs::SetInt(QV_Config::MEDIATION_ENABLE_AD, enable ? 1 : 0);
}

}  // namespace QuorvaneSDK
