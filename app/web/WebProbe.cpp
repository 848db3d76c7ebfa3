/*
 * Turns the scene's state into moments for the page and a JSON snapshot. AfterFrame runs once per
 * frame: it asks Screen() and Shooting() what is going on, keeps a start time for the result
 * screen and for the firing, and passes each condition to Moment(), which calls the page when it
 * becomes true. Status() changes none of the probe's fields; it combines what AfterFrame last
 * stored with values read from the world at the time of the call, so its frame times and shooting
 * flag are those of the last finished frame.
 */
#include "app/web/WebProbe.h"

#include <emscripten.h>

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/RectTransform.h"
#include "game/data/DataBaseManager.h"
#include "game/run/HandController.h"
#include "game/track/MapController.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/LoseScreen.h"
#include "game/ui/ShopScreen.h"
#include "game/ui/UIManager.h"
#include "game/ui/UnlockScreen.h"
#include "game/ui/WinScreen.h"

namespace App {
namespace {

// Seconds of firing before the "shooting" moment: the guns' first volleys are in the air.
constexpr double SHOOTING_MOMENT_AFTER = 0.8;
// Seconds of a result screen before its moment: it has flown in and shows its buttons.
constexpr double RESULT_MOMENT_AFTER = 1.5;

// clang-format off
// NOLINTBEGIN: the page hears a moment in the frame that shows it.
EM_JS(void, WebMoment, (const char* name), {
  if (Module.talvrixMoment) Module.talvrixMoment(UTF8ToString(name));
});
// NOLINTEND
// clang-format on

bool Shown(const Engine::Component* c) {
  return c && c->GetGameObject().ActiveInHierarchy();
}

const char* SaveStateName(Engine::PrefsStore::SaveState state) {
  switch (state) {
    case Engine::PrefsStore::SaveState::Saving:
      return "saving";
    case Engine::PrefsStore::SaveState::Retrying:
      return "retrying";
    case Engine::PrefsStore::SaveState::NotSaving:
      return "not-saving";
  }
  return "?";
}

}  // namespace

// The order decides when several screens are active at once: a win hides a lose, and both hide the
// shop. Home also needs its buttons active; with them hidden the answer is "run", which is the
// fallback for everything not matched above.
const char* WebProbe::Screen() const {
  const CoreUI::UIManager* ui = scene_.ui;
  if (!ui || ui->IsLoading() || !ui->isUICompleted) return "loading";
  if (Shown(ui->winScr.Get())) return "win";
  if (Shown(ui->loseScr.Get())) return "lose";
  if (Shown(ui->shopScr.Get())) return "shop";
  if (Shown(ui->unlockScr.Get())) return "unlock";
  const CoreUI::HomeScreen* home = ui->homeScr.Get();
  if (Shown(home) && home->buttonsGO && home->buttonsGO->ActiveInHierarchy()) return "home";
  return "run";
}

bool WebProbe::Shooting() const {
  const HandController* hand = scene_.hand;
  const GamePlay::MapController* map = scene_.map;
  if (!hand || !map) return false;
  // A missing collider counts as not reloaded, so firing is reported only once the sign's collider
  // exists and is disabled.
  const bool reloaded = map->reloadSignCol && !map->reloadSignCol->IsEnabled();
  return reloaded && hand->game_run && !hand->isBlockControl;
}

// Reports only the change from false to true. `was` must be the flag kept for this one moment, and
// it is updated on every call so that the moment can be heard again after it has ended.
void WebProbe::Moment(const char* name, bool now, bool& was) {
  if (now && !was) WebMoment(name);
  was = now;
}

void WebProbe::AfterFrame(Engine::World& world, double stepMs, double drawMs, double intervalMs) {
  ++frames_;
  if (frames_ == 1) WebMoment("first-frame");
  lastStepMs_ = stepMs;
  lastDrawMs_ = drawMs;
  now_ = world.GetTime().unscaledTime;
  // A string_view makes the comparisons below compare the text; the bare pointers would compare
  // addresses.
  const std::string_view screen = Screen();
  Moment("home", screen == "home", home_);
  // -1 means no result is showing. A result first seen at 10.0 s keeps that start, and its moment
  // comes at 11.5 s.
  if (screen != "win" && screen != "lose") {
    resultSince_ = -1.0;
  } else if (resultSince_ < 0.0) {
    resultSince_ = now_;
  }
  const bool resultShown = resultSince_ >= 0.0 && now_ - resultSince_ >= RESULT_MOMENT_AFTER;
  Moment("win", resultShown && screen == "win", win_);
  Moment("lose", resultShown && screen == "lose", lose_);
  const bool firing = Shooting();
  if (!firing) {
    shootingSince_ = -1.0;
  } else if (shootingSince_ < 0.0) {
    shootingSince_ = now_;
  }
  // `firing` must be tested too: when idle, shootingSince_ is -1, and at 5.0 s the difference of
  // 6.0 would pass the 0.8 limit.
  const bool shooting = firing && now_ - shootingSince_ >= SHOOTING_MOMENT_AFTER;
  Moment("shooting", shooting, shooting_);
  if (shooting && intervalMs > 0.0 && scene_.hand) {
    // gunIndex counts from 0, so 4 goes to slot 5. A negative index ends in slot 0, which Status()
    // leaves out.
    Firing& f = firing_[static_cast<std::size_t>(std::clamp(scene_.hand->gunIndex + 1, 0, 5))];
    ++f.frames;
    f.cpuMs += std::max(0.0, stepMs - drawMs);
    f.drawMs += drawMs;
    f.intervalMs += intervalMs;
    f.worstMs = std::max(f.worstMs, intervalMs);
  }
}

std::string WebProbe::Status(Engine::World& world, float pixelScale) const {
  int level = 0;
  int money = 0;
  if (DataCore::DataBaseManager* data = DataCore::DataBaseManager::Instance()) {
    level = data->GetCurrentLevel();
    money = data->GetMoney();
  }
  float handX = 0.0f;
  bool running = false;
  if (const HandController* hand = scene_.hand) {
    handX = hand->colider ? hand->colider->Position().x : hand->GetTransform().Position().x;
    running = hand->game_run;
  }
  // The start button's centre in CSS pixels from the top left, while the home screen shows it.
  glm::vec2 start{-1.0f, -1.0f};
  // Outside home, without the button or with a zero scale, the start stays at -1, -1.
  if (std::string_view(Screen()) == "home" && pixelScale > 0.0f) {
    if (Engine::GameObject* button = world.Find("HomeScreen/StartButton")) {
      if (auto* rect = dynamic_cast<const Engine::RectTransform*>(&button->GetTransform())) {
        rect->SyncLayoutChain();
        const glm::vec2 at = rect->LocalToScreen(rect->Rect().Center());
        // Screen y grows upwards here and the page's downwards. With height 800, y 200 and scale
        // 2, the page gets (800 - 200) / 2 = 300.
        start = {at.x / pixelScale, (world.Input().ScreenSize().y - at.y) / pixelScale};
      }
    }
  }
  std::string firing;
  for (std::size_t guns = 1; guns < firing_.size(); ++guns) {
    const Firing& f = firing_[guns];
    // Skipping empty slots also avoids dividing by zero below.
    if (f.frames == 0) continue;
    const double n = static_cast<double>(f.frames);
    firing += fmt::format(
        R"({}{{"guns":{},"frames":{},"cpuMs":{:.3f},"drawMs":{:.3f},"frameMs":{:.3f},"worstMs":{:.3f}}})",
        firing.empty() ? "" : ",", guns, f.frames, f.cpuMs / n, f.drawMs / n, f.intervalMs / n,
        f.worstMs);
  }
  const Engine::PrefsStore& prefs = world.Prefs();
  // The words go in unescaped, which holds because Screen() and SaveStateName() return fixed
  // literals.
  return fmt::format(
      R"({{"frame":{},"time":{:.3f},"screen":"{}","handX":{:.4f},"running":{},"shooting":{},)"
      R"("level":{},"money":{},"save":"{}","quit":{},"start":[{:.1f},{:.1f}],)"
      R"("stepMs":{:.2f},"drawMs":{:.2f},"firing":[{}]}})",
      frames_, now_, Screen(), handX, running ? "true" : "false", shooting_ ? "true" : "false",
      level, money, SaveStateName(prefs.State()), world.QuitRequested() ? "true" : "false", start.x,
      start.y, lastStepMs_, lastDrawMs_, firing);
}

}  // namespace App
