#pragma once

// Connects the map's trigger-box listeners (the map object manager, the
// character controllers) to every trigger box of every loaded block or
// layout, including boxes that load after a listener was made.
//
// Registrations are keyed by the full layout id and block id: block ids are
// never reused, so keying by their low 16 bits would let two live blocks
// share a key once 65,535 blocks have been made. The handle given back to
// the block's list is a plain registration number (never 0).

#include <cstdint>
#include <map>
#include <vector>

#include "Application/Scene/Actor/Map/LayoutPorts.h"
#include "src/Common/FrameTicks.h"

namespace Application::Scene::Actor::Map {

namespace Listener {
class TriggerBoxEventListener;
}

// The physics body on the other side of a contact.
class ITriggerBody {
 public:
  virtual ~ITriggerBody() = default;
  // The tag of the body owner's descriptor record; false when the body has
  // no owner or the owner gives no record.
  virtual bool GetOwnerTag(std::uint32_t& tag) const = 0;
};

// The event-listener side of a trigger box's instance property; the box
// kind's instance implements it next to Layout::IMapInstance.
class ITriggerBoxProperty {
 public:
  virtual ~ITriggerBoxProperty() = default;
  virtual void AddEventListener(Listener::TriggerBoxEventListener* listener) = 0;
  virtual void RemoveEventListener(Listener::TriggerBoxEventListener* listener) = 0;
  virtual std::size_t GetEventListenerCount() const = 0;
  virtual Listener::TriggerBoxEventListener* GetEventListener(std::size_t index) const = 0;
  virtual void ClearEventListeners() = 0;
};

class TriggerBoxEventManager {
 public:
  TriggerBoxEventManager() = default;
  // Forgets the listeners without calling them; every registered box drops
  // its listeners.
  virtual ~TriggerBoxEventManager();
  TriggerBoxEventManager(const TriggerBoxEventManager&) = delete;
  TriggerBoxEventManager& operator=(const TriggerBoxEventManager&) = delete;

  // A block's (blockId 0: the layout's resident) trigger boxes; the same
  // layout and block registered again first drops the old boxes. A box
  // already registered under another key is not registered again.
  std::uint32_t Register(std::int32_t layoutId, std::int32_t blockId,
                         const std::vector<Layout::IMapInstance*>& boxes);
  // Handle 0 and unknown handles do nothing.
  void Unregister(std::uint32_t handle);
  void AddListener(Listener::TriggerBoxEventListener* listener);
  void RemoveListener(Listener::TriggerBoxEventListener* listener);

  std::size_t GetListenerCount() const { return listeners_.size(); }
  std::size_t GetRegisteredCount() const { return properties_.size(); }
  static std::uint64_t KeyOf(std::int32_t layoutId, std::int32_t blockId) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(layoutId)) << 32) |
           static_cast<std::uint32_t>(blockId);
  }

 private:
  bool IsRegistered(const ITriggerBoxProperty* property) const;

  std::vector<Listener::TriggerBoxEventListener*> listeners_;
  std::map<std::uint64_t, std::uint32_t> handleOfKey_;
  // Registration handle -> box, boxes of one handle in insertion order.
  std::multimap<std::uint32_t, ITriggerBoxProperty*> properties_;
  std::uint32_t nextHandle_ = 0;
};

namespace Listener {

// A listener that connects itself to the current map actor's trigger-box
// events for its lifetime (a listener made while no map actor exists is
// never connected).
class TriggerBoxEventListener {
 public:
  TriggerBoxEventListener();
  virtual ~TriggerBoxEventListener();
  TriggerBoxEventListener(const TriggerBoxEventListener&) = delete;
  TriggerBoxEventListener& operator=(const TriggerBoxEventListener&) = delete;

  // kind 0 began, 1 continues, 2 ended.
  virtual void OnTriggerContact(std::int32_t kind, const ITriggerBody* other, Layout::IMapInstance* box) {
    (void)kind;
    (void)other;
    (void)box;
  }
  virtual void OnTriggerCrossing(const ITriggerBody* other, Layout::IMapInstance* box, std::int32_t side) {
    (void)other;
    (void)box;
    (void)side;
  }
  // The other body's owner tag, 0 without.
  static std::uint32_t GetContactPartyId(const ITriggerBody* other);

 private:
  TriggerBoxEventManager* manager_ = nullptr;
};

// The layout world's listener: every notification does nothing.
class LayoutWorldListener {
 public:
  virtual ~LayoutWorldListener() = default;
  virtual void OnPreUpdate(YORB::Ulka::Engine::Common::FrameTicks elapsed) { (void)elapsed; }
  virtual void OnPostUpdate(YORB::Ulka::Engine::Common::FrameTicks elapsed) { (void)elapsed; }
  // A layout leaves the world (told before it is destroyed).
  virtual void OnLayoutReleased(std::int32_t layoutId) { (void)layoutId; }
};

}  // namespace Listener
}  // namespace Application::Scene::Actor::Map
