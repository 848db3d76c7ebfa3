#pragma once

#include <string>

namespace Engine {

/// Assets and templates by path, and screens by address. (Placeholder.)
class ResourceRegistry {
 public:
  explicit ResourceRegistry(std::string assetsDir);
  /// Completes the address loads that were asked for before this frame. Called by the World.
  void CompletePending();

 private:
  std::string assetsDir_;
};

}  // namespace Engine
