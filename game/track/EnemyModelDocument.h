#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "game/run/RunModelDocument.h"

namespace GamePlay {

/// The look of the enemy block's figures ("EnemyModels/models.json"): the enemy, a figure of
/// six limbs, and the helicopter with its turning rotors. Each limb turns about its pivot; its
/// parts are placed relative to that pivot. Models face +z in their own frame (the enemy's body
/// turns them to the guns) and stand on y = 0.
struct EnemyModelDocument {
  using Part = RunModelDocument::Part;

  struct Limb {
    glm::vec3 pivot{0.0f};
    std::vector<Part> parts;
  };

  enum LimbName { TORSO, HEAD, LEFT_ARM, RIGHT_ARM, LEFT_LEG, RIGHT_LEG, LIMBS };
  /// The enemy's limbs as the document names them, in LimbName order.
  static constexpr std::array<const char*, LIMBS> LIMB_NAMES = {"torso",    "head",    "leftArm",
                                                                "rightArm", "leftLeg", "rightLeg"};

  struct Helicopter {
    Limb hull;
    /// The main rotor turns about its pivot's y axis, the tail rotor about its pivot's x axis.
    Limb rotor;
    Limb tailRotor;
    /// Degrees a second of the main rotor; the tail rotor turns half again as fast.
    float rotorSpeed = 720.0f;
  };

  std::array<Limb, LIMBS> enemy;
  Helicopter helicopter;

  /// Path of the document in the content folder, and the data path of the parsed document.
  static constexpr std::string_view FILE = "EnemyModels/models.json";
  static constexpr std::string_view DATA_PATH = "EnemyModels/models";

  /// Parses the document; false with every fault in `error` in the DocumentReader's format
  /// ("<file>: enemy: field leftArm.parts[0].size: ..."), one a line.
  static bool Parse(const std::string& text, std::string_view file, EnemyModelDocument& out,
                    std::string& error);
};

}  // namespace GamePlay
