#pragma once

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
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

/// An image made by code or loaded; pixels are RGBA8, rows from the top. A sprite made by code
/// may come with its size only and a `paint` step that makes its pixels the first time Pixels()
/// is asked (a texture upload, a PNG): headless runs never pay for pictures nobody sees.
struct Sprite {
  std::string path;
  int width = 0;
  int height = 0;
  /// The pixels, once there: set by whoever loads an image, or filled by Pixels().
  mutable std::vector<unsigned char> pixels;
  /// Makes `width` x `height` RGBA8 pixels; run once, by Pixels(), and dropped afterwards.
  mutable std::function<std::vector<unsigned char>()> paint;

  /// The pixels, painted now if they are still to be painted. Main thread only.
  [[nodiscard]] const std::vector<unsigned char>& Pixels() const;
  /// The pixels are there (loaded, or painted already).
  [[nodiscard]] bool IsPainted() const noexcept { return !paint; }
};

/// Builds a fresh object tree under `parent` (null: at the root) and returns its root.
using TemplateBuilder = std::function<GameObject&(World& world, Transform* parent)>;

/// Makes the sprite of one path under the prefix it was registered for.
using SpriteFactory = std::function<std::shared_ptr<const Sprite>(std::string_view path)>;

class ResourceRegistry;

/// The handle of an address load: done one frame after the first load of its address was asked
/// for, and before the request returns once that address has been loaded; releasing it destroys
/// the object it made. Copies share the load. Trivially copyable (a slot and a generation), so
/// lambdas capturing it by value are safe in `co_await Until{...}` on GCC 12, which destroys such
/// temporaries twice. Reads as invalid once released or once its World is gone.
class LoadHandle {
 public:
  LoadHandle() = default;
  /// False for a default handle, after Release (through any copy), and after its World ended.
  [[nodiscard]] bool IsValid() const noexcept;
  /// The load has completed (with an object, or with none when it failed).
  [[nodiscard]] bool IsDone() const noexcept;
  /// The instantiated object once done (none after release or when the address was unknown).
  [[nodiscard]] GameObject* Result() const noexcept;
  /// Destroys the object it made (at the end of the frame) or cancels a load still pending; the
  /// handle and its copies are invalid afterwards. Releasing again does nothing.
  void Release();

 private:
  friend class ResourceRegistry;
  LoadHandle(ResourceRegistry* registry, std::uint64_t world, std::uint32_t slot,
             std::uint32_t generation) noexcept
      : registry_(registry), world_(world), slot_(slot), generation_(generation) {}

  ResourceRegistry* registry_ = nullptr;
  std::uint64_t world_ = 0;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

/// Assets and templates by resource path, and screen and popup templates by address. Paths are
/// the game's ("EnemyLevels/3", "Sounds/Shoot"); a text asset not registered is read from the
/// content folder as `<path>.json` or `<path>.txt`. Main thread only.
class ResourceRegistry {
 public:
  explicit ResourceRegistry(std::string assetsDir);
  ~ResourceRegistry();
  ResourceRegistry(const ResourceRegistry&) = delete;
  ResourceRegistry& operator=(const ResourceRegistry&) = delete;

  /// The content folder that unregistered text assets are read from; empty: none.
  [[nodiscard]] const std::string& AssetsDir() const noexcept { return assetsDir_; }

  /// A path that may be looked up in the content folder: not empty, relative, no ".." segment,
  /// no backslash.
  [[nodiscard]] static bool IsContentPath(std::string_view path) noexcept;

  /// Registers (or replaces) the builder of a template.
  void RegisterTemplate(std::string path, TemplateBuilder builder);
  [[nodiscard]] bool HasTemplate(std::string_view path) const;
  /// A fresh copy of the template in the current World (Awake and OnEnable run after the whole
  /// tree is built), or null with an error naming the path when no template is registered.
  GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);

  void RegisterText(std::string path, std::string text);
  /// The text asset (registered, else read once from the content folder and kept), or null with
  /// an error naming the path. The pointer stays valid for the registry's life.
  const TextAsset* LoadText(std::string_view path);

  /// Data assets are typed records (the remote-config defaults, for instance).
  template <typename T>
  void RegisterData(std::string path, T value) {
    data_[std::move(path)] = std::make_shared<std::any>(std::move(value));
  }
  /// The data asset of type T, or null with an error naming the path (missing, or another type).
  template <typename T>
  const T* LoadData(std::string_view path) {
    auto it = data_.find(path);
    if (it == data_.end()) {
      MissingAsset("data asset", path);
      return nullptr;
    }
    if (const T* v = std::any_cast<T>(it->second.get())) return v;
    WrongDataType(path);
    return nullptr;
  }

  /// The data asset of type T, or null (missing, or another type) without an error: for data
  /// that may or may not have been made already.
  template <typename T>
  [[nodiscard]] const T* FindData(std::string_view path) const {
    const auto it = data_.find(path);
    return it == data_.end() ? nullptr : std::any_cast<T>(it->second.get());
  }

  void RegisterSprite(std::string path, std::shared_ptr<const Sprite> sprite);
  /// A sprite (registered, or made once by the factory of the longest matching prefix and kept),
  /// or null with an error naming the path.
  std::shared_ptr<const Sprite> LoadSprite(std::string_view path);
  /// Sprites under `prefix` ("GunIcons/") are made by `make` the first time each is loaded.
  void RegisterSpriteFactory(std::string prefix, SpriteFactory make);

  void RegisterClip(std::string path, std::shared_ptr<const AudioClip> clip);
  /// An audio clip, or null with an error naming the path.
  std::shared_ptr<const AudioClip> LoadClip(std::string_view path);

  /// Registers (or replaces) the builder of a screen or popup address.
  void RegisterAddress(std::string address, TemplateBuilder builder);
  [[nodiscard]] bool HasAddress(std::string_view address) const;
  /// Instantiates the address under `parent`. The first load of an address completes in the next
  /// frame's CompletePending (as do requests made while it is pending); once its template has
  /// been loaded, a request completes before this returns. An unknown address, or a parent
  /// destroyed meanwhile, completes with no result (an error, or a warning).
  LoadHandle InstantiateAsync(std::string_view address, Transform* parent = nullptr);
  /// Address loads asked for and not completed yet (released ones included until the next frame).
  [[nodiscard]] std::size_t PendingCount() const noexcept { return pending_.size(); }
  /// Loads whose handles are still valid (done or pending, not released).
  [[nodiscard]] std::size_t LiveLoadCount() const noexcept {
    return loads_.size() - freeLoads_.size();
  }

  /// Completes the address loads that were asked for before this frame. Called by the World at
  /// the start of each frame, after input.
  void CompletePending();

 private:
  using SharedBuilder = std::shared_ptr<const TemplateBuilder>;

  void MissingAsset(std::string_view kind, std::string_view path) const;
  void WrongDataType(std::string_view path) const;
  friend class LoadHandle;
  struct LoadSlot {
    std::uint32_t generation = 1;
    bool inUse = false;
    bool done = false;
    bool hadParent = false;
    std::int64_t requestFrame = 0;
    std::string address;
    Ref<Transform> parent;
    Ref<GameObject> result;
  };
  struct PendingLoad {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
  };

  [[nodiscard]] LoadSlot* FindLoad(const LoadHandle& handle) noexcept;
  void ReleaseLoad(const LoadHandle& handle);
  void Complete(LoadSlot& load);
  static GameObject* Build(World& world, const TemplateBuilder& builder, Transform* parent);

  std::string assetsDir_;
  // Builders and factories are shared so that one may register or replace entries (itself
  // included) while it runs.
  std::map<std::string, SharedBuilder, std::less<>> templates_;
  std::map<std::string, SharedBuilder, std::less<>> addresses_;
  std::map<std::string, TextAsset, std::less<>> texts_;
  std::map<std::string, std::shared_ptr<std::any>, std::less<>> data_;
  std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites_;
  std::vector<std::pair<std::string, std::shared_ptr<const SpriteFactory>>> spriteFactories_;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
  // A deque keeps slots in place while a builder asks for more loads mid-completion.
  std::deque<LoadSlot> loads_;
  std::vector<std::uint32_t> freeLoads_;
  std::vector<PendingLoad> pending_;
  std::vector<PendingLoad> completing_;
  // Addresses whose template has been loaded once: later requests for them complete at once.
  std::set<std::string, std::less<>> loadedAddresses_;
};

/// The current World's registry, as game code reaches it.
class Resources {
 public:
  [[nodiscard]] static ResourceRegistry& Registry();
  static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
  static LoadHandle InstantiateAsync(std::string_view address, Transform* parent = nullptr);
  static const TextAsset* LoadText(std::string_view path);
  static std::shared_ptr<const Sprite> LoadSprite(std::string_view path);
  static std::shared_ptr<const AudioClip> LoadClip(std::string_view path);
  template <typename T>
  static const T* LoadData(std::string_view path) {
    return Registry().template LoadData<T>(path);
  }
};

}  // namespace Engine
