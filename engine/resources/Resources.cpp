/*
 * Keeps the current World's assets and templates in path-keyed maps and turns them into texts,
 * sprites, clips and object trees. The static calls at the end forward to the registry of the
 * current World. Synchronous calls answer at once, with null and a logged error when nothing
 * matches. Asynchronous loads take a numbered slot, wait in a queue until CompletePending runs in
 * a later frame, and are watched through small copyable handles. A slot's generation, raised at
 * release, tells old handles and queue entries from the slot's next load.
 */
#include "engine/resources/Resources.h"

#include <filesystem>
#include <system_error>
#include <type_traits>

#include "engine/audio/AudioClip.h"
#include "engine/core/ClassWide.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/resources/JsonDocument.h"

namespace Engine {

// Game code captures handles by value in `co_await Until{...}`; see the class comment.
static_assert(std::is_trivially_copyable_v<LoadHandle> &&
              std::is_trivially_destructible_v<LoadHandle>);

bool LoadHandle::IsValid() const noexcept {
  return registry_ && registry_->FindLoad(*this) != nullptr;
}

// False for an empty or released handle as well as for a waiting load, so a wait on this alone
// does not end once the load has been released. A load that failed does count as done.
bool LoadHandle::IsDone() const noexcept {
  const ResourceRegistry::LoadSlot* load = registry_ ? registry_->FindLoad(*this) : nullptr;
  return load && load->done;
}

// Null while the load waits, after it failed, and for a stale handle; check IsDone to tell waiting
// from failed.
GameObject* LoadHandle::Result() const noexcept {
  const ResourceRegistry::LoadSlot* load = registry_ ? registry_->FindLoad(*this) : nullptr;
  return load ? load->result.Get() : nullptr;
}

// Gives up the load for every copy of the handle, and destroys the tree it built. Only this copy
// is emptied; the others stop matching because the slot's generation moves on.
void LoadHandle::Release() {
  if (registry_) registry_->ReleaseLoad(*this);
  *this = LoadHandle();
}

namespace {

// Awake and OnEnable of the tree wait until the builder has configured it. Ended on unwinding
// too: a builder that throws must not leave the World building, deferring every later object.
class BuildScope {
 public:
  explicit BuildScope(World& world) : world_(world) { world_.BeginBuild(); }
  ~BuildScope() { world_.EndBuild(); }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;

 private:
  World& world_;
};

// Looks at the ancestors too: a node can still be reachable while something above it is already
// marked destroyed, and a tree built there would hang from a dying hierarchy.
bool DestroyedInHierarchy(const Transform& t) {
  for (const Transform* node = &t; node; node = node->Parent()) {
    if (node->GetGameObject().IsDestroyed()) return true;
  }
  return false;
}

}  // namespace

ResourceRegistry::ResourceRegistry(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}
const std::vector<unsigned char>& Sprite::Pixels() const {
  if (paint) {
    // Moved out first: the step is dropped even if it throws, and may not run twice.
    const auto step = std::move(paint);
    // A moved-from callable need not test as empty, so it is cleared by hand.
    paint = nullptr;
    pixels = step();
  }
  return pixels;
}

ResourceRegistry::~ResourceRegistry() = default;

void ResourceRegistry::MissingAsset(std::string_view kind, std::string_view path) const {
  Log::Error("Resources: no {} at path '{}'", kind, path);
}

void ResourceRegistry::WrongDataType(std::string_view path) const {
  Log::Error("Resources: the data asset at path '{}' is of another type", path);
}

// Compares whole segments, so "a/../b" is refused while "a..b" passes. The last segment sets start
// to one past the size, which ends the loop.
bool ResourceRegistry::IsContentPath(std::string_view path) noexcept {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

// The scope must outlive the builder call, which is why it is a named local. Builders return a
// reference, so a build that returns gives a non-null root; Complete relies on that.
GameObject* ResourceRegistry::Build(World& world, const TemplateBuilder& builder,
                                    Transform* parent) {
  const BuildScope scope(world);
  return &builder(world, parent);
}

void ResourceRegistry::RegisterTemplate(std::string path, TemplateBuilder builder) {
  // Registering a path again swaps in a new shared builder instead of changing the old one, so a
  // build that holds the old one can finish with it.
  templates_[std::move(path)] = std::make_shared<const TemplateBuilder>(std::move(builder));
}

bool ResourceRegistry::HasTemplate(std::string_view path) const {
  return templates_.find(path) != templates_.end();
}

GameObject* ResourceRegistry::Instantiate(std::string_view path, Transform* parent) {
  const auto it = templates_.find(path);
  if (it == templates_.end()) {
    MissingAsset("template", path);
    return nullptr;
  }
  // Held here: the builder may replace its own registration while it runs.
  const SharedBuilder builder = it->second;
  return Build(World::Current(), *builder, parent);
}

void ResourceRegistry::RegisterText(std::string path, std::string text) {
  // The path is copied into the asset before the next line moves it into the key.
  TextAsset asset{path, std::move(text)};
  texts_[std::move(path)] = std::move(asset);
}

const TextAsset* ResourceRegistry::LoadText(std::string_view path) {
  if (!IsContentPath(path)) {
    Log::Error("Resources: text path '{}' must be relative and stay inside the content folder",
               path);
    return nullptr;
  }
  // Registered texts win over files, and a file read once is answered from here afterwards.
  if (const auto it = texts_.find(path); it != texts_.end()) return &it->second;
  if (!assetsDir_.empty()) {
    // For "data/a" this tries "data/a.json", then "data/a.txt". A file that exists but cannot be
    // read ends the search with an error rather than falling through to the next extension.
    for (const char* ext : {".json", ".txt"}) {
      const std::filesystem::path file =
          std::filesystem::path(assetsDir_) / (std::string(path) + ext);
      std::error_code error;
      // A folder of the same name is not the document.
      if (!std::filesystem::is_regular_file(file, error)) continue;
      std::string text;
      if (std::string fault; !JsonDocument::ReadFile(file.string(), text, fault)) {
        Log::Error("Resources: text asset '{}': {}", path, fault);
        return nullptr;
      }
      const auto [inserted, _] =
          texts_.insert_or_assign(std::string(path), TextAsset{std::string(path), std::move(text)});
      return &inserted->second;
    }
  }
  MissingAsset("text asset", path);
  return nullptr;
}

void ResourceRegistry::RegisterSprite(std::string path, std::shared_ptr<const Sprite> sprite) {
  sprites_[std::move(path)] = std::move(sprite);
}

std::shared_ptr<const Sprite> ResourceRegistry::LoadSprite(std::string_view path) {
  // An entry registered as null counts as absent and goes on to the factories.
  if (const auto it = sprites_.find(path); it != sprites_.end() && it->second) return it->second;
  std::shared_ptr<const SpriteFactory> make;
  std::size_t matched = 0;
  for (const auto& [prefix, factory] : spriteFactories_) {
    // The longest matching prefix wins: for "ui/icons/gear", "ui/icons/" (9) beats "ui/" (3) in
    // either order. The test on make lets an empty prefix, whose size never exceeds 0, serve as
    // the fallback.
    if (path.starts_with(prefix) && (!make || prefix.size() > matched)) {
      make = factory;
      matched = prefix.size();
    }
  }
  if (make) {
    // Only a sprite that was made is kept; after a null result the next request asks the factory
    // again.
    if (std::shared_ptr<const Sprite> sprite = (*make)(path)) {
      sprites_[std::string(path)] = sprite;
      return sprite;
    }
  }
  MissingAsset("sprite", path);
  return nullptr;
}

void ResourceRegistry::RegisterSpriteFactory(std::string prefix, SpriteFactory make) {
  auto shared = std::make_shared<const SpriteFactory>(std::move(make));
  // Prefixes stay unique. With two equal ones, LoadSprite's strict size comparison would keep
  // choosing the older factory. Sprites already made by the replaced factory stay in sprites_.
  for (auto& [known, factory] : spriteFactories_) {
    if (known == prefix) {
      factory = std::move(shared);
      return;
    }
  }
  spriteFactories_.emplace_back(std::move(prefix), std::move(shared));
}

void ResourceRegistry::RegisterClip(std::string path, std::shared_ptr<const AudioClip> clip) {
  clips_[std::move(path)] = std::move(clip);
}

std::shared_ptr<const AudioClip> ResourceRegistry::LoadClip(std::string_view path) {
  if (const auto it = clips_.find(path); it != clips_.end() && it->second) return it->second;
  MissingAsset("audio clip", path);
  return nullptr;
}

void ResourceRegistry::RegisterAddress(std::string address, TemplateBuilder builder) {
  addresses_[std::move(address)] = std::make_shared<const TemplateBuilder>(std::move(builder));
}

bool ResourceRegistry::HasAddress(std::string_view address) const {
  return addresses_.find(address) != addresses_.end();
}

ResourceRegistry::LoadSlot* ResourceRegistry::FindLoad(const LoadHandle& handle) noexcept {
  // A handle kept past its World (in a static, say) must not reach a registry that is gone.
  if (handle.world_ != WorldGeneration() || handle.slot_ >= loads_.size()) return nullptr;
  LoadSlot& load = loads_[handle.slot_];
  return load.inUse && load.generation == handle.generation_ ? &load : nullptr;
}

LoadHandle ResourceRegistry::InstantiateAsync(std::string_view address, Transform* parent) {
  std::uint32_t slot = 0;
  if (freeLoads_.empty()) {
    slot = static_cast<std::uint32_t>(loads_.size());
    loads_.emplace_back();
  } else {
    slot = freeLoads_.back();
    freeLoads_.pop_back();
  }
  LoadSlot& load = loads_[slot];
  // A reused slot still holds its last load's values, so each field is set anew, except the
  // generation, which ReleaseLoad has already moved on.
  load.inUse = true;
  load.done = false;
  load.address.assign(address);
  load.result.Reset();
  load.parent = parent;
  // Remembered apart from the parent reference, so that Complete can tell a parent that has gone
  // from one never given.
  load.hadParent = parent != nullptr;
  load.requestFrame = World::Current().GetTime().frameCount;
  const LoadHandle handle(this, WorldGeneration(), slot, load.generation);
  // An address built before completes inside this call, so the returned handle is already done.
  if (loadedAddresses_.contains(address)) {
    Complete(load);
  } else {
    pending_.push_back({slot, load.generation});
  }
  return handle;
}

// A load still waiting keeps its queue entry: one queued with generation 5 no longer matches once
// the release makes it 6, and CompletePending drops it.
void ResourceRegistry::ReleaseLoad(const LoadHandle& handle) {
  LoadSlot* load = FindLoad(handle);
  if (!load) return;
  if (GameObject* root = load->result.Get()) root->GetWorld().Destroy(*root);
  load->result.Reset();
  load->parent.Reset();
  load->inUse = false;
  load->done = false;
  // Every copy of the handle reads as invalid from here; 0 is never a live generation.
  if (++load->generation == 0) load->generation = 1;
  freeLoads_.push_back(handle.slot_);
}

void ResourceRegistry::CompletePending() {
  if (pending_.empty()) return;
  const std::int64_t frame = World::Current().GetTime().frameCount;
  // Builders may ask for more loads while this runs; those land in pending_ for the next frame.
  completing_.swap(pending_);
  for (const PendingLoad& entry : completing_) {
    LoadSlot& load = loads_[entry.slot];
    if (!load.inUse || load.generation != entry.generation) continue;  // released meanwhile
    // Asked for in frame 10, a load is queued again if this runs in frame 10 and completes in
    // frame 11 at the earliest.
    if (load.requestFrame >= frame) {
      pending_.push_back(entry);
    } else {
      Complete(load);
    }
  }
  completing_.clear();
}

void ResourceRegistry::Complete(LoadSlot& load) {
  // Set before anything can fail, so that waiters also see an unknown address or a lost parent as
  // finished, with a null result.
  load.done = true;
  const auto it = addresses_.find(load.address);
  if (it == addresses_.end()) {
    Log::Error("Resources: no template at address '{}'", load.address);
    return;
  }
  Transform* parent = load.parent.Get();
  // Without this check, a load whose parent has gone would build its tree with no parent at all.
  if (load.hadParent && (!parent || DestroyedInHierarchy(*parent))) {
    Log::Warning("Resources: the parent of address '{}' was destroyed before it loaded",
                 load.address);
    return;
  }
  const SharedBuilder builder = it->second;
  // Taken before the build, since the callbacks it sets off may release this load and even hand
  // the slot to another; the result is stored only if the slot still belongs to this request.
  const std::uint32_t generation = load.generation;
  loadedAddresses_.insert(load.address);
  GameObject* root = Build(World::Current(), *builder, parent);
  if (load.inUse && load.generation == generation) {
    load.result = root;
  } else {
    root->GetWorld().Destroy(*root);  // released by its own builder's callbacks
  }
}

// Looked up on each call and not kept, so calls follow whichever World is current.
ResourceRegistry& Resources::Registry() {
  return World::Current().Resources();
}

GameObject* Resources::Instantiate(std::string_view path, Transform* parent) {
  return Registry().Instantiate(path, parent);
}

LoadHandle Resources::InstantiateAsync(std::string_view address, Transform* parent) {
  return Registry().InstantiateAsync(address, parent);
}

const TextAsset* Resources::LoadText(std::string_view path) {
  return Registry().LoadText(path);
}

std::shared_ptr<const Sprite> Resources::LoadSprite(std::string_view path) {
  return Registry().LoadSprite(path);
}

std::shared_ptr<const AudioClip> Resources::LoadClip(std::string_view path) {
  return Registry().LoadClip(path);
}

}  // namespace Engine
