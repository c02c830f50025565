#pragma once

// The named reactions of an NPC to characters entering or leaving a trigger
// box of the map: the first reaction in list order with the box's key whose
// on-leave flag differs from the new presence calls "_onReaction" on the
// NPC with the character's control and the reaction's name.

#include <cstdint>
#include <vector>

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client::Control {

class ReactionTriggerList {
 public:
  static constexpr std::size_t kInitialRoom = 16;

  struct Reaction {
    Yorb::Misc::Utf8String name;
    std::uint32_t key = 0;
    std::uint8_t onLeave = 0;
  };

  ReactionTriggerList() { reactions_.reserve(kInitialRoom); }
  void Add(const Yorb::Misc::Utf8String& name, std::uint32_t key, bool onLeave);
  void TriggerEnter(Component::Lua::GameEngine::LuaGameEngine engine,
                    Component::Lua::GameEngine::LuaControlBase* owner, std::uint32_t key,
                    Component::Lua::GameEngine::IndividualIndex character) const {
    Trigger(engine, owner, key, character, 1);
  }
  void TriggerLeave(Component::Lua::GameEngine::LuaGameEngine engine,
                    Component::Lua::GameEngine::LuaControlBase* owner, std::uint32_t key,
                    Component::Lua::GameEngine::IndividualIndex character) const {
    Trigger(engine, owner, key, character, 0);
  }
  const std::vector<Reaction>& GetReactions() const { return reactions_; }

 private:
  void Trigger(Component::Lua::GameEngine::LuaGameEngine engine,
               Component::Lua::GameEngine::LuaControlBase* owner, std::uint32_t key,
               Component::Lua::GameEngine::IndividualIndex character, std::uint8_t inside) const;

  std::vector<Reaction> reactions_;
};

}  // namespace Application::Lua::Script::Client::Control
