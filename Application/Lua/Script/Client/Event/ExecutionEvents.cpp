#include "Application/Lua/Script/Client/Event/ExecutionEvents.h"

#include <algorithm>

#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Event/EventPlayer.h"
#include "Application/Lua/Script/Client/Event/PlayerManager.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANE_CHECKER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CORVANE_CHECKER_ASAN 1
#endif
#ifdef CORVANE_CHECKER_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace Application::Lua::Script::Client::Event {

namespace {
// Set once this thread's kept block went with the thread's other objects:
// a checker deleted later (by a destructor that runs after) goes to the heap.
thread_local bool tSpareCheckerGone = false;

// The kept block of the last checker deleted on this thread (given back
// with the thread). Under AddressSanitizer the kept block stays poisoned,
// so a checker used after its deletion is still caught.
struct SpareCheckerBlock {
  SpareCheckerBlock() = default;
  SpareCheckerBlock(const SpareCheckerBlock&) = delete;
  SpareCheckerBlock& operator=(const SpareCheckerBlock&) = delete;
  ~SpareCheckerBlock() {
    tSpareCheckerGone = true;
    if (block == nullptr) return;
#ifdef CORVANE_CHECKER_ASAN
    __asan_unpoison_memory_region(block, sizeof(ClientOrderEventWaitingResumeChecker));
#endif
    ::operator delete(block);
  }
  void* block = nullptr;
};

// Null once the thread's kept block has gone.
SpareCheckerBlock* SpareChecker() {
  if (tSpareCheckerGone) return nullptr;
  thread_local SpareCheckerBlock spare;
  return &spare;
}
}  // namespace

void* ClientOrderEventWaitingResumeChecker::operator new(std::size_t bytes) {
  SpareCheckerBlock* spare = SpareChecker();
  if (spare == nullptr || spare->block == nullptr || bytes != sizeof(ClientOrderEventWaitingResumeChecker))
    return ::operator new(bytes);
  void* block = spare->block;
  spare->block = nullptr;
#ifdef CORVANE_CHECKER_ASAN
  __asan_unpoison_memory_region(block, bytes);
#endif
  return block;
}

void ClientOrderEventWaitingResumeChecker::operator delete(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  SpareCheckerBlock* spare = SpareChecker();
  if (spare == nullptr || spare->block != nullptr || bytes != sizeof(ClientOrderEventWaitingResumeChecker)) {
    ::operator delete(block);
    return;
  }
#ifdef CORVANE_CHECKER_ASAN
  __asan_poison_memory_region(block, bytes);
#endif
  spare->block = block;
}

void ClientOrderEventWaitingResumeChecker::Check(std::int32_t& status,
                                                 Component::Lua::GameEngine::LuaGameEngine,
                                                 Component::Lua::GameEngine::LuaThreadRef) {
  using Component::Lua::GameEngine::ResumeStatus;
  if (!done_)
    status = static_cast<std::int32_t>(ResumeStatus::KeepWaiting);
  else
    status = static_cast<std::int32_t>(result_ == kCancelled ? ResumeStatus::End : ResumeStatus::Resume);
}

void ExecutionEventBase::Cancel(const EventContext& context, EventPlayer& player, std::uint8_t reason) {
  if (cancelled_) return;
  cancelled_ = true;
  OnCancel(context, player, reason);
}

void ExecutionEventBase::End(const EventContext& context, EventPlayer& player) {
  if (ended_) return;
  ended_ = true;
  OnEnd(context, player);
}

void ExecutionEventBase::Begin(const EventContext& context) {
  begun_ = true;
  definition_->OnBegin(context);
}

bool ExecutionEventBase::Involves(IndividualIndex index) {
  if (index == owner_) return true;
  if (std::find(relationActors_.begin(), relationActors_.end(), index) == relationActors_.end()) return false;
  relationActors_.clear();
  return true;
}

void ExecutionEventBase::EndStep(const EventContext& context, EventPlayer& player, std::uint16_t thread,
                                 bool completed) {
  if (!begun_) return;
  begun_ = false;
  definition_->OnFinish(context, completed);
  player.ReleaseCutScenes(context.engine, thread);
  player.ClearPendingBlackout(context.engine, false);
}

void ExecutionClientSideBlockEvent::EndWait(std::uint8_t result) {
  waits_.SettleAll<ClientOrderEventWaitingResumeChecker>(
      [result](ClientOrderEventWaitingResumeChecker& checker) { checker.Settle(result); });
}

void ExecutionClientSideBlockEvent::KeepRelations(Component::Lua::GameEngine::LuaGameEngine engine) {
  for (std::size_t i = 0; i < arguments_.size(); ++i) {
    if (arguments_[i].GetKind() != Component::Lua::GameEngine::VariantKind::Control) continue;
    auto* actor = dynamic_cast<Control::ActorBase*>(arguments_[i].GetControl());
    if (actor == nullptr) continue;
    std::unique_ptr<Control::CommandEventRelationControlBase> relation =
        actor->CreateCommandEventRelation(engine);
    if (relation == nullptr) continue;
    // The control pointer is not kept: it may dangle by the start.
    arguments_[i] = Component::Lua::GameEngine::Variant::Nil();
    relations_.push_back({i, std::move(relation)});
  }
}

bool ExecutionClientSideBlockEvent::ResolveRelations(Component::Lua::GameEngine::LuaGameEngine engine) {
  std::vector<KeptRelation> relations = std::move(relations_);
  relations_.clear();
  for (KeptRelation& kept : relations) {
    Component::Lua::GameEngine::Variant answer = kept.relation->Check(engine);
    if (answer.GetKind() == Component::Lua::GameEngine::VariantKind::Nil) return false;
    arguments_[kept.argument] = std::move(answer);
  }
  return true;
}

bool ExecutionClientSideBlockEvent::Start(const EventContext& context, PlayerManager& manager, EventPlayer&) {
  // Only an event that waited in the queue keeps relations.
  if (!relations_.empty() && !ResolveRelations(context.engine)) return false;
  Begin(context);
  thread_ = manager.GetThread(kClientBlockThread);
  if (!GetDefinition().Run(context, thread_, arguments_, &manager)) {
    Unbegin();
    return false;
  }
  return true;
}

void ExecutionClientSideBlockEvent::OnCancel(const EventContext& context, EventPlayer& player,
                                             std::uint8_t reason) {
  GetDefinition().OnCancel(context, reason);
  EndStep(context, player, kClientBlockThread, false);
}

void ExecutionClientSideBlockEvent::OnEnd(const EventContext& context, EventPlayer& player) {
  EndStep(context, player, kClientBlockThread, true);
}

bool ExecutionServerSideBlockEvent::Start(const EventContext& context, PlayerManager&, EventPlayer& player) {
  // A participant asked about while the event was pending emptied the list.
  std::vector<IndividualIndex> participants;
  pack_.PickUpServerActors(context.engine, participants);
  SetRelationActors(std::move(participants));
  BeginWait(nullptr);
  GetDefinition().SendServerStart(player.GetPacketSender(), player.GetPlayerIndex(), context.owner,
                                  pack_.GetPacked());
  return true;
}

void ExecutionServerSideBlockEvent::OnCancel(const EventContext& context, EventPlayer& player,
                                             std::uint8_t reason) {
  if (reason == kInterruptedByServer) GetDefinition().OnCancel(context, reason);
  EndStep(context, player, kServerBlockThread, false);
}

void ExecutionServerSideBlockEvent::OnEnd(const EventContext& context, EventPlayer& player) {
  EndStep(context, player, kServerBlockThread, true);
}

}  // namespace Application::Lua::Script::Client::Event
