#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Application/Lua/Script/Common/PackedParameterTag.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Common {

class ActorResolver;

// True for the index kind the client allocates itself (kind 15).
constexpr bool IsClientIndex(Component::Lua::GameEngine::IndividualIndex index) {
  return (index & Component::Lua::GameEngine::kIndexTagAndKindMask) ==
         Component::Lua::GameEngine::KindCode(Component::Lua::GameEngine::kClientIndexKind);
}

// The body of the event-request packet the client sends to start an event
// or a command on the server.
struct EventRequestBody {
  static constexpr std::uint32_t kNameSize = 32;

  std::uint32_t requester = 0;
  std::uint32_t target = 0;
  std::uint32_t areaId = 0;
  std::uint8_t kind = 0;
  // The name's first 32 bytes with its terminating zero when it fits; the
  // rest is zero.
  std::array<std::uint8_t, kNameSize> name{};
  std::array<std::uint8_t, kEventParameterBlockSize> parameters{};
};

// A packed parameter block kept with the event request it belongs to, and
// the command's target actor.
class EventRequestParameters {
 public:
  static constexpr std::uint8_t kCommandKind = 0;

  EventRequestParameters(Component::Lua::GameEngine::IndividualIndex commandTarget, const std::uint8_t* bytes,
                         std::uint32_t size);

  Component::Lua::GameEngine::IndividualIndex GetCommandTarget() const { return commandTarget_; }
  const std::vector<std::uint8_t>& GetPacked() const { return packed_; }

  // Every actor index of the block that the client did not allocate itself,
  // in block order, duplicates included (the list is emptied first).
  void PickUpServerActors(Component::Lua::GameEngine::LuaGameEngine engine,
                          std::vector<Component::Lua::GameEngine::IndividualIndex>& out) const;
  // True when the block names an actor without a control or holds an item
  // reference.
  bool HasUnresolvedActor(Component::Lua::GameEngine::LuaGameEngine engine,
                          const ActorResolver& resolver) const;
  // A command goes to its own target whatever target is given; every other
  // kind of event to the given one. The block is copied (64 bytes, zero
  // padded).
  void FillEventRequest(EventRequestBody& request, Component::Lua::GameEngine::IndividualIndex requester,
                        Component::Lua::GameEngine::IndividualIndex target, std::uint32_t areaId,
                        std::uint8_t kind, const Yorb::Misc::Utf8String& name) const;

 private:
  Component::Lua::GameEngine::IndividualIndex commandTarget_;
  std::vector<std::uint8_t> packed_;
};

}  // namespace Application::Lua::Script::Common
