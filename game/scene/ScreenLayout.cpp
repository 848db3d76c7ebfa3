/*
 * Turns the layout document into three name-keyed maps and answers lookups from them. Load reads
 * the file and passes its text to Parse, which lets Read check the whole document against the name
 * lists below and fill a fresh layout. Faults are gathered in one reader instead of stopping at
 * the first, so a single run reports them together. Values that pass are kept even when others
 * fail, and a lookup that finds nothing gives a fixed fallback, so screens can still be built from
 * a faulty document.
 */
#include "game/scene/ScreenLayout.h"

#include <array>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/DocumentReader.h"
#include "engine/resources/JsonDocument.h"

namespace CoreUI {
namespace {

using Json = nlohmann::json;

// Each of these three lists works both ways in CheckRequired: a name here must be in the document,
// and a name in the document must be here. Add or remove a name in both places together, or Parse
// returns false.
constexpr std::array COLORS = {
    "screenBackdrop", "loadingBackdrop", "panel",    "panelInner", "primary",
    "secondary",      "accent",          "danger",   "neutral",    "text",
    "textMuted",      "textDark",        "moneyBox", "coin",       "zone2",
    "zone3",          "zone5",           "needle",   "switchOn",   "switchOff",
    "knob",           "starDim",         "starLit",  "notice",     "captionBacking"};
constexpr std::array FONTS = {"title", "heading", "caption", "button", "money", "body", "small"};
// The dots are part of the key. "win.bar" is one member of "places", not a "bar" nested inside
// "win".
constexpr std::array PLACES = {"money",
                               "home.settings",
                               "home.level",
                               "home.tapStart",
                               "home.shop",
                               "home.reload",
                               "win.title",
                               "win.bullets",
                               "win.bonus",
                               "win.bar",
                               "win.adsButton",
                               "win.thanksButton",
                               "lose.title",
                               "lose.level",
                               "lose.retry",
                               "popup.settings",
                               "settings.sound",
                               "settings.vibrate",
                               "settings.back",
                               "switch.body",
                               "switch.knob",
                               "popup.rate",
                               "rate.message",
                               "rate.stars",
                               "popup.noInternet",
                               "noInternet.message",
                               "noInternet.connect",
                               "loading.title",
                               "loading.label",
                               "noAds"};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Leaves `out` untouched on failure. "#FF8000" gives 1.0, 128 / 255 = about 0.502 and 0.0, with
// alpha staying at its preset 1.0; only the nine-character form sets alpha.
bool ParseColor(const Json& value, glm::vec4& out) {
  if (!value.is_string()) return false;
  const std::string text = value.get<std::string>();
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  std::array<float, 4> channels = {0.0f, 0.0f, 0.0f, 1.0f};
  // Seven characters give i = 0 to 2, nine give i = 0 to 3. The length test above therefore keeps
  // both the text index and the channel index in range.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int hi = HexDigit(text[1 + i * 2]);
    const int lo = HexDigit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

// The finite test turns down numbers too large for a float, such as 1e39. `out` may already be
// written when this returns false, so callers must drop it then.
bool ParsePair(const Json& value, glm::vec2& out) {
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
    return false;
  out = {value[0].get<float>(), value[1].get<float>()};
  return std::isfinite(out.x) && std::isfinite(out.y);
}

using Reader = Engine::DocumentReader;

std::string Named(std::string_view section, std::string_view key) {
  return std::string(section) + '.' + Engine::Log::Escaped(key);
}

// Compares names only; the values are checked by the caller's own loop. An unknown name is
// reported here, yet that loop still stores its value if it is well formed.
template <typename Names>
void CheckRequired(const Json& section, std::string_view sectionName, const Names& names,
                   Reader& reader) {
  for (const char* name : names) {
    if (!section.contains(name)) reader.Error("", Named(sectionName, name), "missing");
  }
  std::set<std::string_view> known(names.begin(), names.end());
  for (const auto& [key, value] : section.items()) {
    if (!known.contains(key)) reader.Error("", Named(sectionName, key), "unknown name");
  }
}

// Every fault of `text` in `reader`; what was sound is kept in the maps.
void Read(std::string_view text, Reader& reader,
          std::map<std::string, glm::vec4, std::less<>>& colors,
          std::map<std::string, float, std::less<>>& fonts,
          std::map<std::string, UiPlace, std::less<>>& places) {
  Json doc;
  if (!reader.Parse(text, doc)) return;
  if (!doc.is_object()) {
    reader.Error("", "", "not a JSON object");
    return;
  }
  // A section that is absent or of the wrong type is reported here and skipped by the guards
  // below, so the other sections still get their full check. `contains` goes first because
  // operator[] on a non-const Json would insert the key.
  for (const char* section : {"colors", "fontSizes", "places"}) {
    if (!doc.contains(section) || !doc[section].is_object())
      reader.Error("", section, "expected an object");
  }
  for (const auto& [key, value] : doc.items()) {
    if (key != "colors" && key != "fontSizes" && key != "places")
      reader.Error("", Engine::Log::Escaped(key), "unknown field");
  }
  if (doc.contains("colors") && doc["colors"].is_object()) {
    const Json& section = doc["colors"];
    CheckRequired(section, "colors", COLORS, reader);
    for (const auto& [key, value] : section.items()) {
      glm::vec4 colour{1.0f};
      if (!ParseColor(value, colour)) {
        reader.Error("", Named("colors", key), R"(expected "#RRGGBB" or "#RRGGBBAA")");
        continue;
      }
      colors[key] = colour;
    }
  }
  if (doc.contains("fontSizes") && doc["fontSizes"].is_object()) {
    const Json& section = doc["fontSizes"];
    CheckRequired(section, "fontSizes", FONTS, reader);
    for (const auto& [key, value] : section.items()) {
      // The type is tested first, because get<float>() throws on a string or an object. A size of
      // exactly 400 passes, 0 does not.
      if (!value.is_number() || !(value.get<float>() > 0.0f) || value.get<float>() > 400.0f) {
        reader.Error("", Named("fontSizes", key), "expected a size above 0 and at most 400");
        continue;
      }
      fonts[key] = value.get<float>();
    }
  }
  if (doc.contains("places") && doc["places"].is_object()) {
    const Json& section = doc["places"];
    CheckRequired(section, "places", PLACES, reader);
    for (const auto& [key, value] : section.items()) {
      const std::string field = Named("places", key);
      if (!value.is_object()) {
        reader.Error("", field, "expected an object with anchor, position and size");
        continue;
      }
      UiPlace place;
      // Cleared by a bad part without leaving the loop, so one pass reports the faults of all
      // three parts. The rectangle is then stored whole or not at all.
      bool sound = true;
      for (const char* part : {"anchor", "position", "size"}) {
        glm::vec2 pair{0.0f};
        if (!value.contains(part) || !ParsePair(value[part], pair)) {
          reader.Error("", field + '.' + part, "expected two numbers");
          sound = false;
          continue;
        }
        if (std::string_view(part) == "anchor") {
          if (pair.x < 0.0f || pair.x > 1.0f || pair.y < 0.0f || pair.y > 1.0f) {
            reader.Error("", field + ".anchor", "expected fractions from 0 to 1");
            sound = false;
          }
          place.anchor = pair;
        } else if (std::string_view(part) == "position") {
          place.position = pair;
        } else {
          if (!(pair.x > 0.0f) || !(pair.y > 0.0f)) {
            reader.Error("", field + ".size", "expected a width and a height above 0");
            sound = false;
          }
          place.size = pair;
        }
      }
      // A stray field makes the document unsound but leaves `sound` alone, so a rectangle with
      // three good parts is still kept.
      for (const auto& [partName, partValue] : value.items()) {
        if (partName != "anchor" && partName != "position" && partName != "size")
          reader.Error("", Named(field, partName), "unknown field");
      }
      if (sound) places[key] = place;
    }
  }
}

}  // namespace

bool ScreenLayout::Parse(std::string_view text, ScreenLayout& out, std::string& error) {
  return Parse(text, "", out, error);
}

bool ScreenLayout::Parse(std::string_view text, std::string_view file, ScreenLayout& out,
                         std::string& error) {
  Reader reader(file);
  ScreenLayout layout;
  Read(text, reader, layout.colors_, layout.fonts_, layout.places_);
  error = reader.Sound() ? std::string() : reader.Errors().Text() + "\n";
  // What was sound is kept either way, so a caller that carries on has the valid values.
  out = std::move(layout);
  return reader.Sound();
}

// If the file can't be read, `out` keeps its old content; if it is read but unsound, Parse
// replaces `out` with the valid values. The added line break matches how Parse ends its error
// text.
bool ScreenLayout::Load(const std::string& assetsDir, ScreenLayout& out, std::string& error) {
  const std::string path = assetsDir + "/" + FILE;
  std::string text;
  if (!Engine::JsonDocument::ReadFile(path, text, error)) {
    error += "\n";
    return false;
  }
  return Parse(text, FILE, out, error);
}

// A name without a stored value gives opaque magenta, which stands out on screen. The transparent
// comparator of the map lets `find` take the view without building a string.
glm::vec4 ScreenLayout::Color(std::string_view name) const {
  const auto it = colors_.find(name);
  return it != colors_.end() ? it->second : glm::vec4(1.0f, 0.0f, 1.0f, 1.0f);
}

float ScreenLayout::Font(std::string_view name) const {
  const auto it = fonts_.find(name);
  return it != fonts_.end() ? it->second : 40.0f;
}

UiPlace ScreenLayout::Place(std::string_view name) const {
  const auto it = places_.find(name);
  return it != places_.end() ? it->second : UiPlace{};
}

}  // namespace CoreUI
