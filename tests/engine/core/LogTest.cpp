#include "engine/core/Log.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
// The one file of the engine's test program that defines the counting operator new.
#define TALVRIX_DEFINE_COUNTED_NEW
#include "tests/support/CountedNew.h"

namespace {

TEST(Log, EscapedKeepsAValueOnOneLine) {
  const struct {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"plain text, \xC3\xA9 and all", "plain text, \xC3\xA9 and all"},
      {"a\nb\r\tc", "a\\nb\\r\\tc"},
      {std::string("nul\0bell\a", 9), "nul\\x00bell\\x07"},
      {"\x1b[31mred\x7f", "\\x1B[31mred\\x7F"},
      // A backslash is doubled, so that an escape in the text cannot pass for one of ours.
      {"C:\\n", "C:\\\\n"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Engine::Log::Escaped(c.text), c.escaped) << c.text;
}

TEST(Log, AnEscapedValueCannotForgeALine) {
  TestSupport::LogCapture log;
  Engine::Log::Info("value {}", Engine::Log::Escaped("1\n[00:00:00.000] [error] forged"));
  ASSERT_EQ(log.CountContaining("forged"), 1);
  EXPECT_EQ(log.Count("value 1\\n[00:00:00.000] [error] forged"), 1);
}

// A debug line nobody prints is not even formatted: code may log in the middle of play.
TEST(Log, AnUnprintedDebugLineCostsNoAllocation) {
  const std::string value(40, 'v');  // longer than a short string: formatting it would allocate
  EXPECT_FALSE(Engine::Log::Prints(Engine::Log::Level::Debug));
  EXPECT_EQ(TestSupport::NewCallsIn([&] { Engine::Log::Debug("logged {} {}", value, 7); }), 0u);

  TestSupport::LogCapture capture;
  Engine::Log::SetPrintLevel(Engine::Log::Level::Debug);
  Engine::Log::Debug("logged {} {}", value, 7);
  Engine::Log::SetPrintLevel(Engine::Log::Level::Info);
  EXPECT_TRUE(capture.Contains("logged " + value + " 7"));
}

}  // namespace
