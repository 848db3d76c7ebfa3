#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {
class World;
}  // namespace Engine

namespace QuorvaneSDK {

/// The rewarded video as the player sees it: a full-screen overlay on its own canvas above every
/// screen, shown while the mediation SDK plays a video, with the title, the seconds left, a bar
/// that fills as the video plays and the close button "X" once the SDK offers it. It only mirrors
/// the SDK: the SDK decides the reward; the close button and a tap on the video are passed on.
class RewardedVideoScreen : public Engine::Component {
 public:
  /// Sort order of the overlay's canvas: above every screen and popup.
  static constexpr int SORT_ORDER = 1000;
  static constexpr const char* TITLE = "Rewarded video";
  static constexpr const char* CLOSE_CAPTION = "X";
  /// Text shown once the video has played to its end (the close button is up then).
  static constexpr const char* ENDED_TEXT = "Reward earned";
  /// Width of the moving highlight on the bar, in reference units.
  static constexpr float SHINE_WIDTH = 120.0f;
  /// Seconds of real time the highlight takes to cross the bar once.
  static constexpr float SHINE_SECONDS = 1.2f;

  /// Builds the overlay on a new root object "RewardedVideoScreen" (its canvas on the object,
  /// everything else below the hidden `content`) and returns its component.
  static RewardedVideoScreen& Create(Engine::World& world);

  /// Everything that shows; active only while a video is on screen.
  Engine::Ref<Engine::GameObject> content;
  /// Whole seconds left ("3", "2", "1"), or ENDED_TEXT.
  Engine::Ref<Engine::Text> countdown;
  /// Filled horizontally by the part of the video played.
  Engine::Ref<Engine::Image> bar;
  /// The highlight that sweeps along the bar while the video plays.
  Engine::Ref<Engine::RectTransform> shine;
  /// Presses the SDK's close button; shown only while the SDK shows one.
  Engine::Ref<Engine::Button> closeBtn;
  /// The video area: a tap is a click on the ad.
  Engine::Ref<Engine::Button> videoBtn;

  /// Connects the buttons to the SDK.
  void Start() override;
  /// After every update (the SDK advances in the update phase): mirrors the SDK's video state.
  void LateUpdate() override;

  /// Brings the overlay in line with the SDK now.
  void Refresh();

 private:
  /// The longest time left seen in the current show: the video's length.
  double length_ = 0.0;
  /// Real seconds the highlight has travelled in the current show.
  float shineTime_ = 0.0f;
};

}  // namespace QuorvaneSDK
