#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace Engine {
class ResourceRegistry;
}  // namespace Engine

namespace App {

/// Validates every authored document under `assetsDir` that the game knows. Prints "content ok:
/// ..." to `out` and returns 0 when all are sound; otherwise prints each fault to `err` as
/// "<file>: <fault>" and returns 1.
/// `checked` (when given) gets the registry the documents were read into when all are sound
/// (null otherwise): handed to the game's World (WorldOptions::resources), the game starts from
/// it without reading them again.
int CheckContent(const std::string& assetsDir, std::ostream& out, std::ostream& err,
                 std::shared_ptr<Engine::ResourceRegistry>* checked = nullptr);

/// The balance the levels from LevelDocument::FIRST_BALANCED_LEVEL on are authored to, read
/// from a registry StartupDocuments::ReadAll has read sound documents into: bullets offered, a
/// named formation per enemy block that never follows itself, enough different ones, the
/// helicopter on every fifth level. One "<file>: <fault>" line per miss; empty when every bound
/// holds.
[[nodiscard]] std::string BalanceFaults(const Engine::ResourceRegistry& registry);

}  // namespace App
