#include "Application/Lua/Script/Client/Event/EventDefinitions.h"

#include <deque>
#include <optional>
#include <utility>

#include "Application/Lua/Script/Common/LentValueList.h"
#include "Application/Lua/Script/Common/ValueList.h"
#include "Application/Lua/Script/Common/VariantLists.h"
#include "Component/source/Lua/LuaControl.h"
#include "Component/source/Lua/ParameterType.h"

namespace Application::Lua::Script::Client::Event {

namespace ValueList = Common::ValueList;
using Common::LentValueList;
using Component::Lua::GameEngine::FunctionCallValueList;
using Component::Lua::GameEngine::FunctionKickValueList;
using Component::Lua::GameEngine::LuaControlBase;
using Component::Lua::GameEngine::ParameterIndex;
using Component::Lua::GameEngine::Variant;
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

// The hooks' names, made once per thread (a text caches its character count,
// so one object is not read from two threads).
thread_local const Utf8String kOnPreCommand("_onPreCommand");
thread_local const Utf8String kOnPostCommand("_onPostCommand");
thread_local const Utf8String kOnPreEvent("_onPreEvent");
thread_local const Utf8String kOnPostEvent("_onPostEvent");
thread_local const Utf8String kOnCommandRejected("_onCommandRejected");
thread_local const Utf8String kOnCommandCancel("_onCommandCancel");
thread_local const Utf8String kOnEventCancel("_onEventCancel");

// A thread function's name as a text, made once per thread for each name:
// a start then copies no characters. A deque keeps the texts in place
// while a nested start adds one.
const Utf8String& ThreadFunctionName(const char* function) {
  struct Entry {
    const char* function;
    Utf8String name;
  };
  thread_local std::deque<Entry> names;
  for (const Entry& entry : names)
    if (entry.function == function) return entry.name;
  return names.emplace_back(Entry{function, Utf8String(function)}).name;
}

// The values of a hook call, made once the hook is known to be defined.
template <class F>
class HookValues final : public Component::Lua::GameEngine::CallValueSource {
 public:
  explicit HookValues(F fill) : fill_(std::move(fill)) {}
  void Fill(FunctionCallValueList& values) const override { fill_(values); }

 private:
  F fill_;
};

// A synchronous call of a hook on the control when its script defines it:
// the common case of a hook the script does not define costs one lookup,
// and after that the engine's kept miss, and no value list.
template <class F>
void CallHookOn(const EventContext& context, LuaControlBase* control, const Utf8String& name, F fill) {
  if (control == nullptr || context.player == nullptr || !context.engine.IsValid()) return;
  Component::Lua::GameEngine::LuaGameEngine engine = context.engine;
  if (engine.IsKnownMissing(control, name)) return;
  LentValueList values;
  engine.CallDefinedFunction(control, name, values.Get(), HookValues<F>(std::move(fill)));
}

// (owner's control, event name[, completed]): the hooks of talks, emotes, pushes
// and notices on the player's control.
void CallEventHook(const EventContext& context, const Utf8String& name, const Base& event,
                   std::optional<bool> flag = std::nullopt) {
  CallHookOn(context, context.player, name, [&](FunctionCallValueList& values) {
    PushOwner(values, OwnerOf(context));
    ValueList::PushTyped(values, ParameterIndex::String, event.NameValue());
    if (flag.has_value()) ValueList::PushBoolean(values, *flag);
  });
}

// (command name[, completed]): the hooks of commands on the player's control.
void CallNameHook(const EventContext& context, const Utf8String& name, const Base& event,
                  std::optional<bool> flag = std::nullopt) {
  CallHookOn(context, context.player, name, [&](FunctionCallValueList& values) {
    ValueList::PushTyped(values, ParameterIndex::String, event.NameValue());
    if (flag.has_value()) ValueList::PushBoolean(values, *flag);
  });
}

}  // namespace

bool Base::Run(const EventContext& context, Component::Lua::GameEngine::LuaThreadHandle thread,
               const Component::Lua::GameEngine::ValueVector& arguments,
               Component::Lua::GameEngine::LuaThreadEndListenerInterface* listener) const {
  const char* function = ThreadFunction();
  if (function[0] == '\0' || !thread.IsValid() || context.player == nullptr) return false;
  LuaControlBase* target = context.player;
  if (!RunsOnPlayer()) {
    target = OwnerOf(context);
    if (target == nullptr) return false;
  }
  LentValueList lent;
  FunctionKickValueList& values = lent.Get();
  if (RunsOnPlayer()) {
    // A command: its name, then its target and the further values.
    ValueList::PushTyped(values, ParameterIndex::String, NameValue());
    Common::AppendVariantsToKickList(arguments, 0, values);
  } else {
    ValueList::PushControl(values, context.player);
    ValueList::PushTyped(values, ParameterIndex::String, NameValue());
  }
  thread.CallFunction(target, ThreadFunctionName(function), values, listener);
  return true;
}

const Variant& Base::NameValue() const {
  if (nameValue_.GetKind() != Component::Lua::GameEngine::VariantKind::String || !nameText_.Equals(name)) {
    nameValue_ = Variant::String(name);
    nameText_ = name;
  }
  return nameValue_;
}

void Base::OnRefused(const EventContext&) const {}

void Base::OnBegin(const EventContext& context) const {
  if (RunsOnPlayer())
    CallNameHook(context, kOnPreCommand, *this);
  else
    CallEventHook(context, kOnPreEvent, *this);
}

void Base::OnFinish(const EventContext& context, bool completed) const {
  if (RunsOnPlayer())
    CallNameHook(context, kOnPostCommand, *this, completed);
  else
    CallEventHook(context, kOnPostEvent, *this, completed);
}

// The owner's "_onEventCancel" (player, event name, interrupted by the server).
void Base::OnCancel(const EventContext& context, std::uint8_t reason) const {
  CallHookOn(context, OwnerOf(context), kOnEventCancel, [&](FunctionCallValueList& values) {
    ValueList::PushControl(values, context.player);
    ValueList::PushTyped(values, ParameterIndex::String, NameValue());
    ValueList::PushBoolean(values, reason == kInterruptedByServer);
  });
}

bool Base::SendServerStart(const Packet::ScriptPacketSender& sender,
                           Component::Lua::GameEngine::IndividualIndex player,
                           Component::Lua::GameEngine::IndividualIndex owner,
                           std::span<const std::uint8_t> packed) const {
  return sender.SendCommandStart(player, owner, GetKind(), name, packed);
}

void Command::OnRefused(const EventContext& context) const {
  CallNameHook(context, kOnCommandRejected, *this);
}

void Command::OnCancel(const EventContext& context, std::uint8_t reason) const {
  CallHookOn(context, context.player, kOnCommandCancel, [&](FunctionCallValueList& values) {
    ValueList::PushTyped(values, ParameterIndex::String, NameValue());
    ValueList::PushBoolean(values, reason == kInterruptedByServer);
  });
}

void Notice::OnCancel(const EventContext& context, std::uint8_t reason) const {
  // A non-blocking notice has no cancel hook.
  if (IsBlocking()) Base::OnCancel(context, reason);
}

}  // namespace Application::Lua::Script::Client::Event
