/*
 * Holds the content check and a real game start to the same verdict on copies of the shipped
 * assets folder. A table of edits drives the first test: after each edit App::CheckContent and
 * GameScene::Build must agree on whether the folder is sound and, where it is not, report the same
 * fault text. The other two tests follow the registry that the check passes out through its last
 * argument. After a sound check it feeds a World whose documents have been deleted, and after a
 * refusal it comes back null. The edits go to scratch copies, not to the shipped files.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/CheckContent.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "game/scene/GameScene.h"
#include "sdk/Settings.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/LogCapture.h"

namespace {

namespace fs = std::filesystem;

// Swaps the first occurrence of `from` and writes the whole file back. A text that is not found
// fails the test, so a change of wording in the shipped documents cannot quietly turn an edited
// case into a second run of sound content.
void Replace(const fs::path& path, const std::string& from, const std::string& to) {
  std::string text = TestSupport::ReadFile(path);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << path;
  text.replace(at, from.size(), to);
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the check or the game opens it.
  std::ofstream(path) << text;
}

struct Case {
  const char* what;
  // Gets the root of the copy and runs once, before either reader opens it.
  std::function<void(const fs::path& dir)> edit;
  // True expects status 0 from the check and a successful build; false expects status 1 and a
  // failed build.
  bool sound;
  /// What the check names (empty: nothing in particular).
  const char* fault;
};

// The check and a start-up read the same content folder: both take it or both refuse it.
TEST(CheckContent, RefusesExactlyWhatStartUpRefuses) {
  const Case cases[] = {
      {"shipped content", [](const fs::path&) {}, true, ""},
      {"no service settings", [](const fs::path& d) { fs::remove(d / "sdk/settings.json"); }, true,
       ""},
      {"no remote values", [](const fs::path& d) { fs::remove(d / "sdk/remote_config.json"); },
       true, ""},
      {"level line kind 5, lane 7 and an unknown member",
       [](const fs::path& d) {
         // Unusual values are not faults: the third entry of indexs goes from 2 to 5, the second
         // of posRoad from 1 to 7, and both readers must still take the document.
         Replace(d / "levels.json", R"("indexs": [1, 1, 2, 1, 1, 2])",
                 R"("indexs": [1, 1, 5, 1, 1, 2])");
         Replace(d / "levels.json", R"("posRoad": [1, 1, 1, 1])",
                 R"("posRoad": [1, 7, 1, 1], "note": "steep")");
       },
       true, ""},
      {"broken service settings",
       [](const fs::path& d) { std::ofstream(d / "sdk/settings.json") << "{oops\n"; }, false,
       "sdk/settings.json: "},
      {"service settings with a wrong field",
       [](const fs::path& d) {
         // The document still parses as JSON, so only a look at the value itself can refuse it,
         // unlike the case above.
         Replace(d / "sdk/settings.json", R"("rewarded": "ok")", R"("rewarded": "sometimes")");
       },
       false, "sdk/settings.json: "},
      {"broken remote values",
       [](const fs::path& d) { std::ofstream(d / "sdk/remote_config.json") << "{oops\n"; }, false,
       "sdk/remote_config.json: "},
      {"remote values not an object",
       [](const fs::path& d) { std::ofstream(d / "sdk/remote_config.json") << "[1, 2]\n"; }, false,
       "sdk/remote_config.json: expected an object"},
      {"broken enemy level no level names",
       [](const fs::path& d) { std::ofstream(d / "EnemyLevels/99.json") << "{oops\n"; }, false,
       "EnemyLevels/99.json: "},
      {"enemy level named with leading zeros",
       [](const fs::path& d) {
         // The contents are those of a shipped level, which leaves the file name as the only thing
         // to refuse.
         fs::copy_file(d / "EnemyLevels/4.json", d / "EnemyLevels/003.json");
       },
       false, "EnemyLevels/003.json: not a level number"},
      {"enemy level that levels.json names is missing",
       [](const fs::path& d) { fs::remove(d / "EnemyLevels/12.json"); }, false,
       "EnemyLevels/12.json: cannot be read (levels.json names enemy level 12"},
      {"enemy too tough for five guns",
       [](const fs::path& d) {
         // The file is written anew with a single row, hence row 0 in the expected fault.
         std::ofstream(d / "EnemyLevels/30.json")
             << R"({"rows": [{"kind": "enemy", "health": 1000000, "money": 1}]})";
       },
       false, "EnemyLevels/30.json: row 0: field health"},
      {"broken level document",
       [](const fs::path& d) {
         // The first ammoRoad list in the file gets a 0 in front of its old values, so the bad
         // entry is at index 0 and the fault names ammoRoad[0].
         Replace(d / "levels.json", "\"ammoRoad\": [", "\"ammoRoad\": [0, ");
       },
       false, "levels.json: level 1: field ammoRoad[0]: 0 is out of range"},
      {"broken screen layout",
       [](const fs::path& d) { std::ofstream(d / "ui/layout.json") << "{"; }, false,
       "ui/layout.json"},
      {"broken shop layout", [](const fs::path& d) { std::ofstream(d / "ui/shop.json") << "{"; },
       false, "ui/shop.json"},
  };
  for (const Case& c : cases) {
    const fs::path dir = TestSupport::ScratchDir("check-content-startup");
    // Without an overwrite option fs::copy fails on a file that is already there, so each round
    // relies on ScratchDir giving an empty folder for the same name.
    fs::copy(TestSupport::SourceDir() + "/assets", dir, fs::copy_options::recursive);
    c.edit(dir);

    std::ostringstream out;
    std::ostringstream err;
    const int checked = App::CheckContent(dir.string(), out, err);
    EXPECT_EQ(checked, c.sound ? 0 : 1) << c.what << ":\n" << err.str();
    EXPECT_NE(err.str().find(c.fault), std::string::npos) << c.what << ":\n" << err.str();

    // This World gets the folder and not a registry from the check, so the start has to read the
    // edited documents for itself.
    Engine::WorldOptions options;
    options.assetsDir = dir.string();
    Engine::World world(std::move(options));
    GameScene scene;
    std::string error;
    const bool started = GameScene::Build(world, scene, error);
    EXPECT_EQ(started, c.sound) << c.what << ":\n" << error;
    if (!c.sound) {
      EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ":\n" << error;
    } else {
      // A second of play makes the game use the accepted documents after loading them.
      world.RunFor(1.0);
    }
  }
}

// The game starts from what the check read: with every start-up document gone from the folder
// after a passed check, a World given the check's registry still builds and plays.
TEST(CheckContent, HandsWhatItReadToTheGameWhichDoesNotReadItAgain) {
  const fs::path dir = TestSupport::ScratchDir("check-content-handover");
  fs::copy(TestSupport::SourceDir() + "/assets", dir, fs::copy_options::recursive);
  std::ostringstream out;
  std::ostringstream err;
  std::shared_ptr<Engine::ResourceRegistry> checked;
  ASSERT_EQ(App::CheckContent(dir.string(), out, err, &checked), 0) << err.str();
  ASSERT_NE(checked, nullptr);
  // remove_all takes single files and whole folders alike, and a name that does not exist is no
  // error to it.
  for (const char* gone : {"levels.json", "Wall.json", "EnemyModels", "EnemyLevels", "GunModels",
                           "Magazines", "ui", "RemoteConfig", "sdk/settings.json"})
    fs::remove_all(dir / gone);
  // Capture begins after the check and before the World exists, so the log lines judged below come
  // from the start and the play.
  const TestSupport::LogCapture log;

  Engine::WorldOptions options;
  options.assetsDir = dir.string();
  // The test keeps its own shared pointer, which the address comparison below needs.
  options.resources = checked;
  Engine::World world(std::move(options));
  EXPECT_EQ(&world.Resources(), checked.get());
  GameScene scene;
  std::string error;
  ASSERT_TRUE(GameScene::Build(world, scene, error)) << error;
  EXPECT_NE(scene.hand, nullptr);
  EXPECT_NE(scene.map, nullptr);
  world.RunFor(1.0);
  EXPECT_FALSE(world.QuitRequested());
  // The services run on the settings the check read, and nothing missed a document.
  EXPECT_EQ(Sdk::Settings::Current().mediation.appKey, "FAKE-mediation-app-key-0000000000");
  // spdlog orders its levels by severity, so this bound refuses warn, error and critical lines.
  for (const auto& line : log.Lines())
    EXPECT_LT(line.level, spdlog::level::warn) << line.text;
}

// A refused folder hands nothing over, and every fault is still named.
TEST(CheckContent, HandsNothingOverWhenTheContentIsRefused) {
  const fs::path dir = TestSupport::ScratchDir("check-content-handover-refused");
  fs::copy(TestSupport::SourceDir() + "/assets", dir, fs::copy_options::recursive);
  // The two faults sit in different documents, so a check that stopped at the first one would miss
  // the other.
  std::ofstream(dir / "ui/shop.json") << "{";
  fs::remove(dir / "EnemyLevels/12.json");
  std::ostringstream out;
  std::ostringstream err;
  // The pointer starts out non-null, so finding it null afterwards shows that the check cleared it
  // and did not merely leave it alone.
  auto checked = std::make_shared<Engine::ResourceRegistry>("stale");
  EXPECT_EQ(App::CheckContent(dir.string(), out, err, &checked), 1);
  EXPECT_EQ(checked, nullptr);
  EXPECT_EQ(out.str(), "");
  for (const char* fault : {"/ui/shop.json: ", "/EnemyLevels/12.json: cannot be read"})
    EXPECT_NE(err.str().find(dir.string() + fault), std::string::npos) << fault << err.str();
}

}  // namespace
