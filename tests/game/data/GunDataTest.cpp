/*
 * Checks the conversions between a gun's type and index, which count from 1, and the slot, entry
 * and flat places, which count from 0. Gun 3/2 has slot 2 and entry 1, and with five guns to a
 * type its flat place is 2 * 5 + 1 = 11. One test pins known guns, the other walks the whole range
 * and converts each place back.
 */
#include "game/data/GunData.h"

#include <gtest/gtest.h>

namespace {

using DataCore::GunData;

// Checked while compiling, so the conversion must stay usable in constant expressions.
static_assert(GunData::AMOUNT_ALL_GUNS == 25);
static_assert(GunData::FromFlat(24) == GunData{5, 5});
// All five magazines together hold 72 bullets.
static_assert(CONFIG::TOTAL_MAGAZINE_CAPACITY == 72);

TEST(GunData, NamedPlacesOfKnownGuns) {
  struct Case {
    GunData gun;
    int slot;
    int entry;
    int flat;
  };
  const Case cases[] = {{{1, 1}, 0, 0, 0},  {{1, 5}, 0, 4, 4},  {{2, 1}, 1, 0, 5},
                        {{3, 2}, 2, 1, 11}, {{4, 5}, 3, 4, 19}, {{5, 1}, 4, 0, 20},
                        {{5, 5}, 4, 4, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gun " << c.gun.type << "/" << c.gun.index);
    EXPECT_EQ(c.gun.Slot(), c.slot);
    EXPECT_EQ(c.gun.Entry(), c.entry);
    EXPECT_EQ(c.gun.FlatIndex(), c.flat);
    EXPECT_EQ(GunData::FromSlot(c.slot, c.gun.index), c.gun);
    EXPECT_EQ(GunData::FromFlat(c.flat), c.gun);
  }
}

TEST(GunData, EveryGunRoundTripsThroughSlotEntryAndFlatIndex) {
  // A running counter supplies the expected place instead of the formula, so a gap or repeat
  // cannot cancel out.
  int expectedFlat = 0;
  for (int type = 1; type <= CONFIG::AMOUNT_GUN_TYPES; ++type) {
    for (int index = 1; index <= CONFIG::AMOUNT_GUNS; ++index) {
      const GunData gun{type, index};
      SCOPED_TRACE(testing::Message() << "gun " << type << "/" << index);
      // Flat places follow type, then index, with no gap and no repeat.
      EXPECT_EQ(gun.FlatIndex(), expectedFlat++);
      EXPECT_EQ(GunData::FromFlat(gun.FlatIndex()), gun);
      EXPECT_EQ(GunData::FromSlot(gun.Slot(), index), gun);
      EXPECT_EQ(GunData::TypeOfSlot(gun.Slot()), type);
      EXPECT_EQ(GunData::IndexOfEntry(gun.Entry()), index);
    }
  }
  EXPECT_EQ(expectedFlat, GunData::AMOUNT_ALL_GUNS);
}

}  // namespace
