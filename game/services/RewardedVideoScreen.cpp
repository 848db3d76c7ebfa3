/*
 * Draws the screen over the game while the mediation SDK says a rewarded video is showing. Create
 * builds the hierarchy once, hidden, and stores references to the parts that change. Start wires
 * the buttons, and Refresh then reads the SDK's state each LateUpdate and sets visibility,
 * countdown, bar and close button from it. The screen never decides that a video has ended: taps
 * go to the SDK, and their effect shows up in a later Refresh.
 */
#include "game/services/RewardedVideoScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "game/ui/UiKit.h"
#include "sdk/AdMediation.h"

namespace QuorvaneSDK {
namespace {

using CoreUI::UiKit;
using CoreUI::UiPlace;

// Shared by Create, which sizes the track, and Refresh, which works out the highlight's path; both
// must use the same width.
constexpr glm::vec2 BAR_SIZE{760.0f, 36.0f};

}  // namespace

RewardedVideoScreen& RewardedVideoScreen::Create(Engine::World& world) {
  auto& root = world.CreateGameObjectWith<Engine::RectTransform>("RewardedVideoScreen");
  root.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  root.SetSizeDelta({0.0f, 0.0f});
  auto& canvas = root.GetGameObject().AddComponent<Engine::Canvas>();
  canvas.SetSortOrder(SORT_ORDER);
  auto& screen = root.GetGameObject().AddComponent<RewardedVideoScreen>();

  // All visible parts hang under this child, so that hiding it leaves the root active, with the
  // component whose LateUpdate has to show it again.
  Engine::RectTransform& holder = UiKit::Stretch(world, "RewardedVideoScreen/Content", &root);
  // The dark panel takes every tap, so nothing below the video can be pressed while it plays.
  Engine::Image& panel = UiKit::FullImage(world, "RewardedVideoScreen/Panel", &holder,
                                          UiKit::Rgb(0x0B0D12, 0.96f), true);
  Engine::Button& video = panel.GetGameObject().AddComponent<Engine::Button>();
  // Keeps the full-screen panel at its size while pressed, so that a tap does not uncover its
  // edges.
  video.SetPressedScale(1.0f);
  UiKit::Label(world, "RewardedVideoScreen/Title", &holder,
               {{0.5f, 0.5f}, {0.0f, 260.0f}, {900.0f, 120.0f}}, TITLE, 84.0f,
               UiKit::Rgb(0xFFFFFF));
  Engine::Text& seconds = UiKit::Label(world, "RewardedVideoScreen/Countdown", &holder,
                                       {{0.5f, 0.5f}, {0.0f, 60.0f}, {900.0f, 200.0f}}, "", 160.0f,
                                       UiKit::Rgb(0xFFD24A));
  Engine::Image& track =
      UiKit::Image(world, "RewardedVideoScreen/BarTrack", &holder,
                   {{0.5f, 0.5f}, {0.0f, -140.0f}, BAR_SIZE}, UiKit::Rgb(0x2A2F3A));
  Engine::Image& fill =
      UiKit::FullImage(world, "RewardedVideoScreen/Bar", track.Rect(), UiKit::Rgb(0x3DDC84));
  fill.SetType(Engine::ImageType::Filled);
  fill.SetFillMethod(Engine::FillMethod::Horizontal);
  fill.SetFillAmount(0.0f);
  Engine::Image& highlight = UiKit::Image(world, "RewardedVideoScreen/Shine", track.Rect(),
                                          {{0.0f, 0.5f}, {0.0f, 0.0f}, {SHINE_WIDTH, BAR_SIZE.y}},
                                          UiKit::Rgb(0xFFFFFF, 0.35f));
  CoreUI::UiButtonParts close = UiKit::Button(world, "RewardedVideoScreen/Close", &holder,
                                              {{1.0f, 1.0f}, {-90.0f, -90.0f}, {120.0f, 120.0f}},
                                              UiKit::Rgb(0x3A3F4B), CLOSE_CAPTION, 72.0f);

  screen.content = Engine::Ref<Engine::GameObject>(&holder.GetGameObject());
  screen.countdown = Engine::Ref<Engine::Text>(&seconds);
  screen.bar = Engine::Ref<Engine::Image>(&fill);
  screen.shine = Engine::Ref<Engine::RectTransform>(highlight.Rect());
  screen.closeBtn = Engine::Ref<Engine::Button>(close.button);
  screen.videoBtn = Engine::Ref<Engine::Button>(&video);
  // Both start hidden; Refresh shows the content when a video runs and the close button when the
  // SDK allows it.
  close.button->GetGameObject().SetActive(false);
  holder.GetGameObject().SetActive(false);
  return screen;
}

void RewardedVideoScreen::Start() {
  if (Engine::Button* close = closeBtn.Get()) {
    close->onClick.AddListener([] { Sdk::AdMediation::Get().PressClose(); });
  }
  if (Engine::Button* video = videoBtn.Get()) {
    video->onClick.AddListener([] { Sdk::AdMediation::Get().PressAd(); });
  }
  // Brings the screen in line at once, without waiting for the first LateUpdate.
  Refresh();
}

void RewardedVideoScreen::LateUpdate() {
  Refresh();
}

void RewardedVideoScreen::Refresh() {
  const Sdk::AdMediation& sdk = Sdk::AdMediation::Get();
  const bool showing = sdk.IsShowing();
  Engine::GameObject* holder = content.Get();
  if (!showing) {
    // Forgets the last video's length. Otherwise, after a 30 second video, a 15 second one would
    // start with the bar half full.
    length_ = 0.0;
    shineTime_ = 0.0f;
    if (holder && holder->ActiveSelf()) holder->SetActive(false);
    return;
  }
  if (holder && !holder->ActiveSelf()) holder->SetActive(true);
  const double left = sdk.SecondsLeft();
  // The longest time left seen during this showing stands for the full length, which makes the
  // first reading the reference and keeps the bar from dividing by a shrinking number.
  length_ = std::max(length_, left);
  const bool ended = left <= 0.0;
  if (Engine::Text* label = countdown.Get()) {
    // Rounded up, so 4.2 seconds read "5" and 0.3 still reads "1"; a "0" never appears, as the
    // ended text takes over.
    label->SetText(ended ? std::string(ENDED_TEXT)
                         : std::to_string(static_cast<long long>(std::ceil(left))));
  }
  // With a length of 30 and 12 seconds left this is 1 - 12 / 30 = 0.6. A length of 0 means there
  // was nothing left from the first reading on, so the bar is full and no division by zero takes
  // place.
  const float played =
      length_ > 0.0 ? static_cast<float>(std::clamp(1.0 - left / length_, 0.0, 1.0)) : 1.0f;
  if (Engine::Image* fill = bar.Get()) fill->SetFillAmount(played);
  if (Engine::RectTransform* highlight = shine.Get()) {
    // Real time: the video plays on while the game's time scale is 0.
    if (!ended)
      shineTime_ = std::fmod(shineTime_ + Engine::Time::unscaledDeltaTime(), SHINE_SECONDS);
    const float travel = BAR_SIZE.x - SHINE_WIDTH;
    // The x position starts at half the highlight's width, so it begins inside the track. Halfway
    // through SHINE_SECONDS it is 380, the middle of the 760 wide bar, and fmod sends it back to
    // the start after a full sweep.
    highlight->SetAnchoredPosition(
        {SHINE_WIDTH / 2.0f + travel * (shineTime_ / SHINE_SECONDS), 0.0f});
    highlight->GetGameObject().SetActive(!ended);
  }
  if (Engine::Button* close = closeBtn.Get()) {
    const bool visible = sdk.CloseButtonVisible();
    // Switched only on a change, so the button is not set again every frame.
    if (close->GetGameObject().ActiveSelf() != visible) close->GetGameObject().SetActive(visible);
  }
}

}  // namespace QuorvaneSDK
