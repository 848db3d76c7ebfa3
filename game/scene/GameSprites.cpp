/*
 * Turns a sprite path into a picture whose size is known at once and whose pixels come later from
 * a stored function. Register gives Make to the registry, and Make tries the gun pictures, then a
 * table of exact names, then the shapes whose path carries sizes. Drawn pictures go through
 * SpritePainter, gun pictures through ModelRasterizer, which gets its triangles from a model built
 * for the moment. A paint function lays fills back to front in pixels with y growing downward, so
 * the order of calls is the order of layers. A shape gives the distance to its edge, negative
 * inside.
 */
#include "game/scene/GameSprites.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/art/ModelRasterizer.h"
#include "engine/art/SpritePainter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"

namespace {

using Engine::GameObject;
namespace Log = Engine::Log;
using Engine::ModelRasterizer;
using Engine::ResourceRegistry;
using Engine::Sprite;
using Engine::SpritePainter;
using Engine::World;

using P = SpritePainter;
using glm::vec2;
using glm::vec4;

constexpr float PI = std::numbers::pi_v<float>;
constexpr vec4 INK{0.10f, 0.12f, 0.22f, 1.0f};
constexpr vec4 WHITE{1.0f};
constexpr vec4 GOLD{1.0f, 0.80f, 0.18f, 1.0f};
// The dark and light golds are shared by the coin, the lock and the bullet badge, so a change here
// shows in all three.
constexpr vec4 GOLD_DARK{0.86f, 0.52f, 0.04f, 1.0f};
constexpr vec4 GOLD_LIGHT{1.0f, 0.94f, 0.55f, 1.0f};

// Scales 0 to 255 channels to the 0 to 1 range the painter's colours use: Rgb(255, 160, 20) gives
// about (1, 0.63, 0.08, 1). Alpha is already 0 to 1 and passes through as it is.
vec4 Rgb(int r, int g, int b, float a = 1.0f) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

// Turns a shape by turning each asked-for point the other way before asking the original. Because
// y grows downward, a positive angle is clockwise on screen: at a quarter turn the point 10 below
// the centre reads the shape 10 to the right of it. The shape is moved into the result, which may
// outlive the argument.
P::Shape Rotated(P::Shape shape, vec2 centre, float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  return [shape = std::move(shape), centre, c, s](vec2 p) {
    const vec2 d = p - centre;
    return shape(centre + vec2(c * d.x + s * d.y, -s * d.x + c * d.y));
  };
}

// A round badge with a white ring and a dark edge, filled top to bottom light to dark.
void Badge(P& p, vec4 light, vec4 dark) {
  // Works from the painter's size, so the badge fits any square picture. At 256 the outer radius
  // is about 120, the white ring runs from about 112 in to 99, and the gradient fills the rest.
  // Callers draw their symbol afterwards, since this covers the middle.
  const vec2 c = p.Size() * 0.5f;
  const float r = p.Size().x * 0.47f;
  p.Shadow(P::Circle(c, r), {0.0f, r * 0.05f}, r * 0.04f, {0.0f, 0.0f, 0.0f, 0.25f});
  p.Fill(P::Circle(c, r), INK);
  p.Fill(P::Circle(c, r * 0.93f), WHITE);
  p.Fill(P::Circle(c, r * 0.82f), P::Vertical(c.y - r, light, c.y + r, dark));
  // Gloss on the upper half.
  p.Fill(P::Subtract(P::Circle(c, r * 0.76f), P::Circle(c + vec2(0, r * 0.5f), r * 0.9f)),
         vec4(1.0f, 1.0f, 1.0f, 0.22f));
}

// The dark star lies 4 pixels lower and slightly larger under the light one, which makes the light
// star look raised. The last fill keeps only the upper left crescent of the face, because the
// circle taken away is shifted down and to the right.
void Coin(P& p) {
  const vec2 c{128, 128};
  p.Shadow(P::Circle(c, 118), {0, 6}, 5, {0, 0, 0, 0.25f});
  p.Fill(P::Circle(c, 120), GOLD_DARK);
  p.Fill(P::Circle(c, 106), P::Vertical(20, GOLD_LIGHT, 236, GOLD));
  p.Stroke(P::Circle(c, 84), 7, GOLD_DARK);
  p.Fill(P::Star(c + vec2(0, 4), 58, 25), GOLD_DARK);
  p.Fill(P::Star(c, 54, 23), P::Vertical(70, WHITE, 180, GOLD_LIGHT));
  p.Fill(P::Subtract(P::Circle(c, 100), P::Circle(c + vec2(28, 40), 112)), {1, 1, 1, 0.35f});
}

// Both variants share the shadow, the ink edge and the face outline, so swapping one for the other
// moves nothing on screen. Only the filled one has the gold gradient and the gloss.
void Star(P& p, bool filled) {
  const vec2 c{128, 136};
  p.Shadow(P::Star(c, 118, 54), {0, 6}, 5, {0, 0, 0, 0.22f});
  p.Fill(P::Star(c, 122, 56), INK);
  if (filled) {
    p.Fill(P::Star(c, 106, 48), P::Vertical(20, Rgb(255, 236, 90), 230, Rgb(255, 160, 20)));
    p.Fill(P::Subtract(P::Star(c, 92, 40), P::Circle(c + vec2(0, 70), 100)), {1, 1, 1, 0.35f});
  } else {
    p.Fill(P::Star(c, 106, 48), P::Vertical(20, Rgb(130, 145, 175), 230, Rgb(90, 100, 130)));
  }
}

// The shackle is a ring cut off below y = 110 and continued by two straight legs. The legs span x
// 62 to 86 and 170 to 194, exactly where the ring of radii 42 and 66 around x = 128 meets the cut,
// and start 2 pixels above it so that no gap shows.
void Lock(P& p) {
  const auto shackle = P::Subtract(P::Circle({128, 110}, 66), P::Circle({128, 110}, 42));
  const auto shackleCut = P::Subtract(shackle, P::RoundedRect({40, 110}, {216, 250}, 0));
  const auto legs =
      P::Union(P::RoundedRect({62, 108}, {86, 150}, 0), P::RoundedRect({170, 108}, {194, 150}, 0));
  const auto arch = P::Union(shackleCut, legs);
  const auto body = P::RoundedRect({40, 126}, {216, 240}, 26);
  // The smaller of two distances is their union, and taking 7 off it grows the outline by 7
  // pixels. It is filled first so that only this rim stays visible around the metal. The body is
  // painted after the arch and hides the ends of the legs.
  p.Fill([&](vec2 q) { return std::min(arch(q), body(q)) - 7.0f; }, INK);
  p.Fill(arch, P::Vertical(40, Rgb(230, 235, 245), 150, Rgb(160, 170, 190)));
  p.Fill(body, P::Vertical(126, GOLD_LIGHT, 240, GOLD_DARK));
  p.Fill(P::Circle({128, 170}, 16), INK);
  p.Fill(P::RoundedRect({120, 172}, {136, 208}, 6), INK);
}

void Check(P& p) {
  Badge(p, Rgb(120, 230, 110), Rgb(40, 160, 60));
  // Both strokes share the point (112, 166), so the tick has no break at its corner.
  const auto tick =
      P::Union(P::Segment({78, 132}, {112, 166}, 15), P::Segment({112, 166}, {180, 92}, 15));
  // Reading the tick 5 pixels higher draws it 5 pixels lower, which gives the faint shadow under
  // the white one.
  p.Fill([&](vec2 q) { return tick(q - vec2(0, 5)); }, {0, 0, 0, 0.2f});
  p.Fill(tick, WHITE);
}

void Close(P& p) {
  Badge(p, Rgb(255, 110, 100), Rgb(215, 40, 50));
  const auto cross =
      P::Union(P::Segment({88, 88}, {168, 168}, 15), P::Segment({168, 88}, {88, 168}, 15));
  p.Fill(cross, WHITE);
}

// Its coordinates are written for a 128 pixel picture, so the size in Make's table and these
// numbers must change together.
void RedDot(P& p) {
  p.Fill(P::Circle({64, 64}, 60), WHITE);
  p.Fill(P::Circle({64, 64}, 50), P::Vertical(14, Rgb(255, 100, 90), 114, Rgb(220, 30, 45)));
}

void Play(P& p) {
  // Taking 14 off the distance swells the triangle on every side and rounds its corners; the left
  // edge moves from x = 70 to 56.
  p.Fill([](vec2 q) { return P::Polygon({{70, 40}, {70, 216}, {220, 128}})(q) - 14.0f; }, WHITE);
}

void Video(P& p) {
  const auto body = P::RoundedRect({20, 66}, {170, 190}, 26);
  const auto lens = P::Polygon({{160, 128}, {236, 74}, {236, 182}});
  // The lens begins at x = 160, inside the body that ends at 170, so the two merge into one camera
  // outline. Only the lens is swollen, by 8 pixels.
  p.Fill([&](vec2 q) { return std::min(body(q), lens(q) - 8.0f); }, WHITE);
  p.Fill(P::Polygon({{74, 100}, {74, 156}, {120, 128}}), Rgb(60, 160, 255));
}

void Gear(P& p) {
  const vec2 c{128, 128};
  // Starts from a disc of radius 82 and adds one tooth, drawn at the top, at each multiple of 45
  // degrees. The teeth reach in to 58 pixels from the centre, so they overlap the disc. The hole
  // is cut last, after the teeth are joined.
  P::Shape teeth = P::Circle(c, 82);
  for (int i = 0; i < 8; ++i) {
    teeth = P::Union(teeth, Rotated(P::RoundedRect({110, 16}, {146, 70}, 8), c, PI * i / 4.0f));
  }
  p.Fill(P::Subtract(teeth, P::Circle(c, 38)), WHITE);
}

P::Shape Speaker() {
  return P::Polygon({{30, 96}, {78, 96}, {138, 40}, {138, 216}, {78, 160}, {30, 160}});
}

// The cone is common to both states. The waves are centred on (104, 128), inside the cone, and the
// inner one starts at about x = 157, clear of the cone's edge at 144.
void Sound(P& p, bool on) {
  p.Fill([](vec2 q) { return Speaker()(q) - 6.0f; }, WHITE);
  if (on) {
    for (float r : {62.0f, 98.0f}) {
      const auto ring = [r](vec2 q) {
        return std::abs(glm::length(q - vec2(104, 128)) - r) - 9.0f;
      };
      // Only the arcs to the right of the cone, within 50 degrees of the horizontal.
      p.Fill(
          [ring](vec2 q) {
            const vec2 d = q - vec2(104, 128);
            // The larger of two distances keeps only what lies in both. The second term is
            // negative where the height is under 1.1 times the distance to the right, so 60 pixels
            // right allows 66 up or down, and nothing left of the centre passes.
            return std::max(ring(q), std::abs(d.y) - d.x * 1.1f);
          },
          WHITE);
    }
  } else {
    p.Fill(P::Union(P::Segment({166, 96}, {226, 160}, 12), P::Segment({226, 96}, {166, 160}, 12)),
           WHITE);
  }
}

void Vibrate(P& p) {
  p.Fill(P::Subtract(P::RoundedRect({82, 30}, {174, 226}, 18),
                     P::RoundedRect({96, 52}, {160, 196}, 6)),
         WHITE);
  p.Fill(P::Circle({128, 211}, 7), WHITE);
  for (float side : {-1.0f, 1.0f}) {
    // The sign mirrors one zigzag to both sides of the phone: it swings between x = 54 and 40 on
    // the left and between 202 and 216 on the right.
    const float x = 128 + side * 74;
    p.Fill(P::Union(P::Segment({x, 70}, {x + side * 14, 100}, 7),
                    P::Union(P::Segment({x + side * 14, 100}, {x, 130}, 7),
                             P::Union(P::Segment({x, 130}, {x + side * 14, 160}, 7),
                                      P::Segment({x + side * 14, 160}, {x, 190}, 7)))),
           WHITE);
  }
}

void Glow(P& p) {
  p.Fill(P::Circle({128, 128}, 128), [](vec2 q) {
    // The alpha falls with the square, to a quarter at half the radius and to zero at the rim, so
    // the light ends without a visible edge.
    const float t = std::clamp(glm::length(q - vec2(128)) / 128.0f, 0.0f, 1.0f);
    return vec4(1.0f, 1.0f, 1.0f, (1.0f - t) * (1.0f - t));
  });
}

// Each ray covers 0.36 of its 30 degree share, about 10.8 degrees, centred on its direction. The
// triangles run out to 300 pixels, but the alpha is zero from 256 on, so their straight ends never
// show.
void Rays(P& p) {
  const vec2 c{256, 256};
  for (int i = 0; i < 12; ++i) {
    const float a0 = 2.0f * PI * (i - 0.18f) / 12.0f;
    const float a1 = 2.0f * PI * (i + 0.18f) / 12.0f;
    const auto ray = P::Polygon({c, c + vec2(std::cos(a0), std::sin(a0)) * 300.0f,
                                 c + vec2(std::cos(a1), std::sin(a1)) * 300.0f});
    p.Fill(ray, [c](vec2 q) {
      const float t = std::clamp(glm::length(q - c) / 256.0f, 0.0f, 1.0f);
      return vec4(1.0f, 1.0f, 1.0f, 0.8f * (1.0f - t));
    });
  }
}

void Circle(P& p) {
  p.Fill(P::Circle({128, 128}, 126), WHITE);
}

void Arrow(P& p) {
  const auto arrow =
      P::Polygon({{30, 100}, {140, 100}, {140, 50}, {230, 128}, {140, 206}, {140, 156}, {30, 156}});
  p.Fill([&](vec2 q) { return arrow(q) - 6.0f; }, WHITE);
}

// The parts are joined before outlining, so the ink runs round the whole hand and not between the
// fingers. The thumb turns about its own middle, roughly 29 degrees anticlockwise, which tips its
// upper end away from the finger.
void Hand(P& p) {
  const auto finger = P::RoundedRect({96, 18}, {140, 140}, 22);
  const auto palm = P::RoundedRect({82, 110}, {206, 236}, 40);
  const auto knuckles = P::Union(P::RoundedRect({138, 92}, {172, 150}, 17),
                                 P::RoundedRect({168, 102}, {202, 156}, 17));
  const auto thumb = Rotated(P::RoundedRect({50, 130}, {92, 206}, 20), {72, 168}, -0.5f);
  const auto hand = P::Union(P::Union(finger, palm), P::Union(knuckles, thumb));
  p.Fill([&](vec2 q) { return hand(q) - 8.0f; }, INK);
  p.Fill(hand, P::Vertical(18, WHITE, 236, Rgb(225, 232, 245)));
}

void BoardDamage(P& p) {
  Badge(p, Rgb(255, 120, 90), Rgb(210, 40, 40));
  // A bullet leaning forward.
  const auto bullet =
      Rotated(P::Union(P::RoundedRect({106, 92}, {150, 190}, 6),
                       [](vec2 q) {
                         return P::Polygon({{106, 96}, {150, 96}, {128, 44}})(q) - 4.0f;
                       }),
              {128, 128}, -0.6f);
  // The rim follows the turned bullet, whose tip overlaps the case by 4 pixels before the turn.
  // Only the shape is turned: the gradient still runs straight down the picture.
  p.Fill([&](vec2 q) { return bullet(q) - 7.0f; }, INK);
  p.Fill(bullet, P::Vertical(50, GOLD_LIGHT, 200, GOLD_DARK));
}

void BoardFireRate(P& p) {
  Badge(p, Rgb(110, 190, 255), Rgb(30, 100, 220));
  const auto bolt =
      P::Polygon({{146, 34}, {76, 140}, {122, 140}, {104, 222}, {180, 108}, {134, 108}});
  p.Fill([&](vec2 q) { return bolt(q) - 7.0f; }, INK);
  p.Fill(bolt, P::Vertical(34, Rgb(255, 250, 150), 222, Rgb(255, 190, 30)));
}

// Reads "<w>x<h>" and accepts it only if both numbers fill their whole part and lie in 8 to 2048.
// "320x96" passes; "320x96px", "x96", "8x8x8" and numbers too big for an int fail. On failure w
// and h may already be overwritten, so use them only when it returns true.
bool ParseSize(std::string_view s, int& w, int& h) {
  const auto x = s.find('x');
  if (x == std::string_view::npos) return false;
  const auto a = std::from_chars(s.data(), s.data() + x, w);
  const auto b = std::from_chars(s.data() + x + 1, s.data() + s.size(), h);
  return a.ec == std::errc() && b.ec == std::errc() && a.ptr == s.data() + x &&
         b.ptr == s.data() + s.size() && w >= 8 && h >= 8 && w <= 2048 && h <= 2048;
}

// Names must match exactly, case included. For an unknown name both colours keep the values the
// caller gave them.
bool ButtonColour(std::string_view name, vec4& light, vec4& dark) {
  struct Entry {
    std::string_view name;
    vec4 light;
    vec4 dark;
  };
  static const Entry entries[] = {{"green", Rgb(120, 230, 90), Rgb(40, 170, 60)},
                                  {"blue", Rgb(90, 190, 255), Rgb(30, 110, 230)},
                                  {"orange", Rgb(255, 190, 70), Rgb(245, 120, 20)},
                                  {"red", Rgb(255, 110, 100), Rgb(215, 40, 50)},
                                  {"purple", Rgb(200, 130, 255), Rgb(130, 60, 220)},
                                  {"yellow", Rgb(255, 235, 90), Rgb(250, 185, 20)},
                                  {"grey", Rgb(200, 208, 222), Rgb(140, 150, 170)}};
  for (const Entry& e : entries) {
    if (e.name == name) {
      light = e.light;
      dark = e.dark;
      return true;
    }
  }
  return false;
}

void Button(P& p, vec4 light, vec4 dark, int w, int h) {
  const float fw = static_cast<float>(w);
  const float fh = static_cast<float>(h);
  const float r = std::min(fw, fh) * 0.3f;
  // The lip is 9 percent of the height but at least 4 pixels: a height of 96 gives 8.64, a height
  // of 40 gives 4 instead of 3.6.
  const float lip = std::max(4.0f, fh * 0.09f);
  const vec4 lipColour = glm::mix(dark, INK, 0.35f);
  p.Fill(P::RoundedRect({0, 0}, {fw, fh}, r), lipColour);
  // The inset of 2 with a radius 2 smaller keeps the rim even round the corners. With the smallest
  // side of 8 the radius is 2.4, so 0.4 is left and it stays positive.
  p.Fill(P::RoundedRect({2, 2}, {fw - 2, fh - lip}, r - 2), P::Vertical(0, light, fh - lip, dark));
  p.Fill(P::RoundedRect({fh * 0.12f, fh * 0.08f}, {fw - fh * 0.12f, fh * 0.42f}, r * 0.6f),
         vec4(1.0f, 1.0f, 1.0f, 0.28f));
}

void Panel(P& p, int w, int h) {
  const float fw = static_cast<float>(w);
  const float fh = static_cast<float>(h);
  const float r = std::min(fw, fh) * 0.08f;
  p.Fill(P::RoundedRect({0, 0}, {fw, fh}, r), Rgb(196, 208, 228));
  // The border is 5 pixels wide at the top and sides and 9 at the bottom, which gives the panel a
  // slight thickness.
  p.Fill(P::RoundedRect({5, 5}, {fw - 5, fh - 9}, r - 4),
         P::Vertical(0, WHITE, fh, Rgb(236, 241, 250)));
}

void Rounded(P& p, int w, int h, float r) {
  p.Fill(P::RoundedRect({0, 0}, {static_cast<float>(w), static_cast<float>(h)}, r), WHITE);
}

// Builds the template `model` under a hidden parent (nothing of it wakes up, and it is gone at
// the frame's end) and hands its root, or null when it builds nothing, to `use`.
template <class Use>
auto InStudio(World& world, const std::string& model, Use use) {
  GameObject& studio = world.CreateGameObject("IconStudio");
  // Must come before the model is built under it, or the model's components would start up in the
  // live world.
  studio.SetActive(false);
  const GameObject* instance = world.Resources().Instantiate(model, &studio.GetTransform());
  // The result is taken before the studio is destroyed, so `use` must copy out what it needs and
  // keep no pointer into the model.
  auto result = use(instance);
  world.Destroy(studio);
  return result;
}

// The triangles of a gun picture, collected when its pixels are painted.
std::vector<ModelRasterizer::Triangle> GunTriangles(const std::string& model) {
  std::vector<ModelRasterizer::Triangle> triangles;
  if (!World::HasCurrent()) {
    Log::Error("gun picture of '{}': painted with no world to build the model in; left blank",
               model);
    return triangles;
  }
  World& world = World::Current();
  // Checked again although GunPicture did so, because painting may happen much later and under
  // another world. A failure here can only leave the picture empty, as the sprite has already been
  // given out.
  if (!world.Resources().HasTemplate(model)) {
    Log::Error("gun picture of '{}': the model template is gone; left blank", model);
    return triangles;
  }
  InStudio(world, model, [&](const GameObject* instance) {
    if (instance) ModelRasterizer::Collect(*instance, triangles);
    // InStudio stores what the function returns, so it cannot return void; the value itself is
    // ignored.
    return 0;
  });
  if (triangles.empty())
    Log::Error("gun picture of '{}': the model has no meshes; left blank", model);
  return triangles;
}

// The path must start with the prefix, which Make has checked. "GunShadows/2/3" leads to the
// template "GunModels/2/3". The type and number are not checked here; a wrong one simply finds no
// template.
std::shared_ptr<const Sprite> GunPicture(std::string_view path, std::string_view prefix) {
  // "<prefix>/<type>/<n>" draws the template "GunModels/<type>/<n>".
  std::string model = "GunModels/" + std::string(path.substr(prefix.size()));
  if (!World::HasCurrent()) return nullptr;
  World& world = World::Current();
  if (!world.Resources().HasTemplate(model)) {
    Log::Error("sprite '{}': no model template '{}'", path, model);
    return nullptr;
  }
  // Only checked now; the triangles are collected again when the picture is painted, so that
  // pictures nobody paints (all of a headless run's) keep nothing but their size.
  const bool drawable = InStudio(world, model, [](const GameObject* instance) {
    return instance != nullptr && ModelRasterizer::HasTriangles(*instance);
  });
  if (!drawable) {
    Log::Error("sprite '{}': the model '{}' has no meshes", path, model);
    return nullptr;
  }
  ModelRasterizer::Style style = ModelRasterizer::Style::Icon;
  int size = 256;
  if (prefix == "GunShadows/") style = ModelRasterizer::Style::Silhouette;
  if (prefix == "UnlockGunIcons/") {
    style = ModelRasterizer::Style::Unlock;
    size = 384;
  }
  // The stored function keeps only the template's name, no pointer to the world or the model, so
  // it stays valid when either goes away. The name is moved last, after the log calls that still
  // need it.
  return ModelRasterizer::Later([model = std::move(model)] { return GunTriangles(model); }, size,
                                size, style, std::string(path));
}

}  // namespace

// Null means no such picture. The path is only a view of the caller's text, so each sprite gets
// its own string copy.
std::shared_ptr<const Sprite> GameSprites::Make(std::string_view path) {
  for (std::string_view prefix : {"GunIcons/", "GunShadows/", "UnlockGunIcons/"}) {
    if (path.starts_with(prefix)) return GunPicture(path, prefix);
  }
  // The named pictures: their size now, their pixels when first asked for.
  struct Named {
    std::string_view path;
    int size;
    // A plain function pointer lets the table be a compile-time constant. Lambdas fit in it only
    // as long as they capture nothing.
    void (*paint)(P&);
  };
  static constexpr Named named[] = {
      {"BoardIcon/Damage", 256, BoardDamage},
      {"BoardIcon/FireRate", 256, BoardFireRate},
      {"UI/Coin", 256, Coin},
      {"UI/Star", 256, [](P& p) { Star(p, true); }},
      {"UI/StarEmpty", 256, [](P& p) { Star(p, false); }},
      {"UI/Lock", 256, Lock},
      {"UI/Check", 256, Check},
      {"UI/Badge", 128, RedDot},
      {"UI/Close", 256, Close},
      {"UI/Play", 256, Play},
      {"UI/Video", 256, Video},
      {"UI/Gear", 256, Gear},
      {"UI/Sound", 256, [](P& p) { Sound(p, true); }},
      {"UI/SoundOff", 256, [](P& p) { Sound(p, false); }},
      {"UI/Vibrate", 256, Vibrate},
      {"UI/Glow", 256, Glow},
      {"UI/Rays", 512, Rays},
      {"UI/Circle", 256, Circle},
      {"UI/Arrow", 256, Arrow},
      {"UI/Hand", 256, Hand},
  };
  for (const Named& n : named) {
    if (n.path == path) return P::Later(std::string(path), n.size, n.size, n.paint);
  }
  int w = 0;
  int h = 0;
  if (path.starts_with("UI/Button/")) {
    // Skips the 10 characters of "UI/Button/". For "UI/Button/green/320x96" the rest is
    // "green/320x96", split at the slash into colour and size.
    const std::string_view rest = path.substr(10);
    const auto slash = rest.find('/');
    vec4 light{1.0f};
    vec4 dark{1.0f};
    // The slash test has to come first, because the positions after it are computed from the
    // slash.
    if (slash != std::string_view::npos && ButtonColour(rest.substr(0, slash), light, dark) &&
        ParseSize(rest.substr(slash + 1), w, h)) {
      return P::Later(std::string(path), w, h,
                      [light, dark, w, h](P& p) { Button(p, light, dark, w, h); });
    }
  }
  if (path.starts_with("UI/Panel/") && ParseSize(path.substr(9), w, h)) {
    return P::Later(std::string(path), w, h, [w, h](P& p) { Panel(p, w, h); });
  }
  if (path.starts_with("UI/Rounded/")) {
    const std::string_view rest = path.substr(11);
    const auto slash = rest.find('/');
    int r = 0;
    if (slash != std::string_view::npos && ParseSize(rest.substr(0, slash), w, h)) {
      const std::string_view rs = rest.substr(slash + 1);
      const auto res = std::from_chars(rs.data(), rs.data() + rs.size(), r);
      // The radius must be a whole number up to the end of the path, so "12" passes and "12px" or
      // an empty part does not.
      if (res.ec == std::errc() && res.ptr == rs.data() + rs.size() && r >= 0) {
        return P::Later(std::string(path), w, h,
                        [w, h, r](P& p) { Rounded(p, w, h, static_cast<float>(r)); });
      }
    }
  }
  return nullptr;
}

void GameSprites::Register(ResourceRegistry& registry) {
  // These prefixes only route a path to Make, which decides whether it exists. A new family of
  // pictures needs its prefix here as well as a branch or a table row in Make.
  for (const char* prefix : {"GunIcons/", "GunShadows/", "UnlockGunIcons/", "BoardIcon/", "UI/"}) {
    registry.RegisterSpriteFactory(prefix, [](std::string_view path) { return Make(path); });
  }
}
