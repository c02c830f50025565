#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Cut::Plugins {
class IClipListenerHolder;
}

namespace YORB::Ulka::Engine::Cut::Scheduler {

class IScheduleActor;
class Scheduler;

// A listener set shared by reference between the containers that hold it;
// the last Release deletes it. Clips see its IClipListenerHolder part.
class ListenerHolderObject : public Memory::Object {
 public:
  ~ListenerHolderObject() override = default;
  virtual Plugins::IClipListenerHolder* GetHolder() = 0;
  // The owner id that the set's effect listener gives an actor of the
  // scheduler (the effects engine's attachment query); 0 without one.
  virtual std::uint32_t GetEffectOwnerId(Scheduler*, IScheduleActor*, std::intptr_t) { return 0; }
  void AddRef() { references_.fetch_add(1); }
  void Release() {
    if (references_.fetch_sub(1) == 1) delete this;
  }
  std::int32_t GetReferenceCount() const { return references_.load(); }

 private:
  std::atomic<std::int32_t> references_{0};
};

// Listener sets by clip type name (exact, byte order), plus a default set.
class ClipListenerHolderContainer : public Common::CutSceneMemoryObject {
 public:
  ClipListenerHolderContainer() = default;
  ~ClipListenerHolderContainer() override;
  ClipListenerHolderContainer(const ClipListenerHolderContainer&) = delete;
  ClipListenerHolderContainer& operator=(const ClipListenerHolderContainer&) = delete;

  // The set registered under exactly that name, or null.
  Plugins::IClipListenerHolder* Find(const char* name) const;
  // Find, else the default set, else null.
  Plugins::IClipListenerHolder* Get(const char* name) const;
  // The set object Get answers for.
  ListenerHolderObject* GetObject(const char* name) const;
  // Replaces (and releases) a set registered under the name.
  void Register(const char* name, ListenerHolderObject* holder);
  void Unregister(const char* name);
  void SetDefault(ListenerHolderObject* holder);

 private:
  struct ByteOrder {
    bool operator()(const std::string& a, const std::string& b) const {
      return std::strcmp(a.c_str(), b.c_str()) < 0;
    }
  };
  using Entry = std::pair<const std::string, ListenerHolderObject*>;
  std::map<std::string, ListenerHolderObject*, ByteOrder, Memory::EngineAllocator<Entry>> holders_;
  ListenerHolderObject* default_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
