/*
 * Builds the game's user interface in code, with colours, font sizes and rectangles taken from a
 * ScreenLayout. It works in two stages. Register stores builders for the screens and the shop's
 * preview models in the registry, to run when an address or template is instantiated; BuildUi
 * creates at once what stays in the scene: canvas, loading screen, notices, shop camera and
 * managers. The two share one reading of the layout file through the registry's data, and BuildUi
 * reads the file itself if that data is absent. Each builder creates its widgets, adds the
 * controller component and fills the controller's refs.
 */
#include "game/scene/ScreenTemplates.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Layers.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/CONFIG.h"
#include "game/run/ModelAddresses.h"
#include "game/scene/ScreenLayout.h"
#include "game/services/QV_RemoteConfig.h"
#include "game/services/SystemCheck.h"
#include "game/ui/AddressablesManager.h"
#include "game/ui/AutoZoomUI.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/LoadingScreenUI.h"
#include "game/ui/LoseScreen.h"
#include "game/ui/MoneyUIController.h"
#include "game/ui/MultiScoreWheel.h"
#include "game/ui/NoInternetPopupController.h"
#include "game/ui/RateView.h"
#include "game/ui/RewardEffectController.h"
#include "game/ui/RewardEffectItem.h"
#include "game/ui/ScreenAddresses.h"
#include "game/ui/SettingsPopupController.h"
#include "game/ui/ShopModelCamera.h"
#include "game/ui/SwitchUIButtonController.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiKit.h"
#include "game/ui/WinScreen.h"

namespace CoreUI {
namespace {

using Layout = std::shared_ptr<const ScreenLayout>;

// The layout Register read from the content folder, kept for BuildUi.
constexpr const char* FILE_LAYOUT_DATA = "ScreenTemplates/FileLayout";

/// Vertical field of view of the shop's model camera, degrees: narrow, so the turning gun keeps
/// its shape.
constexpr float SHOP_MODEL_FIELD_OF_VIEW = 30.0f;

// Wraps a pointer, such as the ones UiKit returns in its parts. For a pointer argument this
// overload wins over the one below, being the more specialised, so no Ref to a pointer type
// arises.
template <typename T>
Engine::Ref<T> RefOf(T* object) {
  return Engine::Ref<T>(object);
}

template <typename T>
Engine::Ref<T> RefOf(T& object) {
  return Engine::Ref<T>(&object);
}

// Widgets are handed round by their transform, while fields that show or hide something refer to
// the game object. This bridges the two.
Engine::Ref<Engine::GameObject> ObjectRef(Engine::Transform& t) {
  return Engine::Ref<Engine::GameObject>(&t.GetGameObject());
}

// The money counter at the top right: a dark box, a coin and the amount.
struct MoneyParts {
  // Both pointers are plain and own nothing. The win screen also needs the coin's rectangle; the
  // home and lose screens take only the controller.
  MoneyUIController* controller = nullptr;
  Engine::RectTransform* coin = nullptr;
};

// `screen` prefixes the object names, so the counters of different screens stay apart in a search
// by name, while all of them share the "money" rectangle.
MoneyParts MoneyCounter(Engine::World& world, const std::string& screen, Engine::Transform* parent,
                        const ScreenLayout& layout) {
  MoneyParts parts;
  const UiPlace place = layout.Place("money");
  Engine::Image& box =
      UiKit::Image(world, screen + "/Money", parent, place, layout.Color("moneyBox"));
  // The inner sizes follow from the box height. In a box of 260 by 80 the coin is 56 wide and
  // centred 40 from the left edge; the amount is 260 - 96 = 164 wide and centred 32 right of the
  // middle, so it runs from 80 to 244. A box must be wider than 1.2 times its height to leave the
  // amount any width.
  const float coinSize = place.size.y * 0.7f;
  Engine::Image& coin = UiKit::Image(
      world, screen + "/Money/Coin", box.Rect(),
      {{0.0f, 0.5f}, {place.size.y * 0.5f, 0.0f}, {coinSize, coinSize}}, layout.Color("coin"));
  parts.coin = coin.Rect();
  Engine::Text& amount = UiKit::Label(world, screen + "/Money/Amount", box.Rect(),
                                      {{0.5f, 0.5f},
                                       {place.size.y * 0.4f, 0.0f},
                                       {place.size.x - place.size.y * 1.2f, place.size.y}},
                                      "0", layout.Font("money"), layout.Color("text"), true,
                                      Engine::TextAnchor::MiddleRight);
  parts.controller = &box.GetGameObject().AddComponent<MoneyUIController>();
  parts.controller->moneyTxt = RefOf(amount);
  return parts;
}

Engine::RectTransform& ScreenRoot(Engine::World& world, const char* name,
                                  Engine::Transform* parent) {
  return UiKit::Stretch(world, name, parent);
}

// ---- Home -------------------------------------------------------------------------------------

Engine::GameObject& BuildHome(Engine::World& world, Engine::Transform* parent,
                              const ScreenLayout& layout) {
  Engine::RectTransform& root = ScreenRoot(world, "HomeScreen", parent);
  auto& home = root.GetGameObject().AddComponent<HomeScreen>();

  // The start area and the settings, shop and reload buttons hang under this group, so `buttonsGO`
  // switches them together. The level caption, the tap prompt and the money counter are children
  // of the root and are not affected.
  Engine::RectTransform& buttons = UiKit::Stretch(world, "HomeScreen/Buttons", &root);
  home.buttonsGO = ObjectRef(buttons);
  // The whole screen below the other buttons is the start area.
  Engine::Image& startArea =
      UiKit::FullImage(world, "HomeScreen/StartButton", &buttons, {0.0f, 0.0f, 0.0f, 0.0f}, true);
  // The start area is created before the other buttons of the group, which puts them above it.
  // Created later, it would cover them.
  home.startBtn = RefOf(startArea.GetGameObject().AddComponent<Engine::Button>());
  // The pressed size equals the normal size, so the full-screen area doesn't shrink under a touch.
  home.startBtn->SetPressedScale(1.0f);

  home.settingBtn = RefOf(UiKit::Button(world, "HomeScreen/SettingsButton", &buttons,
                                        layout.Place("home.settings"), layout.Color("neutral"),
                                        "SETTINGS", layout.Font("small"))
                              .button);
  home.shopBtn =
      RefOf(UiKit::Button(world, "HomeScreen/ShopButton", &buttons, layout.Place("home.shop"),
                          layout.Color("secondary"), "SHOP", layout.Font("caption"))
                .button);

  // The button gets no caption of its own, because its face is split in two: a word in one part
  // and a price or an offer in the other. For a size of 300 by 160, `half.y` is 80: the caption is
  // 80 high, centred at +28, and the badge is 64 high, centred at -36.
  const UiPlace reloadPlace = layout.Place("home.reload");
  UiButtonParts reload = UiKit::Button(world, "HomeScreen/ReloadButton", &buttons, reloadPlace,
                                       layout.Color("primary"));
  home.reloadBtn = RefOf(reload.button);
  const glm::vec2 half = reloadPlace.size * 0.5f;
  UiKit::Label(world, "HomeScreen/ReloadButton/Caption", reload.rect,
               {{0.5f, 0.5f}, {0.0f, half.y * 0.35f}, {reloadPlace.size.x, half.y}}, "RELOAD",
               layout.Font("button"), layout.Color("text"));
  Engine::RectTransform& costBadge =
      UiKit::Rect(world, "HomeScreen/ReloadButton/Cost", reload.rect,
                  {{0.5f, 0.5f}, {0.0f, -half.y * 0.45f}, {reloadPlace.size.x, half.y * 0.8f}});
  home.reloadCostGO = ObjectRef(costBadge);
  // Equals the height of both badge rectangles, so their contents fit inside. In the 300 by 160
  // case it is 64, the coin is 44.8 wide at x = -66 and the amount spans -45 to 105, just right of
  // the coin.
  const float badgeHeight = half.y * 0.8f;
  UiKit::Image(world, "HomeScreen/ReloadButton/Cost/Coin", &costBadge,
               {{0.5f, 0.5f}, {-reloadPlace.size.x * 0.22f, 0.0f}, glm::vec2(badgeHeight * 0.7f)},
               layout.Color("coin"));
  home.reloadCostTxt = RefOf(UiKit::Label(
      world, "HomeScreen/ReloadButton/Cost/Amount", &costBadge,
      {{0.5f, 0.5f}, {reloadPlace.size.x * 0.1f, 0.0f}, {reloadPlace.size.x * 0.5f, badgeHeight}},
      "100", layout.Font("body"), layout.Color("text")));
  Engine::RectTransform& freeBadge =
      UiKit::Rect(world, "HomeScreen/ReloadButton/Free", reload.rect,
                  {{0.5f, 0.5f}, {0.0f, -half.y * 0.45f}, {reloadPlace.size.x, half.y * 0.8f}});
  // The free badge has the same rectangle as the cost badge, so the two would overlap if shown
  // together. Neither is hidden here; HomeScreen gets a ref to each.
  home.reloadFreeGO = ObjectRef(freeBadge);
  UiKit::Label(world, "HomeScreen/ReloadButton/Free/Caption", &freeBadge,
               {{0.5f, 0.5f}, {0.0f, 0.0f}, {reloadPlace.size.x, badgeHeight}}, "WATCH AD",
               layout.Font("small"), layout.Color("accent"));

  Engine::RectTransform& levelGroup =
      UiKit::Rect(world, "HomeScreen/Level", &root, layout.Place("home.level"));
  // Refers to the group rather than the text, so the backing disappears together with the caption.
  home.levelGO = ObjectRef(levelGroup);
  // The caption lies over the track and its labels ("+8" boards right behind it): a backing of
  // its own keeps it legible over any world.
  UiKit::Image(world, "HomeScreen/Level/Backing", &levelGroup,
               {{0.5f, 0.5f}, {0, 0}, layout.Place("home.level").size},
               layout.Color("captionBacking"));
  // Created after the backing and with the same size, so the text lies over it. Reversing the two
  // would cover the caption.
  home.levelTxt = RefOf(UiKit::Label(world, "HomeScreen/Level/Caption", &levelGroup,
                                     {{0.5f, 0.5f}, {0, 0}, layout.Place("home.level").size},
                                     "LEVEL 1", layout.Font("title"), layout.Color("text")));
  // The home screen's captions lie over the track and its labels: a dark rim keeps them legible.
  const glm::vec4 rim = UiKit::Rgb(0x1A2340, 0.9f);
  home.levelTxt->SetOutline(rim);

  Engine::Text& tap =
      UiKit::Label(world, "HomeScreen/TapToPlay", &root, layout.Place("home.tapStart"),
                   "TAP TO PLAY", layout.Font("heading"), layout.Color("text"));
  tap.SetOutline(rim);
  home.tapStartGO = RefOf(&tap.GetGameObject());
  // The pulse runs between 8 percent below and 6 percent above the normal size, with the same
  // duration each way. It sits on the text's own object, the one `tapStartGO` refers to.
  auto& pulse = tap.GetGameObject().AddComponent<AutoZoomUI>();
  pulse.minSize = {0.92f, 0.92f};
  pulse.maxSize = {1.06f, 1.06f};
  pulse.zoominDuration = 0.6f;
  pulse.zoomoutDuration = 0.6f;

  home.moneyUI = RefOf(MoneyCounter(world, "HomeScreen", &root, layout).controller);
  return root.GetGameObject();
}

// ---- Win --------------------------------------------------------------------------------------

Engine::GameObject& BuildWin(Engine::World& world, Engine::Transform* parent,
                             const ScreenLayout& layout) {
  Engine::RectTransform& root = ScreenRoot(world, "WinScreen", parent);
  auto& win = root.GetGameObject().AddComponent<WinScreen>();
  // The backdrop comes first among the root's children, so the title, the bar and the buttons
  // created after it lie on top.
  UiKit::FullImage(world, "WinScreen/Backdrop", &root, layout.Color("screenBackdrop"), true);
  UiKit::Label(world, "WinScreen/Title", &root, layout.Place("win.title"), "LEVEL COMPLETED",
               layout.Font("title"), layout.Color("accent"));

  const UiPlace bulletsPlace = layout.Place("win.bullets");
  Engine::RectTransform& bullets = UiKit::Rect(world, "WinScreen/Bullets", &root, bulletsPlace);
  const glm::vec2 halfRow{bulletsPlace.size.x * 0.5f, bulletsPlace.size.y};
  // A gap either side of the centre, so the caption and the count read as two words.
  const float gap = 14.0f;
  // Both labels are one half row wide, pushed outwards by `gap` and aligned towards the centre. In
  // a row 600 wide each is 300 wide and centred at -164 or +164, so the inner edges lie at -14 and
  // +14. A longer count grows to the right and leaves the caption where it is.
  UiKit::Label(world, "WinScreen/Bullets/Caption", &bullets,
               {{0.5f, 0.5f}, {-halfRow.x * 0.5f - gap, 0.0f}, halfRow}, "BULLETS",
               layout.Font("body"), layout.Color("textMuted"), true,
               Engine::TextAnchor::MiddleRight);
  win.bulletTxt = RefOf(UiKit::Label(world, "WinScreen/Bullets/Amount", &bullets,
                                     {{0.5f, 0.5f}, {halfRow.x * 0.5f + gap, 0.0f}, halfRow}, "0",
                                     layout.Font("body"), layout.Color("text"), true,
                                     Engine::TextAnchor::MiddleLeft));

  const UiPlace bonusPlace = layout.Place("win.bonus");
  Engine::Image& bonus =
      UiKit::Image(world, "WinScreen/Bonus", &root, bonusPlace, layout.Color("panelInner"));
  const float bonusCoin = bonusPlace.size.y * 0.7f;
  UiKit::Image(world, "WinScreen/Bonus/Coin", bonus.Rect(),
               {{0.5f, 0.5f}, {-bonusPlace.size.x * 0.25f, 0.0f}, glm::vec2(bonusCoin)},
               layout.Color("coin"));
  win.coinBonusTxt = RefOf(UiKit::Label(world, "WinScreen/Bonus/Amount", bonus.Rect(),
                                        {{0.5f, 0.5f},
                                         {bonusPlace.size.x * 0.1f, 0.0f},
                                         {bonusPlace.size.x * 0.5f, bonusPlace.size.y}},
                                        "0", layout.Font("heading"), layout.Color("accent")));

  // The multiplier bar: five zones matching MultiScoreWheel's edges at -190, -63, 63 and 190.
  const UiPlace barPlace = layout.Place("win.bar");
  // The zone edges below are fixed offsets from the bar's centre and span 620 units. Of the
  // "win.bar" size only the height reaches the zones and the needle; a different width in the
  // document does not stretch them.
  Engine::RectTransform& bar = UiKit::Rect(world, "WinScreen/Bar", &root, barPlace);
  struct Zone {
    float from;
    float to;
    int mul;
  };
  // These edges say what the player sees, and the wheel has its own edges for the score. Change
  // both together, or the needle will rest on one multiplier and pay another.
  constexpr std::array<Zone, 5> ZONES = {Zone{-310, -190, 2}, Zone{-190, -63, 3}, Zone{-63, 63, 5},
                                         Zone{63, 190, 3}, Zone{190, 310, 2}};
  for (std::size_t i = 0; i < ZONES.size(); ++i) {
    const Zone& z = ZONES[i];
    // The colour follows the multiplier; a value other than 5 or 3 falls through to "zone2".
    const char* colour = z.mul == 5 ? "zone5" : z.mul == 3 ? "zone3" : "zone2";
    const std::string zoneName = "WinScreen/Bar/Zone" + std::to_string(i + 1);
    // The centre is the mean of the edges, and 4 units are taken off the width to leave a seam
    // between neighbours. Zone 2 runs from -190 to -63, so it is centred at -126.5 and its image
    // is 127 - 4 = 123 wide. The caption keeps the full 127.
    Engine::Image& zone = UiKit::Image(
        world, zoneName, &bar,
        {{0.5f, 0.5f}, {(z.from + z.to) * 0.5f, 0.0f}, {z.to - z.from - 4.0f, barPlace.size.y}},
        layout.Color(colour));
    UiKit::Label(world, zoneName + "/Caption", zone.Rect(),
                 {{0.5f, 0.5f}, {0, 0}, {z.to - z.from, barPlace.size.y}},
                 "x" + std::to_string(z.mul), layout.Font("body"), layout.Color("text"));
  }
  // Created after the zones so that it lies over them, and 40 units taller than the bar, so it
  // sticks out by 20 at either end. Its anchor is the bar's centre, as for the zones, so its x can
  // be compared with the zone edges directly.
  Engine::Image& needle =
      UiKit::Image(world, "WinScreen/Bar/Needle", &bar,
                   {{0.5f, 0.5f}, MultiScoreWheel::START_POS, {18.0f, barPlace.size.y + 40.0f}},
                   layout.Color("needle"));
  auto& wheel = bar.GetGameObject().AddComponent<MultiScoreWheel>();
  wheel.direction = RefOf(needle.Rect());
  win.wheel = RefOf(wheel);

  const UiPlace adsPlace = layout.Place("win.adsButton");
  // Built without a caption, like the reload button: a coin and an amount share one line and the
  // small caption has another. At a height of 150 the amount is centred at +18 and the caption at
  // -45.
  UiButtonParts ads =
      UiKit::Button(world, "WinScreen/AdsButton", &root, adsPlace, layout.Color("primary"));
  win.adsBtn = RefOf(ads.button);
  const float adsCoin = adsPlace.size.y * 0.4f;
  UiKit::Image(
      world, "WinScreen/AdsButton/Coin", ads.rect,
      {{0.5f, 0.5f}, {-adsPlace.size.x * 0.22f, adsPlace.size.y * 0.12f}, glm::vec2(adsCoin)},
      layout.Color("coin"));
  win.adsCoinTxt = RefOf(UiKit::Label(world, "WinScreen/AdsButton/Amount", ads.rect,
                                      {{0.5f, 0.5f},
                                       {adsPlace.size.x * 0.08f, adsPlace.size.y * 0.12f},
                                       {adsPlace.size.x * 0.5f, adsPlace.size.y * 0.55f}},
                                      "0", layout.Font("caption"), layout.Color("text")));
  UiKit::Label(
      world, "WinScreen/AdsButton/Caption", ads.rect,
      {{0.5f, 0.5f}, {0.0f, -adsPlace.size.y * 0.3f}, {adsPlace.size.x, adsPlace.size.y * 0.35f}},
      "CLAIM WITH VIDEO", layout.Font("small"), layout.Color("text"));
  win.tksBtn =
      RefOf(UiKit::Button(world, "WinScreen/ThanksButton", &root, layout.Place("win.thanksButton"),
                          layout.Color("neutral"), "NO, THANKS", layout.Font("body"))
                .button);

  MoneyParts money = MoneyCounter(world, "WinScreen", &root, layout);
  win.moneyUI = RefOf(money.controller);
  // The explicit template argument converts the RectTransform pointer to its base, giving a Ref to
  // Transform. It passes the coin of this screen's own counter to WinScreen.
  win.moneyEffectTrans = RefOf<Engine::Transform>(money.coin);

  // The coin burst, drawn above everything else of the screen; it starts at the bonus.
  Engine::RectTransform& effectRect = UiKit::Rect(
      world, "WinScreen/RewardEffect", &root, {bonusPlace.anchor, bonusPlace.position, {10, 10}});
  auto& effect = effectRect.GetGameObject().AddComponent<RewardEffectController>();
  effect.tempRect = RefOf(UiKit::Rect(world, "WinScreen/RewardEffect/Temp", &effectRect,
                                      {{0.5f, 0.5f}, {0, 0}, {1, 1}}));
  // The coins are created once, up front, and listed in `lstItem`, so playing the effect needs no
  // new objects. WinScreen::COIN_ITEMS sets how many there are.
  for (int i = 0; i < WinScreen::COIN_ITEMS; ++i) {
    Engine::Image& coin =
        UiKit::Image(world, "WinScreen/RewardEffect/Coin" + std::to_string(i + 1), &effectRect,
                     {{0.5f, 0.5f}, {0, 0}, {72, 72}}, layout.Color("coin"));
    auto& item = coin.GetGameObject().AddComponent<RewardEffectItem>();
    item.myRect = RefOf(coin.Rect());
    // Each coin is switched off on its own, and the container is switched off after the loop.
    // Showing the burst therefore takes both steps: the container and the coins wanted.
    coin.GetGameObject().SetActive(false);
    effect.lstItem.push_back(RefOf(item));
  }
  effectRect.GetGameObject().SetActive(false);
  win.rewardEffect = RefOf(effect);
  return root.GetGameObject();
}

// ---- Lose -------------------------------------------------------------------------------------

Engine::GameObject& BuildLose(Engine::World& world, Engine::Transform* parent,
                              const ScreenLayout& layout) {
  // Follows the order of the win screen: root, controller, backdrop, then the widgets above it.
  // There is no coin effect here, so only the controller of the money counter is kept.
  Engine::RectTransform& root = ScreenRoot(world, "LoseScreen", parent);
  auto& lose = root.GetGameObject().AddComponent<LoseScreen>();
  UiKit::FullImage(world, "LoseScreen/Backdrop", &root, layout.Color("screenBackdrop"), true);
  UiKit::Label(world, "LoseScreen/Title", &root, layout.Place("lose.title"), "LEVEL FAILED",
               layout.Font("title"), layout.Color("danger"));
  lose.levelTxt = RefOf(UiKit::Label(world, "LoseScreen/Level", &root, layout.Place("lose.level"),
                                     "LEVEL 1", layout.Font("heading"), layout.Color("text")));
  lose.retryBtn =
      RefOf(UiKit::Button(world, "LoseScreen/RetryButton", &root, layout.Place("lose.retry"),
                          layout.Color("primary"), "RETRY", layout.Font("caption"))
                .button);
  lose.moneyUI = RefOf(MoneyCounter(world, "LoseScreen", &root, layout).controller);
  return root.GetGameObject();
}

// ---- Popups -----------------------------------------------------------------------------------

void ConfigurePopup(BasePopupController& popup, const UiPopupParts& parts) {
  // Fills the fields shared by the popups from the parts of their frame. The settings, rate and
  // no-connection builders call it right after adding their controller.
  popup.content = RefOf(&parts.content->GetGameObject());
  popup.shadowImg = RefOf(parts.shadow);
}

SwitchUIButtonController& BuildSwitch(Engine::World& world, const std::string& name,
                                      Engine::Transform* row, const ScreenLayout& layout) {
  const UiPlace bodyPlace = layout.Place("switch.body");
  Engine::Image& body =
      UiKit::Image(world, name, row, bodyPlace, layout.Color("switchOn"), {}, true);
  // The button goes on the same object as the switch controller and is added before it. No ref to
  // it is passed on, so keep the two on one object.
  body.GetGameObject().AddComponent<Engine::Button>();
  // How far the knob's centre moves from the middle, with 10 units left at the end. For a body 160
  // wide and a knob 60 wide it is (160 - 60) / 2 - 10 = 40, so the knob's outer edge stops at 70
  // of 80. The body must be more than 20 units wider than the knob, otherwise the on and off sides
  // would meet or swap.
  const float travel = (bodyPlace.size.x - layout.Place("switch.knob").size.x) * 0.5f - 10.0f;
  UiPlace knobPlace = layout.Place("switch.knob");
  Engine::Image& knob =
      UiKit::Image(world, name + "/Knob", body.Rect(), knobPlace, layout.Color("knob"));
  Engine::Text& label = UiKit::Label(world, name + "/Label", body.Rect(),
                                     {{0.5f, 0.5f}, {-36.0f, 0.0f}, {120.0f, bodyPlace.size.y}},
                                     "ON", layout.Font("small"), layout.Color("text"));
  // The switch is built looking switched on: the body has the on colour and the label says "ON".
  // The controller receives both end positions and both colours to change that. `myIcon` is not
  // set here, because the icon belongs to the row; BuildSettings sets it afterwards.
  auto& control = body.GetGameObject().AddComponent<SwitchUIButtonController>();
  control.switchRect = RefOf(knob.Rect());
  control.turnOnPos = {travel, 0.0f};
  control.turnOffPos = {-travel, 0.0f};
  control.myImg = RefOf(body);
  control.label = RefOf(label);
  control.onSwitch = layout.Color("switchOn");
  control.offSwitch = layout.Color("switchOff");
  return control;
}

/// A settings row: the icon this far from its left edge, the caption and the switch apart by a gap.
constexpr float ROW_MARGIN = 40.0f;
constexpr float ROW_GAP = 30.0f;

Engine::GameObject& BuildSettings(Engine::World& world, Engine::Transform* parent,
                                  const ScreenLayout& layout) {
  // Only the size of this rectangle is used; its anchor and position do not reach the frame. The
  // same holds for "popup.rate" and "popup.noInternet".
  const UiPlace panel = layout.Place("popup.settings");
  UiPopupParts parts = UiKit::PopupFrame(world, "SettingsPopup", parent, panel.size, "SETTINGS",
                                         layout.Color("panel"), false);
  parts.title->SetFontSize(layout.Font("heading"));
  auto& popup = parts.root->GetGameObject().AddComponent<SettingsPopupController>();
  ConfigurePopup(popup, parts);

  struct Row {
    const char* place;
    const char* name;
    const char* caption;
  };
  for (const Row& row : {Row{"settings.sound", "SettingsPopup/SoundSwitch", "SOUND"},
                         Row{"settings.vibrate", "SettingsPopup/VibrateSwitch", "VIBRATION"}}) {
    const UiPlace rowPlace = layout.Place(row.place);
    // The row's image gets the suffix "Row", because the plain name goes to the switch inside it.
    // A search for "SettingsPopup/SoundSwitch" thus finds the control and not its background.
    Engine::Image& rowImage = UiKit::Image(world, std::string(row.name) + "Row", parts.content,
                                           rowPlace, layout.Color("panelInner"));
    const float iconSize = rowPlace.size.y * 0.5f;
    Engine::Image& icon =
        UiKit::Image(world, std::string(row.name) + "Row/Icon", rowImage.Rect(),
                     {{0.0f, 0.5f}, {ROW_MARGIN + iconSize * 0.5f, 0.0f}, glm::vec2(iconSize)},
                     layout.Color("switchOn"));
    // The caption runs from just right of the icon to a gap before the switch.
    const UiPlace switchPlace = layout.Place("switch.body");
    const float captionLeft = ROW_MARGIN + iconSize + ROW_GAP;
    // The switch's left edge, measured from the row's left edge. The sum holds only while
    // "switch.body" is anchored to the right edge of the row, with a negative x position. For a
    // row of 640 by 120 and a switch 160 wide at x = -110 it is 640 - 110 - 80 = 450; the icon is
    // 60, so the caption starts at 130, is 450 - 30 - 130 = 290 wide and is centred at 275.
    const float switchLeft = rowPlace.size.x + switchPlace.position.x - switchPlace.size.x * 0.5f;
    const float captionWidth = switchLeft - ROW_GAP - captionLeft;
    UiKit::Label(
        world, std::string(row.name) + "Row/Caption", rowImage.Rect(),
        {{0.0f, 0.5f}, {captionLeft + captionWidth * 0.5f, 0.0f}, {captionWidth, rowPlace.size.y}},
        row.caption, layout.Font("body"), layout.Color("text"), true,
        Engine::TextAnchor::MiddleLeft);
    SwitchUIButtonController& control = BuildSwitch(world, row.name, rowImage.Rect(), layout);
    control.myIcon = RefOf(icon);
    // Compares the text, since comparing two const char pointers would compare addresses. Any
    // caption other than "SOUND" lands in the else branch, so a third row needs a branch of its
    // own or it will replace the vibration switch.
    if (std::string_view(row.caption) == "SOUND") {
      popup.soundSwitch = RefOf(control);
    } else {
      popup.vibrateSwitch = RefOf(control);
    }
  }
  popup.backBtn = RefOf(UiKit::Button(world, "SettingsPopup/BackButton", parts.content,
                                      layout.Place("settings.back"), layout.Color("primary"),
                                      "BACK", layout.Font("button"))
                            .button);
  return parts.root->GetGameObject();
}

Engine::GameObject& BuildRate(Engine::World& world, Engine::Transform* parent,
                              const ScreenLayout& layout) {
  const UiPlace panel = layout.Place("popup.rate");
  UiPopupParts parts = UiKit::PopupFrame(world, "RateView", parent, panel.size, "RATE US",
                                         layout.Color("panel"), true);
  parts.title->SetFontSize(layout.Font("heading"));
  auto& rate = parts.root->GetGameObject().AddComponent<RateView>();
  ConfigurePopup(rate, parts);
  // The listeners below capture this plain pointer and not a Ref. That relies on the buttons being
  // descendants of the object that carries the RateView.
  RateView* view = &rate;
  // `parts.close` is used only in this builder, which passes true as the last argument of
  // PopupFrame; the other two popups pass false and leave it alone.
  parts.close.button->onClick.AddListener([view] { view->OnClickClose(); });
  parts.close.rect->GetGameObject().SetName("RateView/Close");

  const UiPlace message = layout.Place("rate.message");
  struct Variant {
    const char* name;
    const char* text;
  };
  // Both store messages are built in the same rectangle and neither is hidden here. RateView gets
  // a ref to each, so choosing between them is left to it.
  for (const Variant& v :
       {Variant{"RateView/AndroidLayout", "Enjoying the game?\nRate us on Google Play!"},
        Variant{"RateView/IosLayout", "Enjoying the game?\nRate us on the App Store!"}}) {
    Engine::RectTransform& body = UiKit::Rect(world, v.name, parts.content, message);
    UiKit::Label(world, std::string(v.name) + "/Message", &body,
                 {{0.5f, 0.5f}, {0, 0}, message.size}, v.text, layout.Font("body"),
                 layout.Color("text"));
    if (std::string_view(v.name) == "RateView/AndroidLayout") {
      rate._androidLayout = ObjectRef(body);
    } else {
      rate._iosLayout = ObjectRef(body);
    }
  }

  const UiPlace starsPlace = layout.Place("rate.stars");
  Engine::RectTransform& stars = UiKit::Rect(world, "RateView/Stars", parts.content, starsPlace);
  // Each star has a fifth of the row and is at least 12 units narrower than its share, but never
  // taller than the row. For 500 by 110 the step is 100, the star is min(88, 110) = 88 and the
  // centres are at -200, -100, 0, 100 and 200.
  const float step = starsPlace.size.x / 5.0f;
  const float starSize = std::min(step - 12.0f, starsPlace.size.y);
  for (int i = 0; i < 5; ++i) {
    const std::string name = "RateView/Star" + std::to_string(i + 1);
    UiButtonParts star = UiKit::Button(
        world, name, &stars,
        {{0.5f, 0.5f}, {(static_cast<float>(i) - 2.0f) * step, 0.0f}, glm::vec2(starSize)},
        layout.Color("panelInner"), "\u2605", starSize * 0.8f, layout.Color("starDim"));
    // A lit star lies exactly over the dim one, which is the button's own caption. Showing or
    // hiding the lit object is enough to change the rating; the dim star needs no change.
    Engine::Text& lit =
        UiKit::Label(world, name + "/Lit", star.rect, {{0.5f, 0.5f}, {0, 0}, glm::vec2(starSize)},
                     "\u2605", starSize * 0.8f, layout.Color("starLit"));
    rate._stars[static_cast<std::size_t>(i)] = RefOf(&lit.GetGameObject());
    // `i` is captured by value, so each button keeps its own number. The view receives 0 to 4,
    // matching the index in `_stars`, while the object names count from 1 to 5.
    star.button->onClick.AddListener([view, i] { view->OnClickStars(i); });
  }
  return parts.root->GetGameObject();
}

// ---- Scene objects ----------------------------------------------------------------------------

Engine::GameObject& BuildNoInternet(Engine::World& world, Engine::Transform* parent,
                                    const ScreenLayout& layout) {
  const UiPlace panel = layout.Place("popup.noInternet");
  UiPopupParts parts = UiKit::PopupFrame(world, "NoInternetPopup", parent, panel.size,
                                         "NO CONNECTION", layout.Color("panel"), false);
  parts.title->SetFontSize(layout.Font("heading"));
  auto& popup = parts.root->GetGameObject().AddComponent<NoInternetPopupController>();
  ConfigurePopup(popup, parts);
  Engine::Text& message = UiKit::Label(
      world, "NoInternetPopup/Message", parts.content, layout.Place("noInternet.message"),
      "Please check your internet connection.", layout.Font("body"), layout.Color("text"));
  // The message is one long sentence without a line break of its own, so it has to wrap inside its
  // rectangle.
  message.SetWrap(true);
  popup.connectBtn = RefOf(UiKit::Button(world, "NoInternetPopup/ConnectButton", parts.content,
                                         layout.Place("noInternet.connect"),
                                         layout.Color("primary"), "CONNECT", layout.Font("button"))
                               .button);
  // Starts hidden. BuildUi gives the object to SystemCheck, which holds the ref needed to show it.
  parts.root->GetGameObject().SetActive(false);
  return parts.root->GetGameObject();
}

Engine::GameObject& BuildLoading(Engine::World& world, Engine::Transform* parent,
                                 const ScreenLayout& layout) {
  Engine::RectTransform& root = UiKit::Stretch(world, "LoadingScreen", parent);
  UiKit::FullImage(world, "LoadingScreen/Backdrop", &root, layout.Color("loadingBackdrop"), true);
  UiKit::Label(world, "LoadingScreen/Title", &root, layout.Place("loading.title"), "TALVRIX",
               layout.Font("title"), layout.Color("accent"));
  // Aligned to the left, so the beginning of the word stays in place when the text changes length.
  Engine::Text& label = UiKit::Label(
      world, "LoadingScreen/Label", &root, layout.Place("loading.label"), "Loading",
      layout.Font("caption"), layout.Color("text"), true, Engine::TextAnchor::MiddleLeft);
  auto& loading = root.GetGameObject().AddComponent<LoadingScreenUI>();
  loading.loadingTxt = RefOf(label);
  return root.GetGameObject();
}

Engine::GameObject& BuildNoAds(Engine::World& world, Engine::Transform* parent,
                               const ScreenLayout& layout) {
  // The notice and its message have the same size, so the text is centred in the box. UIManager
  // receives this object as `noadsGO`.
  const UiPlace place = layout.Place("noAds");
  Engine::Image& box = UiKit::Image(world, "NoAdsNotice", parent, place, layout.Color("notice"));
  UiKit::Label(world, "NoAdsNotice/Message", box.Rect(), {{0.5f, 0.5f}, {0, 0}, place.size},
               "No video available right now", layout.Font("body"), layout.Color("text"));
  return box.GetGameObject();
}

// Each preview model: the gun's run model under an empty root, so that its parts are the direct
// children of the root's first child.
void RegisterPreviewModels(Engine::ResourceRegistry& registry) {
  // Types and indices count from 1, as in the model addresses. Type 2, index 3 gives the path
  // prefix followed by "2/3".
  for (int type = 1; type <= CONFIG::AMOUNT_GUN_TYPES; ++type) {
    for (int index = 1; index <= CONFIG::AMOUNT_GUNS; ++index) {
      const std::string path = std::string(AddressablesManager::SHOP_MODELS_PATH) +
                               std::to_string(type) + "/" + std::to_string(index);
      // The builder runs later, at instantiation, so it captures the path and the two numbers by
      // value; references to the loop's variables would be dead by then.
      registry.RegisterTemplate(
          path,
          [path, type, index](Engine::World& world,
                              Engine::Transform* parent) -> Engine::GameObject& {
            Engine::GameObject& root = world.CreateGameObject(path, parent);
            Engine::ResourceRegistry& resources = world.Resources();
            const std::string model = ModelAddresses::GunModelPath(type, index);
            // Looked up when the preview is built, not when it is registered, so the gun models
            // may be registered after this function has run. Without the gun's template the root
            // is returned with no child.
            if (resources.HasTemplate(model)) resources.Instantiate(model, &root.GetTransform());
            return root;
          });
    }
  }
}

// Returns null if the document is missing or has any fault, dropping the values that were valid.
// BuildUi is more lenient and carries on with them.
Layout LoadLayout(Engine::ResourceRegistry& registry, std::string& error) {
  auto layout = std::make_shared<ScreenLayout>();
  if (!ScreenLayout::Load(registry.AssetsDir(), *layout, error)) return nullptr;
  return layout;
}

}  // namespace

// The layout is checked before anything is registered, so on false the registry is as it was.
bool ScreenTemplates::Register(Engine::ResourceRegistry& registry, std::string& error) {
  const Layout layout = LoadLayout(registry, error);
  if (!layout) return false;
  Register(registry, *layout);
  // BuildUi builds from the same reading of the file.
  registry.RegisterData<Layout>(FILE_LAYOUT_DATA, layout);
  return true;
}

void ScreenTemplates::Register(Engine::ResourceRegistry& registry, const ScreenLayout& layout) {
  // One copy is shared by the screen builders below. The caller's layout may go away after this
  // call, and changing it later has no effect on the screens.
  const Layout shared = std::make_shared<const ScreenLayout>(layout);
  using Builder = Engine::GameObject& (*)(Engine::World&, Engine::Transform*, const ScreenLayout&);
  // Builders with one common signature, paired with the address that runs them. A new screen of
  // this kind needs a function of that signature and a row here.
  const std::pair<const char*, Builder> builders[] = {
      {ScreenAddresses::HOME, &BuildHome}, {ScreenAddresses::WIN, &BuildWin},
      {ScreenAddresses::LOSE, &BuildLose}, {ScreenAddresses::SETTINGS, &BuildSettings},
      {ScreenAddresses::RATE, &BuildRate},
  };
  for (const auto& [address, build] : builders) {
    registry.RegisterAddress(
        address,
        // Copied by an init-capture: clang 14 (the fuzzing build) cannot capture a binding.
        [shared, build = build](Engine::World& world, Engine::Transform* parent)
            -> Engine::GameObject& { return build(world, parent, *shared); });
  }
  RegisterPreviewModels(registry);
  // The win screen reads "rating_popup" and "rating_location" through it.
  QuorvaneSDK::QV_RemoteConfig::RegisterDefault(registry);
}

UIManager& ScreenTemplates::BuildUi(Engine::World& world) {
  Layout layout;
  // Found only if the overload of Register that reads the file succeeded. After the overload that
  // takes a layout, the document is read again here, and its values may differ from the layout
  // passed in.
  if (const Layout* read = world.Resources().FindData<Layout>(FILE_LAYOUT_DATA)) {
    layout = *read;
  } else {
    auto loaded = std::make_shared<ScreenLayout>();
    std::string error;
    // A failure is logged but does not stop the build. An unsound document still supplies its
    // valid values; an unreadable one leaves the layout empty, and each lookup gives its fallback.
    if (!ScreenLayout::Load(world.Resources().AssetsDir(), *loaded, error))
      Engine::Log::Error("Screen layout: {}", error);
    layout = std::move(loaded);
  }

  // Everything up to EndBuild belongs to one build: the objects are created and the refs between
  // them are set before it closes. Keep early returns out of this stretch, or the pair will be
  // left open.
  world.BeginBuild();
  Engine::RectTransform& canvasRect = world.CreateGameObjectWith<Engine::RectTransform>("UICanvas");
  canvasRect.GetGameObject().AddComponent<Engine::Canvas>();
  // The order of the canvas's children is the drawing order: screens, popups over them, then the
  // no-video notice, the loading screen and the no-connection popup. Moving a call changes what
  // covers what.
  Engine::RectTransform& screens = UiKit::Stretch(world, "ScreenTrans", &canvasRect);
  Engine::RectTransform& popups = UiKit::Stretch(world, "PopupTrans", &canvasRect);
  Engine::GameObject& noAds = BuildNoAds(world, &canvasRect, *layout);
  Engine::GameObject& loading = BuildLoading(world, &canvasRect, *layout);
  // Above the loading screen: a start without a connection shows it from the first frame.
  Engine::GameObject& noInternet = BuildNoInternet(world, &canvasRect, *layout);
  // Far below the track, where the run's camera never looks: the shop's preview models and the
  // camera that draws them over the shop. The camera is a sibling of the models, because leaving
  // the shop destroys every child of `modelTrans`.
  Engine::GameObject& stage = world.CreateGameObject("ModelStage");
  stage.GetTransform().SetPosition({0.0f, -1000.0f, 0.0f});
  Engine::GameObject& models = world.CreateGameObject("ModelTrans", &stage.GetTransform());
  Engine::GameObject& modelCamera =
      world.CreateGameObject("ShopModelCamera", &stage.GetTransform());
  auto& previewCamera = modelCamera.AddComponent<Engine::Camera>();
  // These settings lay the gun over a finished picture: the camera comes later by depth, clears
  // only depth so that the colours already drawn stay, and draws nothing but the shop model layer.
  previewCamera.depth = 1.0f;
  previewCamera.clearDepthOnly = true;
  previewCamera.cullingMask = Engine::LayerMask::GetMask({AddressablesManager::SHOP_MODEL_LAYER});
  previewCamera.fieldOfView = SHOP_MODEL_FIELD_OF_VIEW;
  // Off from the start, so nothing is drawn over the other screens. ShopModelCamera gets a ref to
  // the camera below.
  previewCamera.SetEnabled(false);

  auto& loader = world.CreateGameObject("AddressablesManager").AddComponent<AddressablesManager>();
  // The parents under which loaded screens, popups and preview models go. The explicit argument
  // turns the RectTransform pointers into refs to their base, Transform.
  loader.screenTrans = RefOf<Engine::Transform>(&screens);
  loader.popupTrans = RefOf<Engine::Transform>(&popups);
  loader.modelTrans = RefOf(&models.GetTransform());
  // Only addresses are stored here, not objects. For the screens built in this file they are the
  // same constants that Register pairs with its builders, so both sides must keep using them.
  loader.settingsPop = ScreenAddresses::SETTINGS;
  loader.homeScr = ScreenAddresses::HOME;
  loader.loseScr = ScreenAddresses::LOSE;
  loader.shopScr = ScreenAddresses::SHOP;
  loader.unlockScr = ScreenAddresses::UNLOCK;
  loader.winScr = ScreenAddresses::WIN;
  loader.rateView = ScreenAddresses::RATE;
  loader.lockedMat.name = "Locked";
  loader.lockedMat.color = {0.08f, 0.09f, 0.12f, 1.0f};
  // Added after the loader exists, since it needs refs to both the camera and the loader.
  auto& framing = modelCamera.AddComponent<ShopModelCamera>();
  framing.cam = RefOf(&previewCamera);
  framing.loader = RefOf(&loader);

  auto& check = world.CreateGameObject("SystemCheck").AddComponent<SystemCheck>();
  check._internetDailog = RefOf(&noInternet);

  auto& ui = world.CreateGameObject("UIManager").AddComponent<UIManager>();
  ui.loadingGO = RefOf(&loading);
  ui.noadsGO = RefOf(&noAds);
  world.EndBuild();
  return ui;
}

// Gives the centre of a named UI object in screen coordinates, or (-1, -1) if there is no such
// object or it has no rectangle. Callers must test for that pair before using the point.
glm::vec2 ScreenTemplates::ScreenCenterOf(Engine::World& world, const std::string& name) {
  Engine::GameObject* object = world.Find(name);
  if (!object) return {-1.0f, -1.0f};
  // Plain scene objects, such as "ModelStage", have an ordinary Transform; the cast then gives
  // null and the marker value is returned.
  auto* rect = dynamic_cast<Engine::RectTransform*>(&object->GetTransform());
  if (!rect) return {-1.0f, -1.0f};
  // Must come before the rectangle is read: it brings the layout of the object and its parents up
  // to date, so the centre is not computed from old sizes.
  rect->SyncLayoutChain();
  return rect->LocalToScreen(rect->Rect().Center());
}

// For callers that take no result: a failure goes to the log and leaves the screen addresses
// unregistered. A later BuildUi then reads the document again and logs the fault a second time.
void RegisterScreenTemplates(Engine::ResourceRegistry& registry) {
  std::string error;
  if (!ScreenTemplates::Register(registry, error)) Engine::Log::Error("Screen layout: {}", error);
}

UIManager& BuildUi(Engine::World& world) {
  return ScreenTemplates::BuildUi(world);
}

}  // namespace CoreUI
