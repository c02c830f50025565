#include "Application/Lua/Script/Client/Control/Director/DirectorBase.h"

#include "Application/Lua/Script/Client/Control/Group/ActorGroupLookups.h"
#include "Application/Lua/Script/Client/Event/PlayerEventRequests.h"
#include "Application/Lua/Script/Client/WorkSync/ActorWorkSyncRegistry.h"
#include "Application/Lua/Script/Common/ValueList.h"
#include "Component/source/Lua/MethodDispatch.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;

namespace {

const GE::ParameterType* TypeOf(GE::ParameterIndex index) {
  return &GE::Parameter::Get(index);
}

bool IsNilAt(const GE::ArgumentList& arguments, std::size_t n) {
  return n >= arguments.GetCount() || arguments.Get(n).GetKind() == GE::VariantKind::Nil;
}

}  // namespace

DirectorBase::~DirectorBase() {
  noticeEvents_.clear();
}

void DirectorBase::RegisterMethods(const Context& context) {
  const GE::ParameterType* integer = TypeOf(GE::ParameterIndex::Integer);
  const GE::ParameterType* text = TypeOf(GE::ParameterIndex::String);
  const GE::ParameterType* integerOrNil =
      &GE::Parameter::RegisterStackOperator({integer, TypeOf(GE::ParameterIndex::Nil)});
  const GE::ParameterType* textOrInteger = &GE::Parameter::RegisterStackOperator({text, integer});
  const GE::ParameterType* controlOrNil = &GE::Parameter::RegisterStackOperator(
      {TypeOf(GE::ParameterIndex::Control), TypeOf(GE::ParameterIndex::Nil)});
  GE::AddMethod<DirectorBase>(context, "_breakNotice", &DirectorBase::BreakNotice, {}, {});
  GE::AddMethod<DirectorBase>(context, "_updateWork", &DirectorBase::UpdateWork,
                              {text, text, integerOrNil, integerOrNil}, {});
  GE::AddMethod<DirectorBase>(context, "_getGroupByDisplayName", &DirectorBase::GetGroupByDisplayName,
                              {integer, textOrInteger}, {controlOrNil});
  GE::AddMethod<DirectorBase>(context, "_getExtendedTemporaryGroupByDisplayName",
                              &DirectorBase::GetExtendedTemporaryGroupByDisplayName, {integer, textOrInteger},
                              {controlOrNil});
}

bool DirectorBase::IsInitialized() const {
  const bool initialized = ActorBase::IsInitialized();
  if (initialized && workSync_ != nullptr) workSync_->NotifyInitialWork(engine_, index_);
  return initialized;
}

void DirectorBase::OnRegistered(Engine engine, const IndividualIndex& index) {
  engine_ = engine;
  index_ = index;
  if (workSync_ != nullptr) workSync_->Create(engine, index);
}

void DirectorBase::Finalize(Engine engine, const IndividualIndex& index) {
  ActorBase::Finalize(engine, index);
  if (workSync_ != nullptr) workSync_->Remove(index);
}

void DirectorBase::OnStart(Engine engine) {
  if (workSync_ != nullptr) workSync_->Start(engine, index_);
}

void DirectorBase::AddNoticeEvent(const Text& name, std::uint8_t priority, std::uint8_t blockKind) {
  if (noticeEvents_.empty()) noticeEvents_.reserve(kInitialRoom);
  if (blockKind == Event::kBlockingKind)
    noticeEvents_.push_back(std::make_shared<Event::NoticeBlock>(name, priority));
  else
    noticeEvents_.push_back(std::make_shared<Event::NoticeNonBlock>(name));
}

std::shared_ptr<Event::Notice> DirectorBase::FindNoticeEvent(const Text& name) const {
  for (const auto& event : noticeEvents_)
    if (event->name == name) return event;
  return nullptr;
}

void DirectorBase::BreakNotice(const Parameters& p) {
  // Notice threads run on the local player's control; on any other owner
  // the call changes nothing.
  if (auto* player = dynamic_cast<Event::PlayerEventRequests*>(p.thread.GetControl()))
    player->BreakEventThread(p.thread.GetThreadId(), Event::kNotice);
}

void DirectorBase::UpdateWork(const Parameters& p) {
  if (workSync_ == nullptr) return;
  WorkSync::WorkUpdateRequest request(p.arguments.GetString(0), p.arguments.GetString(1));
  if (!IsNilAt(p.arguments, 2) && !IsNilAt(p.arguments, 3)) {
    // Scripts count positions from 1.
    request.valueA = static_cast<std::uint16_t>(p.arguments.GetInteger(2) - 1);
    request.valueB = static_cast<std::uint16_t>(p.arguments.GetInteger(3) - 1);
    request.flags[0] = 1;
  }
  workSync_->Request(p.engine, p.index, request);
}

// The director's groups by display name, as a character finds its own.
void DirectorBase::GetGroupByDisplayName(const Parameters& p) {
  if (groups_ != nullptr)
    FindActorGroupByDisplayName(p, *groups_, false);
  else
    Common::ValueList::PushNil(p.results);
}

void DirectorBase::GetExtendedTemporaryGroupByDisplayName(const Parameters& p) {
  if (groups_ != nullptr)
    FindActorGroupByDisplayName(p, *groups_, true);
  else
    Common::ValueList::PushNil(p.results);
}

}  // namespace Application::Lua::Script::Client::Control
