#include "engine/resources/Resources.h"

namespace Engine {

ResourceRegistry::ResourceRegistry(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}
void ResourceRegistry::CompletePending() {}

}  // namespace Engine
