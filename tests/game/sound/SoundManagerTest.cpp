/*
 * Exercises the pooled sound player in a headless world, from clip registration to playing,
 * stopping, the sound setting and delayed starts. The fixture registers the clips, builds the
 * manager with a given number of players, switches the setting on and steps one frame. The tests
 * then judge a play by three things: the length it returns, the lookup by name, and how many
 * players in the pool are active.
 */
#include "game/sound/SoundManager.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/resources/Resources.h"
#include "game/data/DataBaseManager.h"
#include "game/sound/PlayingSound.h"
#include "game/sound/SoundLibrary.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using CoreSound::SoundLibrary;
using CoreSound::SoundManager;

struct SoundFixture {
  TestSupport::HeadlessWorld w;
  SoundManager* sound = nullptr;

  // The setting is switched on here because a play made while it is 0 is refused and returns 0,
  // which would fail nearly all the tests below.
  explicit SoundFixture(int players = 3) {
    SoundLibrary::RegisterSounds(w->Resources());
    sound = &SoundLibrary::BuildSoundManager(*w, players);
    DataCore::DataBaseManager::Instance()->SetSoundStatus(1);
    w.RunFrames(1);
  }
  int Busy() {
    // Counts active game objects under the pool, so the result does not lean on the manager's own
    // lookup by name.
    int n = 0;
    for (auto* child : sound->poolTrans->GetTransform().Children())
      if (child->GetGameObject().ActiveSelf()) ++n;
    return n;
  }
};

TEST(SoundLibrary, TenDistinctClipsUnderSounds) {
  TestSupport::HeadlessWorld w;
  SoundLibrary::RegisterSounds(w->Resources());
  std::vector<std::shared_ptr<const Engine::AudioClip>> clips;
  for (const std::string_view name : SoundLibrary::SOUND_NAMES) {
    auto clip = Engine::Resources::LoadClip("Sounds/" + std::string(name));
    // Stops the test at a missing clip, since the next lines dereference it.
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_GT(clip->Length(), 0.03f) << name;
    EXPECT_LT(clip->Length(), 1.5f) << name;
    // Each clip is compared with those gathered before it, so every pair of names is checked once.
    for (const auto& other : clips)
      EXPECT_NE(other->samples, clip->samples) << name;
    clips.push_back(clip);
  }
}

TEST(SoundManager, PlaysOnTheFirstIdlePlayerUntilTheClipEnds) {
  SoundFixture f;
  const float length = f.sound->Play("Shoot", false, 1.0f, -1.0f);
  EXPECT_FLOAT_EQ(length, Engine::Resources::LoadClip("Sounds/Shoot")->Length());
  EXPECT_TRUE(f.sound->CheckPlayingSound("Shoot"));
  ASSERT_NE(f.sound->GetAudioSourceById("Shoot"), nullptr);
  EXPECT_TRUE(f.sound->GetAudioSourceById("Shoot")->IsPlaying());
  // Names are matched by exact case.
  EXPECT_FALSE(f.sound->CheckPlayingSound("shoot"));
  // The extra 0.1 s gives the player time to go back to idle after the clip's last sample.
  f.w.RunFor(length + 0.1);
  EXPECT_FALSE(f.sound->CheckPlayingSound("Shoot"));
  EXPECT_EQ(f.Busy(), 0);
  // An unknown name returns 0 and must not leave a player taken.
  EXPECT_EQ(f.sound->Play("NoSuchSound"), 0.0f);
  EXPECT_EQ(f.Busy(), 0);
}

TEST(SoundManager, AFullPoolDropsNewSoundsAndKeepsThePlayingOnes) {
  SoundFixture f(3);
  EXPECT_GT(f.sound->Play("Coin_fly", true), 0.0f);
  // The same name twice takes two players, so with the loop all 3 are in use and the next request
  // finds none.
  EXPECT_GT(f.sound->Play("Pick_Gun"), 0.0f);
  EXPECT_GT(f.sound->Play("Pick_Gun"), 0.0f);
  EXPECT_EQ(f.sound->GetPlayingSoundFromPool(), nullptr);
  EXPECT_EQ(f.sound->Play("UI"), 0.0f);
  EXPECT_FALSE(f.sound->CheckPlayingSound("UI"));
  EXPECT_EQ(f.Busy(), 3);
  // The loop never ends on its own.
  f.w.RunFor(3.0);
  EXPECT_TRUE(f.sound->CheckPlayingSound("Coin_fly"));
  // The two one-shots have ended, as the clips are shorter than 1.5 s, which leaves 1 of the 3
  // players with the loop.
  EXPECT_EQ(f.Busy(), 1);
}

TEST(SoundManager, StoppingByNameAndAllButOne) {
  SoundFixture f(4);
  f.sound->Play("Coin_fly", true);
  f.sound->Play("Pick_Gun");
  f.sound->Play("Pick_Gun");
  f.sound->Play("Win");
  // Stopping by name reaches every player with that name: 4 busy less the two Pick_Gun leaves 2.
  f.sound->StopSound("Pick_Gun");
  EXPECT_FALSE(f.sound->CheckPlayingSound("Pick_Gun"));
  EXPECT_EQ(f.Busy(), 2);
  // The argument names the sound to keep, so of the two left only Win stops.
  f.sound->StopAllSound("Coin_fly");
  EXPECT_TRUE(f.sound->CheckPlayingSound("Coin_fly"));
  EXPECT_EQ(f.Busy(), 1);
  f.sound->StopSound("Nothing");
  // Coin_fly is not the name kept this time, so the loop stops too and the count falls from 1 to
  // 0.
  f.sound->StopAllSound("");
  EXPECT_EQ(f.Busy(), 0);
}

TEST(SoundManager, TheSoundSettingIsReadAtEveryPlay) {
  SoundFixture f;
  DataCore::DataBaseManager::Instance()->SetSoundStatus(0);
  // A refused play is dropped, not held back: switching the setting on and running 5 frames does
  // not start it.
  EXPECT_EQ(f.sound->Play("Coin_fly", true), 0.0f);
  DataCore::DataBaseManager::Instance()->SetSoundStatus(1);
  f.w.RunFrames(5);
  EXPECT_FALSE(f.sound->CheckPlayingSound("Coin_fly"));
  EXPECT_GT(f.sound->Play("UI"), 0.0f);
}

TEST(SoundManager, OnlyAPositiveDelayWaits) {
  SoundFixture f;
  for (const float delay : {-1.0f, 0.0f}) {
    f.sound->Play("Lose", false, 1.0f, delay);
    // Started at once: the playhead is one frame in after one frame.
    f.w.RunFrames(1);
    EXPECT_NEAR(f.sound->GetAudioSourceById("Lose")->Time(), 1.0f / 60.0f, 1e-4f) << delay;
    // Clears the pool so that the next pass looks up its own "Lose" and not the one from this
    // pass.
    f.sound->StopAllSound("");
  }
  f.sound->Play("Lose", false, 1.0f, 0.5f);
  f.w.RunFor(0.3);
  // A delayed sound holds its player and its name from the start. At 0.3 s of the 0.5 s delay it
  // is found by name with its playhead at 0, and at 0.6 s the playhead has moved.
  EXPECT_TRUE(f.sound->CheckPlayingSound("Lose"));
  EXPECT_EQ(f.sound->GetAudioSourceById("Lose")->Time(), 0.0f);
  f.w.RunFor(0.3);
  EXPECT_GT(f.sound->GetAudioSourceById("Lose")->Time(), 0.0f);
}

}  // namespace
