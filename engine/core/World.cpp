#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/physics/TriggerSystem.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"

namespace Engine {
namespace {

World* g_current = nullptr;
std::uint64_t g_generation = 0;

}  // namespace

std::uint64_t WorldGeneration() noexcept {
  return g_generation;
}

World::World(WorldOptions options)
    : clock_(options.clock ? std::move(options.clock) : std::make_unique<FixedClock>()),
      rng_(options.seed),
      previous_(g_current) {
  ++g_generation;
  g_current = this;
  routines_ = std::make_unique<RoutineScheduler>();
  routines_->BindClock(&time_.frameCount, &time_.time, &time_.unscaledTime);
  tweens_ = std::make_unique<TweenManager>();
  triggers_ = std::make_unique<TriggerSystem>();
  input_ = std::make_unique<InputState>();
  prefs_ = std::make_unique<PrefsStore>(options.prefsPath);
  resources_ = options.resources ? std::move(options.resources)
                                 : std::make_shared<ResourceRegistry>(options.assetsDir);
  audio_ = std::make_unique<AudioSystem>();
  platform_ = std::make_unique<Platform>();
}

World::~World() {
  if (!quitDone_) Quit();
  DestroyAll();
  tweens_.reset();
  routines_.reset();
  // The world that was current before this one is current again, with its own class-wide values.
  g_current = previous_;
  ++g_generation;
}

World& World::Current() {
  assert(g_current && "no World exists");
  return *g_current;
}

bool World::HasCurrent() noexcept {
  return g_current != nullptr;
}

GameObject& World::CreateGameObject(std::string name, Transform* parent) {
  return Adopt(std::make_unique<GameObject>(*this, std::move(name)), parent);
}

GameObject& World::Adopt(std::unique_ptr<GameObject> owned, Transform* parent) {
  owned->slot_ = objects_.size();
  objects_.push_back(std::move(owned));
  GameObject& go = *objects_.back();
  if (Building()) {
    go.building_ = true;
    built_.push_back(&go);
  }
  roots_.push_back(&go.GetTransform());
  if (parent) go.GetTransform().SetParent(parent, false);
  return go;
}

void World::RemoveRoot(Transform& t) {
  auto it = std::find(roots_.begin(), roots_.end(), &t);
  if (it != roots_.end()) roots_.erase(it);
}

void World::Register(GameObject& go, Component& c) {
  if (c.calls_ & (CALLS_START | CALLS_UPDATE | CALLS_LATE_UPDATE | CALLS_FIXED_UPDATE)) {
    pendingStart_.push_back(&c);
    startsDue_ = true;
  } else {
    c.started_ = true;
  }
  if (c.calls_ & CALLS_FIXED_UPDATE) fixedList_.push_back(&c);
  if (c.calls_ & CALLS_UPDATE) updateList_.push_back(&c);
  if (c.calls_ & CALLS_LATE_UPDATE) lateList_.push_back(&c);
  if (c.calls_ & CALLS_GUI) guiList_.push_back(&c);
  if (go.building_ || !go.activeInHierarchy_) return;
  c.awoken_ = true;
  c.Awake();
  if (c.enabled_ && go.activeInHierarchy_ && !c.destroyMarked_) EnableComponent(c);
}

void World::EnableComponent(Component& c) {
  // Only an enable can make a waiting component ready to start.
  if (!c.started_) startsDue_ = true;
  if (c.enableCalled_) return;
  c.enableCalled_ = true;
  c.OnEnable();
}

void World::DisableComponent(Component& c) {
  if (!c.enableCalled_) return;
  c.enableCalled_ = false;
  c.OnDisable();
}

void World::PropagateActive(GameObject& go, bool active) {
  go.activeInHierarchy_ = active;
  if (!go.building_) {
    if (active) {
      // Index loops: a callback may add components or children.
      for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        if (c.destroyMarked_) continue;
        if (!c.awoken_) {
          c.awoken_ = true;
          c.Awake();
        }
        if (c.enabled_ && go.activeInHierarchy_) EnableComponent(c);
      }
    } else {
      routines_->StopAllOf(go);
      for (std::size_t i = 0; i < go.components_.size(); ++i)
        DisableComponent(*go.components_[i]);
    }
  }
  const auto& children = go.GetTransform().Children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    GameObject& child = children[i]->GetGameObject();
    if (child.activeSelf_ && child.activeInHierarchy_ != active) PropagateActive(child, active);
  }
}

void World::Destroy(GameObject& object) {
  if (object.destroyMarked_) return;
  object.destroyMarked_ = true;
  destroyQueue_.push_back(&object);
}

void World::Destroy(Component& component) {
  if (component.destroyMarked_) return;
  if (&component == &component.GetGameObject().GetTransform()) {
    Log::Warning("Destroy: the Transform of '{}' cannot be destroyed; destroy the object",
                 component.Name());
    return;
  }
  component.destroyMarked_ = true;
  destroyQueue_.push_back(&component);
}

void World::BeginBuild() {
  ++buildDepth_;
}

void World::EndBuild() {
  assert(buildDepth_ > 0);
  if (--buildDepth_ > 0) return;
  std::vector<GameObject*> built;
  built.swap(built_);
  for (GameObject* go : built)
    go->building_ = false;
  for (GameObject* go : built) {
    if (!go->activeInHierarchy_ || go->destroyMarked_) continue;
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
      Component& c = *go->components_[i];
      if (c.destroyMarked_) continue;
      if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
      }
      if (c.enabled_ && go->activeInHierarchy_) EnableComponent(c);
    }
  }
}

void World::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  for (const auto& go : objects_) {
    if (go->ActiveInHierarchy() && !go->IsDestroyed() && go->CompareTag(tag))
      out.push_back(go.get());
  }
}

GameObject* World::Find(std::string_view name) const {
  for (const auto& go : objects_) {
    if (go->ActiveInHierarchy() && !go->IsDestroyed() && go->Name() == name) return go.get();
  }
  return nullptr;
}

// The frame, top to bottom. This is the one place that decides when each callback runs.
void World::Step() {
  TimeState& t = time_;
  const double real = clock_->NextFrameDelta();
  t.unscaledDeltaTime = static_cast<float>(real);
  t.deltaTime = std::min(t.unscaledDeltaTime, t.maximumDeltaTime) * t.timeScale;
  t.smoothDeltaTime = t.frameCount == 0
                          ? t.deltaTime
                          : t.smoothDeltaTime + (t.deltaTime - t.smoothDeltaTime) * 0.2f;
  t.time += t.deltaTime;
  t.unscaledTime += real;
  ++t.frameCount;

  // The frame's reads of saved progress share one read transaction, ended with the frame.
  prefs_->BeginFrame();
  input_->BeginFrame();
  resources_->CompletePending();
  RunStarts();
  RunFixedSteps();
  if (uiEventStep_) uiEventStep_(*this);
  if (servicesStep_) servicesStep_(*this);
  CallList<&Component::Update>(updateList_);
  routines_->ResumeWaiting();
  tweens_->Update(t.deltaTime);
  CallList<&Component::LateUpdate>(lateList_);
  audio_->Update(t.unscaledDeltaTime);
  if (renderer_) renderer_->Render(*this);
  CallList<&Component::OnGUI>(guiList_);
  routines_->ResumeEndOfFrame();
  FlushDestroyed();
  prefs_->EndFrame();
  // Preference writes refused by a lock or a full disk are held; this retries them now and then.
  prefs_->RetryPending();
}

void World::RunFor(double seconds) {
  double elapsed = 0.0;
  while (elapsed + 1e-9 < seconds && !quitRequested_) {
    Step();
    elapsed += time_.unscaledDeltaTime;
  }
}

void World::RunFrames(int frames) {
  for (int i = 0; i < frames && !quitRequested_; ++i)
    Step();
}

void World::RunStarts() {
  // Components wait in this list while they are hidden or disabled (most of it is pooled
  // objects never shown yet). Until something registers or an unstarted component is enabled,
  // a pass would find none of them ready and leave the list as it is.
  if (pendingStart_.empty() || !startsDue_) return;
  startsDue_ = false;
  startScratch_.clear();
  startScratch_.swap(pendingStart_);
  for (std::size_t i = 0; i < startScratch_.size(); ++i) {
    Component* c = startScratch_[i];
    if (c->started_ || c->destroyMarked_) continue;
    // IsActiveAndEnabled, read in place: most of this list is pooled objects still hidden.
    if (!c->enabled_ || !c->awoken_ || !c->gameObject_->activeInHierarchy_) {
      pendingStart_.push_back(c);
      continue;
    }
    c->started_ = true;
    c->Start();
  }
  startScratch_.clear();
}

void World::RunFixedSteps() {
  TimeState& t = time_;
  t.fixedAccumulator += t.deltaTime;
  const float frameDelta = t.deltaTime;
  t.inFixedStep = true;
  t.deltaTime = t.fixedDeltaTime;
  // A tiny tolerance keeps 0.02 s of accumulated 1/60 s frames from missing a step by rounding.
  while (t.fixedAccumulator + 1e-7 >= t.fixedDeltaTime) {
    t.fixedAccumulator -= t.fixedDeltaTime;
    CallList<&Component::FixedUpdate>(fixedList_);
    triggers_->Step();
  }
  t.inFixedStep = false;
  t.deltaTime = frameDelta;
}

template <auto Method>
void World::CallList(std::vector<Component*>& list) {
  // Components added during the loop are appended and act from the next frame.
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (!c->started_ || c->destroyMarked_ || !c->enableCalled_) continue;
    (c->*Method)();
  }
}

void World::FreeTree(GameObject& go) {
  // Children first, so that each transform still has its parent while it is torn down.
  while (!go.GetTransform().Children().empty()) {
    GameObject& child = go.GetTransform().Children().back()->GetGameObject();
    FreeTree(child);
  }
  go.GetTransform().DetachFromParent();
  for (auto& c : go.components_)
    c->freeing_ = true;
  anyFreed_ = true;
  // Freed objects leave a null slot; the flush compacts the list once and renumbers the slots.
  if (go.slot_ < objects_.size() && objects_[go.slot_].get() == &go) {
    go.freeing_ = true;
    freedObjects_.push_back(std::move(objects_[go.slot_]));
  }
}

void World::FlushDestroyed() {
  // Deleting is last in the frame: anything that ran this frame may still expect the objects.
  while (!destroyQueue_.empty()) {
    std::vector<Object*> queue;
    queue.swap(destroyQueue_);
    for (Object* o : queue) {
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        if (go->freeing_) continue;
        // Hide the whole subtree first (OnDisable, routines stop), then tell every component.
        if (go->activeInHierarchy_) PropagateActive(*go, false);
        std::vector<GameObject*> tree;
        tree.push_back(go);
        for (std::size_t i = 0; i < tree.size(); ++i) {
          for (Transform* child : tree[i]->GetTransform().Children()) {
            tree.push_back(&child->GetGameObject());
          }
        }
        for (GameObject* node : tree) {
          node->destroyMarked_ = true;
          routines_->StopAllOf(*node);
          for (std::size_t i = 0; i < node->components_.size(); ++i) {
            Component& c = *node->components_[i];
            c.destroyMarked_ = true;
            if (c.awoken_) c.OnDestroy();
          }
        }
        FreeTree(*go);
      } else if (auto* c = static_cast<Component*>(o); !c->freeing_) {
        GameObject& owner = c->GetGameObject();
        routines_->StopAllOf(*c);
        DisableComponent(*c);
        if (c->awoken_) c->OnDestroy();
        c->freeing_ = true;
        anyFreed_ = true;
        auto& list = owner.components_;
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
        freedComponents_.push_back(std::move(*it));
        list.erase(it);
      }
    }
  }
  if (!anyFreed_) return;
  anyFreed_ = false;
  auto dead = [](Component* c) { return c->freeing_; };
  std::erase_if(pendingStart_, dead);
  std::erase_if(fixedList_, dead);
  std::erase_if(updateList_, dead);
  std::erase_if(lateList_, dead);
  std::erase_if(guiList_, dead);
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& p) { return p == nullptr; });
  for (std::size_t i = 0; i < objects_.size(); ++i)
    objects_[i]->slot_ = i;
  // Freed last, after every list has let go of them.
  freedComponents_.clear();
  freedObjects_.clear();
}

void World::DestroyAll() {
  for (Transform* root : std::vector<Transform*>(roots_))
    Destroy(root->GetGameObject());
  FlushDestroyed();
}

void World::SetFocus(bool hasFocus) {
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject& go = *objects_[i];
    if (!go.activeInHierarchy_) continue;
    for (std::size_t k = 0; k < go.components_.size(); ++k) {
      Component& c = *go.components_[k];
      if (c.enableCalled_) c.OnApplicationFocus(hasFocus);
    }
  }
  if (!hasFocus) prefs_->Checkpoint();
}

void World::SetPaused(bool paused) {
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject& go = *objects_[i];
    if (!go.activeInHierarchy_) continue;
    for (std::size_t k = 0; k < go.components_.size(); ++k) {
      Component& c = *go.components_[k];
      if (c.enableCalled_) c.OnApplicationPause(paused);
    }
  }
  if (paused) prefs_->Checkpoint();
}

void World::Quit() {
  if (quitDone_) return;
  quitDone_ = true;
  quitRequested_ = true;
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject& go = *objects_[i];
    for (std::size_t k = 0; k < go.components_.size(); ++k) {
      Component& c = *go.components_[k];
      if (c.awoken_) c.OnApplicationQuit();
    }
  }
  prefs_->Checkpoint(PrefsStore::Moment::Quitting);
}

}  // namespace Engine
