#include "engine/sdl/SdlLibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace Engine {
namespace {

// SDL_OpenURL, the newest function the game calls, came with 2.0.14.
constexpr const char* INSTALL_HINT =
    "install libsdl2-2.0-0 (2.0.14 or newer) or run with --headless";

std::string LastDlError() {
  const char* reason = dlerror();
  return reason ? reason : "unknown reason";
}

}  // namespace

const SdlLibrary* SdlLibrary::Get(std::string& error) {
  // Opened once: a failure is not retried, so every window the process asks for hears the same.
  static std::string failure;
  static const SdlLibrary* const library = [] {
    static SdlLibrary sdl;
    return sdl.Open(SONAME, failure) ? &sdl : nullptr;
  }();
  if (!library) error = failure;
  return library;
}

bool SdlLibrary::Open(const char* soname, std::string& error) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    error = std::string("cannot load the window library ") + soname + ": " + LastDlError() + "; " +
            INSTALL_HINT;
    return false;
  }
  const char* missing = nullptr;
  std::string reason;
  const auto resolve = [&](const char* name, auto& slot) {
    if (missing) return;
    // POSIX guarantees that dlsym's object pointer converts to the function it names.
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(handle, name));
    if (!slot) {
      missing = name;
      reason = LastDlError();
    }
  };
  // The member and the exported name are spelt once, so they cannot drift apart.
#define TALVRIX_SDL_RESOLVE(member) resolve("SDL_" #member, member)
  TALVRIX_SDL_RESOLVE(Init);
  TALVRIX_SDL_RESOLVE(InitSubSystem);
  TALVRIX_SDL_RESOLVE(WasInit);
  TALVRIX_SDL_RESOLVE(Quit);
  TALVRIX_SDL_RESOLVE(GetError);
  TALVRIX_SDL_RESOLVE(SetHint);
  TALVRIX_SDL_RESOLVE(CreateWindow);
  TALVRIX_SDL_RESOLVE(DestroyWindow);
  TALVRIX_SDL_RESOLVE(SetWindowMinimumSize);
  TALVRIX_SDL_RESOLVE(GetWindowSize);
  TALVRIX_SDL_RESOLVE(PollEvent);
  TALVRIX_SDL_RESOLVE(GL_SetAttribute);
  TALVRIX_SDL_RESOLVE(GL_CreateContext);
  TALVRIX_SDL_RESOLVE(GL_DeleteContext);
  TALVRIX_SDL_RESOLVE(GL_MakeCurrent);
  TALVRIX_SDL_RESOLVE(GL_SetSwapInterval);
  TALVRIX_SDL_RESOLVE(GL_GetDrawableSize);
  TALVRIX_SDL_RESOLVE(GL_SwapWindow);
  TALVRIX_SDL_RESOLVE(OpenAudioDevice);
  TALVRIX_SDL_RESOLVE(PauseAudioDevice);
  TALVRIX_SDL_RESOLVE(CloseAudioDevice);
  TALVRIX_SDL_RESOLVE(GetCurrentAudioDriver);
  TALVRIX_SDL_RESOLVE(NumHaptics);
  TALVRIX_SDL_RESOLVE(HapticOpen);
  TALVRIX_SDL_RESOLVE(HapticName);
  TALVRIX_SDL_RESOLVE(HapticRumbleInit);
  TALVRIX_SDL_RESOLVE(HapticRumblePlay);
  TALVRIX_SDL_RESOLVE(HapticClose);
  TALVRIX_SDL_RESOLVE(OpenURL);
#undef TALVRIX_SDL_RESOLVE
  if (missing) {
    error = std::string("the window library ") + soname + " has no " + missing + " (" + reason +
            "); " + INSTALL_HINT;
    dlclose(handle);
    *this = SdlLibrary{};
    return false;
  }
  // The library stays loaded for the rest of the process: SDL's threads may outlive any owner.
  return true;
}

}  // namespace Engine
