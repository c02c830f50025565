#include "Application/Lua/Script/Client/Event/EventDefinitions.h"

#include <deque>
#include <memory>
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
using Component::Lua::GameEngine::CallValueSource;
using Component::Lua::GameEngine::FunctionCallValueList;
using Component::Lua::GameEngine::FunctionKickValueList;
using Component::Lua::GameEngine::LuaControlBase;
namespace Parameter = Component::Lua::GameEngine::Parameter;
using Component::Lua::GameEngine::ParameterIndex;
using Component::Lua::GameEngine::Variant;
using Yorb::Misc::Utf8String;

// A value list a definition keeps for one of the calls every event makes
// (its start, its pre and post hooks): the types and the name stay in it
// from one event to the next, and a call sets only what differs. A list in
// use lends nothing to a nested call of the same kind, which takes the
// general path.
struct KeptValueList {
  FunctionKickValueList values{{}, {}};
  // Of the name the list holds (0: none yet).
  std::uint32_t generation = 0;
  // The values that stay; a command's arguments follow them for one call.
  std::size_t fixed = 0;
  // The start's: the thread function's name.
  const Utf8String* function = nullptr;
  bool busy = false;
  // A hook's: the last call found no function (its values were not
  // asked for), so the next asks the engine's kept misses first.
  bool missed = false;
};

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

// Marks the list in use for one call. A start's list may carry a
// command's values beyond the ones that stay: they go with the call, as a
// lent list's do (a hook's list never grows).
template <bool kTrims>
class KeptUse {
 public:
  explicit KeptUse(KeptValueList& kept) : kept_(kept) { kept_.busy = true; }
  ~KeptUse() {
    if constexpr (kTrims) {
      Component::Lua::GameEngine::ValueVector& arguments = kept_.values.arguments;
      if (arguments.size() > kept_.fixed) {
        const auto fixed = static_cast<std::ptrdiff_t>(kept_.fixed);
        arguments.erase(arguments.begin() + fixed, arguments.end());
        kept_.values.argumentTypes.erase(kept_.values.argumentTypes.begin() + fixed,
                                         kept_.values.argumentTypes.end());
      }
    }
    kept_.values.results.clear();
    kept_.busy = false;
  }
  KeptUse(const KeptUse&) = delete;
  KeptUse& operator=(const KeptUse&) = delete;

 private:
  KeptValueList& kept_;
};

// The general start: a start of a definition from inside its own start,
// whose kept list is in use.
[[gnu::noinline, gnu::cold]] void StartWithLentList(
    const Base& event, bool onPlayer, const EventContext& context,
    Component::Lua::GameEngine::LuaThreadHandle thread, LuaControlBase* target,
    const Component::Lua::GameEngine::ValueVector& arguments, const Utf8String& function,
    Component::Lua::GameEngine::LuaThreadEndListenerInterface* listener) {
  LentValueList lent;
  FunctionKickValueList& values = lent.Get();
  if (onPlayer) {
    // A command: its name, then its target and the further values.
    ValueList::PushTyped(values, ParameterIndex::String, event.NameValue());
    Common::AppendVariantsToKickList(arguments, 0, values);
  } else {
    ValueList::PushControl(values, context.player);
    ValueList::PushTyped(values, ParameterIndex::String, event.NameValue());
  }
  thread.CallFunction(target, function, values, listener);
}

// The general pre or post hook: one called from inside the same hook of
// the definition, whose kept list is in use.
[[gnu::noinline, gnu::cold]] void CallHookWithLentList(const EventContext& context, const Utf8String& hook,
                                                       const Base& event, bool onPlayer,
                                                       const bool* completed) {
  const std::optional<bool> flag = completed != nullptr ? std::optional<bool>(*completed) : std::nullopt;
  if (onPlayer)
    CallNameHook(context, hook, event, flag);
  else
    CallEventHook(context, hook, event, flag);
}

// Makes a kept list again for a new name (or a new list): the leading
// value (the owner's or the player's control) if any, the name, then the
// flag if any. Once per definition and name, so out of the calls' way.
[[gnu::noinline, gnu::cold]] void RemakeKeptList(KeptValueList& kept, const Variant& name,
                                                 std::uint32_t generation, ParameterIndex leading,
                                                 bool withFlag) {
  FunctionCallValueList& values = kept.values;
  values.argumentTypes.clear();
  values.arguments.clear();
  if (leading != ParameterIndex::String) {
    values.argumentTypes.push_back(&Parameter::Get(leading));
    values.arguments.push_back(Variant::Nil());
  }
  values.argumentTypes.push_back(&Parameter::Get(ParameterIndex::String));
  // The name goes again with every call: the engine keeps its string.
  values.heldText = values.arguments.size();
  values.arguments.push_back(name);
  if (withFlag) {
    values.argumentTypes.push_back(&Parameter::Get(ParameterIndex::Boolean));
    values.arguments.push_back(Variant::Boolean(false));
  }
  kept.fixed = values.arguments.size();
  kept.generation = generation;
}

// A Boolean value set in place, without a temporary's assignment.
void SetBoolean(Variant& value, bool flag) {
  std::destroy_at(&value);
  std::construct_at(&value, Variant::BooleanValue{flag});
}

}  // namespace

struct Base::KeptCalls {
  KeptValueList pre;
  KeptValueList post;
  KeptValueList start;
};

bool Base::Run(const EventContext& context, Component::Lua::GameEngine::LuaThreadHandle thread,
               const Component::Lua::GameEngine::ValueVector& arguments,
               Component::Lua::GameEngine::LuaThreadEndListenerInterface* listener) const {
  const char* function = ThreadFunction();
  if (function[0] == '\0' || !thread.IsValid() || context.player == nullptr) return false;
  const bool onPlayer = RunsOnPlayer();
  LuaControlBase* target = context.player;
  if (!onPlayer) {
    target = OwnerOf(context);
    if (target == nullptr) return false;
  }
  KeptValueList& kept = Kept().start;
  if (kept.busy) {
    StartWithLentList(*this, onPlayer, context, thread, target, arguments, ThreadFunctionName(function),
                      listener);
    return true;
  }
  KeptUse<true> use(kept);
  std::uint32_t generation = 0;
  const Variant& name = NameValue(generation);
  FunctionKickValueList& values = kept.values;
  if (kept.generation != generation) {
    RemakeKeptList(kept, name, generation, onPlayer ? ParameterIndex::String : ParameterIndex::Control,
                   false);
    kept.function = &ThreadFunctionName(function);
  }
  if (!onPlayer) {
    Variant& player = values.arguments.front();
    if (player.GetKind() != Component::Lua::GameEngine::VariantKind::Control ||
        player.GetControl() != context.player)
      player = Variant::Control(context.player);
  } else if (!arguments.empty()) {
    Common::AppendVariantsToKickList(arguments, 0, values);
  }
  thread.CallFunction(target, *kept.function, values, listener);
  return true;
}

const Variant& Base::NameValue() const {
  std::uint32_t generation = 0;
  return NameValue(generation);
}

void Base::RemakeNameValue() const {
  nameValue_ = Variant::String(name);
  nameText_ = name;
  ++nameGeneration_;
}

Base::Base(const Utf8String& eventName, bool blocking, std::uint8_t priority)
    : name(eventName), blocking_(blocking), priority_(priority) {}

Base::~Base() = default;

Base::KeptCalls& Base::Kept() const {
  if (kept_ == nullptr) [[unlikely]]
    kept_ = MakeKeptCalls();
  return *kept_;
}

std::unique_ptr<Base::KeptCalls> Base::MakeKeptCalls() {
  return std::make_unique<KeptCalls>();
}

// Fills a kept hook list once the hook is known to be defined: the list is
// made again for a new name (or when new), then the owner and the flag of
// this call are set in place.
class Base::KeptHookSource final : public CallValueSource {
 public:
  KeptHookSource(const Base& event, KeptValueList& kept, const EventContext& context, const bool* completed)
      : event_(event), kept_(kept), context_(context), completed_(completed) {}
  void Fill(FunctionCallValueList& values) const override {
    kept_.missed = false;
    const bool withOwner = !event_.RunsOnPlayer();
    std::uint32_t generation = 0;
    const Variant& name = event_.NameValue(generation);
    if (kept_.generation != generation)
      RemakeKeptList(kept_, name, generation, withOwner ? ParameterIndex::Nil : ParameterIndex::String,
                     completed_ != nullptr);
    if (withOwner) {
      // As PushOwner: the owner's control, or nil when it is gone.
      LuaControlBase* owner = OwnerOf(context_);
      values.argumentTypes.front() =
          &Parameter::Get(owner != nullptr ? ParameterIndex::Control : ParameterIndex::Nil);
      values.arguments.front() = owner != nullptr ? Variant::Control(owner) : Variant::Nil();
    }
    if (completed_ != nullptr) SetBoolean(values.arguments.back(), *completed_);
  }

 private:
  const Base& event_;
  KeptValueList& kept_;
  const EventContext& context_;
  const bool* completed_;
};

void Base::CallPreOrPostHook(const EventContext& context, const Utf8String& hook,
                             const bool* completed) const {
  KeptValueList& kept = completed == nullptr ? Kept().pre : Kept().post;
  if (kept.busy) {
    CallHookWithLentList(context, hook, *this, RunsOnPlayer(), completed);
    return;
  }
  if (context.player == nullptr || !context.engine.IsValid()) return;
  Component::Lua::GameEngine::LuaGameEngine engine = context.engine;
  // A hook the script left out last time is mostly left out still: the
  // engine's kept miss alone answers it, before the list is taken.
  if (kept.missed && engine.IsKnownMissing(context.player, hook)) return;
  KeptUse<false> use(kept);
  // A hook the script leaves out costs the engine's kept miss alone: the
  // list is neither lent nor filled.
  kept.missed = true;
  engine.CallDefinedFunction(context.player, hook, kept.values,
                             KeptHookSource(*this, kept, context, completed));
}

void Base::OnRefused(const EventContext&) const {}

void Base::OnBegin(const EventContext& context) const {
  CallPreOrPostHook(context, RunsOnPlayer() ? kOnPreCommand : kOnPreEvent, nullptr);
}

void Base::OnFinish(const EventContext& context, bool completed) const {
  CallPreOrPostHook(context, RunsOnPlayer() ? kOnPostCommand : kOnPostEvent, &completed);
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
