#pragma once

// What a queued event keeps of an item control argument: the owner, the
// package and the slot. At the event's start the item is looked up again;
// the event's script gets a temporary control of the item then, or the
// event is refused when the owner or the item is gone.

#include <cstdint>

#include "Application/Lua/Script/Client/Control/CommandEventRelationControlBase.h"
#include "Component/source/Lua/IndividualIndex.h"

namespace Application::Lua::Script::Client::Control {

struct ItemControlServices;

class CommandEventRelationItemBase final : public CommandEventRelationControlBase {
 public:
  // The services outlive every queued event of one client life.
  CommandEventRelationItemBase(Component::Lua::GameEngine::IndividualIndex owner, std::int32_t package,
                               std::int32_t slot, const ItemControlServices* services)
      : owner_(owner), package_(package), slot_(slot), services_(services) {}

  // A tentative value holding a temporary item control (the receiving
  // thread releases it), or nil.
  Component::Lua::GameEngine::Variant Check(Component::Lua::GameEngine::LuaGameEngine engine) const override;

 private:
  Component::Lua::GameEngine::IndividualIndex owner_;
  std::int32_t package_;
  std::int32_t slot_;
  const ItemControlServices* services_;
};

}  // namespace Application::Lua::Script::Client::Control
