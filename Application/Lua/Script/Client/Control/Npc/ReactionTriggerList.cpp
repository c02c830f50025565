#include "Application/Lua/Script/Client/Control/Npc/ReactionTriggerList.h"

#include "Application/Lua/Script/Common/ValueList.h"
#include "Component/source/Lua/ParameterType.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;

void ReactionTriggerList::Add(const Yorb::Misc::Utf8String& name, std::uint32_t key, bool onLeave) {
  reactions_.push_back(Reaction{name, key, static_cast<std::uint8_t>(onLeave ? 1 : 0)});
}

void ReactionTriggerList::Trigger(GE::LuaGameEngine engine, GE::LuaControlBase* owner, std::uint32_t key,
                                  GE::IndividualIndex character, std::uint8_t inside) const {
  if (owner == nullptr) return;
  GE::LuaControlBase* control = engine.FindControl(character);
  if (control == nullptr) return;
  for (const Reaction& reaction : reactions_) {
    if (reaction.key != key || reaction.onLeave == inside) continue;
    GE::FunctionCallValueList values({}, {});
    Common::ValueList::PushControl(values, control);
    Common::ValueList::PushString(values, reaction.name);
    engine.CallFunction(owner, Yorb::Misc::Utf8String("_onReaction"), values);
    return;
  }
}

}  // namespace Application::Lua::Script::Client::Control
