/*
 * Gives the keys of remote values and the names of ad events a single spelling, so that the code
 * listing or sending them and the code reading them agree.
 */
#pragma once

namespace QuorvaneSDK {

/// The services layer's constant texts.
struct QV_Config {
  static constexpr const char* FIREBASE_RATING_POPUP = "rating_popup";
  static constexpr const char* FIREBASE_RATING_LOCATION = "rating_location";
  static constexpr const char* MEDIATION_ENABLE_AD = "mediation_enable_ad";
  static constexpr const char* AF_REWARD_ELIGIBLE = "af_rewarded_ad_eligible";
  static constexpr const char* AF_REWARD_API_CALLED = "af_rewarded_api_called";
  static constexpr const char* AF_REWARD_DISPLAYED = "af_rewarded_ad_displayed";
};

}  // namespace QuorvaneSDK
