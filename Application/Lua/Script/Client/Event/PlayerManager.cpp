#include "Application/Lua/Script/Client/Event/PlayerManager.h"

#include <algorithm>
#include <array>
#include <new>

#include "Application/Lua/Script/Client/Event/EventPlayer.h"
#include "Application/Lua/Script/Client/Event/EventThreads.h"
#include "Application/Lua/Script/Client/Receiver/ServerCommandRules.h"
#include "Application/Lua/Script/Common/NetworkParameterPacker.h"
#include "Application/Lua/Script/Common/NetworkParameterUnpacker.h"
#include "Application/Lua/Script/Common/VariantLists.h"
#include "Component/source/Lua/LuaControl.h"

namespace Application::Lua::Script::Client::Event {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

namespace {

constexpr std::uint8_t kReasonServer = kInterruptedByServer;
constexpr std::uint8_t kReasonClient = kAbandonedByClient;
constexpr std::size_t kEndNoticeSize = 64;

// The actors an event's arguments name: the indexes of its controls.
std::vector<GE::IndividualIndex> ControlIndexes(GE::LuaGameEngine engine, const GE::ValueVector& values) {
  std::vector<GE::IndividualIndex> indexes;
  for (const GE::Variant& value : values) {
    if (value.GetKind() != GE::VariantKind::Control) continue;
    const GE::IndividualIndex index = engine.GetIndividualIndex(value.GetControl());
    if (index != GE::kInvalidIndividualIndex) indexes.push_back(index);
  }
  return indexes;
}

std::vector<GE::IndividualIndex> ServerActors(GE::LuaGameEngine engine,
                                              const Common::EventRequestParameters& pack) {
  std::vector<GE::IndividualIndex> indexes;
  pack.PickUpServerActors(engine, indexes);
  return indexes;
}

}  // namespace

class PlayerManager::StartGuard {
 public:
  explicit StartGuard(PlayerManager& manager) : manager_(manager) { ++manager_.startDepth_; }
  ~StartGuard() {
    if (--manager_.startDepth_ != 0) return;
    while (!manager_.deferred_.empty()) {
      const Notice notice = std::move(manager_.deferred_.front());
      manager_.deferred_.erase(manager_.deferred_.begin());
      manager_.Deliver(notice);
    }
  }
  StartGuard(const StartGuard&) = delete;
  StartGuard& operator=(const StartGuard&) = delete;

 private:
  PlayerManager& manager_;
};

PlayerManager::PlayerManager(GE::LuaGameEngine engine, EventPlayer& player)
    : engine_(engine), player_(player) {}

PlayerManager::~PlayerManager() {
  nonBlocking_.clear();
  queued_.reset();
  DeleteRunning();
  if (spareEvent_ != nullptr) ::operator delete(spareEvent_);
}

std::unique_ptr<ExecutionClientSideBlockEvent> PlayerManager::MakeClientSideBlockEvent(
    const Definition& definition, IndividualIndex owner, const GE::ValueVector& arguments) {
  if (spareEvent_ == nullptr)
    return std::make_unique<ExecutionClientSideBlockEvent>(definition, owner, arguments);
  void* storage = spareEvent_;
  spareEvent_ = nullptr;
  try {
    return std::unique_ptr<ExecutionClientSideBlockEvent>(
        ::new (storage) ExecutionClientSideBlockEvent(definition, owner, arguments));
  } catch (...) {
    ::operator delete(storage);
    throw;
  }
}

void PlayerManager::DeleteRunning() {
  if (running_ == nullptr) return;
  if (running_->IsServerOrdered()) {
    running_.reset();
    return;
  }
  // The running event is either server-ordered or a client-side blocking
  // one. Its storage came from the single-object new (make_unique or the
  // spare above), which the unique_ptr's delete would hand back the same way.
  auto* event = static_cast<ExecutionClientSideBlockEvent*>(running_.release());
  std::destroy_at(event);
  // A destructor that started another event may have taken the spare.
  if (spareEvent_ == nullptr)
    spareEvent_ = event;
  else
    ::operator delete(static_cast<void*>(event));
}

EventContext PlayerManager::ContextOf(IndividualIndex owner) const {
  return EventContext{engine_, player_.GetPlayerControl(), owner};
}

EventContext PlayerManager::ContextOf(const ExecutionEventBase& event) const {
  return ContextOf(event.GetOwner());
}

GE::LuaThreadHandle PlayerManager::GetThread(std::uint16_t number) const {
  return GetEventThread(engine_, player_.GetPlayerControl(), number);
}

bool PlayerManager::IsThreadRunning(std::uint16_t thread) const {
  return IsEventThreadRunning(engine_, player_.GetPlayerControl(), thread);
}

void PlayerManager::CancelThread(std::uint16_t thread) const {
  CancelEventThread(engine_, player_.GetPlayerControl(), thread);
}

PlayerManager::Admission PlayerManager::Admit(std::uint8_t priority) const {
  if (running_ == nullptr) {
    if (queued_ == nullptr) return Admission::Start;
    return queued_->GetPriority() < priority ? Admission::Queue : Admission::Refuse;
  }
  if (running_->GetPriority() >= priority) return Admission::Refuse;
  if (queued_ == nullptr) return Admission::Queue;
  return queued_->GetPriority() < priority ? Admission::Queue : Admission::Refuse;
}

bool PlayerManager::CanExecute(std::uint8_t priority) const {
  return running_ == nullptr || running_->GetPriority() < priority;
}

bool PlayerManager::ExecuteEvent(const Definition& definition, IndividualIndex owner,
                                 const GE::ValueVector& arguments) {
  if (definition == nullptr) return false;
  return definition->IsBlocking() ? StartClientSideBlockEvent(definition, owner, arguments)
                                  : StartNonBlockEvent(definition, owner, arguments);
}

bool PlayerManager::ExecuteServerOrderedEvent(const Definition& definition, IndividualIndex owner,
                                              const Common::EventRequestParameters& pack) {
  if (definition == nullptr) return false;
  if (definition->IsBlocking()) return StartServerSideBlockEvent(definition, owner, pack);
  definition->SendServerStart(player_.GetPacketSender(), player_.GetPlayerIndex(), owner, pack.GetPacked());
  return true;
}

void PlayerManager::SendRefusal(const ExecutionEventBase& event) const {
  player_.GetPacketSender().SendEventStartWithKind(player_.GetPlayerIndex(), event.GetOwner(),
                                                   RefusalCodeOf(event.GetKind()), event.GetName());
}

void PlayerManager::SendStartRequest(std::uint8_t kind, IndividualIndex owner, const Utf8String& name) const {
  player_.GetPacketSender().SendEventStartWithKind(player_.GetPlayerIndex(), owner, StartCodeOf(kind), name);
}

void PlayerManager::SendEndRequest(const ExecutionEventBase& event) const {
  player_.GetPacketSender().SendEventStart(player_.GetPlayerIndex(), event.GetOwner(), event.GetKind(),
                                           event.GetName());
}

void PlayerManager::SendEventEndNotice(std::uint8_t kind, std::uint8_t result,
                                       std::span<const std::uint8_t> buffer) const {
  player_.GetPacketSender().SendEventFinish(player_.GetPlayerIndex(), static_cast<std::int8_t>(kind), result,
                                            buffer);
}

void PlayerManager::SendEmptyEndNotice(std::uint8_t kind, std::uint8_t result) const {
  std::array<std::uint8_t, kEndNoticeSize> buffer{};
  const Common::NetworkParameterPacker empty(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
  SendEventEndNotice(kind, result, buffer);
}

void PlayerManager::Enqueue(std::unique_ptr<ExecutionEventBase> event) {
  if (queued_ != nullptr && queued_->IsServerOrdered()) SendRefusal(*queued_);
  queued_ = std::move(event);
  SendStartRequest(queued_->GetKind(), queued_->GetOwner(), queued_->GetName());
}

bool PlayerManager::StartClientSideBlockEvent(const Definition& definition, IndividualIndex owner,
                                              const GE::ValueVector& arguments) {
  const Admission admission = Admit(definition->GetPriority());
  if (admission == Admission::Refuse) return false;
  std::unique_ptr<ExecutionClientSideBlockEvent> event =
      MakeClientSideBlockEvent(definition, owner, arguments);
  // Most commands carry no values, so no actors besides the owner.
  if (!arguments.empty()) event->SetRelationActors(ControlIndexes(engine_, arguments));
  if (admission == Admission::Queue) {
    event->KeepRelations(engine_);
    Enqueue(std::move(event));
    return true;
  }
  promoteWhenRunningEnds_ = promoteNextFrame_ = false;
  StartRunning(std::move(event));
  return true;
}

bool PlayerManager::StartServerSideBlockEvent(const Definition& definition, IndividualIndex owner,
                                              const Common::EventRequestParameters& pack) {
  const Admission admission = Admit(definition->GetPriority());
  if (admission == Admission::Refuse) {
    player_.GetPacketSender().SendEventStartWithKind(player_.GetPlayerIndex(), owner,
                                                     RefusalCodeOf(definition->GetKind()), definition->name);
    return false;
  }
  auto event = std::make_unique<ExecutionServerSideBlockEvent>(definition, owner, pack);
  event->SetRelationActors(ServerActors(engine_, pack));
  if (admission == Admission::Queue) {
    Enqueue(std::move(event));
    return true;
  }
  promoteWhenRunningEnds_ = promoteNextFrame_ = false;
  StartRunning(std::move(event));
  return true;
}

void PlayerManager::StartRunning(std::unique_ptr<ExecutionEventBase> event) {
  StartGuard guard(*this);
  running_ = std::move(event);
  ExecutionEventBase& started = *running_;
  if (!started.Start(ContextOf(started), *this, player_)) {
    // An event that cannot start leaves nothing running.
    started.OnStartRefused(ContextOf(started), player_);
    DeleteRunning();
    return;
  }
  if (!started.IsServerOrdered()) SettleSilentStart(kClientBlockThread, started.GetStartedThread());
}

bool PlayerManager::StartNonBlockEvent(const Definition& definition, IndividualIndex owner,
                                       const GE::ValueVector& arguments) {
  // A ninth non-blocking event while all eight threads run is refused.
  const std::optional<std::uint16_t> thread =
      AllocateNonBlockEventThread(engine_, player_.GetPlayerControl());
  if (!thread.has_value()) return false;
  StartGuard guard(*this);
  ExecutionClientSideNonBlockEvent& event = nonBlocking_.emplace_back(definition, *thread, owner);
  event.SetRelationActors(ControlIndexes(engine_, arguments));
  const GE::LuaThreadHandle started = GetThread(*thread);
  if (!definition->Run(ContextOf(owner), started, arguments, this)) {
    nonBlocking_.erase(FindNonBlock(*thread));
    return false;
  }
  SettleSilentStart(*thread, started);
  return true;
}

void PlayerManager::SettleSilentStart(std::uint16_t thread, const GE::LuaThreadHandle& started) {
  for (const Notice& notice : deferred_)
    if (notice.thread == thread) return;
  if (started.IsBusy()) return;
  deferred_.push_back(Notice{true, thread, {}});
}

ClientOrderEventWaitingResumeChecker* PlayerManager::TakeWaitChecker() {
  return running_ != nullptr ? running_->CreateWaitChecker() : nullptr;
}

void PlayerManager::SetWaitChecker(ClientOrderEventWaitingResumeChecker* checker) {
  if (running_ != nullptr) running_->BeginWait(checker);
}

void PlayerManager::Promote() {
  if (!promoteWhenRunningEnds_) return;
  promoteWhenRunningEnds_ = false;
  promoteNextFrame_ = true;
}

void PlayerManager::Update() {
  if (!promoteNextFrame_) return;
  promoteWhenRunningEnds_ = promoteNextFrame_ = false;
  if (queued_ != nullptr) StartRunning(std::move(queued_));
}

bool PlayerManager::IsEventPlaying(const Utf8String& name) const {
  if (running_ != nullptr && !running_->IsKind(kCommand) && running_->HasName(name)) return true;
  return std::any_of(
      nonBlocking_.begin(), nonBlocking_.end(),
      [&](const ExecutionClientSideNonBlockEvent& e) { return !e.IsKind(kCommand) && e.HasName(name); });
}

bool PlayerManager::IsCommandPlaying(const Utf8String& name, IndividualIndex target) const {
  const ExecutionEventBase* event = nullptr;
  if (running_ != nullptr && running_->IsKind(kCommand) && running_->HasName(name)) {
    event = running_.get();
  } else {
    for (const ExecutionClientSideNonBlockEvent& candidate : nonBlocking_) {
      if (candidate.IsKind(kCommand) && candidate.HasName(name)) {
        event = &candidate;
        break;
      }
    }
  }
  if (event == nullptr) return false;
  return target == GE::kInvalidIndividualIndex || event->GetOwner() == target;
}

void PlayerManager::CancelEvents(const Utf8String& name, std::uint8_t kind) {
  if (queued_ != nullptr && queued_->IsKind(kind) && queued_->HasName(name)) queued_.reset();
  CancelRunningEvent(name, kind);
  CancelNonBlockEvents(name, kind);
}

void PlayerManager::CancelEventsUpTo(const Utf8String& name, std::uint8_t kind, std::uint8_t level) {
  if (queued_ != nullptr && queued_->IsKind(kind) && queued_->HasName(name) &&
      level >= queued_->GetPriority())
    queued_.reset();
  if (running_ != nullptr && running_->GetPriority() <= level) CancelRunningEvent(name, kind);
}

void PlayerManager::CancelRunningEvent(const Utf8String& name, std::uint8_t kind) {
  if (running_ == nullptr || !running_->IsKind(kind) || !running_->HasName(name)) return;
  if (running_->IsWaitingForServer()) {
    if (!running_->IsServerFunctionRunning())
      SendEndRequest(*running_);
    else
      CancelThread(kServerBlockThread);
    return;
  }
  CancelThread(kClientBlockThread);
}

void PlayerManager::CancelNonBlockEvents(const Utf8String& name, std::uint8_t kind) {
  for (const ExecutionClientSideNonBlockEvent& event : nonBlocking_)
    if (event.IsKind(kind) && event.HasName(name)) CancelThread(event.GetThread());
}

void PlayerManager::BreakThread(std::uint16_t thread, std::uint8_t) {
  if (thread == kClientBlockThread || thread == kServerBlockThread) {
    CancelThread(thread);
    return;
  }
  if (FindNonBlock(thread) != nonBlocking_.end()) CancelThread(thread);
}

void PlayerManager::OnActorRemoved(IndividualIndex actor) {
  if (running_ != nullptr && running_->Involves(actor)) {
    if (running_->IsServerFunctionRunning()) {
      OnEventCancelRequested(running_->GetName());
    } else if (running_->IsWaitingForServer()) {
      SendEndRequest(*running_);
      const Utf8String name = running_->GetName();
      OnEventCancelled(name);
    } else {
      running_->Cancel(ContextOf(*running_), player_, kReasonClient);
      if (IsThreadRunning(kClientBlockThread))
        CancelThread(kClientBlockThread);
      else
        ThreadAborted(kClientBlockThread);
    }
  }
  for (ExecutionClientSideNonBlockEvent& event : nonBlocking_) {
    if (!event.Involves(actor)) continue;
    // The event leaves the list when its thread's abort notice arrives.
    event.Cancel(ContextOf(event), player_, kReasonClient);
    CancelThread(event.GetThread());
  }
}

void PlayerManager::StartServerOrderEventFunction(IndividualIndex target, const Utf8String& function,
                                                  std::span<const std::uint8_t> block) {
  GE::LuaControlBase* control = engine_.FindControl(target);
  // Every value the function returns goes back to the server.
  GE::FunctionKickValueList values({}, {&GE::Parameter::Get(GE::ParameterIndex::Variable)});
  const bool runnable = running_ != nullptr && control != nullptr && player_.IsControlInitialized(control) &&
                        Common::NetworkParameterUnpacker::ToKickList(engine_, block.data(),
                                                                     static_cast<std::uint32_t>(block.size()),
                                                                     values, player_.GetActorResolver());
  if (!runnable) {
    // Without a running event the notice carries the talk kind the server
    // reads for an unknown one.
    SendEmptyEndNotice(running_ != nullptr ? running_->GetKind() : static_cast<std::uint8_t>(kTalk),
                       kReasonClient);
    return;
  }
  StartGuard guard(*this);
  running_->SetServerFunctionRunning(true);
  if (running_->IsServerOrdered() && !running_->IsBegun()) running_->Begin(ContextOf(*running_));
  GE::LuaThreadHandle started = GetThread(kServerBlockThread);
  started.CallFunction(control, function, values, this);
  SettleSilentStart(kServerBlockThread, started);
}

void PlayerManager::OnEventEnded(const Utf8String& name) {
  if (running_ == nullptr || !running_->HasName(name)) return;
  running_->EndWait(kEnded);
  running_->End(ContextOf(*running_), player_);
  if (running_ != nullptr && running_->IsServerOrdered()) {
    DeleteRunning();
    Promote();
  }
}

void PlayerManager::OnEventCancelled(const Utf8String& name) {
  if (running_ == nullptr || !running_->HasName(name)) return;
  running_->EndWait(kCancelled);
  running_->Cancel(ContextOf(*running_), player_, kReasonClient);
  if (running_ != nullptr && running_->IsServerOrdered()) {
    DeleteRunning();
    Promote();
  }
}

void PlayerManager::OnEventCancelRequested(const Utf8String& name) {
  if (running_ == nullptr || !running_->HasName(name) || !running_->IsServerFunctionRunning()) return;
  running_->Cancel(ContextOf(*running_), player_, kReasonServer);
  CancelThread(kServerBlockThread);
}

void PlayerManager::OnEventAborted() {
  if (queued_ != nullptr) {
    queued_.reset();
    promoteWhenRunningEnds_ = promoteNextFrame_ = false;
  }
  if (running_ == nullptr) return;
  if (running_->IsServerFunctionRunning()) {
    reportServerCancel_ = false;
    running_->Cancel(ContextOf(*running_), player_, kReasonServer);
    CancelThread(kServerBlockThread);
    return;
  }
  running_->Cancel(ContextOf(*running_), player_, kReasonClient);
  if (IsThreadRunning(kClientBlockThread))
    CancelThread(kClientBlockThread);
  else
    DeleteRunning();
}

void PlayerManager::OnPendingEventAccepted(const Utf8String& name, std::uint8_t kind) {
  if (queued_ == nullptr || !queued_->IsKind(kind) || !queued_->HasName(name)) return;
  if (running_ == nullptr) {
    promoteNextFrame_ = true;
    return;
  }
  if (running_->IsServerFunctionRunning())
    CancelThread(kServerBlockThread);
  else if (!running_->IsWaitingForServer())
    CancelThread(kClientBlockThread);
  promoteWhenRunningEnds_ = true;
}

void PlayerManager::OnPendingEventRefused(const Utf8String& name, std::uint8_t kind) {
  if (queued_ == nullptr || !queued_->IsKind(kind) || !queued_->HasName(name)) return;
  queued_.reset();
  promoteWhenRunningEnds_ = promoteNextFrame_ = false;
}

void PlayerManager::OnServerAnswer(std::uint8_t endReason, std::uint8_t eventByte, const Utf8String& name) {
  using Receiver::EndReasonHandler;
  switch (Receiver::HandlerOfEndReason(endReason, eventByte)) {
    case EndReasonHandler::kEventEnded:
      OnEventEnded(name);
      break;
    case EndReasonHandler::kEventCancelled:
      OnEventCancelled(name);
      break;
    case EndReasonHandler::kPendingEventAccepted:
      OnPendingEventAccepted(name, KindOfStartCode(eventByte));
      break;
    case EndReasonHandler::kPendingEventRefused:
      OnPendingEventRefused(name, KindOfStartCode(eventByte));
      break;
    case EndReasonHandler::kEventCancelRequested:
      OnEventCancelRequested(name);
      break;
    case EndReasonHandler::kEventAborted:
      OnEventAborted();
      break;
    case EndReasonHandler::kNone:
      break;
  }
}

void PlayerManager::OnRunEnded(GE::LuaGameEngine, GE::LuaControlBase*, const IndividualIndex&,
                               GE::LuaThreadRef thread) {
  const std::uint16_t id = thread.GetThreadId();
  // Only a server function's values go anywhere (back to the server).
  if (startDepth_ > 0) {
    Notice& notice = deferred_.emplace_back(Notice{true, id, {}});
    if (id == kServerBlockThread) notice.results = thread.GetResults();
    return;
  }
  Notice notice{true, id, {}};
  if (id == kServerBlockThread) notice.results = thread.GetResults();
  Deliver(notice);
}

void PlayerManager::OnRunTerminated(GE::LuaGameEngine, GE::LuaControlBase*, const IndividualIndex&,
                                    const std::uint16_t& thread) {
  Notice notice{false, thread, {}};
  if (startDepth_ > 0) {
    deferred_.push_back(std::move(notice));
    return;
  }
  Deliver(notice);
}

void PlayerManager::Deliver(const Notice& notice) {
  if (notice.finished)
    ThreadFinished(notice.thread, notice.results);
  else
    ThreadAborted(notice.thread);
}

std::list<ExecutionClientSideNonBlockEvent>::iterator PlayerManager::FindNonBlock(std::uint16_t thread) {
  return std::find_if(nonBlocking_.begin(), nonBlocking_.end(),
                      [&](const ExecutionClientSideNonBlockEvent& e) { return e.GetThread() == thread; });
}

void PlayerManager::ThreadFinished(std::uint16_t thread, const GE::ValueVector& results) {
  if (thread == kClientBlockThread) {
    if (running_ == nullptr) return;
    running_->End(ContextOf(*running_), player_);
    DeleteRunning();
    Promote();
  } else if (thread == kServerBlockThread) {
    if (running_ == nullptr) return;
    std::array<std::uint8_t, kEndNoticeSize> buffer{};
    Common::NetworkParameterPacker packer(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    Common::PackVariants(engine_, results, 0, packer);
    SendEventEndNotice(running_->GetKind(), kEnded, buffer);
    running_->SetServerFunctionRunning(false);
  } else if (IsNonBlockThread(thread)) {
    const auto found = FindNonBlock(thread);
    if (found == nonBlocking_.end()) return;
    found->End(ContextOf(*found), player_);
    nonBlocking_.erase(FindNonBlock(thread));
  }
}

void PlayerManager::ThreadAborted(std::uint16_t thread) {
  if (thread == kClientBlockThread) {
    if (running_ == nullptr) return;
    running_->Cancel(ContextOf(*running_), player_, kReasonClient);
    Promote();
    DeleteRunning();
  } else if (thread == kServerBlockThread) {
    if (running_ == nullptr) return;
    running_->Cancel(ContextOf(*running_), player_, kReasonServer);
    running_->SetServerFunctionRunning(false);
    if (reportServerCancel_) {
      SendEmptyEndNotice(running_->GetKind(), kCancelled);
    } else if (IsThreadRunning(kClientBlockThread)) {
      running_->Cancel(ContextOf(*running_), player_, kReasonClient);
      CancelThread(kClientBlockThread);
    } else {
      ThreadAborted(kClientBlockThread);
    }
    reportServerCancel_ = true;
  } else if (IsNonBlockThread(thread)) {
    const auto found = FindNonBlock(thread);
    if (found == nonBlocking_.end()) return;
    found->Cancel(ContextOf(*found), player_, kReasonClient);
    nonBlocking_.erase(FindNonBlock(thread));
  }
}

}  // namespace Application::Lua::Script::Client::Event
