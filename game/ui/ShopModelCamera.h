#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace Engine {
class GameObject;
class RectTransform;
}  // namespace Engine

namespace CoreUI {

class AddressablesManager;

/// Drives the shop's model camera (on the same object): while the shop is shown with a preview
/// model under the loader's `modelTrans`, the camera draws only the "ShopGunModel" layer over the
/// UI, into the shop's preview area, framed so the turning gun fills it; otherwise it is off.
class ShopModelCamera : public Engine::Component {
 public:
  /// Name of the shop screen's child rectangle the model is drawn into.
  static constexpr const char* PREVIEW_AREA = "Preview";
  /// Share of the preview area the turning model may take across and up.
  static constexpr float FILL = 0.72f;
  /// Height in the preview area, as a share from its bottom, of the model's middle: a little
  /// above the centre, so the gun hovers over the stage drawn in the lower half.
  static constexpr float MIDDLE_HEIGHT = 0.56f;
  /// Degrees the camera looks down on the model.
  static constexpr float PITCH = 12.0f;

  /// Configured: the camera this drives and the loader whose preview it frames.
  Engine::Ref<Engine::Camera> cam;
  Engine::Ref<AddressablesManager> loader;

  /// Turns the camera on or off, follows the preview area and frames the model; runs after every
  /// Update, so the turning model and a shop opened in this frame are seen in this frame's image.
  void LateUpdate() override;

  /// The shown shop's preview area, or null when no shop is loaded and shown.
  [[nodiscard]] static Engine::RectTransform* ShownPreviewArea();
  /// The live preview model under the loader's `modelTrans`, or null.
  [[nodiscard]] Engine::GameObject* PreviewModel() const;

 private:
  void Frame(Engine::Camera& camera, Engine::GameObject& model, float aspect) const;
};

}  // namespace CoreUI
