/*
 * Checks that the start-up reading of documents covers the enemy models and that a broken models
 * file stops it with a message naming the file. The shipped assets must pass and list the file
 * among those read. Each fault case then builds a full copy of the assets with only that one file
 * removed or replaced, and reads it through a registry of its own.
 */
#include "game/scene/StartupDocuments.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/resources/Resources.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessWorld.h"

namespace {

namespace fs = std::filesystem;

// A copy of the shipped content whose enemy models are `models` (absent when empty).
fs::path ContentWithModels(const std::string& name, const std::string& models) {
  const fs::path dir = TestSupport::ScratchDir(name);
  // The recursive option alone does not overwrite, so the scratch directory must come without
  // these files although every case asks for the same name.
  fs::copy(TestSupport::SourceDir() + "/assets", dir, fs::copy_options::recursive);
  if (models.empty()) {
    fs::remove(dir / "EnemyModels/models.json");
  } else {
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // registry reads it.
    std::ofstream(dir / "EnemyModels/models.json") << models;
  }
  return dir;
}

TEST(StartupDocuments, EnemyModelsAreReadAtStartUpAndTheirFaultsNamed) {
  {
    Engine::ResourceRegistry registry(TestSupport::SourceDir() + "/assets");
    std::string error;
    std::vector<std::string> passed;
    EXPECT_TRUE(StartupDocuments::ReadAll(registry, error, &passed)) << error;
    bool named = false;
    for (const std::string& line : passed)
      named = named || line.find("EnemyModels/models.json") != std::string::npos;
    EXPECT_TRUE(named);
  }
  const struct {
    const char* what;
    std::string models;
    const char* fault;
  } cases[] = {
      {"missing", "", "EnemyModels/models.json: cannot be read"},
      {"not JSON", "{oops", "EnemyModels/models.json: line 1"},
      {"no limbs", R"({"enemy": {}, "helicopter": {}})",
       "EnemyModels/models.json: enemy: field torso: "},
  };
  for (const auto& c : cases) {
    const fs::path dir = ContentWithModels("StartupEnemyModels", c.models);
    Engine::ResourceRegistry registry(dir.string());
    std::string error;
    EXPECT_FALSE(StartupDocuments::ReadAll(registry, error)) << c.what;
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
