/*
 * Turns the JSON text of guns or magazines into fixed arrays with one slot per type and index.
 * Both parsers go through ReadRecords, which checks the list, finds each record's slot, reads its
 * parts and hands the remaining fields to the parser's own lambda. The small readers report
 * problems to a shared DocumentReader instead of stopping, so one run collects faults from many
 * fields and records. An At value travels along so that each fault names its record and field. The
 * result depends on whether that reader is still sound at the end.
 */
#include "game/run/RunModelDocument.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <utility>

#include "engine/resources/DocumentReader.h"

namespace {

using Json = nlohmann::json;

using Reader = Engine::DocumentReader;

// Where a member sits: its record ("gun 3/2") and the path of objects within it ("collider.").
struct At {
  std::string record;
  std::string path;
  [[nodiscard]] std::string Field(std::string_view name) const { return path + std::string(name); }
  // Steps into a nested object: from an empty path, In("collider") gives "collider.", and
  // Field("size") on that gives "collider.size". The record name stays the same.
  [[nodiscard]] At In(std::string_view name) const { return {record, Field(name) + "."}; }
};

bool ReadField3(const Json& object, const char* field, glm::vec3& out, Reader& faults, const At& at,
                bool positive = false) {
  return RunModelDocument::ReadVec3(object, at.record, at.path, field, out, faults, positive);
}

bool ReadColor(const Json& object, const char* field, glm::vec4& out, Reader& faults,
               const At& at) {
  // Reads into a local first, so `out` keeps its old colour when a component is malformed or out
  // of range.
  glm::vec3 rgb{1.0f};
  if (!ReadField3(object, field, rgb, faults, at)) return false;
  for (int i = 0; i < 3; ++i) {
    if (rgb[i] < 0.0f || rgb[i] > 1.0f) {
      faults.Error(at.record, at.Field(field), "colour components must be within 0 to 1");
      return false;
    }
  }
  // The document gives three components; alpha is always 1.
  out = glm::vec4(rgb, 1.0f);
  return true;
}

bool ReadInt(const Json& object, const char* field, int low, int high, int& out, Reader& faults,
             const At& at) {
  const auto value = faults.Int(object, {at.record, at.path}, field, low, high);
  if (value) out = static_cast<int>(*value);
  return value.has_value();
}

bool ReadMesh(const Json& object, Engine::MeshKind& out, Reader& faults, const At& at) {
  // The order must match the list of names below, since the chosen name's position indexes this
  // table: "sphere" is at 2 and gives KINDS[2], Sphere. Add new kinds to both lists at the same
  // place.
  static constexpr Engine::MeshKind KINDS[] = {
      Engine::MeshKind::Box,  Engine::MeshKind::Cylinder, Engine::MeshKind::Sphere,
      Engine::MeshKind::Cone, Engine::MeshKind::Capsule,
  };
  const auto kind = faults.Choice(object, {at.record, at.path}, "mesh",
                                  {"box", "cylinder", "sphere", "cone", "capsule"});
  if (kind) out = KINDS[*kind];
  return kind.has_value();
}

void ReadParts(const Json& record, std::vector<RunModelDocument::Part>& out, Reader& faults,
               const At& at) {
  RunModelDocument::ReadParts(record, at.record, at.path, out, faults);
}

// The object member `name` of `record`, or null after a fault saying what it holds.
const Json* ReadObject(const Json& record, const char* name, Reader& faults, const At& at,
                       std::string_view holds) {
  const auto it = record.find(name);
  if (it == record.end() || !it->is_object()) {
    faults.Error(at.record, at.Field(name), "expected an object " + std::string(holds));
    return nullptr;
  }
  return &*it;
}

// The records of `member`, each read by `read` into its (type, index) slot; every slot once.
template <typename Record, typename Read>
bool ReadRecords(const std::string& text, std::string_view file, const char* member,
                 const char* noun, std::array<Record, DataCore::GunData::AMOUNT_ALL_GUNS>& out,
                 std::string& error, Read read) {
  Reader faults(file);
  Json doc;
  if (!faults.ParseObject(text, doc)) {
    error = faults.Errors().Text();
    return false;
  }
  const Json* list = faults.Array(doc, "", member);
  if (!list) {
    error = faults.Errors().Text();
    return false;
  }
  std::array<bool, DataCore::GunData::AMOUNT_ALL_GUNS> seen{};
  for (std::size_t r = 0; r < list->size(); ++r) {
    const Json& record = (*list)[r];
    // Until type and index are known, a fault can name the record only by its place in the list,
    // such as "gun entry 4".
    At at{std::string(noun) + " entry " + std::to_string(r), ""};
    if (!record.is_object()) {
      faults.Error(at.record, "",
                   std::string("expected an object, found ") + Reader::KindOf(record));
      continue;
    }
    Record value;
    // Without both numbers there is no slot to fill, so the record is skipped. Its intended slot
    // then also counts as missing, unless another record fills it.
    if (!ReadInt(record, "type", 1, CONFIG::AMOUNT_GUN_TYPES, value.type, faults, at) ||
        !ReadInt(record, "index", 1, CONFIG::AMOUNT_GUNS, value.index, faults, at)) {
      continue;
    }
    at.record =
        std::string(noun) + " " + std::to_string(value.type) + "/" + std::to_string(value.index);
    const int slot = DataCore::GunData{value.type, value.index}.FlatIndex();
    if (seen[slot]) {
      faults.Error(at.record, "", "appears more than once");
      continue;
    }
    // Marked before the other fields are read, so a record with a bad field is reported for that
    // field and not as missing too. A later duplicate is refused and the first record stays.
    seen[slot] = true;
    ReadParts(record, value.parts, faults, at);
    read(record, value, faults, at);
    // Stored even if some of its fields were faulty; those keep their defaults or partly read
    // values, and the final soundness check makes the whole parse fail.
    out[slot] = std::move(value);
  }
  // Every slot must be filled, so a gap is reported under the type and index that its flat
  // position stands for.
  for (int slot = 0; slot < DataCore::GunData::AMOUNT_ALL_GUNS; ++slot) {
    if (!seen[slot]) {
      const DataCore::GunData gun = DataCore::GunData::FromFlat(slot);
      faults.Error(
          std::string(noun) + " " + std::to_string(gun.type) + "/" + std::to_string(gun.index), "",
          "missing");
    }
  }
  if (!faults.Sound()) {
    error = faults.Errors().Text();
    return false;
  }
  return true;
}

}  // namespace

// Components are written to `out` as they pass, so a fault in the third leaves the first two
// changed. Callers must go by the return value.
bool RunModelDocument::ReadVec3(const Json& object, std::string_view record, std::string_view path,
                                const char* field, glm::vec3& out, Reader& faults, bool positive) {
  const std::string name = std::string(path) + field;
  const auto it = object.find(field);
  if (it == object.end() || !it->is_array() || it->size() != 3) {
    faults.Error(record, name, "expected an array of 3 numbers");
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    const Json& v = (*it)[i];
    if (!v.is_number() || !std::isfinite(v.get<double>())) {
      faults.Error(record, name, "expected an array of 3 numbers");
      return false;
    }
    out[i] = v.get<float>();
    // Tested after narrowing to float, so a tiny positive number that rounds to zero as a float is
    // refused as well.
    if (positive && !(out[i] > 0.0f)) {
      faults.Error(record, name, "every component must be greater than 0");
      return false;
    }
  }
  return true;
}

void RunModelDocument::ReadParts(const Json& object, std::string_view record, std::string_view path,
                                 std::vector<Part>& out, Reader& faults) {
  const Json* parts = faults.Array(object, {record, path}, "parts", 1);
  if (!parts) return;
  for (std::size_t k = 0; k < parts->size(); ++k) {
    const Json& p = (*parts)[k];
    // With path "leftArm." and k = 0 this is "leftArm.parts[0]"; the dot added below makes its
    // members read as "leftArm.parts[0].size".
    const std::string field = std::string(path) + "parts[" + std::to_string(k) + "]";
    if (!p.is_object()) {
      faults.Error(record, field, std::string("expected an object, found ") + Reader::KindOf(p));
      continue;
    }
    const At partAt{std::string(record), field + "."};
    Part part;
    bool sound = ReadMesh(p, part.mesh, faults, partAt);
    // The reader stands before `&& sound` so that it runs even after an earlier failure; the other
    // way round, the first bad field would hide the faults of the rest.
    sound = ReadVec3(p, record, partAt.path, "offset", part.offset, faults) && sound;
    sound = ReadVec3(p, record, partAt.path, "size", part.size, faults, true) && sound;
    sound = ReadVec3(p, record, partAt.path, "rotation", part.rotation, faults) && sound;
    sound = ReadColor(p, "color", part.color, faults, partAt) && sound;
    // Faulty parts are left out, so positions in `out` can differ from the document's, while
    // faults keep the document's numbering.
    if (sound) out.push_back(part);
  }
}

bool RunModelDocument::ParseGuns(const std::string& text, std::string_view file, Guns& out,
                                 std::string& error) {
  return ReadRecords(
      text, file, "guns", "gun", out, error,
      [](const Json& record, Gun& gun, Reader& faults, const At& at) {
        ReadField3(record, "muzzle", gun.muzzle, faults, at);
        // A missing collider skips just its own two fields; the magazine below is still checked.
        if (const Json* collider =
                ReadObject(record, "collider", faults, at, "with center and size")) {
          ReadField3(*collider, "center", gun.colliderCenter, faults, at.In("collider"));
          ReadField3(*collider, "size", gun.colliderSize, faults, at.In("collider"), true);
        }
        const Json* magazine =
            ReadObject(record, "magazine", faults, at, "with position, rotation and scale");
        if (!magazine) return;
        const At in = at.In("magazine");
        ReadField3(*magazine, "position", gun.magazinePosition, faults, in);
        ReadField3(*magazine, "rotation", gun.magazineRotation, faults, in);
        const auto scale = magazine->find("scale");
        // The type is tested first because get<double>() throws on a value such as a string. The
        // negated comparison refuses zero and negative scales.
        if (scale == magazine->end() || !scale->is_number() || !(scale->get<double>() > 0.0)) {
          faults.Error(in.record, in.Field("scale"), "expected a number greater than 0");
        } else {
          gun.magazineScale = scale->get<float>();
        }
      });
}

bool RunModelDocument::ParseMagazines(const std::string& text, std::string_view file,
                                      Magazines& out, std::string& error) {
  return ReadRecords(text, file, "magazines", "magazine", out, error,
                     [](const Json& record, Magazine& magazine, Reader& faults, const At& at) {
                       ReadField3(record, "top", magazine.top, faults, at);
                       const Json* bullets = ReadObject(record, "bullets", faults, at,
                                                        "describing the bullet display");
                       // ReadObject has already reported the fault, and the remaining fields all
                       // live inside this object.
                       if (!bullets) return;
                       const At in = at.In("bullets");
                       ReadField3(*bullets, "start", magazine.bulletStart, faults, in);
                       ReadField3(*bullets, "step", magazine.bulletStep, faults, in);
                       // At least one column is required, and at most 20 are accepted.
                       ReadInt(*bullets, "columns", 1, 20, magazine.bulletColumns, faults, in);
                       ReadField3(*bullets, "columnStep", magazine.bulletColumnStep, faults, in);
                       ReadField3(*bullets, "size", magazine.bulletSize, faults, in, true);
                       ReadColor(*bullets, "color", magazine.bulletColor, faults, in);
                     });
}
