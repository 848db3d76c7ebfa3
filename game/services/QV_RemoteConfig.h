#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class ResourceRegistry;
}  // namespace Engine

namespace QuorvaneSDK {

enum class DATA_TYPE { NUMBER = 0, BOOLEAN = 1, STRING = 2 };

/// One remote variable: its name (also the preferences key), type and local default as text.
struct RemoteConfigData {
  std::string VariableName;
  DATA_TYPE Type = DATA_TYPE::NUMBER;
  std::string DefaultValue;
};

/// The data asset listing the remote variables, loaded from "RemoteConfig/RemoteConfigData".
class QV_RemoteConfig {
 public:
  static constexpr const char* PATH = "RemoteConfig/RemoteConfigData";
  /// The authored document behind PATH, relative to the content folder.
  static constexpr const char* FILE = "RemoteConfig/RemoteConfigData.json";

  std::vector<RemoteConfigData> _data;
  [[nodiscard]] const std::vector<RemoteConfigData>& Data() const noexcept { return _data; }

  /// Registers the game's asset from code: "rating_popup" (true), "rating_location" (2) and
  /// "mediation_enable_ad" (true), the same entries as the shipped document.
  static void RegisterDefault(Engine::ResourceRegistry& registry);

  /// Reads the document FILE of the registry's content folder and registers it under PATH;
  /// false with every fault in `error` (one a line, each naming the file, the entry and the
  /// field) when it cannot be read or is unsound; nothing is registered then.
  static bool Register(Engine::ResourceRegistry& registry, std::string& error);

  /// Parses the document `text` (named `file` in faults) into `out`. Sound means: an object whose
  /// only member "_data" is an array of entries, each with exactly the members "VariableName" (a
  /// non-empty text, unique), "Type" ("NUMBER", "BOOLEAN" or "STRING") and "DefaultValue" (a
  /// text; a decimal integer within the int range for NUMBER); "rating_popup" listed as BOOLEAN,
  /// "rating_location" as NUMBER, and "mediation_enable_ad", when listed, as BOOLEAN.
  static bool Parse(std::string_view file, std::string_view text, QV_RemoteConfig& out,
                    std::string& error);
};

}  // namespace QuorvaneSDK
