#pragma once

namespace Engine {

/// Finds trigger contacts after each physics step. (Placeholder until the physics module lands.)
class TriggerSystem {
 public:
  void Step();
};

}  // namespace Engine
