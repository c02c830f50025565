#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::Framework::Scheduler {

// Where a creator builds its object: the cut scheduler sums the sizes first
// and then constructs every object in one block, advancing the cursor.
struct CreationCursor {
  std::uint8_t* next = nullptr;
};

// A creator is called twice by the cut scheduler: with a size pointer it
// stores the byte size of its object and creates nothing; without one it
// constructs the object at the cursor, advances the cursor and returns it.
using ActorCreator = void* (*)(std::size_t* size, CreationCursor* cursor, void* context,
                               const void* actorData, std::int32_t index);
using ClipCreator = void* (*)(std::size_t* size, CreationCursor* cursor, void* context, const void* clipData);

// Turns the class-name texts of cut data into creators. Names compare as
// text; inserting a name that is present keeps the first creator.
template <class Creator>
class CutKindRegistry : public ::YORB::Ulka::Engine::Memory::Object {
 public:
  // False (nothing changes) when the name is null or already present.
  bool Insert(const char* name, Creator creator) {
    if (name == nullptr || Contains(name)) return false;
    entries_.emplace_back(name, creator);
    return true;
  }
  // False when the name is absent.
  bool Erase(const char* name) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first == name) {
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }
  // Null when the name is absent.
  Creator Find(const char* name) const {
    if (name == nullptr) return nullptr;
    for (const auto& entry : entries_) {
      if (entry.first == name) return entry.second;
    }
    return nullptr;
  }
  bool Contains(const char* name) const {
    for (const auto& entry : entries_) {
      if (entry.first == name) return true;
    }
    return false;
  }
  std::size_t Size() const { return entries_.size(); }
  // The n-th name in insertion order.
  const std::string& NameAt(std::size_t index) const { return entries_[index].first; }

 private:
  std::vector<std::pair<std::string, Creator>> entries_;
};

using ActorKindRegistry = CutKindRegistry<ActorCreator>;
using ClipKindRegistry = CutKindRegistry<ClipCreator>;

}  // namespace YORB::Ulka::Engine::Fw::Framework::Scheduler
