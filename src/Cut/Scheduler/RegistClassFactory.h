#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

// Creators by class name, ordered by unsigned byte comparison. Registering
// a name that is present keeps the first creator: a replacement erases the
// name first.
template <class Creator>
class RegistClassFactory : public Common::CutSceneMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Cut.Scheduler";

  // False when the name is null or present (nothing changes then).
  bool Regist(const char* name, Creator creator) {
    if (name == nullptr || creator == nullptr) return false;
    return entries_.emplace(name, creator).second;
  }
  bool Unregist(const char* name) { return name != nullptr && entries_.erase(name) != 0; }
  // Null for a name without creator.
  Creator Find(const char* name) const {
    if (name == nullptr) return nullptr;
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second;
  }
  std::size_t GetCount() const { return entries_.size(); }

 private:
  struct ByteOrder {
    bool operator()(const std::string& a, const std::string& b) const {
      return std::strcmp(a.c_str(), b.c_str()) < 0;
    }
  };
  using Entry = std::pair<const std::string, Creator>;
  std::map<std::string, Creator, ByteOrder, Memory::EngineAllocator<Entry>> entries_;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
