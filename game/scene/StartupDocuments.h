#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class ResourceRegistry;
}  // namespace Engine

/// The authored documents the game reads when its scene is built, each with the one reader that
/// start-up uses. The content check runs the same list, so a folder the check passes is one the
/// game starts with, and one it refuses the game refuses too.
class StartupDocuments {
 public:
  struct Document {
    /// The document (or documents) as the check names them, relative to the content folder.
    std::string_view name;
    /// Reads the document from the registry's content folder and registers what the game makes
    /// of it. True with a short `summary` ("50 levels"); false with one fault per line in
    /// `error`, each line beginning with the file it is about.
    bool (*read)(Engine::ResourceRegistry& registry, std::string& summary, std::string& error);
  };

  /// Every document, in the order start-up reads them.
  [[nodiscard]] static std::span<const Document> All();

  /// Runs every reader of All() on `registry`, even after one refused, so every fault is named.
  /// `passed` (when given) gets "<name> (<summary>)" for each document that was sound. When all
  /// were, the registry is marked as read (WereRead).
  static bool ReadAll(Engine::ResourceRegistry& registry, std::string& error,
                      std::vector<std::string>* passed = nullptr);

  /// ReadAll has read every document soundly into `registry` (the content check's, handed to
  /// the game's World): the game starts from what it registered without reading them again.
  [[nodiscard]] static bool WereRead(const Engine::ResourceRegistry& registry);
};
