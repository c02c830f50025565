#pragma once

// The local player's event executor: admits blocking events by priority
// (one running, one queued), runs any number of non-blocking events beside
// them on threads 204 to 211, tells the server what the client starts,
// refuses, finishes or cancels, applies the server's answers and reacts
// when an event's script thread ends. All on the script engine's update
// thread; no locks.

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/Event/EventDefinitions.h"
#include "Application/Lua/Script/Client/Event/ExecutionEvents.h"
#include "Application/Lua/Script/Common/EventRequestParameters.h"
#include "Component/source/Lua/LuaThread.h"
#include "Component/source/Lua/ThreadAccess.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client::Event {

class EventPlayer;

class PlayerManager final : public Component::Lua::GameEngine::LuaThreadEndListenerInterface {
 public:
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;
  using Definition = std::shared_ptr<const Base>;
  enum class Admission : std::uint8_t { Refuse = 0, Start = 1, Queue = 2 };

  PlayerManager(Component::Lua::GameEngine::LuaGameEngine engine, EventPlayer& player);
  ~PlayerManager() override;
  PlayerManager(const PlayerManager&) = delete;
  PlayerManager& operator=(const PlayerManager&) = delete;

  // For a new blocking event of the priority (unsigned bytes): equal
  // priority never preempts.
  Admission Admit(std::uint8_t priority) const;
  // Blocking definitions start client-side (or queue), the others on a
  // free non-blocking thread; false when refused or when all eight
  // non-blocking threads run.
  bool ExecuteEvent(const Definition& definition, IndividualIndex owner,
                    const Component::Lua::GameEngine::ValueVector& arguments);
  bool ExecuteCommandEvent(const Definition& command, IndividualIndex target,
                           const Component::Lua::GameEngine::ValueVector& arguments) {
    return ExecuteEvent(command, target, arguments);
  }
  bool ExecuteTalkEvent(const Definition& talk, IndividualIndex npc) { return ExecuteEvent(talk, npc, {}); }
  bool ExecuteEmoteEvent(const Definition& emote, IndividualIndex npc) {
    return ExecuteEvent(emote, npc, {});
  }
  bool ExecuteOrderedEvent(const Definition& event, IndividualIndex npc) {
    return ExecuteEvent(event, npc, {});
  }
  // The server orders one of the player's events: a blocking one runs
  // server-side, a non-blocking one only sends the server its start request.
  bool ExecuteServerOrderedEvent(const Definition& definition, IndividualIndex owner,
                                 const Common::EventRequestParameters& pack);

  bool CanExecute(std::uint8_t priority) const;
  bool HasRunningEvent() const { return running_ != nullptr; }
  // 0 without a running event.
  std::uint8_t GetRunningEventPriority() const { return running_ != nullptr ? running_->GetPriority() : 0; }
  // A wait checker of the running event for a script that asked the
  // server (null when there is no running event or it gives none); handed
  // back, the running event keeps it until the server answers.
  ClientOrderEventWaitingResumeChecker* TakeWaitChecker();
  void SetWaitChecker(ClientOrderEventWaitingResumeChecker* checker);

  // The per-frame step: a promotion asked for last frame starts the queued
  // event now.
  void Update();

  bool IsEventPlaying(const Yorb::Misc::Utf8String& name) const;
  // The invalid index matches any target.
  bool IsCommandPlaying(const Yorb::Misc::Utf8String& name, IndividualIndex target) const;
  void CancelEvents(const Yorb::Misc::Utf8String& name, std::uint8_t kind);
  void CancelEventsUpTo(const Yorb::Misc::Utf8String& name, std::uint8_t kind, std::uint8_t level);
  // Ends the event thread of that number at its next wait.
  void BreakThread(std::uint16_t thread, std::uint8_t kind);
  void OnActorRemoved(IndividualIndex actor);
  // The server runs one of its functions for the running event on thread
  // 202; when it cannot, the server is told (end notice, result 1).
  void StartServerOrderEventFunction(IndividualIndex target, const Yorb::Misc::Utf8String& function,
                                     std::span<const std::uint8_t> block);

  // The server's answers (matched by the running event's name, the queued
  // one's name and kind).
  void OnEventEnded(const Yorb::Misc::Utf8String& name);
  void OnEventCancelled(const Yorb::Misc::Utf8String& name);
  void OnEventCancelRequested(const Yorb::Misc::Utf8String& name);
  void OnEventAborted();
  void OnPendingEventAccepted(const Yorb::Misc::Utf8String& name, std::uint8_t kind);
  void OnPendingEventRefused(const Yorb::Misc::Utf8String& name, std::uint8_t kind);
  // An end-of-event answer (routed event 305): the end reason and the event
  // byte pick the answer (reasons 0, 1, 4, 5 with a kind 0-5, reasons 2 and
  // 3 with a start code 50-55); any other pair does nothing.
  void OnServerAnswer(std::uint8_t endReason, std::uint8_t eventByte, const Yorb::Misc::Utf8String& name);

  // The engine's notices about the player's event threads.
  void OnRunEnded(Component::Lua::GameEngine::LuaGameEngine engine,
                  Component::Lua::GameEngine::LuaControlBase*, const IndividualIndex&,
                  Component::Lua::GameEngine::LuaThreadRef thread) override;
  void OnRunTerminated(Component::Lua::GameEngine::LuaGameEngine engine,
                       Component::Lua::GameEngine::LuaControlBase*, const IndividualIndex&,
                       const std::uint16_t& thread) override;

  Component::Lua::GameEngine::LuaThreadHandle GetThread(std::uint16_t number) const;

  const ExecutionEventBase* GetRunning() const { return running_.get(); }
  const ExecutionEventBase* GetQueued() const { return queued_.get(); }
  std::size_t GetNonBlockCount() const { return nonBlocking_.size(); }
  bool IsPromoteWhenRunningEnds() const { return promoteWhenRunningEnds_; }
  bool IsPromoteNextFrame() const { return promoteNextFrame_; }

 private:
  struct Notice {
    bool finished;
    std::uint16_t thread;
    Component::Lua::GameEngine::ValueVector results;
  };
  // Scripts run at once when a thread starts and may end it before the
  // start returns: notices that arrive meanwhile wait for it.
  class StartGuard;

  EventContext ContextOf(const ExecutionEventBase& event) const;
  EventContext ContextOf(IndividualIndex owner) const;
  bool StartClientSideBlockEvent(const Definition& definition, IndividualIndex owner,
                                 const Component::Lua::GameEngine::ValueVector& arguments);
  bool StartServerSideBlockEvent(const Definition& definition, IndividualIndex owner,
                                 const Common::EventRequestParameters& pack);
  bool StartNonBlockEvent(const Definition& definition, IndividualIndex owner,
                          const Component::Lua::GameEngine::ValueVector& arguments);
  // Queues a new blocking event: a queued server-ordered one is refused to
  // the server first, the new one is asked for.
  void Enqueue(std::unique_ptr<ExecutionEventBase> event);
  void StartRunning(std::unique_ptr<ExecutionEventBase> event);
  void Promote();
  // A client-side blocking event's storage outlives it for the next one,
  // so that a round trip puts no event on the heap.
  std::unique_ptr<ExecutionClientSideBlockEvent> MakeClientSideBlockEvent(
      const Definition& definition, IndividualIndex owner,
      const Component::Lua::GameEngine::ValueVector& arguments);
  void DeleteRunning();
  void CancelRunningEvent(const Yorb::Misc::Utf8String& name, std::uint8_t kind);
  void CancelNonBlockEvents(const Yorb::Misc::Utf8String& name, std::uint8_t kind);
  void CancelThread(std::uint16_t thread) const;
  bool IsThreadRunning(std::uint16_t thread) const;
  void SendRefusal(const ExecutionEventBase& event) const;
  void SendStartRequest(std::uint8_t kind, IndividualIndex owner, const Yorb::Misc::Utf8String& name) const;
  void SendEndRequest(const ExecutionEventBase& event) const;
  void SendEventEndNotice(std::uint8_t kind, std::uint8_t result, std::span<const std::uint8_t> buffer) const;
  void SendEmptyEndNotice(std::uint8_t kind, std::uint8_t result) const;
  // A started thread that neither runs nor reported its end ran no
  // function (the script defines none): it is taken as finished. The
  // handle is the one the start used; it is asked only when no notice
  // came, so the thread has not ended and its object is still there.
  void SettleSilentStart(std::uint16_t thread, const Component::Lua::GameEngine::LuaThreadHandle& started);
  void Deliver(const Notice& notice);
  void ThreadFinished(std::uint16_t thread, const Component::Lua::GameEngine::ValueVector& results);
  void ThreadAborted(std::uint16_t thread);
  std::list<ExecutionClientSideNonBlockEvent>::iterator FindNonBlock(std::uint16_t thread);

  Component::Lua::GameEngine::LuaGameEngine engine_;
  EventPlayer& player_;
  std::unique_ptr<ExecutionEventBase> running_;
  std::unique_ptr<ExecutionEventBase> queued_;
  std::list<ExecutionClientSideNonBlockEvent> nonBlocking_;
  bool promoteWhenRunningEnds_ = false;
  bool promoteNextFrame_ = false;
  bool reportServerCancel_ = true;
  int startDepth_ = 0;
  std::vector<Notice> deferred_;
  // Raw storage for one ExecutionClientSideBlockEvent, or null.
  void* spareEvent_ = nullptr;
};

}  // namespace Application::Lua::Script::Client::Event
