/*
 * Plays a looping hint: the overlay fades in, the hand appears, and each finished leg starts the
 * opposite one until Cancel fades the overlay out. StartGuiding and Cancel both kill running
 * tweens first, so either can interrupt a fade or a leg.
 */
#include "game/ui/UIGuideController.h"

#include "engine/tween/Tweens.h"

namespace CoreUI {
namespace {

void FadeTo(Engine::Image& image, float alpha, float seconds, Engine::Callback<void()> done) {
  Engine::Tweens::Alpha(
      image, [&image] { return image.Color(); }, [&image](glm::vec4 c) { image.SetColor(c); },
      alpha, seconds)
      .OnComplete(std::move(done));
}

}  // namespace

void UIGuideController::Awake() {
  cancelEvent.AddListener([this] { Cancel(); });
}

void UIGuideController::KillTweens() {
  if (handRect) Engine::Tweens::Kill(*handRect);
  if (darkImg) Engine::Tweens::Kill(*darkImg);
}

void UIGuideController::StartGuiding(Engine::GameObject& _target, glm::vec2 _start, glm::vec2 _end,
                                     float _angle, float _duration) {
  GetTransform().SetAsLastSibling();
  // Moved last after the guide, so a target under the same parent is drawn above the overlay.
  _target.GetTransform().SetAsLastSibling();
  KillTweens();
  if (handRect) {
    if (auto* target = dynamic_cast<Engine::RectTransform*>(&_target.GetTransform())) {
      // Sharing the target's anchors and pivot makes `_start` and `_end` count from the same
      // reference as the target's own position.
      handRect->SetAnchors(target->AnchorMin(), target->AnchorMax());
      handRect->SetPivot(target->Pivot());
    }
  }
  startPos = _start;
  endPos = _end;
  duration = _duration;
  if (handRect) {
    handRect->SetLocalEulerAngles({0.0f, 0.0f, _angle});
    handRect->GetGameObject().SetActive(false);
  }
  if (darkImg) darkImg->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
  GetGameObject().SetActive(true);
  if (!darkImg) return;
  FadeTo(*darkImg, DARK_ALPHA, FADE_TIME, [this] {
    if (!handRect) return;
    handRect->GetGameObject().SetActive(true);
    Leg(startPos, endPos, true);
  });
}

// The completion handler reads the ends from the fields and reverses the direction, so a full
// cycle lasts two durations.
void UIGuideController::Leg(glm::vec2 from, glm::vec2 to, bool forward) {
  if (!handRect) return;
  Engine::RectTransform& hand = *handRect;
  hand.SetAnchoredPosition(from);
  Engine::Tweens::To<glm::vec2>(
      hand, [&hand] { return hand.AnchoredPosition(); },
      [&hand](glm::vec2 p) { hand.SetAnchoredPosition(p); }, to, duration)
      .OnComplete([this, forward] {
        if (forward) {
          Leg(endPos, startPos, false);
        } else {
          Leg(startPos, endPos, true);
        }
      });
}

void UIGuideController::Cancel() {
  // This also ends the loop, since the next leg is started only by a completed one.
  KillTweens();
  if (handRect) handRect->GetGameObject().SetActive(false);
  if (!darkImg) {
    GetGameObject().SetActive(false);
    return;
  }
  FadeTo(*darkImg, 0.0f, FADE_TIME, [this] { GetGameObject().SetActive(false); });
}

}  // namespace CoreUI
