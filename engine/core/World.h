#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace Engine {

class RoutineScheduler;
class TweenManager;
class TriggerSystem;
class InputState;
class PrefsStore;
class ResourceRegistry;
class AudioSystem;
class Platform;

/// Draws a frame (the window's renderer); headless worlds have none.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  /// Called once per frame after LateUpdate, before the overlay callbacks.
  virtual void Render(World& world) = 0;
};

struct WorldOptions {
  /// Frame times; a fixed 1/60 s when empty.
  std::unique_ptr<Clock> clock;
  /// The preferences database file; empty keeps the store in memory.
  std::string prefsPath;
  /// Seed of the world's random generator.
  std::uint64_t seed = 1;
  /// Folder of the authored documents that resources load by path; empty: none on disk.
  std::string assetsDir;
  /// A registry filled already (the content check's), taken instead of a fresh one for
  /// `assetsDir`, so that its documents are not read again. For one World only.
  std::shared_ptr<ResourceRegistry> resources;
};

/// One running game: the objects, the clock and the engine services. Creating a World makes it
/// the current one and starts every class-wide value fresh; destroying it destroys every object.
class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The World the calling code runs in. There is always one while game code runs.
  static World& Current();
  static bool HasCurrent() noexcept;

  /// A new active root object with only a Transform.
  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
  /// A new active object whose transform is a `TransformT` (a RectTransform for UI objects).
  template <typename TransformT>
  TransformT& CreateGameObjectWith(std::string name, Transform* parent = nullptr) {
    auto transform = std::make_unique<TransformT>();
    TransformT& t = *transform;
    Adopt(std::make_unique<GameObject>(*this, std::move(name), std::move(transform)), parent);
    return t;
  }
  /// Marks an object (with its subtree) or a component for destruction at the end of the frame.
  void Destroy(GameObject& object);
  void Destroy(Component& component);

  /// Defers Awake and OnEnable of everything created until the matching EndBuild, so a template
  /// builder can configure fields first. Builds nest.
  void BeginBuild();
  void EndBuild();

  /// Runs one frame, always in this order:
  ///   1. the clock: frame times and counts;
  ///   2. input: this frame's pointer and keys (InputState::BeginFrame);
  ///   3. resources: loads that finished are handed over (ResourceRegistry::CompletePending);
  ///   4. Start of every component created since the last frame;
  ///   5. fixed steps, as many as the time owes: FixedUpdate, then the trigger contacts;
  ///   6. UI events: the pointer routed to the UI (the EventSystem's step, when there is one);
  ///   7. services: results of the outside services that are due (the SDK host's step);
  ///   8. Update of every component, in creation order;
  ///   9. routines waiting on time or a condition resume, then tweens advance;
  ///  10. LateUpdate of every component;
  ///  11. audio: the mixer advances by the frame's real time;
  ///  12. render (a window only), then OnGUI;
  ///  13. routines waiting for the end of the frame resume;
  ///  14. objects and components destroyed this frame are freed.
  ///  15. preferences: writes held back by a lock or a full disk are retried (a few times a
  ///      second at most; nothing to do while the store saves normally).
  /// Steps 6 and 7 are named places so that their order does not depend on when their owners
  /// were created.
  void Step();
  /// The one function run at step 6 / step 7 of each frame; null: none. Their owners set them.
  using FrameStepFunction = void (*)(World& world);
  void SetUiEventStep(FrameStepFunction step) noexcept { uiEventStep_ = step; }
  void SetServicesStep(FrameStepFunction step) noexcept { servicesStep_ = step; }
  /// Runs frames until `seconds` of real (clock) time have passed.
  void RunFor(double seconds);
  void RunFrames(int frames);

  /// The app gained or lost focus: components hear it, and losing it makes the preferences
  /// durable against power loss.
  void SetFocus(bool hasFocus);
  void SetPaused(bool paused);
  /// Quit: components hear OnApplicationQuit, the store checkpoints; the caller stops stepping.
  void Quit();
  [[nodiscard]] bool QuitRequested() const noexcept { return quitRequested_; }
  /// Game code asks to quit (the window loop and headless runner stop after this frame).
  void RequestQuit() noexcept { quitRequested_ = true; }

  /// The first active and enabled component of type T, in creation order of the objects.
  template <typename T>
  [[nodiscard]] T* FindObjectOfType() const {
    for (const auto& go : objects_) {
      if (!go->ActiveInHierarchy() || go->IsDestroyed()) continue;
      for (const auto& c : go->Components()) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsEnabled() && !t->IsDestroyed()) return t;
      }
    }
    return nullptr;
  }
  /// Every active object with this tag, in creation order.
  void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  /// The first active object with this name, or null.
  [[nodiscard]] GameObject* Find(std::string_view name) const;

  [[nodiscard]] const std::vector<Transform*>& Roots() const noexcept { return roots_; }
  [[nodiscard]] std::vector<Transform*>& MutableRoots() noexcept { return roots_; }
  [[nodiscard]] std::size_t ObjectCount() const noexcept { return objects_.size(); }

  [[nodiscard]] RoutineScheduler& Routines() noexcept { return *routines_; }
  [[nodiscard]] TweenManager& Tweens() noexcept { return *tweens_; }
  [[nodiscard]] TriggerSystem& Triggers() noexcept { return *triggers_; }
  [[nodiscard]] InputState& Input() noexcept { return *input_; }
  [[nodiscard]] PrefsStore& Prefs() noexcept { return *prefs_; }
  [[nodiscard]] ResourceRegistry& Resources() noexcept { return *resources_; }
  [[nodiscard]] AudioSystem& Audio() noexcept { return *audio_; }
  [[nodiscard]] Platform& GetPlatform() noexcept { return *platform_; }
  [[nodiscard]] Random& Rng() noexcept { return rng_; }
  void SetRenderBackend(RenderBackend* backend) noexcept { renderer_ = backend; }

  // Frame time values, read through Engine::Time.
  struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::int64_t frameCount = 0;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedAccumulator = 0.0;
    bool inFixedStep = false;
  };
  [[nodiscard]] TimeState& GetTime() noexcept { return time_; }

  // Engine-internal bookkeeping, used by GameObject and Transform.
  void AddRoot(Transform& t) { roots_.push_back(&t); }
  void RemoveRoot(Transform& t);
  void Register(GameObject& go, Component& c);
  void PropagateActive(GameObject& go, bool active);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  [[nodiscard]] bool Building() const noexcept { return buildDepth_ > 0; }

 private:
  GameObject& Adopt(std::unique_ptr<GameObject> go, Transform* parent);
  void RunStarts();
  void RunFixedSteps();
  template <auto Method>
  void CallList(std::vector<Component*>& list);
  void FlushDestroyed();
  void FreeTree(GameObject& go);
  void DestroyAll();

  TimeState time_;
  std::unique_ptr<Clock> clock_;
  Random rng_;
  World* previous_ = nullptr;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Transform*> roots_;
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startScratch_;
  std::vector<Component*> fixedList_;
  std::vector<Component*> updateList_;
  std::vector<Component*> lateList_;
  std::vector<Component*> guiList_;
  std::vector<Object*> destroyQueue_;
  std::vector<GameObject*> built_;
  std::vector<std::unique_ptr<GameObject>> freedObjects_;
  std::vector<std::unique_ptr<Component>> freedComponents_;
  int buildDepth_ = 0;
  /// Something was registered or an unstarted component enabled since the last start pass.
  bool startsDue_ = false;
  bool anyFreed_ = false;
  bool quitRequested_ = false;
  bool quitDone_ = false;

  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<TriggerSystem> triggers_;
  std::unique_ptr<InputState> input_;
  std::unique_ptr<PrefsStore> prefs_;
  std::shared_ptr<ResourceRegistry> resources_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<Platform> platform_;
  RenderBackend* renderer_ = nullptr;
  FrameStepFunction uiEventStep_ = nullptr;
  FrameStepFunction servicesStep_ = nullptr;
};

}  // namespace Engine
