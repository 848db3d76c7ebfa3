#pragma once

namespace DataCore {

/// The identity of one gun; both numbers count from 1, as in the saved keys and resource paths.
struct GunData {
  /// Gun type, 1 to CONFIG::AMOUNT_GUN_TYPES.
  int type = 0;
  /// The gun's number within its type, 1 to CONFIG::AMOUNT_GUNS.
  int index = 0;
};

}  // namespace DataCore
