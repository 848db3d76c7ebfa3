/*
 * Turns the "shop" and "unlock" sections of the layout document into two screen builders that the
 * resource registry can call by address. Loading passes the text to a parser that gathers faults
 * in one shared reader and hands out a layout only when there are none; that layout is then copied
 * into the registered builders. When a builder runs, it creates the object tree from parent to
 * child and stores pointers to the parts in the fields of the screen's component. The order in
 * which siblings are created matters, since later ones lie over earlier ones and tab children are
 * found by position. Taps land only on images created to block them, so covers, cards and tab
 * backgrounds set that flag while decoration leaves it off.
 */
#include "game/scene/ShopTemplates.h"

#include <cmath>
#include <string>
#include <utility>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/DocumentReader.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/GunIconUI.h"
#include "game/ui/GunUIItem.h"
#include "game/ui/MoneyUIController.h"
#include "game/ui/QuadrupleVFXController.h"
#include "game/ui/RotatingHighlight.h"
#include "game/ui/ScreenAddresses.h"
#include "game/ui/ShopModelCamera.h"
#include "game/ui/ShopScreen.h"
#include "game/ui/UiKit.h"
#include "game/ui/UnlockScreen.h"

namespace CoreUI {
namespace {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Transform;
using Engine::World;
using Json = nlohmann::json;

// --- The layout document ------------------------------------------------------------------

/// Sizes and offsets stay within a few screens of the reference canvas.
constexpr float MAX_EXTENT = 4000.0f;
// Compared with std::string::size(), so it counts bytes: a letter that takes two bytes in UTF-8
// uses up two of the 40.
constexpr std::size_t MAX_CAPTION = 40;

// Reads checked values out of the parsed document. A bad value is reported and its target keeps
// what it held, so reading goes on and one run can list several faults. The caller has to ask
// Sound() after the last read before using the results.
class LayoutReader {
 public:
  explicit LayoutReader(Engine::DocumentReader& reader) : reader_(reader) {}

  // Answers for the shared reader, not for the latest read, so a single check at the end covers
  // both sections.
  [[nodiscard]] bool Sound() const noexcept { return reader_.Sound(); }

  // Returns a pointer into `doc`, which has to outlive it, or null after one fault. Callers skip
  // the whole section on null, so a missing section gives one message instead of one for each of
  // its keys.
  const Json* Section(const Json& doc, const char* name) {
    // The key is tested before it is indexed because operator[] on a const Json must not be given
    // an absent key.
    if (!doc.is_object() || !doc.contains(name) || !doc[name].is_object()) {
      Fault(name, "expected an object");
      return nullptr;
    }
    return &doc[name];
  }

  // Both limits are allowed values: with 60 to 400, a height of 400 is taken and 400.5 is refused.
  void Number(const Json& section, const char* sectionName, const char* key, float& out, float min,
              float max) {
    const Json* v = Member(section, sectionName, key);
    if (!v) return;
    if (!v->is_number()) {
      Fault(Field(sectionName, key), "expected a number");
      return;
    }
    // Checked as a double before narrowing, so a number too large for a float is refused instead
    // of being converted.
    const double value = v->get<double>();
    // NaN would make both comparisons false and slip through, hence the separate test for finite
    // values.
    if (!std::isfinite(value) || value < min || value > max) {
      Fault(Field(sectionName, key), "expected a number from " + Format(min) + " to " +
                                         Format(max) + ", found " + v->dump());
      return;
    }
    out = static_cast<float>(value);
  }

  // Width and height are taken together or not at all: [300, 0] leaves `out` with its old width as
  // well as its old height.
  void Size(const Json& section, const char* sectionName, const char* key, glm::vec2& out) {
    const Json* v = Member(section, sectionName, key);
    if (!v) return;
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
      Fault(Field(sectionName, key), "expected [width, height]");
      return;
    }
    const glm::vec2 size{(*v)[0].get<float>(), (*v)[1].get<float>()};
    // Written as "not inside the range" so that NaN, for which every comparison is false, is
    // refused too.
    if (!(size.x > 0.0f && size.x <= MAX_EXTENT && size.y > 0.0f && size.y <= MAX_EXTENT)) {
      Fault(Field(sectionName, key),
            "expected a width and a height above 0 and at most " + Format(MAX_EXTENT));
      return;
    }
    out = size;
  }

  void Caption(const Json& section, const char* sectionName, const char* key, std::string& out) {
    const Json* v = Member(section, sectionName, key);
    if (v) CaptionValue(*v, Field(sectionName, key), out);
  }

  // The list needs exactly one caption per gun type; with another length no entry is read. With
  // the right length each entry is judged alone, so a bad third one is reported as
  // "shop.tabCaptions[2]" while the others are still stored.
  void Captions(const Json& section, const char* sectionName, const char* key,
                std::array<std::string, CONFIG::AMOUNT_GUN_TYPES>& out) {
    const Json* v = Member(section, sectionName, key);
    if (!v) return;
    if (!v->is_array() || v->size() != out.size()) {
      Fault(Field(sectionName, key), "expected " + std::to_string(out.size()) + " captions");
      return;
    }
    for (std::size_t i = 0; i < out.size(); ++i)
      CaptionValue((*v)[i], Field(sectionName, key) + "[" + std::to_string(i) + "]", out[i]);
  }

 private:
  // Joins the names into the path shown in messages, such as "shop.headerHeight".
  static std::string Field(const char* section, const char* key) {
    return std::string(section) + "." + key;
  }
  // Drops the fraction, so 4000.0f prints as "4000". A limit such as 0.5 would appear as "0" in a
  // message.
  static std::string Format(float v) { return std::to_string(static_cast<int>(v)); }

  // Makes every requested key mandatory: an absent one is a fault even though the layout has a
  // default. `section` must be an object, which Section has already checked.
  const Json* Member(const Json& section, const char* sectionName, const char* key) {
    if (!section.contains(key)) {
      Fault(Field(sectionName, key), "missing");
      return nullptr;
    }
    return &section[key];
  }

  // The type test comes first because get<std::string>() throws on any other kind of value; the
  // later conditions run only for strings.
  void CaptionValue(const Json& v, const std::string& field, std::string& out) {
    if (!v.is_string() || v.get<std::string>().empty() ||
        v.get<std::string>().size() > MAX_CAPTION) {
      Fault(field, "expected a text of 1 to " + std::to_string(MAX_CAPTION) + " characters");
      return;
    }
    out = v.get<std::string>();
  }

  // The one way for this class to report, so everything it finds ends up in the reader's error
  // text that ParseShopLayout returns.
  void Fault(const std::string& field, const std::string& message) {
    reader_.Error("", field, message);
  }

  // Borrowed, not owned: the reader must outlive this object. ParseShopLayout declares it first
  // for that reason and takes the messages from it afterwards.
  Engine::DocumentReader& reader_;
};

// --- Colours -------------------------------------------------------------------------------

const glm::vec4 SCREEN_BACKGROUND = UiKit::Rgb(0x10243F);
const glm::vec4 HEADER_BACKGROUND = UiKit::Rgb(0x0A1830);
const glm::vec4 PANEL_BACKGROUND = UiKit::Rgb(0x0D1D35);
const glm::vec4 TAB_PLAIN = UiKit::Rgb(0x1A3558);
// Also colours the back button and the "Ring" particles, so a change here reaches beyond the tabs.
const glm::vec4 TAB_SELECTED = UiKit::Rgb(0x2F80ED);
const glm::vec4 CARD_INNER = UiKit::Rgb(0x1F5C99);
const glm::vec4 GOLD = UiKit::Rgb(0xFFC83D);
const glm::vec4 GREEN = UiKit::Rgb(0x27AE60);
const glm::vec4 ORANGE = UiKit::Rgb(0xF5A623);
// Holds the same value as HEADER_BACKGROUND, as BAR_FILL does with GOLD, but they are separate
// constants: changing one leaves the other as it was.
const glm::vec4 BAR_BACKGROUND = UiKit::Rgb(0x0A1830);
const glm::vec4 BAR_FILL = UiKit::Rgb(0xFFC83D);
const glm::vec4 WHITE{1.0f};
// Fully transparent, for images that must catch taps without being seen, such as the grid panels
// and the covers.
const glm::vec4 CLEAR{0.0f};

/// The tab row's height, and the rows the grid panels leave under them, as the shop lays out.
constexpr float TAB_ROW_HEIGHT = 72.8f;
/// Share of the screen's height below the preview (the tabs, the grids and the buttons).
constexpr float LOWER_SHARE = 0.64248f;
/// The stage's middle above the bottom of the preview band, and its thickness.
constexpr float STAGE_Y = 190.0f;
// With STAGE_Y this puts the stage's top at 190 + 18 = 208 above the band's bottom, where both the
// beam and the preview area begin.
constexpr float STAGE_HEIGHT = 36.0f;
/// Share of the stage's width the turning model may sweep: the model camera fills its area
/// across, and the near side of the turn looks a little wider than the middle.
constexpr float MODEL_ON_STAGE = 0.9f;

// --- Builders ------------------------------------------------------------------------------

/// A rectangle spanning the fractions `anchorMin` to `anchorMax` of its parent, `inset` units
/// inside that span.
RectTransform& Span(World& world, std::string name, Transform* parent, glm::vec2 anchorMin,
                    glm::vec2 anchorMax, float inset = 0.0f) {
  RectTransform& rect = UiKit::Stretch(world, std::move(name), parent);
  // An axis may get equal anchors, which makes a strip with no thickness until the caller moves
  // one offset. The shop header, for example, has both y anchors at 1 and then lowers its bottom
  // edge by headerHeight.
  rect.SetAnchors(anchorMin, anchorMax);
  rect.SetOffsetMin({inset, inset});
  // The upper offset points inwards when negative: an inset of 4 gives (4, 4) and (-4, -4), making
  // the rectangle 8 units smaller each way than its span.
  rect.SetOffsetMax({-inset, -inset});
  return rect;
}

// Puts the image on the rectangle's own object. Leave `blocksTaps` off for decoration, or it will
// take the taps meant for whatever lies beneath it.
Engine::Image& AddImage(RectTransform& rect, glm::vec4 colour, bool blocksTaps = false) {
  auto& image = rect.GetGameObject().AddComponent<Engine::Image>();
  image.SetColor(colour);
  image.SetRaycastTarget(blocksTaps);
  return image;
}

// Unlike UiKit::Label, this takes an existing rectangle and writes into it. The label never takes
// taps, so one placed on a card or tab doesn't get in the way of its button.
Engine::Text& AddLabel(RectTransform& rect, std::string text, float fontSize, glm::vec4 colour) {
  auto& label = rect.GetGameObject().AddComponent<Engine::Text>();
  label.SetText(std::move(text));
  label.SetFontSize(fontSize);
  label.SetColor(colour);
  label.SetBold(true);
  label.SetRaycastTarget(false);
  return label;
}

/// A tick mark of two bars, for the equipped gun's card.
GameObject& BuildTick(World& world, Transform* parent) {
  // The badge's centre is 44 units in from the corner and half its size is 32, which leaves a
  // margin of 12 to the parent's top and right edges.
  RectTransform& badge =
      UiKit::Rect(world, "Tick", parent, {{1.0f, 1.0f}, {-44.0f, -44.0f}, {64.0f, 64.0f}});
  AddImage(badge, GREEN);
  // Tilted by 45 degrees in opposite directions, the two bars cross near (-5.5, -10.5), close to
  // the lower end of each, and so form the tick's corner. Moving or lengthening one bar means
  // adjusting the other.
  RectTransform& shortBar =
      UiKit::Rect(world, "Short", &badge, {{0.5f, 0.5f}, {-11.0f, -5.0f}, {24.0f, 9.0f}});
  shortBar.SetLocalRotationZ(-45.0f);
  AddImage(shortBar, WHITE);
  RectTransform& longBar =
      UiKit::Rect(world, "Long", &badge, {{0.5f, 0.5f}, {6.0f, 1.0f}, {40.0f, 9.0f}});
  longBar.SetLocalRotationZ(45.0f);
  AddImage(longBar, WHITE);
  return badge.GetGameObject();
}

// Creates one of the card's particle systems; only colour, shape and burst count differ between
// them, and the timing, speed and size are shared.
Engine::ParticleSystem& AddUiParticles(World& world, const std::string& name, Transform* parent,
                                       glm::vec4 colour, Engine::ParticleShape shape, int burst) {
  GameObject& go = world.CreateGameObjectWith<RectTransform>(name, parent).GetGameObject();
  auto& ps = go.AddComponent<Engine::ParticleSystem>();
  ps.startColor = colour;
  // Keeps the start colour and drops only the alpha, so particles fade out without turning darker.
  ps.endColor = glm::vec4(colour.r, colour.g, colour.b, 0.0f);
  ps.shape = shape;
  ps.burstCount = burst;
  ps.duration = 0.6f;
  ps.startLifetime = 0.6f;
  // The canvas's world units are pixels.
  ps.startSpeed = 420.0f;
  ps.startSize = 22.0f;
  ps.gravity = 600.0f;
  return ps;
}

// Builds one card as a border image with a smaller inner panel on top. The root holds both the
// button and the only image that takes taps, so a tap anywhere on the card reaches that button.
// `index` is the gun's index within its type, not its position in the array.
GunUIItem& BuildCard(World& world, Transform* parent, int index, const ShopLayout& layout) {
  RectTransform& root =
      world.CreateGameObjectWith<RectTransform>("GunCard" + std::to_string(index), parent);
  // Matches the cell size that BuildGrid sets; the contents are placed for this size, so change
  // the two together.
  root.SetSizeDelta({330.0f, 330.0f});
  Engine::Image& border = AddImage(root, WHITE, true);
  auto& button = root.GetGameObject().AddComponent<Engine::Button>();

  // The inset is what makes the border visible: with a cardBorder of 10, the inner panel covers
  // 310 of the 330 units and the root image shows as a frame around it.
  RectTransform& inner = Span(world, "Inner", &root, {0.0f, 0.0f}, {1.0f, 1.0f}, layout.cardBorder);
  AddImage(inner, CARD_INNER);

  // The last gun of a type: a golden glow behind its icon and a star in the corner.
  RectTransform& glow = Span(world, "LastGunGlow", &inner, {0.0f, 0.0f}, {1.0f, 1.0f});
  // Light and Star share the parent "LastGunGlow", so switching that one object shows or hides
  // both. It is created before the icon, which therefore lies over it.
  RectTransform& glowLight = Span(world, "Light", &glow, {0.0f, 0.12f}, {1.0f, 1.0f});
  AddImage(glowLight, UiKit::Rgb(0xFFD34D, 0.75f)).SetSprite("UI/Glow");
  RectTransform& star =
      UiKit::Rect(world, "Star", &glow, {{0.0f, 1.0f}, {34.0f, -34.0f}, {52.0f, 52.0f}});
  AddImage(star, WHITE).SetSprite("UI/Star");

  RectTransform& iconRect = Span(world, "Icon", &inner, {0.08f, 0.3f}, {0.92f, 0.86f});
  Engine::Image& icon = AddImage(iconRect, WHITE);
  // The icon area is wider than it is tall, so the sprite is fitted into it without being
  // stretched. No sprite is set here; the item gets the image through its `icon` field.
  icon.SetPreserveAspect(true);

  RectTransform& levelRect = Span(world, "Level", &inner, {0.0f, 0.04f}, {1.0f, 0.26f});
  Engine::Text& levelTxt =
      AddLabel(levelRect, "LVL " + std::to_string(index), layout.cardFontSize, WHITE);

  GameObject& tick = BuildTick(world, &inner);

  // The level text, this marker and the progress bar all lie in the bottom quarter or so of the
  // card and overlap. All of them are left active here, and the item holds a pointer to each.
  RectTransform& unlockRect = Span(world, "UnlockMarker", &inner, {0.12f, 0.05f}, {0.88f, 0.25f});
  AddImage(unlockRect, ORANGE);
  RectTransform& unlockLabel = Span(world, "Caption", &unlockRect, {0.0f, 0.0f}, {1.0f, 1.0f});
  AddLabel(unlockLabel, layout.unlockCaption, layout.cardFontSize * 0.8f, WHITE);

  RectTransform& barRect = Span(world, "Progress", &inner, {0.1f, 0.07f}, {0.9f, 0.22f});
  AddImage(barRect, BAR_BACKGROUND);
  // The 4 unit inset leaves a rim of the bar's background visible around the fill, even when the
  // bar is full.
  RectTransform& fillArea = Span(world, "FillArea", &barRect, {0.0f, 0.0f}, {1.0f, 1.0f}, 4.0f);
  RectTransform& fill = UiKit::Stretch(world, "Fill", &fillArea);
  AddImage(fill, BAR_FILL);
  auto& slider = barRect.GetGameObject().AddComponent<Engine::Slider>();
  slider.SetFillRect(&fill);
  // Created after the fill area so that the number stays readable on top of the fill.
  RectTransform& percentRect = Span(world, "Percent", &barRect, {0.0f, 0.0f}, {1.0f, 1.0f});
  Engine::Text& percent = AddLabel(percentRect, "0%", layout.cardFontSize * 0.75f, WHITE);

  RectTransform& vfxRect =
      UiKit::Rect(world, "ProgressVFX", &root, {{0.5f, 0.5f}, {0, 0}, {10, 10}});
  auto& vfx = vfxRect.GetGameObject().AddComponent<QuadrupleVFXController>();
  vfx.ps1 = &AddUiParticles(world, "Sparks", &vfxRect, GOLD, Engine::ParticleShape::Burst, 18);
  vfx.ps2 = &AddUiParticles(world, "Stars", &vfxRect, WHITE, Engine::ParticleShape::Confetti, 12);
  vfx.ps3 =
      &AddUiParticles(world, "Ring", &vfxRect, TAB_SELECTED, Engine::ParticleShape::Sphere, 10);
  vfx.ps4 = &AddUiParticles(world, "Flash", &vfxRect, UiKit::Rgb(0x3BFA67),
                            Engine::ParticleShape::Burst, 6);
  // Switching off the parent keeps all four particle systems off until this one object is
  // activated.
  vfxRect.GetGameObject().SetActive(false);

  // The fields are set after AddComponent returns, so GunUIItem can't rely on them while it is
  // being added.
  auto& item = root.GetGameObject().AddComponent<GunUIItem>();
  item.myBtn = &button;
  item.icon = &icon;
  item.border = &border;
  item.levelTxt = &levelTxt;
  item.tickGO = &tick;
  item.unlockGO = &unlockRect.GetGameObject();
  item.progress = &slider;
  item.progressTxt = &percent;
  item.vfxGO = &glow.GetGameObject();
  item.progressVFX = &vfx;
  // Both grids are built alike, so type 1 is a starting value that doesn't tell their cards apart;
  // the index is what differs from card to card.
  item.myData = {1, index};
  return item;
}

/// One grid panel: a scroll view whose content is a three-column grid of five cards.
void BuildGrid(World& world, Transform* parent, const char* name, const ShopLayout& layout,
               Engine::Ref<RectTransform>& panelOut, Engine::Ref<Engine::GridLayoutGroup>& gridOut,
               std::array<Engine::Ref<GunUIItem>, CONFIG::AMOUNT_GUNS>& itemsOut) {
  RectTransform& panel = world.CreateGameObjectWith<RectTransform>(name, parent);
  // Anchors and pivot at the top centre keep the panel's top edge in place, with its 820 units
  // extending downwards.
  panel.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  panel.SetPivot({0.5f, 1.0f});
  panel.SetSizeDelta({UiKit::REF_WIDTH, 820.0f});
  // Invisible but takes taps, so the gaps between the cards belong to the panel and don't let taps
  // through to what lies behind it.
  AddImage(panel, CLEAR, true);
  auto& scroll = panel.GetGameObject().AddComponent<Engine::ScrollRect>();

  RectTransform& content = world.CreateGameObjectWith<RectTransform>("Content", &panel);
  content.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
  // The pivot on the top edge makes the content grow downwards when its height changes, so the
  // first row stays put. A width delta of 0 between anchors 0 and 1 means the full width of the
  // panel.
  content.SetPivot({0.5f, 1.0f});
  content.SetSizeDelta({0.0f, 700.0f});
  auto& grid = content.GetGameObject().AddComponent<Engine::GridLayoutGroup>();
  grid.SetChildAlignment(Engine::TextAnchor::UpperCenter);
  grid.SetColumnCount(3);
  // Three columns take 3 * 330 + 2 * 15 = 1020 units across, and five cards fill two rows of 2 *
  // 330 + 15 = 675 units in height.
  grid.SetCellSize({330.0f, 330.0f});
  grid.SetSpacing({15.0f, 15.0f});
  grid.SetPadding({0.0f, 0.0f, 0.0f, 20.0f});
  // Replaces the 700 units set above with the height the grid asks for, so a different number of
  // cards changes the scrolling range without an edit here.
  content.GetGameObject().AddComponent<Engine::ContentSizeFitter>().SetVerticalFit(
      Engine::FitMode::PreferredSize);
  scroll.SetContent(&content);
  scroll.SetViewport(&panel);

  // `i` is the position in the array, and IndexOfEntry turns it into the gun index the card
  // carries. Code that looks up a card by gun index has to allow for that difference.
  for (int i = 0; i < CONFIG::AMOUNT_GUNS; ++i)
    itemsOut[i] = &BuildCard(world, &content, DataCore::GunData::IndexOfEntry(i), layout);
  panelOut = &panel;
  gridOut = &grid;
}

// Builds one tab for a gun type, counted from 1. The shop depends on the order of the children, so
// anything new must be added after the caption.
Engine::Button& BuildTab(World& world, Transform* parent, int type, const ShopLayout& layout) {
  RectTransform& tab =
      world.CreateGameObjectWith<RectTransform>("Tab" + std::to_string(type), parent);
  tab.SetSizeDelta({205.0f, TAB_ROW_HEIGHT});
  auto& button = tab.GetGameObject().AddComponent<Engine::Button>();
  auto& element = tab.GetGameObject().AddComponent<Engine::LayoutElement>();
  // Gives the row's layout group a minimum, so that a tab isn't squeezed below its designed width.
  element.SetMinWidth(205.0f);
  // Child 0: the plain background; child 1: the selected one, a little taller; child 2: the
  // caption, which the shop raises on the selected tab.
  RectTransform& plain = Span(world, "Plain", &tab, {0.0f, 0.0f}, {1.0f, 1.0f});
  // Lowers the top edge by 8 units, which is the height by which the selected background stands
  // out.
  plain.SetOffsetMax({0.0f, -8.0f});
  AddImage(plain, TAB_PLAIN, true);
  RectTransform& selected = Span(world, "Selected", &tab, {0.0f, 0.0f}, {1.0f, 1.0f});
  // This covers the plain background while shown, so it has to take taps as well; the tab's root,
  // which holds the button, has no image of its own.
  AddImage(selected, TAB_SELECTED, true);
  RectTransform& selectedEdge = Span(world, "Edge", &selected, {0.0f, 0.0f}, {1.0f, 0.0f});
  selectedEdge.SetOffsetMax({0.0f, 6.0f});
  AddImage(selectedEdge, WHITE);
  RectTransform& caption =
      UiKit::Rect(world, "Caption", &tab, {{0.5f, 0.5f}, {0.0f, -3.0f}, {200.0f, 60.0f}});
  // Captions are stored by slot while `type` counts from 1, so SlotOfType does the conversion. The
  // entries of "tabCaptions" in the layout must therefore follow slot order.
  AddLabel(caption,
           layout.tabCaptions[static_cast<std::size_t>(DataCore::GunData::SlotOfType(type))],
           layout.tabFontSize, WHITE);
  // Every tab starts unselected; this builder doesn't choose one.
  selected.GetGameObject().SetActive(false);
  return button;
}

// A button with an optional smaller line below its caption. With an empty `subCaption` the result
// is just what UiKit::Button makes; ParseShopLayout refuses empty captions, so that case needs a
// layout filled in some other way.
UiButtonParts BuildCaptionedButton(World& world, std::string name, Transform* parent,
                                   const UiPlace& place, glm::vec4 colour,
                                   const std::string& caption, const std::string& subCaption,
                                   float fontSize) {
  UiButtonParts parts =
      UiKit::Button(world, std::move(name), parent, place, colour, caption, fontSize);
  // Moves the caption up to make room. On a button 100 units high it is placed at 12, and the
  // second line is centred 20 above the bottom edge and 30 high, covering 5 to 35.
  if (!subCaption.empty() && parts.caption) {
    if (RectTransform* rect = parts.caption->Rect())
      rect->SetAnchoredPosition({0.0f, place.size.y * 0.12f});
    UiKit::Label(world, "SubCaption", parts.rect,
                 {{0.5f, 0.0f}, {0.0f, place.size.y * 0.2f}, {place.size.x, place.size.y * 0.3f}},
                 subCaption, fontSize * 0.48f, UiKit::Rgb(0xE8FFE8));
  }
  return parts;
}

// Builds the shop from back to front and fills in the ShopScreen fields along the way. Moving a
// block changes what covers what, above all for the lower part, the effect layer and the covers.
GameObject& BuildShopScreen(World& world, Transform* parent, const ShopLayout& layout) {
  RectTransform& root = UiKit::Stretch(world, "ShopScreen", parent);
  // Takes taps across the whole screen, so nothing beneath the shop can be pressed through its
  // background.
  AddImage(root, SCREEN_BACKGROUND, true);
  auto& shop = root.GetGameObject().AddComponent<ShopScreen>();

  // The header: title and money counter.
  RectTransform& header = Span(world, "Header", &root, {0.0f, 1.0f}, {1.0f, 1.0f});
  header.SetOffsetMin({0.0f, -layout.headerHeight});
  AddImage(header, HEADER_BACKGROUND);
  // The title keeps to the left half so a long one never runs under the money counter.
  UiKit::Label(world, "Title", &header, {{0.0f, 0.5f}, {340.0f, 0.0f}, {600.0f, 110.0f}},
               layout.title, 76.0f, WHITE, true, Engine::TextAnchor::MiddleLeft);
  RectTransform& money =
      UiKit::Rect(world, "Money", &header, {{1.0f, 0.5f}, {-170.0f, 0.0f}, {290.0f, 90.0f}});
  AddImage(money, UiKit::Rgb(0x000000, 0.35f));
  RectTransform& coin =
      UiKit::Rect(world, "Coin", &money, {{0.0f, 0.5f}, {45.0f, 0.0f}, {50.0f, 50.0f}});
  AddImage(coin, WHITE).SetSprite("UI/Coin");
  // The parts of the money box just fit: measured from its middle, the coin ends at -75 and this
  // text runs from -70 to 130, inside the box's edge at 145. A wider text area would run into the
  // coin.
  Engine::Text& moneyTxt =
      UiKit::Label(world, "Amount", &money, {{0.5f, 0.5f}, {30.0f, 0.0f}, {200.0f, 80.0f}}, "0",
                   54.0f, WHITE, true, Engine::TextAnchor::MiddleRight);
  auto& moneyUI = money.GetGameObject().AddComponent<MoneyUIController>();
  moneyUI.moneyTxt = &moneyTxt;

  // The preview band: the stage under the turning model and the resting row of the flying icons.
  RectTransform& band = Span(world, "PreviewBand", &root, {0.0f, LOWER_SHARE}, {1.0f, 1.0f});
  band.SetOffsetMax({0.0f, -layout.headerHeight});
  // The light over the stage rises from its top, so it stays clear of the icons' row below.
  RectTransform& beam = Span(world, "Beam", &band, {0.5f, 0.0f}, {0.5f, 1.0f});
  // Both x anchors are at the middle, so the offsets alone set the width: 0.4 of the stage's width
  // to each side, or 480 units for a stage of 600.
  beam.SetOffsetMin({-0.4f * layout.stageWidth, STAGE_Y + 0.5f * STAGE_HEIGHT});
  beam.SetOffsetMax({0.4f * layout.stageWidth, -20.0f});
  AddImage(beam, UiKit::Rgb(0x5AA9FF, 0.08f));
  RectTransform& stage = UiKit::Rect(
      world, "Stage", &band, {{0.5f, 0.0f}, {0.0f, STAGE_Y}, {layout.stageWidth, STAGE_HEIGHT}});
  AddImage(stage, UiKit::Rgb(0x1E3A5F));
  RectTransform& stageTop = Span(world, "Top", &stage, {0.0f, 1.0f}, {1.0f, 1.0f});
  stageTop.SetOffsetMin({0.0f, -8.0f});
  AddImage(stageTop, UiKit::Rgb(0x5AA9FF));
  // The area the model camera draws into: above the stage (and so above the icons' row), under
  // the header, and narrow enough that the model's turn stays within the stage's width on any
  // screen; a tablet's wider canvas would otherwise let it spread far past the stage.
  RectTransform& preview =
      Span(world, CoreUI::ShopModelCamera::PREVIEW_AREA, &root, {0.5f, LOWER_SHARE}, {0.5f, 1.0f});
  // The camera fills the share FILL of this area, so dividing by it cancels out: for a stage of
  // 600, the model sweeps 540 units whatever FILL is. The area hangs from the root but starts at
  // LOWER_SHARE like the band, so STAGE_Y means the same height in both.
  const float previewWidth = layout.stageWidth * MODEL_ON_STAGE / CoreUI::ShopModelCamera::FILL;
  preview.SetOffsetMin({-0.5f * previewWidth, STAGE_Y + 0.5f * STAGE_HEIGHT});
  preview.SetOffsetMax({0.5f * previewWidth, -layout.headerHeight});

  RectTransform& icons = Span(world, "FlyingIcons", &band, {0.0f, 0.0f}, {1.0f, 0.0f});
  // Twice iconRestY high so that the strip's middle, where the slots are anchored, is exactly
  // iconRestY above the band's bottom: a value of 80 gives a strip of 160.
  icons.SetOffsetMax({0.0f, 2.0f * layout.iconRestY});
  for (int t = 1; t <= CONFIG::AMOUNT_GUN_TYPES; ++t) {
    // Type 3 sits in the middle: with an icon size of 100 the slots are 180 apart, from -360 for
    // type 1 to 360 for type 5. The 3 assumes five types; another count would push the row off
    // centre.
    const float x = (static_cast<float>(t) - 3.0f) * (layout.iconRestSize + 80.0f);
    RectTransform& slot =
        UiKit::Rect(world, "Slot" + std::to_string(t), &icons,
                    {{0.5f, 0.5f}, {x, 0.0f}, glm::vec2(layout.iconRestSize + 30.0f)});
    AddImage(slot, UiKit::Rgb(0xFFFFFF, 0.1f));
    RectTransform& iconRect = UiKit::Rect(
        world, "Icon", &slot, {{0.5f, 0.5f}, {0.0f, 0.0f}, glm::vec2(layout.iconRestSize)});
    AddImage(iconRect, {0.0f, 0.0f, 0.0f, 1.0f}).SetPreserveAspect(true);
    auto& flying = slot.GetGameObject().AddComponent<GunIconUI>();
    flying.icon = &iconRect;
    flying.parent = &slot;
    flying.myData = {t, 1};
    // Stored under the gun's slot, not under the loop counter, which starts at 1.
    shop.gunIcons[static_cast<std::size_t>(flying.myData.Slot())] = &flying;
  }
  icons.GetGameObject().SetActive(false);

  // The lower part: tabs, the two grids, the unlock button and the back button.
  RectTransform& lower = Span(world, "Lower", &root, {0.0f, 0.0f}, {1.0f, LOWER_SHARE});
  AddImage(lower, PANEL_BACKGROUND);

  RectTransform& tabRow = Span(world, "Tabs", &lower, {0.0f, 1.0f}, {1.0f, 1.0f});
  tabRow.SetOffsetMin({0.0f, -TAB_ROW_HEIGHT});
  auto& tabLayout = tabRow.GetGameObject().AddComponent<Engine::HorizontalLayoutGroup>();
  tabLayout.SetPadding({8.0f, 8.0f, 0.0f, 0.0f});
  tabLayout.SetSpacing(6.0f);
  tabLayout.SetChildAlignment(Engine::TextAnchor::LowerCenter);
  // The tabs appear in the row in order of type but are stored by slot. For five tabs, the widths,
  // the four gaps and the padding add up to 1025 + 24 + 16 = 1065 units.
  for (int t = 1; t <= CONFIG::AMOUNT_GUN_TYPES; ++t)
    shop.gunTab[static_cast<std::size_t>(DataCore::GunData::SlotOfType(t))] =
        &BuildTab(world, &tabRow, t, layout);

  RectTransform& grids = Span(world, "Grids", &lower, {0.0f, 0.0f}, {1.0f, 1.0f});
  grids.SetOffsetMax({0.0f, -TAB_ROW_HEIGHT});
  // The two grids are identical and start in the same place; only the fields that receive them
  // differ. They are created before the cover below so that it lies over both.
  BuildGrid(world, &grids, "AItems", layout, shop.aItemsRect, shop.aLayout, shop.aItems);
  BuildGrid(world, &grids, "BItems", layout, shop.bItemsRect, shop.bLayout, shop.bItems);
  Engine::Image& itemsCover = UiKit::FullImage(world, "ItemsCover", &grids, CLEAR, true);
  shop.itemsCover = &itemsCover.GetGameObject();

  // With five cards at the top of their panel, the second row ends 72.8 + 675 = 747.8 below the
  // top of this part. Centred at 800, the button stays clear of the cards up to a height of about
  // 104.
  UiButtonParts unlock = BuildCaptionedButton(
      world, "UnlockButton", &lower, {{0.5f, 1.0f}, {0.0f, -800.0f}, layout.unlockButtonSize},
      GREEN, layout.unlockCaption, layout.unlockSubCaption, 56.0f);
  shop.unlockBtn = unlock.button;
  unlock.rect->GetGameObject().SetActive(false);

  UiButtonParts back =
      UiKit::Button(world, "BackButton", &lower,
                    {{0.5f, 0.0f}, {0.0f, layout.backButtonY}, layout.backButtonSize}, TAB_SELECTED,
                    layout.backCaption, 64.0f);
  shop.backBtn = back.button;

  // Above everything: the layer the icons fly in, then the cover of the progress sequence.
  RectTransform& effect = UiKit::Stretch(world, "EffectLayer", &root);
  RectTransform& temp =
      UiKit::Rect(world, "TempRect", &effect, {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}});
  // Created last so that, once active, it takes every tap on the screen, including those on the
  // back button. It starts inactive, or the shop could not be used at all.
  Engine::Image& effectCover = UiKit::FullImage(world, "EffectCover", &root, CLEAR, true);
  effectCover.GetGameObject().SetActive(false);

  shop.moneyUI = &moneyUI;
  shop.gunIconsGO = &icons.GetGameObject();
  shop.effectRect = &effect;
  shop.tempRect = &temp;
  shop.effectCover = &effectCover.GetGameObject();
  return root.GetGameObject();
}

// Builds the unlock screen. Its three buttons start hidden, and UnlockScreen gets pointers to them
// and to the icon, which has no sprite yet.
GameObject& BuildUnlockScreen(World& world, Transform* parent, const ShopLayout& layout) {
  RectTransform& root = UiKit::Stretch(world, "UnlockScreen", parent);
  // Nearly opaque, so what lies beneath shows only faintly, and it takes taps so that nothing
  // there can be pressed.
  AddImage(root, UiKit::Rgb(0x050B16, 0.9f), true);
  auto& screen = root.GetGameObject().AddComponent<UnlockScreen>();

  // A small carrier at the same height as the icon below, so changing unlockIconY moves the rays,
  // the glow and the gun together. It is created before the icon to stay behind it.
  RectTransform& burst = UiKit::Rect(world, "Burst", &root,
                                     {{0.5f, 0.5f}, {0.0f, layout.unlockIconY}, {10.0f, 10.0f}});
  // Slowly turning golden rays with a soft glow behind the new gun.
  RectTransform& rays =
      UiKit::Rect(world, "Rays", &burst, {{0.5f, 0.5f}, {0.0f, 0.0f}, {1400.0f, 1400.0f}});
  AddImage(rays, UiKit::Rgb(0xFFD34D, 0.22f)).SetSprite("UI/Rays");
  rays.GetGameObject().AddComponent<RotatingHighlight>().speed = 0.6f;
  RectTransform& glow =
      UiKit::Rect(world, "Glow", &burst, {{0.5f, 0.5f}, {0.0f, 0.0f}, {760.0f, 760.0f}});
  AddImage(glow, UiKit::Rgb(0xFFD34D, 0.55f)).SetSprite("UI/Glow");

  UiKit::Label(world, "Title", &root, {{0.5f, 1.0f}, {0.0f, -330.0f}, {1000.0f, 150.0f}},
               layout.unlockTitle, 120.0f, GOLD);

  Engine::Image& icon =
      UiKit::Image(world, "Icon", &root,
                   {{0.5f, 0.5f}, {0.0f, layout.unlockIconY}, layout.unlockIconSize}, WHITE);
  icon.SetPreserveAspect(true);

  UiButtonParts ads = BuildCaptionedButton(
      world, "AdsButton", &root, {{0.5f, 0.5f}, {0.0f, layout.adsButtonY}, layout.adsButtonSize},
      GREEN, layout.adsCaption, layout.adsSubCaption, 72.0f);
  // The background is almost invisible, so this looks like plain text while its whole rectangle
  // still works as a button.
  UiButtonParts thanks =
      UiKit::Button(world, "ThanksButton", &root,
                    {{0.5f, 0.5f}, {0.0f, layout.thanksButtonY}, layout.thanksButtonSize},
                    UiKit::Rgb(0x000000, 0.01f), layout.thanksCaption, 48.0f, UiKit::Rgb(0x9FADC0));
  // Uses the place and size of the ads button, so the two cover each other exactly and only one of
  // them can sensibly be shown at a time.
  UiButtonParts free =
      UiKit::Button(world, "FreeClaimButton", &root,
                    {{0.5f, 0.5f}, {0.0f, layout.adsButtonY}, layout.adsButtonSize}, ORANGE,
                    layout.freeCaption, 80.0f);
  // A child of the free button, so the badge appears and disappears with it.
  RectTransform& badge =
      UiKit::Rect(world, "Badge", free.rect, {{1.0f, 1.0f}, {-40.0f, -10.0f}, {170.0f, 70.0f}});
  badge.SetLocalRotationZ(-12.0f);
  AddImage(badge, UiKit::Rgb(0xE5484D));
  UiKit::Label(world, "Caption", &badge, {{0.5f, 0.5f}, {0.0f, 0.0f}, {170.0f, 70.0f}},
               layout.freeBadge, 44.0f, WHITE);
  for (const UiButtonParts* parts : {&ads, &thanks, &free})
    parts->rect->GetGameObject().SetActive(false);

  screen.icon = &icon;
  screen.adsBtn = ads.button;
  screen.tksBtn = thanks.button;
  screen.freeClaimBtn = free.button;
  return root.GetGameObject();
}

}  // namespace

// All or nothing: `out` is written only when the whole document passes, and `error` only when it
// doesn't. A caller's layout therefore survives a failed parse unchanged.
bool ParseShopLayout(std::string_view file, std::string_view text, ShopLayout& out,
                     std::string& error) {
  Engine::DocumentReader reader(file);
  Json doc;
  // Text that can't be parsed ends the work here, since there are no sections to check.
  if (!reader.Parse(text, doc)) {
    error = reader.Errors().Text();
    return false;
  }
  ShopLayout layout;
  LayoutReader read(reader);
  // A fault in this section doesn't stop the next one from being read, so the error text can cover
  // both.
  if (const Json* shop = read.Section(doc, "shop")) {
    const char* s = "shop";
    read.Caption(*shop, s, "title", layout.title);
    read.Number(*shop, s, "headerHeight", layout.headerHeight, 60.0f, 400.0f);
    read.Captions(*shop, s, "tabCaptions", layout.tabCaptions);
    read.Number(*shop, s, "tabFontSize", layout.tabFontSize, 12.0f, 60.0f);
    read.Number(*shop, s, "iconRestSize", layout.iconRestSize, 20.0f, 200.0f);
    read.Number(*shop, s, "iconRestY", layout.iconRestY, 0.0f, 400.0f);
    read.Number(*shop, s, "stageWidth", layout.stageWidth, 0.0f, UiKit::REF_WIDTH);
    read.Size(*shop, s, "backButtonSize", layout.backButtonSize);
    read.Number(*shop, s, "backButtonY", layout.backButtonY, 0.0f, 340.0f);
    read.Caption(*shop, s, "backCaption", layout.backCaption);
    read.Size(*shop, s, "unlockButtonSize", layout.unlockButtonSize);
    read.Caption(*shop, s, "unlockCaption", layout.unlockCaption);
    read.Caption(*shop, s, "unlockSubCaption", layout.unlockSubCaption);
    // At the upper limit of 40, the inner panel still has 250 of the card's 330 units.
    read.Number(*shop, s, "cardBorder", layout.cardBorder, 0.0f, 40.0f);
    read.Number(*shop, s, "cardFontSize", layout.cardFontSize, 12.0f, 80.0f);
  }
  if (const Json* unlock = read.Section(doc, "unlock")) {
    const char* u = "unlock";
    read.Caption(*unlock, u, "title", layout.unlockTitle);
    read.Size(*unlock, u, "iconSize", layout.unlockIconSize);
    // Measured from the middle of the screen with positive values upwards, as are the two button
    // heights below.
    read.Number(*unlock, u, "iconY", layout.unlockIconY, -960.0f, 960.0f);
    read.Size(*unlock, u, "adsButtonSize", layout.adsButtonSize);
    read.Number(*unlock, u, "adsButtonY", layout.adsButtonY, -960.0f, 960.0f);
    read.Caption(*unlock, u, "adsCaption", layout.adsCaption);
    read.Caption(*unlock, u, "adsSubCaption", layout.adsSubCaption);
    read.Size(*unlock, u, "thanksButtonSize", layout.thanksButtonSize);
    read.Number(*unlock, u, "thanksButtonY", layout.thanksButtonY, -960.0f, 960.0f);
    read.Caption(*unlock, u, "thanksCaption", layout.thanksCaption);
    read.Caption(*unlock, u, "freeCaption", layout.freeCaption);
    read.Caption(*unlock, u, "freeBadge", layout.freeBadge);
  }
  // Has to stand before `out` is assigned: after a fault, `layout` is a mixture of read values and
  // defaults.
  if (!read.Sound()) {
    error = reader.Errors().Text();
    return false;
  }
  out = std::move(layout);
  return true;
}

// Loads and checks the layout, then passes it to the overload below. If either step fails, neither
// address is registered, the reason is logged and the running world, if there is one, is asked to
// quit.
void RegisterShopTemplates(Engine::ResourceRegistry& registry) {
  const Engine::TextAsset* text = registry.LoadText(SHOP_LAYOUT_PATH);
  ShopLayout layout;
  std::string error;
  if (!text) {
    error = std::string(SHOP_LAYOUT_FILE) + ": cannot be read";
  } else if (ParseShopLayout(SHOP_LAYOUT_FILE, text->text, layout, error)) {
    RegisterShopTemplates(registry, layout);
    return;
  }
  Engine::Log::Error("{}", error);
  // Registration may run without a current world, so its presence is checked before it is used.
  if (World::HasCurrent()) World::Current().RequestQuit();
}

// Only stores the builders; no objects are created until one is called with a world and a parent,
// and each call builds a new tree.
void RegisterShopTemplates(Engine::ResourceRegistry& registry, const ShopLayout& layout) {
  // The layout is captured by value because the caller's copy may be gone by the time the builder
  // runs: the loading overload passes a local variable.
  registry.RegisterAddress(ScreenAddresses::SHOP,
                           [layout](World& world, Transform* parent) -> GameObject& {
                             return BuildShopScreen(world, parent, layout);
                           });
  registry.RegisterAddress(ScreenAddresses::UNLOCK,
                           [layout](World& world, Transform* parent) -> GameObject& {
                             return BuildUnlockScreen(world, parent, layout);
                           });
}

}  // namespace CoreUI
