// Minimal registry; the resources module completes this file.
#include "engine/resources/Resources.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {

ResourceRegistry::ResourceRegistry(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}
ResourceRegistry::~ResourceRegistry() = default;

void ResourceRegistry::MissingAsset(std::string_view kind, std::string_view path) const {
  Log::Error("Resources: no {} at path '{}'", kind, path);
}

void ResourceRegistry::RegisterText(std::string path, std::string text) {
  TextAsset asset{path, std::move(text)};
  texts_[std::move(path)] = std::move(asset);
}

const TextAsset* ResourceRegistry::LoadText(std::string_view path) {
  if (auto it = texts_.find(path); it != texts_.end()) return &it->second;
  if (!assetsDir_.empty()) {
    for (const char* ext : {".json", ".txt", ""}) {
      std::ifstream in(assetsDir_ + "/" + std::string(path) + ext, std::ios::binary);
      if (!in) continue;
      std::ostringstream text;
      text << in.rdbuf();
      RegisterText(std::string(path), text.str());
      return &texts_.find(path)->second;
    }
  }
  MissingAsset("text asset", path);
  return nullptr;
}

void ResourceRegistry::CompletePending() {}

const TextAsset* Resources::LoadText(std::string_view path) {
  return World::Current().Resources().LoadText(path);
}

}  // namespace Engine
