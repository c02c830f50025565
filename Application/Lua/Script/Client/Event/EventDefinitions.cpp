#include "Application/Lua/Script/Client/Event/EventDefinitions.h"

#include <optional>

#include "Application/Lua/Script/Common/ValueList.h"
#include "Application/Lua/Script/Common/VariantLists.h"
#include "Component/source/Lua/LuaControl.h"
#include "Component/source/Lua/ParameterType.h"

namespace Application::Lua::Script::Client::Event {

namespace ValueList = Common::ValueList;
using Component::Lua::GameEngine::FunctionCallValueList;
using Component::Lua::GameEngine::FunctionKickValueList;
using Component::Lua::GameEngine::LuaControlBase;
using Yorb::Misc::Utf8String;

namespace {

LuaControlBase* OwnerOf(const EventContext& context) {
  return context.engine.IsValid() ? context.engine.FindControl(context.owner) : nullptr;
}

void PushOwner(FunctionCallValueList& list, LuaControlBase* owner) {
  if (owner != nullptr)
    ValueList::PushControl(list, owner);
  else
    ValueList::PushNil(list);
}

// Whether the player's script has the hook: the common case of a hook the
// script does not define costs one lookup and no value list.
bool PlayerHas(const EventContext& context, const Utf8String& function) {
  return context.player != nullptr && context.engine.IsValid() &&
         context.engine.HasScriptFunction(context.player, function);
}

// A synchronous call on the player's control.
void CallOnPlayer(const EventContext& context, const Utf8String& function, FunctionCallValueList& values) {
  Component::Lua::GameEngine::LuaGameEngine engine = context.engine;
  engine.CallFunction(context.player, function, values);
}

// (owner's control, event name[, completed]): the hooks of talks, emotes, pushes
// and notices on the player's control.
void CallEventHook(const EventContext& context, const char* name, const Utf8String& eventName,
                   std::optional<bool> flag = std::nullopt) {
  const Utf8String function(name);
  if (!PlayerHas(context, function)) return;
  FunctionCallValueList values({}, {});
  PushOwner(values, OwnerOf(context));
  ValueList::PushString(values, eventName);
  if (flag.has_value()) ValueList::PushBoolean(values, *flag);
  CallOnPlayer(context, function, values);
}

// (command name[, completed]): the hooks of commands on the player's control.
void CallNameHook(const EventContext& context, const char* name, const Utf8String& eventName,
                  std::optional<bool> flag = std::nullopt) {
  const Utf8String function(name);
  if (!PlayerHas(context, function)) return;
  FunctionCallValueList values({}, {});
  ValueList::PushString(values, eventName);
  if (flag.has_value()) ValueList::PushBoolean(values, *flag);
  CallOnPlayer(context, function, values);
}

}  // namespace

bool Base::Run(const EventContext& context, Component::Lua::GameEngine::LuaThreadHandle thread,
               const Component::Lua::GameEngine::ValueVector& arguments,
               Component::Lua::GameEngine::LuaThreadEndListenerInterface* listener) const {
  const char* function = ThreadFunction();
  if (function[0] == '\0' || !thread.IsValid() || context.player == nullptr) return false;
  FunctionKickValueList values({}, {});
  LuaControlBase* target = context.player;
  if (RunsOnPlayer()) {
    // A command: its name, then its target and the further values.
    ValueList::PushString(values, name);
    Common::AppendVariantsToKickList(arguments, 0, values);
  } else {
    target = OwnerOf(context);
    if (target == nullptr) return false;
    ValueList::PushControl(values, context.player);
    ValueList::PushString(values, name);
  }
  thread.CallFunction(target, Utf8String(function), values, listener);
  return true;
}

void Base::OnRefused(const EventContext&) const {}

void Base::OnBegin(const EventContext& context) const {
  if (RunsOnPlayer())
    CallNameHook(context, "_onPreCommand", name);
  else
    CallEventHook(context, "_onPreEvent", name);
}

void Base::OnFinish(const EventContext& context, bool completed) const {
  if (RunsOnPlayer())
    CallNameHook(context, "_onPostCommand", name, completed);
  else
    CallEventHook(context, "_onPostEvent", name, completed);
}

// The owner's "_onEventCancel" (player, event name, interrupted by the server).
void Base::OnCancel(const EventContext& context, std::uint8_t reason) const {
  LuaControlBase* owner = OwnerOf(context);
  const Utf8String function("_onEventCancel");
  if (owner == nullptr || context.player == nullptr || !context.engine.HasScriptFunction(owner, function))
    return;
  FunctionCallValueList values({}, {});
  ValueList::PushControl(values, context.player);
  ValueList::PushString(values, name);
  ValueList::PushBoolean(values, reason == kInterruptedByServer);
  Component::Lua::GameEngine::LuaGameEngine engine = context.engine;
  engine.CallFunction(owner, function, values);
}

bool Base::SendServerStart(const Packet::ScriptPacketSender& sender,
                           Component::Lua::GameEngine::IndividualIndex player,
                           Component::Lua::GameEngine::IndividualIndex owner,
                           std::span<const std::uint8_t> packed) const {
  return sender.SendCommandStart(player, owner, GetKind(), name, packed);
}

void Command::OnRefused(const EventContext& context) const {
  CallNameHook(context, "_onCommandRejected", name);
}

void Command::OnCancel(const EventContext& context, std::uint8_t reason) const {
  const Utf8String function("_onCommandCancel");
  if (!PlayerHas(context, function)) return;
  FunctionCallValueList values({}, {});
  ValueList::PushString(values, name);
  ValueList::PushBoolean(values, reason == kInterruptedByServer);
  CallOnPlayer(context, function, values);
}

void Notice::OnCancel(const EventContext& context, std::uint8_t reason) const {
  // A non-blocking notice has no cancel hook.
  if (IsBlocking()) Base::OnCancel(context, reason);
}

}  // namespace Application::Lua::Script::Client::Event
