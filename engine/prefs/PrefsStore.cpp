// In-memory stand-in; the SQLite-backed store replaces this file.
#include "engine/prefs/PrefsStore.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {

PrefsStore::PrefsStore(std::string path) : path_(std::move(path)) {}
PrefsStore::~PrefsStore() = default;

void PrefsStore::SetInt(std::string_view key, int value) {
  memory_[std::string(key)] = Value{Kind::Int, value, 0.0f, {}};
}
int PrefsStore::GetInt(std::string_view key, int def) const {
  auto it = memory_.find(key);
  return it != memory_.end() && it->second.kind == Kind::Int ? it->second.i : def;
}
void PrefsStore::SetFloat(std::string_view key, float value) {
  memory_[std::string(key)] = Value{Kind::Float, 0, value, {}};
}
float PrefsStore::GetFloat(std::string_view key, float def) const {
  auto it = memory_.find(key);
  return it != memory_.end() && it->second.kind == Kind::Float ? it->second.f : def;
}
void PrefsStore::SetString(std::string_view key, std::string_view value) {
  memory_[std::string(key)] = Value{Kind::String, 0, 0.0f, std::string(value)};
}
std::string PrefsStore::GetString(std::string_view key, std::string_view def) const {
  auto it = memory_.find(key);
  return it != memory_.end() && it->second.kind == Kind::String ? it->second.s : std::string(def);
}
bool PrefsStore::HasKey(std::string_view key) const { return memory_.contains(key); }
void PrefsStore::DeleteKey(std::string_view key) {
  if (auto it = memory_.find(key); it != memory_.end()) memory_.erase(it);
}
void PrefsStore::DeleteAll() { memory_.clear(); }
void PrefsStore::Checkpoint() {}
std::vector<PrefsStore::Entry> PrefsStore::Dump() const {
  std::vector<Entry> out;
  for (const auto& [k, v] : memory_) {
    out.push_back({k, v.kind,
                   v.kind == Kind::Int     ? std::to_string(v.i)
                   : v.kind == Kind::Float ? fmt::format("{}", v.f)
                                           : v.s});
  }
  return out;
}

void Prefs::SetInt(std::string_view key, int value) { World::Current().Prefs().SetInt(key, value); }
int Prefs::GetInt(std::string_view key, int def) { return World::Current().Prefs().GetInt(key, def); }
void Prefs::SetFloat(std::string_view key, float value) {
  World::Current().Prefs().SetFloat(key, value);
}
float Prefs::GetFloat(std::string_view key, float def) {
  return World::Current().Prefs().GetFloat(key, def);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
  World::Current().Prefs().SetString(key, value);
}
std::string Prefs::GetString(std::string_view key, std::string_view def) {
  return World::Current().Prefs().GetString(key, def);
}
bool Prefs::HasKey(std::string_view key) { return World::Current().Prefs().HasKey(key); }
void Prefs::DeleteKey(std::string_view key) { World::Current().Prefs().DeleteKey(key); }
void Prefs::DeleteAll() { World::Current().Prefs().DeleteAll(); }
void Prefs::Save() { World::Current().Prefs().Checkpoint(); }

}  // namespace Engine
