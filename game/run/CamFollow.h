#pragma once

#include <array>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/data/CONFIG.h"

/// The camera rig: follows `target` with a lag; the camera under it takes the running view, the
/// close-ups while magazines go into the guns, and the shooting view.
class CamFollow : public Engine::Component {
 public:
  /// Configured: what the rig follows.
  Engine::Ref<Engine::Transform> target;
  /// Not used by any operation.
  glm::vec3 targetLastPos{0.0f};
  /// World offset of the rig from `target`, captured by start_follow.
  glm::vec3 ofsset{0.0f};
  /// Configured: the camera, a child of the rig.
  Engine::Ref<Engine::Transform> camTrans;
  /// Configured: seconds of the follow tween.
  float speed_cam = 0.3f;
  /// The follow tween, kept after completion.
  Engine::Tween tween;
  /// Configured: easing of the follow tween.
  Engine::Ease ease = Engine::Ease::OutQuad;
  /// The rig follows `target` each frame.
  bool is_active = false;

  /// Camera local rotation while loading, Euler degrees.
  static constexpr glm::vec3 pushMagazineRot{40.0f, -30.0f, 0.0f};
  /// Camera local position when a magazine's close-up begins, by gun slot.
  static constexpr std::array<glm::vec3, CONFIG::AMOUNT_GUN_TYPES> beginMagazinePos = {
      glm::vec3{0.4f, 2.0f, 0.2f}, glm::vec3{0.5f, 2.0f, 0.2f}, glm::vec3{1.0f, 2.0f, -0.2f},
      glm::vec3{1.25f, 2.0f, -0.2f}, glm::vec3{1.25f, 2.0f, -0.2f}};
  /// Camera local position the close-up glides to, by gun slot.
  static constexpr std::array<glm::vec3, CONFIG::AMOUNT_GUN_TYPES> endMagazinePos = {
      glm::vec3{0.0f, 2.0f, 1.15f}, glm::vec3{0.32f, 2.0f, 1.0f}, glm::vec3{0.68f, 2.0f, 0.92f},
      glm::vec3{0.95f, 2.0f, 1.1f}, glm::vec3{1.25f, 2.0f, 0.7f}};
  /// The running view, local to the rig.
  static constexpr glm::vec3 RUNNING_CAM_POS{0.0f, 2.0f, -0.256f};
  static constexpr glm::vec3 RUNNING_CAM_ROT{36.0f, 0.0f, 0.0f};
  /// The shooting view, local to the rig.
  static constexpr glm::vec3 SHOOTING_CAM_POS{0.2f, 1.8f, 0.0f};
  static constexpr glm::vec3 SHOOTING_CAM_ROT{34.0f, -3.15f, 0.6f};
  /// Rig local x while the magazines go in.
  static constexpr float PUSH_MAGAZINE_RIG_X = 0.4f;
  /// Seconds the camera takes to a close-up's begin position.
  static constexpr float BEGIN_MAGAZINE_TIME = 0.4f;

  /// Captures the offset to `target` and starts following.
  void start_follow();
  /// Stops following; the rig keeps where it is.
  void stop_follow();
  /// Rig and camera back to the running view, at once.
  void SetDefaultCam();
  /// Stops following; over `time` seconds the rig goes to local x 0.4 and the camera turns
  /// towards the guns.
  void ResetPosX(float time);
  /// Close-up of the magazine of slot `index`: 0.4 s to its begin position, then `time`
  /// seconds to its end position.
  void MoveCamTrans(int index, float time);
  /// Over `time` seconds to the shooting view; rig and target back to local x 0.
  void SetShootingCamTrans(float time);

  /// The follow step.
  void Update() override;
};
