#include "Component/source/Lua/RunLevelStore.h"

namespace Component::Lua::GameEngine {

void RunLevelStore::Declare(const std::string& name, const RunLevelEntry& entry) {
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    entries_.emplace(name, entry);
    return;
  }
  if (it->second.level.find(':') == std::string::npos) return;
  // Copied first: the entry under the level text may be this one.
  const std::string forwarded = it->second.level;
  entries_[forwarded] = entry;
  entries_.erase(name);
}

const RunLevelEntry* RunLevelStore::Find(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace Component::Lua::GameEngine
