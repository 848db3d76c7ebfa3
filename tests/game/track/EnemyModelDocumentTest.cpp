/*
 * Checks the parser of the model document for the enemy's limbs and the helicopter's rotors. The
 * shipped file must parse and be complete. Altered copies of it must be refused with an error
 * naming the file, the record and the field, while the output document stays as it was. The bad
 * documents are mostly made by replacing one piece of the shipped text, so the rest stays valid.
 */
#include "game/track/EnemyModelDocument.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/Files.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using GamePlay::EnemyModelDocument;

// Used both as the path below the assets folder and as the name Parse puts at the front of its
// errors.
constexpr const char* FILE_NAME = "EnemyModels/models.json";

std::string Shipped() {
  return TestSupport::ReadFile(TestSupport::SourceDir() + "/assets/" + FILE_NAME);
}

// The shipped text with its first `from` replaced by `to`.
std::string Edited(const std::string& from, const std::string& to) {
  std::string text = Shipped();
  const std::size_t at = text.find(from);
  // If the shipped file changes and the piece is no longer there, this fails by name. Otherwise
  // the case would go on to parse an unaltered, valid document.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(EnemyModelDocument, ShippedModelsHaveEveryLimbAndTheRotors) {
  EnemyModelDocument doc;
  std::string error;
  ASSERT_TRUE(EnemyModelDocument::Parse(Shipped(), FILE_NAME, doc, error)) << error;
  // The loop runs over the limb indices, so a limb added to LIMBS is checked without changing the
  // test.
  for (std::size_t k = 0; k < EnemyModelDocument::LIMBS; ++k)
    EXPECT_FALSE(doc.enemy[k].parts.empty()) << EnemyModelDocument::LIMB_NAMES[k];
  // The head sits on the torso, the arms hang at its sides and the legs stand on the ground.
  EXPECT_GT(doc.enemy[EnemyModelDocument::HEAD].pivot.y,
            doc.enemy[EnemyModelDocument::TORSO].pivot.y);
  // The left side is negative x and the right side positive, so swapped arms would be caught.
  EXPECT_LT(doc.enemy[EnemyModelDocument::LEFT_ARM].pivot.x, 0.0f);
  EXPECT_GT(doc.enemy[EnemyModelDocument::RIGHT_ARM].pivot.x, 0.0f);
  EXPECT_FALSE(doc.helicopter.rotor.parts.empty());
  EXPECT_FALSE(doc.helicopter.tailRotor.parts.empty());
  EXPECT_GT(doc.helicopter.rotorSpeed, 0.0f);
}

TEST(EnemyModelDocument, BadDocumentsAreRefusedNamingFileRecordAndField) {
  // A field is removed by renaming its key, which keeps the JSON well formed: with "enemies" in
  // place of "enemy", the parser must report that enemy is missing. A fault that ends in a colon
  // and a space leaves the rest of the message free, while the longer ones fix its wording too.
  const struct {
    const char* what;
    std::string text;
    const char* fault;
  } cases[] = {
      {"not JSON", "{oops", "EnemyModels/models.json: line 1"},
      {"not an object", "[1, 2]", "EnemyModels/models.json: expected an object, found array"},
      {"no enemy", Edited(R"("enemy": {)", R"("enemies": {)"),
       "EnemyModels/models.json: field enemy: "},
      {"no helicopter", Edited(R"("helicopter": {)", R"("chopper": {)"),
       "EnemyModels/models.json: field helicopter: "},
      {"a missing limb", Edited(R"("leftArm": {)", R"("leftHand": {)"),
       "EnemyModels/models.json: enemy: field leftArm: "},
      {"a limb without parts",
       Edited("\"pivot\": [0, 0.98, 0],\n      \"parts\": [",
              "\"pivot\": [0, 0.98, 0],\n      \"parts\": [], \"old\": ["),
       "EnemyModels/models.json: enemy: field head.parts: "},
      {"a pivot of two numbers",
       Edited(R"("pivot": [-0.11, 0.52, 0])", R"("pivot": [-0.11, 0.52])"),
       "EnemyModels/models.json: enemy: field leftLeg.pivot: expected an array of 3 numbers"},
      {"a part of no size", Edited(R"("size": [0.3, 0.29, 0.29])", R"("size": [0.3, 0, 0.29])"),
       "EnemyModels/models.json: enemy: field head.parts[0].size: every component must be "
       "greater than 0"},
      {"an unknown mesh", Edited(R"("mesh": "capsule")", R"("mesh": "blob")"),
       "EnemyModels/models.json: enemy: field torso.parts[0].mesh: "},
      {"a colour out of range",
       Edited(R"("color": [0.86, 0.3, 0.24])", R"("color": [1.86, 0.3, 0.24])"),
       "EnemyModels/models.json: enemy: field torso.parts[0].color: colour components must be "
       "within 0 to 1"},
      {"a part that is no object",
       Edited(R"({"mesh": "box", "offset": [0, 0.02, 0],)",
              R"(7, {"mesh": "box", "offset": [0, 0.02, 0],)"),
       "EnemyModels/models.json: enemy: field torso.parts[1]: expected an object, found number"},
      {"a rotor part without a rotation",
       Edited(R"("size": [2.7, 0.025, 0.13], "rotation": [0, 0, 0],)",
              R"("size": [2.7, 0.025, 0.13],)"),
       "EnemyModels/models.json: helicopter: field rotor.parts[0].rotation: "},
      {"a rotor speed out of range", Edited(R"("rotorSpeed": 900)", R"("rotorSpeed": -5)"),
       "EnemyModels/models.json: helicopter: field rotorSpeed: "},
  };
  for (const auto& c : cases) {
    EnemyModelDocument doc;
    // A mark to detect partial writes: the shipped speed is 900, so a parser that filled the
    // document before finding the fault would replace this 1.
    doc.helicopter.rotorSpeed = 1.0f;
    std::string error;
    EXPECT_FALSE(EnemyModelDocument::Parse(c.text, FILE_NAME, doc, error)) << c.what;
    // Searched as a part of the error, since the message may hold more than the one fault
    // expected.
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ": " << error;
    // Only the unknown mesh case contains this word, and its error must name the field without
    // repeating the bad value.
    EXPECT_EQ(error.find("blob"), std::string::npos) << "the document's text is never quoted";
    // A refused document leaves what was there.
    EXPECT_TRUE(doc.enemy[EnemyModelDocument::TORSO].parts.empty()) << c.what;
    EXPECT_EQ(doc.helicopter.rotorSpeed, 1.0f) << c.what;
  }
}

TEST(EnemyModelDocument, EveryFaultIsNamedNotOnlyTheFirst) {
  // A pivot of two numbers; the shipped one stays behind under another name.
  std::string text = Edited("\"rightArm\": {\n      \"pivot\": ",
                            "\"rightArm\": {\n      \"pivot\": [1, 2], \"old\": ");
  const std::size_t at = text.find(R"("rotorSpeed": 900)");
  // Replacing at npos would throw, so the test stops here if the text is not found.
  ASSERT_NE(at, std::string::npos);
  // 17 is the length of the text searched for above, quotes and space included, so the number 900
  // is replaced whole by a string.
  text.replace(at, 17, R"("rotorSpeed": "fast")");
  EnemyModelDocument doc;
  std::string error;
  EXPECT_FALSE(EnemyModelDocument::Parse(text, FILE_NAME, doc, error));
  // The two faults lie in different records, so the parser has to go on to the helicopter after
  // finding the enemy at fault and gather both into one error.
  EXPECT_NE(error.find("enemy: field rightArm.pivot"), std::string::npos) << error;
  EXPECT_NE(error.find("helicopter: field rotorSpeed"), std::string::npos) << error;
}

}  // namespace
