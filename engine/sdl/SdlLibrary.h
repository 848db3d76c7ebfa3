#pragma once

#include <string>

#include <SDL.h>

namespace Engine {

/// libSDL2, opened at run time. The program does not link SDL: headless runs, which are most
/// runs, would otherwise pay for mapping SDL and the fifty libraries it pulls in (sound, X11,
/// Wayland, codecs) at every start. The window opens it through Get(); its headers give only the
/// types and constants. Each member is the SDL function of the same name without `SDL_`.
struct SdlLibrary {
  /// The library the game opens: its fixed soname, never a path from options or the environment.
  static constexpr const char* SONAME = "libSDL2-2.0.so.0";

  /// The game's SDL, opened and resolved on the first call and kept for the process; nullptr,
  /// with `error` saying which library or function is missing and what to do, when it cannot be.
  /// Every later call answers the same.
  static const SdlLibrary* Get(std::string& error);

  /// Opens `soname` and resolves every function below; false with `error` otherwise (the
  /// library, if it opened, is closed again). Get() calls it with SONAME.
  bool Open(const char* soname, std::string& error);

  decltype(&::SDL_Init) Init = nullptr;
  decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&::SDL_WasInit) WasInit = nullptr;
  decltype(&::SDL_Quit) Quit = nullptr;
  decltype(&::SDL_GetError) GetError = nullptr;
  decltype(&::SDL_SetHint) SetHint = nullptr;

  decltype(&::SDL_CreateWindow) CreateWindow = nullptr;
  decltype(&::SDL_DestroyWindow) DestroyWindow = nullptr;
  decltype(&::SDL_SetWindowMinimumSize) SetWindowMinimumSize = nullptr;
  decltype(&::SDL_GetWindowSize) GetWindowSize = nullptr;
  decltype(&::SDL_PollEvent) PollEvent = nullptr;

  decltype(&::SDL_GL_SetAttribute) GL_SetAttribute = nullptr;
  decltype(&::SDL_GL_CreateContext) GL_CreateContext = nullptr;
  decltype(&::SDL_GL_DeleteContext) GL_DeleteContext = nullptr;
  decltype(&::SDL_GL_MakeCurrent) GL_MakeCurrent = nullptr;
  decltype(&::SDL_GL_SetSwapInterval) GL_SetSwapInterval = nullptr;
  decltype(&::SDL_GL_GetDrawableSize) GL_GetDrawableSize = nullptr;
  decltype(&::SDL_GL_SwapWindow) GL_SwapWindow = nullptr;

  decltype(&::SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&::SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
  decltype(&::SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
  decltype(&::SDL_GetCurrentAudioDriver) GetCurrentAudioDriver = nullptr;

  decltype(&::SDL_NumHaptics) NumHaptics = nullptr;
  decltype(&::SDL_HapticOpen) HapticOpen = nullptr;
  decltype(&::SDL_HapticName) HapticName = nullptr;
  decltype(&::SDL_HapticRumbleInit) HapticRumbleInit = nullptr;
  decltype(&::SDL_HapticRumblePlay) HapticRumblePlay = nullptr;
  decltype(&::SDL_HapticClose) HapticClose = nullptr;

  decltype(&::SDL_OpenURL) OpenURL = nullptr;
};

}  // namespace Engine
