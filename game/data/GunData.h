#pragma once

#include "game/data/CONFIG.h"

namespace DataCore {

/// The identity of one gun; both numbers count from 1, as in the saved keys and resource paths.
/// The conversions to the run's zero-based places live here and nowhere else: the gun slot (one
/// per type), the entry within a type's per-gun tables, and the flat place in a table of all guns
/// ordered by type, then index.
struct GunData {
  /// Gun type, 1 to CONFIG::AMOUNT_GUN_TYPES.
  int type = 0;
  /// The gun's number within its type, 1 to CONFIG::AMOUNT_GUNS.
  int index = 0;

  /// Entries of a table that holds every gun once.
  static constexpr int AMOUNT_ALL_GUNS = CONFIG::AMOUNT_GUN_TYPES * CONFIG::AMOUNT_GUNS;

  /// The gun type held by gun slot `slot` (0 to AMOUNT_GUN_TYPES - 1).
  [[nodiscard]] static constexpr int TypeOfSlot(int slot) noexcept { return slot + 1; }
  /// The gun slot holding gun type `type`.
  [[nodiscard]] static constexpr int SlotOfType(int type) noexcept { return type - 1; }
  /// The entry of gun number `index` within its type's per-gun tables (0 to AMOUNT_GUNS - 1).
  [[nodiscard]] static constexpr int EntryOfIndex(int index) noexcept { return index - 1; }
  /// The gun number kept at entry `entry` of its type's per-gun tables.
  [[nodiscard]] static constexpr int IndexOfEntry(int entry) noexcept { return entry + 1; }

  /// Gun `index` of the type held by gun slot `slot`.
  [[nodiscard]] static constexpr GunData FromSlot(int slot, int index) noexcept {
    return {TypeOfSlot(slot), index};
  }
  /// The gun at place `flat` (0 to AMOUNT_ALL_GUNS - 1) of a table of all guns.
  [[nodiscard]] static constexpr GunData FromFlat(int flat) noexcept {
    return {TypeOfSlot(flat / CONFIG::AMOUNT_GUNS), IndexOfEntry(flat % CONFIG::AMOUNT_GUNS)};
  }

  /// The gun slot of this gun's type.
  [[nodiscard]] constexpr int Slot() const noexcept { return SlotOfType(type); }
  /// This gun's entry within its type's per-gun tables.
  [[nodiscard]] constexpr int Entry() const noexcept { return EntryOfIndex(index); }
  /// This gun's place in a table of all guns, ordered by type, then index.
  [[nodiscard]] constexpr int FlatIndex() const noexcept {
    return Slot() * CONFIG::AMOUNT_GUNS + Entry();
  }

  friend constexpr bool operator==(const GunData&, const GunData&) = default;
};

}  // namespace DataCore
