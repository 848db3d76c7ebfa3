#pragma once

#include <array>
#include <numeric>
#include <string_view>

/// The game's fixed constants: the keys of the saved values and the sizes of the gun and level
/// tables. Composite keys (unlocked guns, chosen guns) are built from their stems plus "_".
class CONFIG {
 public:
  static constexpr std::string_view KEY_MONEY = "PLAYER_MONEY_TALVRIX";
  static constexpr std::string_view KEY_SOUND = "SOUND_TALVRIX";
  static constexpr std::string_view KEY_VIBRATE = "VIBRATE_TALVRIX";
  /// Stem of "UNLOCKED_GUN_TALVRIX_<type>_<index>" and of its "_PROGRESS" twin.
  static constexpr std::string_view KEY_UNLOCKED_GUN = "UNLOCKED_GUN_TALVRIX";
  static constexpr std::string_view KEY_FIRST_OPEN_APP = "FIRST_OPEN_APP_TALVRIX";
  /// Stem of "INDEX_CHOOSED_GUN_TALVRIX_<type>".
  static constexpr std::string_view KEY_INDEX_CHOOSED_GUN = "INDEX_CHOOSED_GUN_TALVRIX";
  static constexpr std::string_view KEY_CURRENT_LEVEL = "CURRENT_LEVEL_TALVRIX";
  static constexpr std::string_view KEY_DATA_LEVEL = "DATA_LEVEL_TALVRIX";
  static constexpr std::string_view KEY_CHECK_RATE_VIEW = "CHECK_RATE_VIEW_TALVRIX";
  static constexpr std::string_view KEY_HIGHSCORE_BLOCK = "HIGHSCORE_BLOCK_TALVRIX";

  /// Guns per gun type.
  static constexpr int AMOUNT_GUNS = 5;
  static constexpr int AMOUNT_GUN_TYPES = 5;
  /// Bullets each gun type's magazine holds, by gun slot (type - 1).
  static constexpr std::array<int, AMOUNT_GUN_TYPES> MAGAZINE_CAPACITY = {15, 20, 14, 18, 5};
  /// Bullets all magazines hold together.
  static constexpr int TOTAL_MAGAZINE_CAPACITY =
      std::accumulate(MAGAZINE_CAPACITY.begin(), MAGAZINE_CAPACITY.end(), 0);
  /// Records in the level document; above this level number the shuffled sequence is played.
  static constexpr int AMOUNT_LEVEL = 50;
};
