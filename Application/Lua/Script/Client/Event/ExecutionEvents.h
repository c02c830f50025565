#pragma once

// One running instance of an event definition: which definition, whose
// event it is, which actors its arguments name, and how far it has got
// (begun, ended, cancelled). Client-side blocking events run on the
// player's thread 201 and may wait for the server; server-side blocking
// events are ordered by the server and run its functions on thread 202;
// non-blocking events run on one of the threads 204 to 211.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Lua/Script/Client/Control/CommandEventRelationControlBase.h"
#include "Application/Lua/Script/Client/Event/EventDefinitions.h"
#include "Application/Lua/Script/Client/Event/WaitingCheckers.h"
#include "Application/Lua/Script/Common/EventRequestParameters.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/SameBytes.h"
#include "Component/source/Lua/ThreadAccess.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client::Event {

class EventPlayer;
class PlayerManager;

// The wait of a script that asked the server on behalf of the running
// client-side event: keeps waiting until the server's answer settles it,
// then resumes (answer 0) or ends the script thread (answer 1).
class ClientOrderEventWaitingResumeChecker final : public LinkedResumeChecker {
 public:
  // Every blocking event that asks the server makes one: the block of the
  // last one deleted on a thread is kept for the next made there, so a
  // round trip asks the heap for none.
  static void* operator new(std::size_t bytes);
  static void operator delete(void* block, std::size_t bytes) noexcept;

  void Check(std::int32_t& status, Component::Lua::GameEngine::LuaGameEngine,
             Component::Lua::GameEngine::LuaThreadRef) override;
  void Settle(std::uint8_t result) {
    done_ = true;
    result_ = result;
  }

 private:
  bool done_ = false;
  std::uint8_t result_ = 0;
};

class ExecutionEventBase {
 public:
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;

  ExecutionEventBase(std::shared_ptr<const Base> definition, IndividualIndex owner)
      : definition_(std::move(definition)), owner_(owner) {}
  ExecutionEventBase(const ExecutionEventBase&) = default;
  ExecutionEventBase& operator=(const ExecutionEventBase&) = delete;
  virtual ~ExecutionEventBase() = default;

  const Base& GetDefinition() const { return *definition_; }
  const Yorb::Misc::Utf8String& GetName() const { return definition_->name; }
  std::uint8_t GetKind() const { return definition_->GetKind(); }
  std::uint8_t GetPriority() const { return definition_->GetPriority(); }
  // Event names are short: compared in place, without a call.
  bool HasName(const Yorb::Misc::Utf8String& name) const {
    const Yorb::Misc::Utf8String& own = definition_->name;
    const std::uint32_t bytes = name.GetByteLength();
    return own.GetByteLength() == bytes &&
           Component::Lua::GameEngine::SameBytes(own.GetBuffer(), name.GetBuffer(), bytes);
  }
  bool IsKind(std::uint8_t kind) const { return definition_->IsKind(kind); }
  IndividualIndex GetOwner() const { return owner_; }
  bool IsBegun() const { return begun_; }
  bool IsEnded() const { return ended_; }
  bool IsCancelled() const { return cancelled_; }
  void SetRelationActors(std::vector<IndividualIndex> actors) { relationActors_ = std::move(actors); }

  // Only the first call of each delivers.
  void Cancel(const EventContext& context, EventPlayer& player, std::uint8_t reason);
  void End(const EventContext& context, EventPlayer& player);
  // Runs the definition's start hook.
  void Begin(const EventContext& context);
  // The owner or one of the actors the arguments named (a match among the
  // latter empties their list).
  bool Involves(IndividualIndex index);

  virtual bool IsServerOrdered() const = 0;
  virtual bool IsWaitingForServer() const { return false; }
  // A new checker for a script that waits for the server; null when the
  // event gives none.
  virtual ClientOrderEventWaitingResumeChecker* CreateWaitChecker() { return nullptr; }
  virtual void BeginWait(ClientOrderEventWaitingResumeChecker*) {}
  virtual void EndWait(std::uint8_t) {}
  virtual void SetServerFunctionRunning(bool) {}
  virtual bool IsServerFunctionRunning() const { return false; }
  virtual bool Start(const EventContext&, PlayerManager&, EventPlayer&) { return false; }
  // The thread a client-side start ran on (none for the others).
  virtual Component::Lua::GameEngine::LuaThreadHandle GetStartedThread() const { return {}; }
  virtual void OnStartRefused(const EventContext&, EventPlayer&) {}

 protected:
  virtual void OnCancel(const EventContext& context, EventPlayer& player, std::uint8_t reason) = 0;
  virtual void OnEnd(const EventContext&, EventPlayer&) {}
  // When begun: the end hook (told whether the event completed), the live
  // cut scenes released with the thread's number, a pending black-out dropped.
  void EndStep(const EventContext& context, EventPlayer& player, std::uint16_t thread, bool completed);
  // A start that did not get going leaves the event unbegun, without its end hook.
  void Unbegin() { begun_ = false; }

 private:
  std::shared_ptr<const Base> definition_;
  IndividualIndex owner_;
  std::vector<IndividualIndex> relationActors_;
  bool ended_ = false;
  bool cancelled_ = false;
  bool begun_ = false;
};

class ExecutionClientSideBlockEvent final : public ExecutionEventBase {
 public:
  ExecutionClientSideBlockEvent(std::shared_ptr<const Base> definition, IndividualIndex owner,
                                Component::Lua::GameEngine::ValueVector arguments)
      : ExecutionEventBase(std::move(definition), owner), arguments_(std::move(arguments)) {}

  bool IsServerOrdered() const override { return false; }
  // While the event waits behind the running one, its control arguments
  // may go: each is kept as the relation its control gives (controls
  // without one stay as they are) and asked again at the start.
  void KeepRelations(Component::Lua::GameEngine::LuaGameEngine engine);
  bool HasRelations() const { return !relations_.empty(); }
  bool IsWaitingForServer() const override { return !waits_.IsEmpty(); }
  ClientOrderEventWaitingResumeChecker* CreateWaitChecker() override {
    return new ClientOrderEventWaitingResumeChecker;
  }
  void BeginWait(ClientOrderEventWaitingResumeChecker* checker) override {
    if (checker != nullptr) waits_.Add(*checker);
  }
  // Every script waiting for the answer gets it.
  void EndWait(std::uint8_t result) override;
  void SetServerFunctionRunning(bool running) override { serverFunction_ = running; }
  bool IsServerFunctionRunning() const override { return serverFunction_; }
  // Runs the definition on thread 201 with the prepared arguments; false
  // when it could not start, or when a kept relation answers nil.
  bool Start(const EventContext& context, PlayerManager& manager, EventPlayer& player) override;
  Component::Lua::GameEngine::LuaThreadHandle GetStartedThread() const override { return thread_; }
  void OnStartRefused(const EventContext& context, EventPlayer&) override {
    GetDefinition().OnRefused(context);
  }

 protected:
  void OnCancel(const EventContext& context, EventPlayer& player, std::uint8_t reason) override;
  void OnEnd(const EventContext& context, EventPlayer& player) override;

 private:
  // Answers the kept relations into the arguments; false at the first nil.
  bool ResolveRelations(Component::Lua::GameEngine::LuaGameEngine engine);

  struct KeptRelation {
    std::size_t argument;
    std::unique_ptr<Control::CommandEventRelationControlBase> relation;
  };
  Component::Lua::GameEngine::ValueVector arguments_;
  std::vector<KeptRelation> relations_;
  Component::Lua::GameEngine::LuaThreadHandle thread_;
  WaitingCheckers waits_;
  bool serverFunction_ = false;
};

class ExecutionServerSideBlockEvent final : public ExecutionEventBase {
 public:
  ExecutionServerSideBlockEvent(std::shared_ptr<const Base> definition, IndividualIndex owner,
                                Common::EventRequestParameters pack)
      : ExecutionEventBase(std::move(definition), owner), pack_(std::move(pack)) {}

  bool IsServerOrdered() const override { return true; }
  bool IsWaitingForServer() const override { return waiting_; }
  void BeginWait(ClientOrderEventWaitingResumeChecker*) override { waiting_ = true; }
  void EndWait(std::uint8_t) override { waiting_ = false; }
  void SetServerFunctionRunning(bool running) override { serverFunction_ = running; }
  bool IsServerFunctionRunning() const override { return serverFunction_; }
  // Takes the participants afresh from the kept pack, waits, and sends the
  // server the start request with the pack.
  bool Start(const EventContext& context, PlayerManager& manager, EventPlayer& player) override;
  const Common::EventRequestParameters& GetPack() const { return pack_; }

 protected:
  void OnCancel(const EventContext& context, EventPlayer& player, std::uint8_t reason) override;
  void OnEnd(const EventContext& context, EventPlayer& player) override;

 private:
  Common::EventRequestParameters pack_;
  bool waiting_ = false;
  bool serverFunction_ = false;
};

class ExecutionClientSideNonBlockEvent final : public ExecutionEventBase {
 public:
  ExecutionClientSideNonBlockEvent(std::shared_ptr<const Base> definition, std::uint16_t thread,
                                   IndividualIndex owner)
      : ExecutionEventBase(std::move(definition), owner), thread_(thread) {}
  ExecutionClientSideNonBlockEvent(const ExecutionClientSideNonBlockEvent&) = default;

  bool IsServerOrdered() const override { return false; }
  std::uint16_t GetThread() const { return thread_; }

 protected:
  void OnCancel(const EventContext& context, EventPlayer&, std::uint8_t reason) override {
    GetDefinition().OnCancel(context, reason);
  }

 private:
  std::uint16_t thread_;
};

}  // namespace Application::Lua::Script::Client::Event
