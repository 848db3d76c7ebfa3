/*
 * Checks the parser of the screen layout document against the shipped asset and against damaged
 * copies of it. The sound case parses the asset as it is and samples one place and one color. The
 * fault cases start from that same text and apply a single JSON Patch edit, so while the sound
 * case passes, a rejection comes from the edit.
 */
#include "game/scene/ScreenLayout.h"

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/HeadlessWorld.h"

namespace {

std::string Shipped() {
  // A file that cannot be opened yields an empty string here, which then shows up as a parse
  // failure in the callers.
  std::ifstream in(TestSupport::SourceDir() + "/assets/" + CoreUI::ScreenLayout::FILE);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ScreenLayout, ShippedDocumentIsSound) {
  CoreUI::ScreenLayout layout;
  std::string error;
  ASSERT_TRUE(CoreUI::ScreenLayout::Parse(Shipped(), layout, error)) << error;
  EXPECT_EQ(layout.Place("win.bar").size, glm::vec2(620.0f, 110.0f));
  EXPECT_FLOAT_EQ(layout.Color("text").a, 1.0f);
}

TEST(ScreenLayout, FaultsNameTheField) {
  struct Case {
    const char* edit;
    const char* fault;
  };
  const Case cases[] = {
      {R"({"op": "remove", "path": "/places/win.bar"})", "places.win.bar: missing"},
      {R"({"op": "replace", "path": "/colors/accent", "value": "gold"})",
       "colors.accent: expected"},
      {R"({"op": "replace", "path": "/places/money/size", "value": [360, -1]})",
       "places.money.size: expected a width and a height above 0"},
      {R"({"op": "replace", "path": "/places/money/anchor", "value": [1.5, 1]})",
       "places.money.anchor: expected fractions"},
      {R"({"op": "add", "path": "/fontSizes/huge", "value": 90})", "fontSizes.huge: unknown name"},
      {R"({"op": "replace", "path": "/fontSizes/title", "value": "big"})", "fontSizes.title:"},
  };
  for (const Case& c : cases) {
    // JSON Patch is an array of operations, so the single edit is wrapped in one. A remove or
    // replace whose path does not exist throws, so renaming an edited key in the asset breaks its
    // case here.
    const nlohmann::json patch = nlohmann::json::array({nlohmann::json::parse(c.edit)});
    const std::string text = nlohmann::json::parse(Shipped()).patch(patch).dump();
    CoreUI::ScreenLayout layout;
    std::string error;
    EXPECT_FALSE(CoreUI::ScreenLayout::Parse(text, layout, error)) << c.edit;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
  }
}

}  // namespace
