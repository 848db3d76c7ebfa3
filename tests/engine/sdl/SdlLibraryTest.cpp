#include "engine/sdl/SdlLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Engine::SdlLibrary;

// A library that is missing, or one that is not SDL, is a clear error that says what to install
// and how to play without it; nothing is left half resolved.
TEST(SdlLibrary, MissingLibraryOrFunctionIsAClearError) {
  struct Case {
    const char* soname;
    const char* says;
  };
  const Case cases[] = {
      {"libtalvrix-no-such-library.so.0",
       "cannot load the window library libtalvrix-no-such-library.so.0: "},
      {"libc.so.6", "the window library libc.so.6 has no SDL_Init ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.soname);
    SdlLibrary sdl;
    std::string error;
    EXPECT_FALSE(sdl.Open(c.soname, error));
    EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
    EXPECT_NE(error.find("install libsdl2-2.0-0"), std::string::npos) << error;
    EXPECT_NE(error.find("run with --headless"), std::string::npos) << error;
    EXPECT_EQ(sdl.Init, nullptr);
    EXPECT_EQ(sdl.OpenURL, nullptr);
  }
}

// The installed SDL has every function the window calls, under the names the table gives them.
TEST(SdlLibrary, InstalledLibraryResolvesEveryFunction) {
  std::string error;
  const SdlLibrary* sdl = SdlLibrary::Get(error);
  ASSERT_NE(sdl, nullptr) << error;
  EXPECT_TRUE(error.empty()) << error;
  // Opened once: every caller gets the same table.
  EXPECT_EQ(SdlLibrary::Get(error), sdl);
  // A call through the table reaches SDL (this one needs no display): nothing is started yet.
  EXPECT_EQ(sdl->WasInit(SDL_INIT_EVERYTHING), 0u);
}

}  // namespace
