/*
 * Checks the size a text asks for, measured on demand without a canvas or a frame.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/HeadlessWorld.h"

TEST(Text, PreferredSizeGrowsWithTheText) {
  TestSupport::HeadlessWorld w;
  auto& text = w->CreateGameObjectWith<Engine::RectTransform>("Label")
                   .GetGameObject()
                   .AddComponent<Engine::Text>();
  text.SetFontSize(40);
  struct Case {
    const char* text;
    float width;
    float height;
  };
  // 0.55 em a character, 1.2 em a line; characters, not UTF-8 bytes, count.
  const Case cases[] = {{"", 0, 0},         {"7", 22, 48},       {"1250", 88, 48},
                        {"LVL 5", 110, 48}, {"Ünlock", 132, 48}, {"TAP\nTO PLAY", 154, 96}};
  for (const Case& c : cases) {
    text.SetText(c.text);
    EXPECT_NEAR(text.PreferredWidth(), c.width, 1e-3f) << c.text;
    EXPECT_NEAR(text.PreferredHeight(), c.height, 1e-3f) << c.text;
  }
  text.SetBold(true);
  // The last case's text is still set, 154 wide when not bold.
  EXPECT_GT(text.PreferredWidth(), 154);
}
