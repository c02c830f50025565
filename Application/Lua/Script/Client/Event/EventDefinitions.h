#pragma once

// The player's event definitions: commands of its own, and the talks,
// emotes, pushes and notices that NPCs and directors hold. A definition
// names its event, knows its kind, whether it blocks and its priority, and
// runs the event's script hooks and thread function. These are the classes
// as far as the player's events need them.

#include <cstdint>
#include <memory>
#include <span>

#include "Application/Lua/Script/Client/Event/EventCodes.h"
#include "Application/Lua/Script/Client/Packet/ScriptPacketSender.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/SameBytes.h"
#include "Component/source/Lua/ThreadAccess.h"
#include "Component/source/Lua/Variant.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine {
class LuaControlBase;
class LuaThreadEndListenerInterface;
}  // namespace Component::Lua::GameEngine

namespace Application::Lua::Script::Client::Event {

// Whom an event's hooks and thread run for.
struct EventContext {
  Component::Lua::GameEngine::LuaGameEngine engine;
  // The local player's control: the hooks run on it, the threads are its.
  Component::Lua::GameEngine::LuaControlBase* player = nullptr;
  // The actor whose event it is (NPC, director or the command's target).
  Component::Lua::GameEngine::IndividualIndex owner = Component::Lua::GameEngine::kInvalidIndividualIndex;
};

class Base {
 public:
  virtual ~Base();
  Base(const Base&) = delete;
  Base& operator=(const Base&) = delete;

  virtual std::uint8_t GetKind() const = 0;
  bool IsKind(std::uint8_t kind) const { return GetKind() == kind; }
  bool IsBlocking() const { return blocking_; }
  // The priority given at construction for a blocking event, 0 otherwise.
  std::uint8_t GetPriority() const { return blocking_ ? priority_ : 0; }

  // Starts the event's function on the player's thread with the arguments,
  // the listener told of the thread's end. False when nothing was started
  // (a notice runs nothing on the client, its functions come from the
  // server; a talk, emote or push whose owner has no control).
  bool Run(const EventContext& context, Component::Lua::GameEngine::LuaThreadHandle thread,
           const Component::Lua::GameEngine::ValueVector& arguments,
           Component::Lua::GameEngine::LuaThreadEndListenerInterface* listener) const;
  // Synchronous hooks on the player's control; `completed` is false for an
  // event that was cancelled.
  virtual void OnRefused(const EventContext& context) const;
  void OnBegin(const EventContext& context) const;
  void OnFinish(const EventContext& context, bool completed) const;
  // The cancel callback: a command's on the player's control, the other
  // kinds' on their owner's control (none when the owner is gone).
  virtual void OnCancel(const EventContext& context, std::uint8_t reason) const;
  // The server-ordered start: the start request with the argument pack.
  bool SendServerStart(const Packet::ScriptPacketSender& sender,
                       Component::Lua::GameEngine::IndividualIndex player,
                       Component::Lua::GameEngine::IndividualIndex owner,
                       std::span<const std::uint8_t> packed) const;

  // The name as a script value, made again only when the name changed:
  // each start and hook call then shares one string block instead of
  // making its own. A definition runs on its client's update thread only.
  const Component::Lua::GameEngine::Variant& NameValue() const;

  Yorb::Misc::Utf8String name;
  // 0 disabled (at construction), 1 enabled.
  std::uint8_t enabled = 0;

 protected:
  Base(const Yorb::Misc::Utf8String& eventName, bool blocking, std::uint8_t priority);
  // The script function the event's thread runs, empty for none.
  virtual const char* ThreadFunction() const = 0;
  // Commands run on the player's control, the others on their owner's.
  virtual bool RunsOnPlayer() const { return false; }

 private:
  // The value lists of the calls every event makes, kept from one event to
  // the next (EventDefinitions.cpp).
  struct KeptCalls;
  class KeptHookSource;
  KeptCalls& Kept() const;
  [[gnu::noinline, gnu::cold]] static std::unique_ptr<KeptCalls> MakeKeptCalls();
  // The same value, with the count of times it was made (1 for the first).
  const Component::Lua::GameEngine::Variant& NameValue(std::uint32_t& generation) const {
    // Event names are short: compared in place, without a call.
    const std::uint32_t bytes = name.GetByteLength();
    if (nameValue_.GetKind() != Component::Lua::GameEngine::VariantKind::String ||
        nameText_.GetByteLength() != bytes ||
        !Component::Lua::GameEngine::SameBytes(nameText_.GetBuffer(), name.GetBuffer(), bytes)) [[unlikely]]
      RemakeNameValue();
    generation = nameGeneration_;
    return nameValue_;
  }
  [[gnu::noinline, gnu::cold]] void RemakeNameValue() const;
  // The pre hook (no flag) or the post hook (with the completed flag) of
  // the event's kind, through the kept lists unless one is in use.
  void CallPreOrPostHook(const EventContext& context, const Yorb::Misc::Utf8String& hook,
                         const bool* completed) const;

  bool blocking_ = true;
  std::uint8_t priority_ = 0;
  mutable Component::Lua::GameEngine::Variant nameValue_;
  // The text the value was made of, compared without reading the value.
  mutable Yorb::Misc::Utf8String nameText_;
  mutable std::uint32_t nameGeneration_ = 0;
  mutable std::unique_ptr<KeptCalls> kept_;
};

class Command : public Base {
 public:
  std::uint8_t GetKind() const override { return kCommand; }
  void OnRefused(const EventContext& context) const override;
  void OnCancel(const EventContext& context, std::uint8_t reason) const override;

 protected:
  using Base::Base;
  const char* ThreadFunction() const override {
    return IsBlocking() ? "_onCommandEvent" : "_onCommandRequest";
  }
  bool RunsOnPlayer() const override { return true; }
};
class CommandBlock final : public Command {
 public:
  CommandBlock(const Yorb::Misc::Utf8String& name, std::uint8_t priority) : Command(name, true, priority) {}
};
class CommandNonBlock final : public Command {
 public:
  explicit CommandNonBlock(const Yorb::Misc::Utf8String& name) : Command(name, false, 0) {}
};

class Talk : public Base {
 public:
  std::uint8_t GetKind() const override { return kTalk; }

 protected:
  using Base::Base;
  const char* ThreadFunction() const override { return IsBlocking() ? "_onTalkEvent" : "_onTalkRequest"; }
};
class TalkBlock final : public Talk {
 public:
  TalkBlock(const Yorb::Misc::Utf8String& name, std::uint8_t priority) : Talk(name, true, priority) {}
};
class TalkNonBlock final : public Talk {
 public:
  explicit TalkNonBlock(const Yorb::Misc::Utf8String& name) : Talk(name, false, 0) {}
};

class Emote : public Base {
 public:
  std::uint8_t GetKind() const override { return kEmote; }
  // 4095 stands for every emote.
  static constexpr std::int32_t kEveryEmote = 4095;
  std::int32_t emoteNumber = 0;

 protected:
  Emote(const Yorb::Misc::Utf8String& name, bool blocking, std::uint8_t priority, std::int32_t emote)
      : Base(name, blocking, priority), emoteNumber(emote) {}
  const char* ThreadFunction() const override { return IsBlocking() ? "_onEmoteEvent" : "_onEmoteRequest"; }
};
class EmoteBlock final : public Emote {
 public:
  EmoteBlock(const Yorb::Misc::Utf8String& name, std::uint8_t priority, std::int32_t emote)
      : Emote(name, true, priority, emote) {}
};
class EmoteNonBlock final : public Emote {
 public:
  EmoteNonBlock(const Yorb::Misc::Utf8String& name, std::int32_t emote) : Emote(name, false, 0, emote) {}
};

class Push : public Base {
 public:
  std::uint8_t GetKind() const override { return kPush; }
  // -1 for a circle or fan push.
  std::int32_t key = -1;
  std::uint8_t fireOnLeave = 0;
  std::uint8_t triggerBox = 0;
  // The player's last known presence in the trigger box.
  std::uint8_t inside = 0;

 protected:
  Push(const Yorb::Misc::Utf8String& name, bool blocking, std::uint8_t priority, std::int32_t pushKey,
       std::uint8_t onLeave, std::uint8_t box)
      : Base(name, blocking, priority), key(pushKey), fireOnLeave(onLeave), triggerBox(box) {}
  const char* ThreadFunction() const override { return IsBlocking() ? "_onPushEvent" : "_onPushRequest"; }
};
class PushBlock final : public Push {
 public:
  PushBlock(const Yorb::Misc::Utf8String& name, std::uint8_t priority, std::int32_t key,
            std::uint8_t fireOnLeave, std::uint8_t triggerBox)
      : Push(name, true, priority, key, fireOnLeave, triggerBox) {}
};
class PushNonBlock final : public Push {
 public:
  PushNonBlock(const Yorb::Misc::Utf8String& name, std::int32_t key, std::uint8_t fireOnLeave,
               std::uint8_t triggerBox)
      : Push(name, false, 0, key, fireOnLeave, triggerBox) {}
};

class Notice : public Base {
 public:
  std::uint8_t GetKind() const override { return kNotice; }
  void OnCancel(const EventContext& context, std::uint8_t reason) const override;

 protected:
  using Base::Base;
  const char* ThreadFunction() const override { return ""; }
};
class NoticeBlock final : public Notice {
 public:
  NoticeBlock(const Yorb::Misc::Utf8String& name, std::uint8_t priority) : Notice(name, true, priority) {}
};
class NoticeNonBlock final : public Notice {
 public:
  explicit NoticeNonBlock(const Yorb::Misc::Utf8String& name) : Notice(name, false, 0) {}
};

}  // namespace Application::Lua::Script::Client::Event
