#include "engine/prefs/PrefsStore.h"

namespace Engine {

PrefsStore::PrefsStore(std::string path) : path_(std::move(path)) {}
void PrefsStore::Checkpoint() {}

}  // namespace Engine
