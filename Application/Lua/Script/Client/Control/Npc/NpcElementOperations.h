#pragma once

// What the NPC control asks of its character element beyond the character
// control's operations: the map-object binding, the push areas and the
// background schedulers of its map object. The element access implements
// it over the element container; tests use a recording double. A missing
// element answers false and takes no order.

#include <cstdint>

#include "Component/source/Lua/IndividualIndex.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client::Control {

class NpcElementOperations {
 public:
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;
  using Text = Yorb::Misc::Utf8String;

  virtual ~NpcElementOperations() = default;
  // Binds the element to the map object unless it has one already.
  virtual void BindMapObject(IndividualIndex index, std::int32_t first, std::int32_t second) = 0;
  virtual bool IsMapObject(IndividualIndex index) const = 0;
  virtual void SetPushCircle(IndividualIndex index, const Text& name, float c1, float c2) = 0;
  virtual void SetPushFan(IndividualIndex index, const Text& name, float f1, float f2, float f3,
                          float f4) = 0;
  // Whether the local player is inside the named area of the element.
  virtual bool IsPushing(IndividualIndex index, const Text& name) const = 0;
  // From the start, or the given milliseconds in; nothing without a map object.
  virtual void RunBgScheduler(IndividualIndex index, std::uint32_t key, std::int32_t milliseconds) = 0;
};

}  // namespace Application::Lua::Script::Client::Control
