#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace QuorvaneSDK {

/// Typed remote values as game code reads them: from the preferences store under the variable's
/// name, with the asset's default.
class QV_Data {
 public:
  /// The stored integer of a listed variable; 0 with a warning when `key` is not listed.
  [[nodiscard]] static int GetIntData(std::string_view key);
  /// True only when the stored value is 1; false with a warning when `key` is not listed.
  [[nodiscard]] static bool GetBoolData(std::string_view key);
  /// The stored text; none with a warning when `key` is not listed.
  [[nodiscard]] static std::optional<std::string> GetStringData(std::string_view key);
  /// "mediation_enable_ad" is 1 (default 1).
  [[nodiscard]] static bool MediationEnableAd();
  static void SetMediationEnableAd(bool enable);
};

}  // namespace QuorvaneSDK
