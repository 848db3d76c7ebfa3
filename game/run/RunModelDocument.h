#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/MeshRenderer.h"
#include "game/data/GunData.h"

namespace Engine {
class DocumentReader;
}  // namespace Engine

/// The model documents of the run: the look of the 25 guns ("GunModels/models.json") and of the
/// 25 magazines ("Magazines/models.json"), by gun type and number.
class RunModelDocument {
 public:
  static constexpr int TYPES = CONFIG::AMOUNT_GUN_TYPES;
  static constexpr int GUNS_PER_TYPE = CONFIG::AMOUNT_GUNS;

  /// One mesh of a model: offset, size and rotation (Euler degrees) in the model's frame.
  struct Part {
    Engine::MeshKind mesh = Engine::MeshKind::Box;
    glm::vec3 offset{0.0f};
    glm::vec3 size{1.0f};
    glm::vec3 rotation{0.0f};
    glm::vec4 color{1.0f};
  };

  /// One gun model; positions are in the gun's frame at scale 1, barrel along +z.
  struct Gun {
    int type = 0;
    int index = 0;
    std::vector<Part> parts;
    glm::vec3 muzzle{0.0f};
    glm::vec3 colliderCenter{0.0f};
    glm::vec3 colliderSize{1.0f};
    /// Where the magazine goes in, its turn (Euler degrees) and its scale relative to the gun.
    glm::vec3 magazinePosition{0.0f};
    glm::vec3 magazineRotation{0.0f};
    float magazineScale = 1.0f;
  };

  /// One magazine model; its top opening is near the origin and the body hangs below.
  struct Magazine {
    int type = 0;
    int index = 0;
    std::vector<Part> parts;
    glm::vec3 top{0.0f};
    /// The bullet display: first bullet, step to the next row, columns and step to the next
    /// column, size and colour of one bullet.
    glm::vec3 bulletStart{0.0f};
    glm::vec3 bulletStep{0.0f};
    int bulletColumns = 1;
    glm::vec3 bulletColumnStep{0.0f};
    glm::vec3 bulletSize{0.01f};
    glm::vec4 bulletColor{1.0f};
  };

  /// Entry DataCore::GunData::FlatIndex() of each gun.
  using Guns = std::array<Gun, DataCore::GunData::AMOUNT_ALL_GUNS>;
  using Magazines = std::array<Magazine, DataCore::GunData::AMOUNT_ALL_GUNS>;

  /// Paths of the documents in the content folder, and their resource paths.
  static constexpr std::string_view GUNS_FILE = "GunModels/models.json";
  static constexpr std::string_view MAGAZINES_FILE = "Magazines/models.json";
  static constexpr std::string_view GUNS_PATH = "GunModels/models";
  static constexpr std::string_view MAGAZINES_PATH = "Magazines/models";

  /// Parses the gun document; false with every fault in `error` in the DocumentReader's format
  /// ("<file>: gun <type>/<n>: field parts[<k>].size: ..."), one a line; an empty `file` leaves
  /// the file out.
  static bool ParseGuns(const std::string& text, std::string_view file, Guns& out,
                        std::string& error);
  static bool ParseMagazines(const std::string& text, std::string_view file, Magazines& out,
                             std::string& error);

  // The readers of the model parts, shared with the other model documents. Faults name `record`
  // and the field behind `path` ("leftArm." gives "field leftArm.parts[0].size").

  /// The member `field` of `object`: 3 finite numbers (each above 0 when `positive`).
  static bool ReadVec3(const nlohmann::json& object, std::string_view record, std::string_view path,
                       const char* field, glm::vec3& out, Engine::DocumentReader& faults,
                       bool positive = false);
  /// The member "parts" of `object`: an array of at least one part, each with its mesh
  /// ("box", "cylinder", "sphere", "cone" or "capsule"), offset, size, rotation and colour.
  /// Sound parts are appended to `out`.
  static void ReadParts(const nlohmann::json& object, std::string_view record,
                        std::string_view path, std::vector<Part>& out,
                        Engine::DocumentReader& faults);
};
