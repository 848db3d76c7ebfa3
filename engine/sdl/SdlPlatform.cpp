/*
 * Drives one SDL2 window and its OpenGL context through the function table that SdlLibrary
 * resolves at run time. Open comes first, since it fills that table; Attach then ties a World to
 * the window by installing its platform hooks and starting audio. From there PumpEvents turns SDL
 * events into pointer, focus, size and quit calls on the World, while SwapWindow and
 * WaitForNextFrame show and pace the frames. Sound is mixed on SDL's audio thread, which finds the
 * World through g_mix, so Detach closes the device before it clears that state and must run while
 * the World is still alive.
 */
#include "engine/sdl/SdlPlatform.h"

#include <thread>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/sdl/SdlLibrary.h"

namespace Engine {
namespace {

constexpr PointerPhase POINTER_DOWN = PointerPhase::Down;
constexpr PointerPhase POINTER_MOVE = PointerPhase::Move;
constexpr PointerPhase POINTER_UP = PointerPhase::Up;

// `user` points to g_mix: the World, then the sample rate and channel count. SDL counts in bytes
// and the mixer in frames: 4096 bytes of stereo float are 4096 / 4 / 2 = 512 frames. The channel
// count is a divisor, so g_mix has to be filled before the device is unpaused.
void MixCallback(void* user, Uint8* stream, int bytes) {
  auto* mix = static_cast<std::pair<World*, std::pair<int, int>>*>(user);
  const int channels = mix->second.second;
  const int frames = bytes / static_cast<int>(sizeof(float)) / channels;
  mix->first->Audio().Mix(reinterpret_cast<float*>(stream), frames, mix->second.first, channels);
}

// The audio thread reads this; it is written only while the device is closed.
std::pair<World*, std::pair<int, int>> g_mix{nullptr, {0, 0}};

}  // namespace

SdlPlatform::SdlPlatform() = default;

// Detach goes first because closing the audio and haptic devices needs SDL still running. The
// context goes before the window it was made for, and Quit comes last, only if Init succeeded.
SdlPlatform::~SdlPlatform() {
  Detach();
  if (!sdl_) return;
  if (context_) sdl_->GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) sdl_->DestroyWindow(static_cast<SDL_Window*>(window_));
  if (sdlStarted_) sdl_->Quit();
}

// A failure part way leaves what was already created in the members, and the destructor releases
// it.
bool SdlPlatform::Open(const Config& config, std::string& error) {
  sdl_ = SdlLibrary::Get(error);
  if (!sdl_) return false;
  // Touches are handled as the first finger; SDL must not turn them into mouse events as well.
  sdl_->SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  sdl_->SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  sdl_->SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (sdl_->Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL could not start the video: ") + sdl_->GetError();
    return false;
  }
  sdlStarted_ = true;
  // Haptics are started apart from the video, so a machine without them still gets its window.
  if (sdl_->InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    Log::Info("no haptics: {}", sdl_->GetError());
  }
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  sdl_->GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  sdl_->GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  sdl_->GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  sdl_->GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  sdl_->GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  sdl_->GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  SDL_Window* window =
      sdl_->CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         config.width, config.height, flags);
  if (!window) {
    error = std::string("SDL could not open a window: ") + sdl_->GetError();
    return false;
  }
  window_ = window;
  sdl_->SetWindowMinimumSize(window, 180, 320);
  SDL_GLContext context = sdl_->GL_CreateContext(window);
  if (!context) {
    error = std::string("no OpenGL 3.3 core context: ") + sdl_->GetError();
    return false;
  }
  context_ = context;
  sdl_->GL_MakeCurrent(window, context);
  // epoxy packs the version as major * 10 + minor, so 33 is 3.3. It asks the current context,
  // hence the GL_MakeCurrent before it.
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version());
    return false;
  }
  // Frames are paced by sleeping; vsync would add a second, uneven wait.
  sdl_->GL_SetSwapInterval(0);
  // Failing here does not fail Open: OpenAudio later sees through WasInit that audio never started
  // and returns.
  if (config.audio) {
    if (sdl_->InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warning("no audio: {} (the game runs silent)", sdl_->GetError());
    }
  }
  return true;
}

void SdlPlatform::Attach(World& world) {
  if (!sdl_) return;
  world_ = &world;
  Platform& platform = world.GetPlatform();
  platform.SetRuntimePlatform(RuntimePlatform::LinuxPlayer);
  if (sdl_->WasInit(SDL_INIT_HAPTIC) && sdl_->NumHaptics() > 0) {
    SDL_Haptic* haptic = sdl_->HapticOpen(0);
    // haptic_ is set only once rumble is ready, so the vibrate hook needs no other check. A device
    // that cannot rumble is closed at once.
    if (haptic && sdl_->HapticRumbleInit(haptic) == 0) {
      haptic_ = haptic;
      Log::Info("vibration through '{}'", sdl_->HapticName(0));
    } else if (haptic) {
      sdl_->HapticClose(haptic);
    }
  }
  // The hook captures `this` and reads haptic_ when called, so Detach must remove it before this
  // object goes. The pulse has strength 0.6 on a scale of 0 to 1 and lasts 60 ms.
  platform.vibrateHook = [this] {
    if (haptic_) {
      sdl_->HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), 0.6f, 60);
    } else {
      Log::Info("vibrate (no haptic device)");
    }
  };
  platform.openUrlHook = [sdl = sdl_](std::string_view url) {
    // Platform::OpenURL has already refused anything but plain web and store links.
    const std::string link(url);
    if (sdl->OpenURL(link.c_str()) != 0) {
      Log::Warning("could not open {}: {}", link, sdl->GetError());
      return false;
    }
    return true;
  };
  OpenAudio();
}

void SdlPlatform::OpenAudio() {
  if (!sdl_->WasInit(SDL_INIT_AUDIO) || !world_) return;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = MixCallback;
  want.userdata = &g_mix;
  SDL_AudioSpec have{};
  g_mix = {world_, {want.freq, want.channels}};
  // With 0 for the allowed changes SDL converts to the hardware's format itself, so MixCallback
  // can rely on float samples.
  const SDL_AudioDeviceID device = sdl_->OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    Log::Warning("no audio device: {} (the game runs silent)", sdl_->GetError());
    g_mix = {nullptr, {0, 0}};
    return;
  }
  audioDevice_ = device;
  audioRate_ = have.freq;
  audioChannels_ = have.channels;
  // SDL opens a device paused, so the callback is not running yet and g_mix can still take the
  // obtained values. The unpause has to stay after this and after SetDeviceDriven.
  g_mix = {world_, {have.freq, have.channels}};
  world_->Audio().SetDeviceDriven(true);
  sdl_->PauseAudioDevice(device, 0);
  Log::Info("audio: {} Hz, {} channels on '{}'", have.freq, static_cast<int>(have.channels),
            sdl_->GetCurrentAudioDriver() ? sdl_->GetCurrentAudioDriver() : "?");
}

// Closing the device waits for a running callback to end, so g_mix can then be cleared without a
// race. Each handle is reset once released, which makes a second call, such as the destructor's,
// harmless.
void SdlPlatform::Detach() {
  if (audioDevice_) {
    sdl_->CloseAudioDevice(audioDevice_);
    audioDevice_ = 0;
    if (world_) world_->Audio().SetDeviceDriven(false);
  }
  g_mix = {nullptr, {0, 0}};
  if (haptic_) {
    sdl_->HapticClose(static_cast<SDL_Haptic*>(haptic_));
    haptic_ = nullptr;
  }
  if (world_) {
    Platform& platform = world_->GetPlatform();
    platform.vibrateHook = nullptr;
    platform.openUrlHook = nullptr;
  }
  world_ = nullptr;
}

glm::ivec2 SdlPlatform::DrawableSize() const {
  int w = 0;
  int h = 0;
  if (window_) sdl_->GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return {w, h};
}

// For a 540x960 window with a 1080x1920 drawable both scales are 2, so the window point (100, 200)
// becomes (200, 1920 - 400) = (200, 1520). A zero window size falls back to a scale of 1.
void SdlPlatform::HandlePointer(PointerPhase kind, glm::vec2 windowPoint) {
  if (!world_ || !window_) return;
  int ww = 0;
  int wh = 0;
  sdl_->GetWindowSize(static_cast<SDL_Window*>(window_), &ww, &wh);
  const glm::ivec2 drawable = DrawableSize();
  // Window points (top left) to drawable pixels (bottom left).
  const float sx = ww > 0 ? static_cast<float>(drawable.x) / ww : 1.0f;
  const float sy = wh > 0 ? static_cast<float>(drawable.y) / wh : 1.0f;
  const glm::vec2 p{windowPoint.x * sx, static_cast<float>(drawable.y) - windowPoint.y * sy};
  world_->Input().Report(kind, p);
}

// Drains the whole queue on each call. quit_ is not reset here, so after a close request every
// later call returns false too.
bool SdlPlatform::PumpEvents() {
  if (!sdl_) return false;
  SDL_Event e;
  while (sdl_->PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          pointerDown_ = true;
          HandlePointer(POINTER_DOWN, {e.button.x, e.button.y});
        }
        break;
      case SDL_MOUSEBUTTONUP:
        // A release counts only after a press seen here; one that follows a focus loss was already
        // reported there.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
            pointerDown_) {
          pointerDown_ = false;
          HandlePointer(POINTER_UP, {e.button.x, e.button.y});
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          HandlePointer(POINTER_MOVE, {e.motion.x, e.motion.y});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Only the first finger drives the pointer; the others are ignored until it lifts.
        if (e.type == SDL_FINGERDOWN && fingerId_ < 0) fingerId_ = e.tfinger.fingerId;
        if (e.tfinger.fingerId != fingerId_) break;
        int ww = 0;
        int wh = 0;
        sdl_->GetWindowSize(static_cast<SDL_Window*>(window_), &ww, &wh);
        // SDL gives finger positions as fractions of the window, so 0.5 across 540 points is 270.
        // HandlePointer then scales them as it does mouse points.
        const glm::vec2 point{e.tfinger.x * ww, e.tfinger.y * wh};
        const PointerPhase kind = e.type == SDL_FINGERDOWN ? POINTER_DOWN
                                  : e.type == SDL_FINGERUP ? POINTER_UP
                                                           : POINTER_MOVE;
        HandlePointer(kind, point);
        if (e.type == SDL_FINGERUP) fingerId_ = -1;
        break;
      }
      case SDL_WINDOWEVENT:
        // Without a World these events are dropped, a window close among them; SDL_QUIT above
        // still counts.
        if (!world_) break;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world_->SetFocus(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // A drag that leaves with the focus ends there.
          if (pointerDown_) {
            pointerDown_ = false;
            world_->Input().Release(world_->Input().Position());
          }
          world_->SetFocus(false);
        }
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
        break;
      default:
        break;
    }
  }
  // The size is passed on at every pump, so a resize needs no event case of its own.
  if (world_) world_->Input().SetScreenSize(glm::vec2(DrawableSize()));
  if (quit_ && world_ && !world_->QuitRequested()) world_->Quit();
  return !quit_;
}

void SdlPlatform::SwapWindow() {
  if (window_) sdl_->GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

// Keeps a steady beat by moving the due time on by whole periods. At 60 frames per second a period
// is about 16.7 ms: a frame 30 ms late skips the sleep and the next ones catch up, while one more
// than about 67 ms late restarts the beat.
double SdlPlatform::WaitForNextFrame(int framesPerSecond) {
  using Clock = std::chrono::steady_clock;
  // The floor of 1 keeps a rate of zero or less from dividing by zero; it gives a period of one
  // second.
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / std::max(framesPerSecond, 1)));
  const auto now = Clock::now();
  if (nextFrame_.time_since_epoch().count() == 0 || now - nextFrame_ > period * 4) {
    // First frame, or far behind (a slow frame, a dragged window): start the beat again.
    nextFrame_ = now + period;
    return 0.0;
  }
  double slept = 0.0;
  if (nextFrame_ > now) {
    std::this_thread::sleep_until(nextFrame_);
    slept = std::chrono::duration<double>(nextFrame_ - now).count();
  }
  // Counted from the due time and not from the clock, so a sleep that overruns does not push back
  // the later frames.
  nextFrame_ += period;
  return slept;
}

}  // namespace Engine
