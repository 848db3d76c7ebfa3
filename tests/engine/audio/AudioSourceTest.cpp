/*
 * Drives audio sources through a headless world and checks when each starts, how far it has played
 * and when it ends. The world steps 60 frames to the second, so frame counts stand for times: 15
 * frames are 0.25 s. Play only starts a source; the frames run afterwards move its time on, and
 * both the end of a clip and Stop put that time back to 0.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSynth.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Engine::AudioSource;

std::shared_ptr<const Engine::AudioClip> Clip(float seconds) {
  return std::make_shared<const Engine::AudioClip>(
      Engine::AudioSynth::MakeTone("Tone", seconds, 440.0f));
}

// The source belongs to an object in w, so the reference must not be used after that object or the
// world is gone.
AudioSource& MakeSource(TestSupport::HeadlessWorld& w, float seconds) {
  auto& source = w->CreateGameObject("Speaker").AddComponent<AudioSource>();
  source.clip = Clip(seconds);
  return source;
}

// Plays its source from inside a frame's Update, once.
class PlayInUpdate : public Engine::Component {
 public:
  AudioSource* source = nullptr;
  void Update() override {
    if (source) source->Play();
    source = nullptr;
  }
};

}  // namespace

TEST(AudioSource, ClipEndsOnTimeWhetherStartedBetweenOrDuringFrames) {
  for (const bool duringFrame : {false, true}) {
    TestSupport::HeadlessWorld w;
    AudioSource& source = MakeSource(w, 0.5f);
    if (duringFrame) {
      source.GetGameObject().AddComponent<PlayInUpdate>().source = &source;
      // This frame makes the Play call and must not count towards the clip: the 15 frames below
      // have to give 0.25 s either way.
      w.RunFrames(1);
    } else {
      source.Play();
    }
    ASSERT_TRUE(source.IsPlaying()) << duringFrame;
    w.RunFrames(15);
    EXPECT_NEAR(source.Time(), 0.25f, 1e-3f) << duringFrame;
    // 29 frames make 0.483 s, the last step before the end.
    w.RunFrames(14);
    EXPECT_TRUE(source.IsPlaying()) << duringFrame;
    w.RunFrames(1);  // 0.5 s of frames after the start
    EXPECT_FALSE(source.IsPlaying()) << duringFrame;
    EXPECT_EQ(source.Time(), 0.0f);
  }
}

TEST(AudioSource, PlayDelayedWaitsRealSecondsThenPlaysTheWholeClip) {
  TestSupport::HeadlessWorld w;
  AudioSource& source = MakeSource(w, 0.5f);
  w->GetTime().timeScale = 0.0f;  // the wait is in real time
  source.PlayDelayed(0.25f);
  // The wait takes 15 frames; after 14 the source already counts as playing, with its time still
  // at 0. The clip needs 30 more, so it ends on frame 45, and it too runs on while timeScale is 0.
  w.RunFrames(14);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(source.Time(), 0.0f);
  w.RunFrames(16);
  EXPECT_NEAR(source.Time(), 0.25f, 1e-3f);
  w.RunFrames(14);
  EXPECT_TRUE(source.IsPlaying());
  w.RunFrames(1);
  EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioSource, LoopKeepsPlayingUntilStoppedOrUnlooped) {
  TestSupport::HeadlessWorld w;
  AudioSource& source = MakeSource(w, 0.5f);
  source.loop = true;
  source.Play();
  // Four passes of 0.5 s and 0.1 s of the fifth.
  w.RunFor(2.1);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.Time(), 0.1f, 1e-3f);
  source.loop = false;  // lets the current pass finish
  // 0.1 + 0.38 = 0.48 s, still inside the pass; the next 0.05 s goes beyond its end.
  w.RunFor(0.38);
  EXPECT_TRUE(source.IsPlaying());
  w.RunFor(0.05);
  EXPECT_FALSE(source.IsPlaying());

  source.loop = true;
  source.Play();
  w.RunFrames(3);
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(source.Time(), 0.0f);
  // One more frame shows that a stopped source does not start again, although loop is still set.
  w.RunFrames(1);
  EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioSource, PitchScalesTheSpeedOfPlayback) {
  TestSupport::HeadlessWorld w;
  AudioSource& fast = MakeSource(w, 0.5f);
  AudioSource& frozen = MakeSource(w, 0.5f);
  fast.pitch = 2.0f;
  frozen.pitch = -1.0f;
  fast.Play();
  frozen.Play();
  // At double speed the 0.5 s clip lasts 15 frames. A negative pitch does not play backwards: the
  // source stays at 0 and still counts as playing.
  w.RunFrames(14);
  EXPECT_TRUE(fast.IsPlaying());
  w.RunFrames(1);
  EXPECT_FALSE(fast.IsPlaying());
  EXPECT_TRUE(frozen.IsPlaying());
  EXPECT_EQ(frozen.Time(), 0.0f);
}

TEST(AudioSource, DisablingOrDestroyingStopsAndUnregisters) {
  TestSupport::HeadlessWorld w;
  AudioSource& a = MakeSource(w, 1.0f);
  AudioSource& b = MakeSource(w, 1.0f);
  Engine::AudioSystem& audio = w->Audio();
  a.Play();
  b.Play();
  EXPECT_EQ(audio.SourceCount(), 2u);
  EXPECT_EQ(audio.PlayingCount(), 2u);

  a.GetGameObject().SetActive(false);
  EXPECT_FALSE(a.IsPlaying());
  EXPECT_EQ(audio.SourceCount(), 1u);
  // Warnings are counted for the whole process, so the checks compare with this starting value
  // instead of with 0.
  const int warnings = Engine::Log::WarningCount();
  a.Play();  // refused while inactive
  EXPECT_FALSE(a.IsPlaying());
  EXPECT_EQ(Engine::Log::WarningCount(), warnings + 1);

  w->Destroy(b.GetGameObject());
  w.RunFrames(1);
  EXPECT_EQ(audio.SourceCount(), 0u);

  a.GetGameObject().SetActive(true);
  EXPECT_EQ(audio.SourceCount(), 1u);
  // The object is active again, so the missing clip alone makes Play refuse, with a second
  // warning.
  a.clip = nullptr;
  a.Play();
  EXPECT_FALSE(a.IsPlaying());
  EXPECT_EQ(Engine::Log::WarningCount(), warnings + 2);
}
