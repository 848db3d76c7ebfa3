/*
 * Connects a World to a browser page: the WebGL 2 context, touch and mouse input, page visibility,
 * sound and a few browser services. Open creates the context and registers the callbacks, then
 * Attach links a world; until then, and again after Detach, input, visibility and audio events are
 * dropped. Browser callbacks receive the platform as their user pointer, while the exported C
 * functions called from JavaScript find it through g_platform. Touch and mouse share one pointer,
 * converted from CSS pixels to drawing-buffer pixels with the sizes UpdateSize keeps.
 */
#include "engine/web/WebPlatform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"

namespace {

using Engine::PointerPhase;
constexpr PointerPhase POINTER_DOWN = PointerPhase::Down;
constexpr PointerPhase POINTER_MOVE = PointerPhase::Move;
constexpr PointerPhase POINTER_UP = PointerPhase::Up;

// The platform constructed last. The exported functions take no user pointer, so this is their
// only way to it.
Engine::WebPlatform* g_platform = nullptr;

// clang-format off
// NOLINTBEGIN: the page's side of the platform, in JavaScript.

EM_JS(void, WebVibrate, (int ms), {
  if (navigator.vibrate) navigator.vibrate(ms);
});

// Opens a link in a new tab, cut off from this page.
EM_JS(int, WebOpenLink, (const char* url), {
  const w = window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
  return w === null ? 0 : 1;
});

// navigator.onLine, kept up to date by the online and offline events.
EM_JS(int, WebOnline, (), {
  if (Module.talvrixOnline === undefined) {
    // A browser that does not report the property counts as online.
    Module.talvrixOnline = navigator.onLine !== false;
    // Registered on the first call only; later calls just read the stored flag.
    window.addEventListener("online", () => {
      Module.talvrixOnline = true;
      console.log("talvrix: the connection is back");
    });
    window.addEventListener("offline", () => {
      Module.talvrixOnline = false;
      console.log("talvrix: the connection is gone");
    });
  }
  return Module.talvrixOnline ? 1 : 0;
});

// Browsers start sound only from a gesture: the first touch, click or key makes the audio
// context, whose script node asks the game for each block of samples. Hidden pages are silent.
EM_JS(void, WebPrepareAudio, (), {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context || Module.talvrixAudioArmed) return;
  Module.talvrixAudioArmed = true;
  const start = () => {
    if (Module.talvrixAudio) {
      // Later gestures arrive here too, so a context the browser has suspended wakes at the next
      // touch, click or key.
      if (Module.talvrixAudio.state === "suspended" && !document.hidden)
        Module.talvrixAudio.resume();
      return;
    }
    let context;
    try {
      context = new Context({latencyHint: "interactive"});
    } catch (e) {
      console.log("talvrix: no sound: " + e);
      // Nothing has been stored yet, so the next gesture tries again.
      return;
    }
    Module.talvrixAudio = context;
    const frames = 2048;
    const node = context.createScriptProcessor(frames, 0, 2);
    const buffer = _malloc(frames * 8);
    node.onaudioprocess = (e) => {
      const left = e.outputBuffer.getChannelData(0);
      const right = e.outputBuffer.getChannelData(1);
      _talvrix_audio_mix(buffer, frames, context.sampleRate | 0);
      const mixed = HEAPF32.subarray(buffer >> 2, (buffer >> 2) + frames * 2);
      for (let i = 0; i < frames; ++i) {
        // The game's samples are interleaved, left then right, while Web Audio wants one array per
        // channel: frame 3 is read from 6 and 7.
        left[i] = mixed[2 * i];
        right[i] = mixed[2 * i + 1];
      }
    };
    node.connect(context.destination);
    Module.talvrixAudioNode = node;
    const running = () => {
      if (context.state === "running") _talvrix_audio_started(context.sampleRate | 0);
    };
    context.onstatechange = running;
    context.resume().then(running, () => {});
  };
  for (const type of ["touchend", "mouseup", "keydown"]) {
    // Capturing on the window sees the gesture before handlers further down can stop it. The
    // listeners stay registered, which is what lets later gestures resume the sound.
    window.addEventListener(type, start, {capture: true, passive: true});
  }
  document.addEventListener("visibilitychange", () => {
    const context = Module.talvrixAudio;
    if (!context) return;
    if (document.hidden) {
      // A suspended context stops asking for samples, so the game mixes nothing while the page is
      // hidden.
      context.suspend();
    } else {
      context.resume();
    }
  });
});

// Setting the context to null makes the visibility handler do nothing and lets a later gesture
// create a new context, since the gesture listeners remain.
EM_JS(void, WebStopAudio, (), {
  if (Module.talvrixAudio) Module.talvrixAudio.close();
  Module.talvrixAudio = null;
});

// pagehide (the tab closes or the page is left) is not one of html5.h's events.
EM_JS(void, WebWatchPageHide, (), {
  window.addEventListener("pagehide", () => _talvrix_page_hidden(1));
  window.addEventListener("pageshow", (e) => {
    if (e.persisted) _talvrix_page_hidden(0);
  });
});

// The canvas's top left corner in the page's CSS pixels (it is centred on a wide screen).
EM_JS(void, WebCanvasCorner, (const char* selector, double* corner), {
  const canvas = document.querySelector(UTF8ToString(selector));
  const rect = canvas ? canvas.getBoundingClientRect() : {left: 0, top: 0};
  HEAPF64[corner >> 3] = rect.left;
  HEAPF64[(corner >> 3) + 1] = rect.top;
});

// The page says so when the drawing context is gone.
EM_JS(void, WebContextNotice, (int lost), {
  if (Module.talvrixContextNotice) Module.talvrixContextNotice(lost !== 0);
});

// NOLINTEND
// clang-format on

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user) {
  auto* platform = static_cast<Engine::WebPlatform*>(user);
  // A cancelled touch falls into the last case and counts as a release, so the pointer does not
  // stay down.
  const PointerPhase kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? POINTER_DOWN
                            : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? POINTER_MOVE
                                                                 : POINTER_UP;
  platform->Touches(kind, event);
  // Handled: the browser neither scrolls, zooms nor makes mouse events of it.
  return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user) {
  // Only the main button acts as the finger. Moves pass regardless, because their button field
  // does not describe a press.
  if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
  auto* platform = static_cast<Engine::WebPlatform*>(user);
  const PointerPhase kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN   ? POINTER_DOWN
                            : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? POINTER_MOVE
                                                                 : POINTER_UP;
  // Moves and releases are heard on the window, so positions arrive relative to the page's visible
  // area. With the canvas starting at 200, a clientX of 350 becomes 150.
  std::array<double, 2> corner{0.0, 0.0};
  WebCanvasCorner(platform->CanvasSelector().c_str(), corner.data());
  platform->Pointer(kind, {static_cast<float>(event->clientX - corner[0]),
                           static_cast<float>(event->clientY - corner[1])});
  // Only the press is consumed; moves and releases also belong to the rest of the page.
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* event, void* user) {
  static_cast<Engine::WebPlatform*>(user)->PageHidden(event->hidden != 0);
  return EM_FALSE;
}

EM_BOOL OnContextLost(int /*type*/, const void* /*reserved*/, void* user) {
  static_cast<Engine::WebPlatform*>(user)->LoseContext();
  // Asks the browser to restore it.
  return EM_TRUE;
}

EM_BOOL OnContextRestored(int /*type*/, const void* /*reserved*/, void* user) {
  static_cast<Engine::WebPlatform*>(user)->RestoreContext();
  return EM_TRUE;
}

}  // namespace

extern "C" {

// Called by the script node for each block. The buffer holds two interleaved channels, so it needs
// frames * 2 floats.
EMSCRIPTEN_KEEPALIVE void talvrix_audio_mix(float* out, int frames, int sampleRate) {
  if (g_platform) {
    g_platform->MixAudio(out, frames, sampleRate);
  } else {
    // The page reuses one buffer, so without this the previous block would be heard again.
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
  }
}

EMSCRIPTEN_KEEPALIVE void talvrix_audio_started(int sampleRate) {
  if (g_platform) g_platform->AudioStarted(sampleRate);
}

EMSCRIPTEN_KEEPALIVE void talvrix_page_hidden(int hidden) {
  if (g_platform) g_platform->PageHidden(hidden != 0);
}

}  // extern "C"

namespace Engine {

WebPlatform::WebPlatform() {
  g_platform = this;
}

WebPlatform::~WebPlatform() {
  // Detach uses the attached world, so that world must still exist here unless it was detached
  // earlier.
  Detach();
  if (context_) emscripten_webgl_destroy_context(context_);
  // A newer platform may have taken the pointer over, in which case it is left alone.
  if (g_platform == this) g_platform = nullptr;
}

WebPlatform* WebPlatform::Current() noexcept {
  return g_platform;
}

bool WebPlatform::Open(const Config& config, std::string& error) {
  config_ = config;
  EmscriptenWebGLContextAttributes attributes;
  // Fills in every field with its default first, so attributes not set below hold defined values.
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  // An opaque canvas: the page behind it does not show through, whatever alpha is drawn.
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_TRUE;
  // The renderer draws into its own multisampled framebuffer and copies the result.
  attributes.antialias = EM_FALSE;
  attributes.premultipliedAlpha = EM_TRUE;
  // The browser may discard the picture once it is shown, so a frame cannot build on the one
  // before it.
  attributes.preserveDrawingBuffer = EM_FALSE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  // Slow software rendering is accepted rather than refused.
  attributes.failIfMajorPerformanceCaveat = EM_FALSE;
  attributes.enableExtensionsByDefault = EM_TRUE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
      emscripten_webgl_create_context(config_.canvas.c_str(), &attributes);
  // Emscripten reports failure as zero or a negative code.
  if (context <= 0) {
    error = "this browser offers no WebGL 2 context";
    return false;
  }
  // Stored before the next check, so the destructor frees the context even when that check fails.
  context_ = context;
  if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
    error = "the WebGL 2 context cannot be made current";
    return false;
  }
  const char* canvas = config_.canvas.c_str();
  emscripten_set_touchstart_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(canvas, this, EM_TRUE, OnMouse);
  // Moves and the release are heard on the whole page, so a drag that leaves the canvas ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
  emscripten_set_webglcontextlost_callback(canvas, this, EM_FALSE, OnContextLost);
  emscripten_set_webglcontextrestored_callback(canvas, this, EM_FALSE, OnContextRestored);
  WebWatchPageHide();
  WebPrepareAudio();
  // No world is needed yet: the size is kept in drawable_, and Attach hands it over.
  UpdateSize();
  return true;
}

// Keeps a plain pointer to the world, so Detach must run before the world is destroyed. Called
// after Open, it passes on the size measured there.
void WebPlatform::Attach(World& world) {
  world_ = &world;
  Platform& platform = world.GetPlatform();
  platform.SetRuntimePlatform(RuntimePlatform::Android);
  // The hooks capture nothing, so they hold no reference to this object.
  platform.vibrateHook = [] { WebVibrate(60); };
  platform.openUrlHook = [](std::string_view url) {
    // Platform::OpenURL has already refused anything but plain web and store links.
    const std::string link(url);
    if (WebOpenLink(link.c_str()) == 0) {
      Log::Warning("the browser did not open {} (a pop-up blocker?)", link);
      return false;
    }
    return true;
  };
  platform.reachabilityProbe = [] { return WebOnline() != 0; };
  world.Input().SetScreenSize(glm::vec2(drawable_));
}

void WebPlatform::Detach() {
  if (!world_) return;
  // Sound is handed back only if it had started; otherwise the world was never told that a device
  // drives it.
  if (audio_) {
    WebStopAudio();
    audio_ = false;
    world_->Audio().SetDeviceDriven(false);
  }
  Platform& platform = world_->GetPlatform();
  platform.vibrateHook = nullptr;
  platform.openUrlHook = nullptr;
  platform.reachabilityProbe = nullptr;
  // From here on the callbacks still registered with the browser find no world and return early.
  world_ = nullptr;
}

// Matches the drawing buffer to the canvas's size on the page and returns true only when the pixel
// size changed.
bool WebPlatform::UpdateSize() {
  double cssWidth = 0.0;
  double cssHeight = 0.0;
  emscripten_get_element_css_size(config_.canvas.c_str(), &cssWidth, &cssHeight);
  devicePixelRatio_ = static_cast<float>(std::max(emscripten_get_device_pixel_ratio(), 0.5));
  // At least 1, because a hidden or collapsed canvas can measure 0 and these values are divisors
  // later.
  css_ = {static_cast<float>(std::max(cssWidth, 1.0)),
          static_cast<float>(std::max(cssHeight, 1.0))};
  float scale = devicePixelRatio_;
  if (config_.maxPixels > 0) {
    const float pixels = css_.x * css_.y * scale * scale;
    if (pixels > static_cast<float>(config_.maxPixels)) {
      // The square root, because the factor applies to both sides. 400x800 CSS pixels at ratio 3
      // make 2,880,000 pixels; with a limit of 720,000 the factor is 0.5, the scale 1.5 and the
      // buffer 600x1200.
      scale *= std::sqrt(static_cast<float>(config_.maxPixels) / pixels);
    }
  }
  const glm::ivec2 size{std::max(1, static_cast<int>(std::lround(css_.x * scale))),
                        std::max(1, static_cast<int>(std::lround(css_.y * scale)))};
  // Taken from the rounded width so that pointer positions match the real buffer, and set before
  // the early return because the CSS size can change while the pixel size does not.
  scale_ = static_cast<float>(size.x) / css_.x;
  if (size == drawable_) return false;
  drawable_ = size;
  // Setting a canvas's size clears it, even to the same value, which is why an unchanged size
  // returns above.
  emscripten_set_canvas_element_size(config_.canvas.c_str(), size.x, size.y);
  if (world_) world_->Input().SetScreenSize(glm::vec2(drawable_));
  Log::Info("screen {}x{} pixels ({}x{} CSS pixels, device pixel ratio {})", size.x, size.y,
            static_cast<int>(css_.x), static_cast<int>(css_.y), devicePixelRatio_);
  return true;
}

// Reports a restored context once: reading clears the flag. GL objects made before the loss are
// gone, so the caller that gets true has to know it must recreate them.
bool WebPlatform::TakeContextRestored() {
  const bool restored = contextRestored_;
  contextRestored_ = false;
  return restored;
}

void WebPlatform::Pointer(PointerPhase kind, glm::vec2 cssPoint) {
  if (!world_) return;
  if (kind == POINTER_DOWN) {
    // A finger already drives the pointer. Since mouseDown_ stays false, the moves and release of
    // this press are dropped as well.
    if (touchId_ >= 0) return;
    mouseDown_ = true;
  } else if (!mouseDown_) {
    // Hovering moves nothing: the pointer is a finger.
    return;
  }
  if (kind == POINTER_UP) mouseDown_ = false;
  // CSS pixels from the top left to drawing-buffer pixels from the bottom left.
  const glm::vec2 p{cssPoint.x * scale_,
                    static_cast<float>(drawable_.y) - cssPoint.y * (drawable_.y / css_.y)};
  world_->Input().Report(kind, p);
}

void WebPlatform::Touches(PointerPhase kind, const void* raw) {
  if (!world_) return;
  const auto* event = static_cast<const EmscriptenTouchEvent*>(raw);
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& touch = event->touches[i];
    // The event also lists fingers that did not change; handling them would repeat input.
    if (!touch.isChanged) continue;
    // Only the first finger drives the pointer; the others are ignored until it lifts.
    if (kind == POINTER_DOWN && touchId_ < 0 && !mouseDown_) touchId_ = touch.identifier;
    // Only a press claims the pointer: if a second finger is still down when the first lifts, it
    // stays ignored until it is lifted and pressed again.
    if (touch.identifier != touchId_) continue;
    // Relative to the canvas already, so no corner is subtracted as for the mouse.
    const glm::vec2 css{static_cast<float>(touch.targetX), static_cast<float>(touch.targetY)};
    const glm::vec2 p{css.x * scale_,
                      static_cast<float>(drawable_.y) - css.y * (drawable_.y / css_.y)};
    InputState& input = world_->Input();
    if (kind == POINTER_DOWN) {
      input.Press(p);
    } else if (kind == POINTER_MOVE) {
      input.Move(p);
    } else {
      input.Release(p);
      touchId_ = -1;
    }
  }
}

void WebPlatform::PageHidden(bool hidden) {
  // Both visibilitychange and pagehide report here, often for the same departure; the second
  // report changes nothing.
  if (!world_ || hidden == hidden_) return;
  hidden_ = hidden;
  if (hidden) {
    // A drag that leaves with the page ends there.
    if (mouseDown_ || touchId_ >= 0) {
      mouseDown_ = false;
      // With no finger tracked, a late end event for this touch matches nothing and cannot release
      // twice.
      touchId_ = -1;
      // Released where the pointer last was, as the browser may not deliver the real end of the
      // gesture.
      world_->Input().Release(world_->Input().Position());
    }
    world_->SetPaused(true);
    world_->SetFocus(false);
  } else {
    // The reverse order of hiding: focus returns before the pause is lifted.
    world_->SetFocus(true);
    world_->SetPaused(false);
  }
}

void WebPlatform::MixAudio(float* out, int frames, int sampleRate) {
  // Blocks can be requested before the start is reported or after Detach; they are filled with
  // silence.
  if (!world_ || !audio_) {
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    return;
  }
  world_->Audio().Mix(out, frames, sampleRate, 2);
}

void WebPlatform::AudioStarted(int sampleRate) {
  // The page reports every change to the running state, including each return from hidden, so only
  // the first report counts.
  if (!world_ || audio_) return;
  audio_ = true;
  // Only now, when the context really runs, is the world told that a device asks for its samples.
  world_->Audio().SetDeviceDriven(true);
  Log::Info("audio: {} Hz, 2 channels through Web Audio", sampleRate);
}

void WebPlatform::LoseContext() {
  if (contextLost_) return;
  contextLost_ = true;
  Log::Warning("the drawing context was lost; waiting for the browser to restore it");
  WebContextNotice(1);
}

void WebPlatform::RestoreContext() {
  contextLost_ = false;
  contextRestored_ = true;
  // The handle survives the loss; making it current again directs the following GL calls to the
  // restored context.
  emscripten_webgl_make_context_current(context_);
  Log::Info("the drawing context is back");
  WebContextNotice(0);
}

}  // namespace Engine
