#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class World;
class GameObject;
class Transform;
struct AudioClip;

/// A text document loaded by path.
struct TextAsset {
  std::string path;
  std::string text;
};

/// An image made by code or loaded; pixels are RGBA8, rows from the top.
struct Sprite {
  std::string path;
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
};

/// Builds a fresh object tree under `parent` (null: at the root) and returns its root.
using TemplateBuilder = std::function<GameObject&(World& world, Transform* parent)>;

class ResourceRegistry;

/// The handle of an address load: done one frame after it was asked for; releasing it destroys
/// the object it made. Copies share the load.
class LoadHandle {
 public:
  LoadHandle() = default;
  [[nodiscard]] bool IsValid() const noexcept { return state_ != nullptr; }
  [[nodiscard]] bool IsDone() const noexcept;
  /// The instantiated object once done (none after release or when the address was unknown).
  [[nodiscard]] GameObject* Result() const noexcept;
  /// Destroys the object it made; the handle is invalid afterwards.
  void Release();

  struct State;

 private:
  friend class ResourceRegistry;
  explicit LoadHandle(std::shared_ptr<State> s) : state_(std::move(s)) {}
  std::shared_ptr<State> state_;
};

/// Assets and templates by resource path, and screen and popup templates by address. Paths are
/// the game's ("EnemyLevels/3", "Sounds/Shoot"); a text or data asset not registered is read from
/// the content folder as `<path>.json` or `<path>.txt`.
class ResourceRegistry {
 public:
  explicit ResourceRegistry(std::string assetsDir);
  ~ResourceRegistry();

  [[nodiscard]] const std::string& AssetsDir() const noexcept { return assetsDir_; }

  void RegisterTemplate(std::string path, TemplateBuilder builder);
  [[nodiscard]] bool HasTemplate(std::string_view path) const;
  /// A fresh copy of the template (Awake runs after the whole tree is built), or null with an
  /// error naming the path when no template is registered under it.
  GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);

  void RegisterText(std::string path, std::string text);
  /// The text asset, or null with an error naming the path.
  const TextAsset* LoadText(std::string_view path);

  /// Data assets are typed records (the remote-config defaults, for instance).
  template <typename T>
  void RegisterData(std::string path, T value) {
    data_[std::move(path)] = std::make_shared<std::any>(std::move(value));
  }
  /// The data asset of type T, or null with an error naming the path.
  template <typename T>
  const T* LoadData(std::string_view path) {
    auto it = data_.find(path);
    if (it != data_.end()) {
      if (const T* v = std::any_cast<T>(it->second.get())) return v;
    }
    MissingAsset("data asset", path);
    return nullptr;
  }

  void RegisterSprite(std::string path, std::shared_ptr<const Sprite> sprite);
  /// A sprite, or null with an error naming the path.
  std::shared_ptr<const Sprite> LoadSprite(std::string_view path);
  /// A sprite made by `make` the first time any of its paths under `prefix` is loaded.
  void RegisterSpriteFactory(std::string prefix,
                             std::function<std::shared_ptr<const Sprite>(std::string_view)> make);

  void RegisterClip(std::string path, std::shared_ptr<const AudioClip> clip);
  /// An audio clip, or null with an error naming the path.
  std::shared_ptr<const AudioClip> LoadClip(std::string_view path);

  /// Screen and popup templates by address.
  void RegisterAddress(std::string address, TemplateBuilder builder);
  [[nodiscard]] bool HasAddress(std::string_view address) const;
  /// Starts instantiating the address under `parent`; the object exists when the handle is done,
  /// one frame later. An unknown address completes with no result and an error.
  LoadHandle InstantiateAsync(std::string_view address, Transform* parent = nullptr);

  /// Completes the address loads that were asked for before this frame. Called by the World.
  void CompletePending();

 private:
  void MissingAsset(std::string_view kind, std::string_view path) const;

  std::string assetsDir_;
  std::map<std::string, TemplateBuilder, std::less<>> templates_;
  std::map<std::string, TemplateBuilder, std::less<>> addresses_;
  std::map<std::string, TextAsset, std::less<>> texts_;
  std::map<std::string, std::shared_ptr<std::any>, std::less<>> data_;
  std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites_;
  std::vector<std::pair<std::string, std::function<std::shared_ptr<const Sprite>(std::string_view)>>>
      spriteFactories_;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
  std::vector<std::shared_ptr<LoadHandle::State>> pending_;
};

/// The current World's registry, as game code reaches it.
class Resources {
 public:
  static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
  static const TextAsset* LoadText(std::string_view path);
  static std::shared_ptr<const Sprite> LoadSprite(std::string_view path);
  static std::shared_ptr<const AudioClip> LoadClip(std::string_view path);
  template <typename T>
  static const T* LoadData(std::string_view path);
};

}  // namespace Engine
