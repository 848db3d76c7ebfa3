/*
 * Turns the model document's JSON text into an EnemyModelDocument, all or nothing. Parse fills a
 * local copy while the reader gathers the faults of the enemy and the helicopter, so one run
 * reports them together. Only a faultless read is moved into `out`; after a failure the caller's
 * object is as it was.
 */
#include "game/track/EnemyModelDocument.h"

#include <nlohmann/json.hpp>

#include <string>

#include "engine/resources/DocumentReader.h"

namespace GamePlay {
namespace {

using Json = nlohmann::json;
using Reader = Engine::DocumentReader;

/// The highest rotor speed a document may ask for: 40 turns a second.
constexpr double MAX_ROTOR_SPEED = 14400.0;

void ReadLimb(const Json& model, std::string_view record, const char* name,
              EnemyModelDocument::Limb& out, Reader& faults) {
  const Json* limb = faults.Object(model, record, name);
  // Without the object there is nothing to read, but the caller still goes on to the next limb.
  if (!limb) return;
  // The prefix gives a fault its full field path, such as leftArm.pivot.
  const std::string path = std::string(name) + ".";
  RunModelDocument::ReadVec3(*limb, record, path, "pivot", out.pivot, faults);
  RunModelDocument::ReadParts(*limb, record, path, out.parts, faults);
}

}  // namespace

bool EnemyModelDocument::Parse(const std::string& text, std::string_view file,
                               EnemyModelDocument& out, std::string& error) {
  Reader faults(file);
  Json doc;
  // Text that doesn't parse leaves no fields to check, so this is the one early exit.
  if (!faults.ParseObject(text, doc)) {
    error = faults.Errors().Text();
    return false;
  }
  EnemyModelDocument read;
  if (const Json* enemy = faults.Object(doc, "", "enemy")) {
    // One index picks both the name and the slot, so LIMB_NAMES has to stay in LimbName order.
    for (int k = 0; k < LIMBS; ++k)
      ReadLimb(*enemy, "enemy", LIMB_NAMES[static_cast<std::size_t>(k)],
               read.enemy[static_cast<std::size_t>(k)], faults);
  }
  if (const Json* helicopter = faults.Object(doc, "", "helicopter")) {
    ReadLimb(*helicopter, "helicopter", "hull", read.helicopter.hull, faults);
    ReadLimb(*helicopter, "helicopter", "rotor", read.helicopter.rotor, faults);
    ReadLimb(*helicopter, "helicopter", "tailRotor", read.helicopter.tailRotor, faults);
    if (const auto speed =
            faults.Float(*helicopter, "helicopter", "rotorSpeed", 0.0, MAX_ROTOR_SPEED)) {
      read.helicopter.rotorSpeed = static_cast<float>(*speed);
    }
  }
  if (!faults.Sound()) {
    error = faults.Errors().Text();
    return false;
  }
  out = std::move(read);
  return true;
}

}  // namespace GamePlay
