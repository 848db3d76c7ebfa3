#include "game/run/RunModelDocument.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <utility>

#include "engine/resources/JsonDocument.h"

namespace {

using Json = nlohmann::json;

// Collects the faults of one document, each prefixed by the file and the record it is in.
class Faults {
 public:
  explicit Faults(std::string_view file) : file_(file) {}
  void Add(std::string_view where, std::string_view field, std::string_view what) {
    if (!text_.empty()) text_ += '\n';
    if (!file_.empty()) text_ += std::string(file_) + ": ";
    text_ += std::string(where);
    if (!field.empty()) text_ += ", field \"" + std::string(field) + "\"";
    text_ += ": " + std::string(what);
  }
  [[nodiscard]] bool Any() const noexcept { return !text_.empty(); }
  [[nodiscard]] const std::string& Text() const noexcept { return text_; }

 private:
  std::string_view file_;
  std::string text_;
};

bool ReadVec3(const Json& object, const char* field, glm::vec3& out, Faults& faults,
              const std::string& where, bool positive = false) {
  const auto it = object.find(field);
  if (it == object.end() || !it->is_array() || it->size() != 3) {
    faults.Add(where, field, "expected an array of 3 numbers");
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    const Json& v = (*it)[i];
    if (!v.is_number() || !std::isfinite(v.get<double>())) {
      faults.Add(where, field, "expected an array of 3 numbers");
      return false;
    }
    out[i] = v.get<float>();
    if (positive && !(out[i] > 0.0f)) {
      faults.Add(where, field, "every component must be greater than 0");
      return false;
    }
  }
  return true;
}

bool ReadColor(const Json& object, const char* field, glm::vec4& out, Faults& faults,
               const std::string& where) {
  glm::vec3 rgb{1.0f};
  if (!ReadVec3(object, field, rgb, faults, where)) return false;
  for (int i = 0; i < 3; ++i) {
    if (rgb[i] < 0.0f || rgb[i] > 1.0f) {
      faults.Add(where, field, "colour components must be within 0 to 1");
      return false;
    }
  }
  out = glm::vec4(rgb, 1.0f);
  return true;
}

bool ReadInt(const Json& object, const char* field, int low, int high, int& out, Faults& faults,
             const std::string& where) {
  const auto it = object.find(field);
  if (it == object.end() || !it->is_number_integer() || it->get<long long>() < low ||
      it->get<long long>() > high) {
    faults.Add(
        where, field,
        "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    return false;
  }
  out = it->get<int>();
  return true;
}

bool ReadMesh(const Json& object, Engine::MeshKind& out, Faults& faults, const std::string& where) {
  static constexpr std::pair<const char*, Engine::MeshKind> KINDS[] = {
      {"box", Engine::MeshKind::Box},         {"cylinder", Engine::MeshKind::Cylinder},
      {"sphere", Engine::MeshKind::Sphere},   {"cone", Engine::MeshKind::Cone},
      {"capsule", Engine::MeshKind::Capsule},
  };
  const auto it = object.find("mesh");
  if (it != object.end() && it->is_string()) {
    for (const auto& [name, kind] : KINDS) {
      if (it->get<std::string>() == name) {
        out = kind;
        return true;
      }
    }
  }
  faults.Add(where, "mesh", "expected one of box, cylinder, sphere, cone, capsule");
  return false;
}

void ReadParts(const Json& record, std::vector<RunModelDocument::Part>& out, Faults& faults,
               const std::string& where) {
  const auto it = record.find("parts");
  if (it == record.end() || !it->is_array() || it->empty()) {
    faults.Add(where, "parts", "expected a non-empty array of parts");
    return;
  }
  for (std::size_t k = 0; k < it->size(); ++k) {
    const Json& p = (*it)[k];
    const std::string at = where + ", part " + std::to_string(k);
    if (!p.is_object()) {
      faults.Add(at, "", "expected an object");
      continue;
    }
    RunModelDocument::Part part;
    bool sound = ReadMesh(p, part.mesh, faults, at);
    sound = ReadVec3(p, "offset", part.offset, faults, at) && sound;
    sound = ReadVec3(p, "size", part.size, faults, at, true) && sound;
    sound = ReadVec3(p, "rotation", part.rotation, faults, at) && sound;
    sound = ReadColor(p, "color", part.color, faults, at) && sound;
    if (sound) out.push_back(part);
  }
}

// The records of `member`, each read by `read` into its (type, index) slot; every slot once.
template <typename Record, typename Read>
bool ReadRecords(const std::string& text, std::string_view file, const char* member,
                 const char* noun, std::array<Record, DataCore::GunData::AMOUNT_ALL_GUNS>& out,
                 std::string& error, Read read) {
  Faults faults(file);
  Json doc;
  std::string fault;
  if (!Engine::JsonDocument::Parse(text, doc, fault) || !doc.is_object()) {
    faults.Add("document", "", fault.empty() ? "not a JSON object" : fault);
    error = faults.Text();
    return false;
  }
  const auto list = doc.find(member);
  if (list == doc.end() || !list->is_array()) {
    faults.Add("document", member, "expected an array");
    error = faults.Text();
    return false;
  }
  std::array<bool, DataCore::GunData::AMOUNT_ALL_GUNS> seen{};
  for (std::size_t r = 0; r < list->size(); ++r) {
    const Json& record = (*list)[r];
    std::string where = std::string(noun) + " entry " + std::to_string(r);
    if (!record.is_object()) {
      faults.Add(where, "", "expected an object");
      continue;
    }
    Record value;
    if (!ReadInt(record, "type", 1, CONFIG::AMOUNT_GUN_TYPES, value.type, faults, where) ||
        !ReadInt(record, "index", 1, CONFIG::AMOUNT_GUNS, value.index, faults, where)) {
      continue;
    }
    where =
        std::string(noun) + " " + std::to_string(value.type) + "/" + std::to_string(value.index);
    const int slot = DataCore::GunData{value.type, value.index}.FlatIndex();
    if (seen[slot]) {
      faults.Add(where, "", "appears more than once");
      continue;
    }
    seen[slot] = true;
    ReadParts(record, value.parts, faults, where);
    read(record, value, faults, where);
    out[slot] = std::move(value);
  }
  for (int slot = 0; slot < DataCore::GunData::AMOUNT_ALL_GUNS; ++slot) {
    if (!seen[slot]) {
      const DataCore::GunData gun = DataCore::GunData::FromFlat(slot);
      faults.Add(
          std::string(noun) + " " + std::to_string(gun.type) + "/" + std::to_string(gun.index), "",
          "missing");
    }
  }
  if (faults.Any()) {
    error = faults.Text();
    return false;
  }
  return true;
}

}  // namespace

bool RunModelDocument::ParseGuns(const std::string& text, std::string_view file, Guns& out,
                                 std::string& error) {
  return ReadRecords(
      text, file, "guns", "gun", out, error,
      [](const Json& record, Gun& gun, Faults& faults, const std::string& where) {
        ReadVec3(record, "muzzle", gun.muzzle, faults, where);
        const auto collider = record.find("collider");
        if (collider == record.end() || !collider->is_object()) {
          faults.Add(where, "collider", "expected an object with center and size");
        } else {
          ReadVec3(*collider, "center", gun.colliderCenter, faults, where + ", collider");
          ReadVec3(*collider, "size", gun.colliderSize, faults, where + ", collider", true);
        }
        const auto magazine = record.find("magazine");
        if (magazine == record.end() || !magazine->is_object()) {
          faults.Add(where, "magazine", "expected an object with position, rotation and scale");
          return;
        }
        const std::string at = where + ", magazine";
        ReadVec3(*magazine, "position", gun.magazinePosition, faults, at);
        ReadVec3(*magazine, "rotation", gun.magazineRotation, faults, at);
        const auto scale = magazine->find("scale");
        if (scale == magazine->end() || !scale->is_number() || !(scale->get<double>() > 0.0)) {
          faults.Add(at, "scale", "expected a number greater than 0");
        } else {
          gun.magazineScale = scale->get<float>();
        }
      });
}

bool RunModelDocument::ParseMagazines(const std::string& text, std::string_view file,
                                      Magazines& out, std::string& error) {
  return ReadRecords(
      text, file, "magazines", "magazine", out, error,
      [](const Json& record, Magazine& magazine, Faults& faults, const std::string& where) {
        ReadVec3(record, "top", magazine.top, faults, where);
        const auto bullets = record.find("bullets");
        if (bullets == record.end() || !bullets->is_object()) {
          faults.Add(where, "bullets", "expected an object describing the bullet display");
          return;
        }
        const std::string at = where + ", bullets";
        ReadVec3(*bullets, "start", magazine.bulletStart, faults, at);
        ReadVec3(*bullets, "step", magazine.bulletStep, faults, at);
        ReadInt(*bullets, "columns", 1, 20, magazine.bulletColumns, faults, at);
        ReadVec3(*bullets, "columnStep", magazine.bulletColumnStep, faults, at);
        ReadVec3(*bullets, "size", magazine.bulletSize, faults, at, true);
        ReadColor(*bullets, "color", magazine.bulletColor, faults, at);
      });
}
