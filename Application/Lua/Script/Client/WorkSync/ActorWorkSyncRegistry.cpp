#include "Application/Lua/Script/Client/WorkSync/ActorWorkSyncRegistry.h"

#include <algorithm>

#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/Variant.h"
#include "yorb/Misc/AssignIfDifferent.h"

namespace Application::Lua::Script::Client::WorkSync {
namespace {

namespace GE = Component::Lua::GameEngine;

constexpr char kUpdateWorkCallback[] = "_onUpdateWork";
constexpr char kInitialWorkName[] = "_init";

const GE::ParameterType* TypeOf(GE::ParameterIndex index) {
  return &GE::Parameter::Get(index);
}

}  // namespace

void ActorWorkSyncRegistry::Add(Engine engine, IndividualIndex index, std::uint8_t mode) {
  if (maker_ == nullptr) return;
  ActorWorkSyncInterface* sync = maker_->Make(engine, index, mode);
  if (sync != nullptr) syncs_[index] = sync;
}

void ActorWorkSyncRegistry::Create(Engine engine, IndividualIndex index) {
  if (HasSync(index)) Add(engine, index, 0);
}

void ActorWorkSyncRegistry::CreateForPlayer(Engine engine, IndividualIndex index) {
  Add(engine, index, 1);
}

void ActorWorkSyncRegistry::Remove(IndividualIndex index) {
  if (HasSync(index)) syncs_.erase(index);
}

ActorWorkSyncInterface* ActorWorkSyncRegistry::Find(IndividualIndex index) const {
  const auto found = syncs_.find(index);
  return found != syncs_.end() ? found->second : nullptr;
}

void ActorWorkSyncRegistry::Start(Engine engine, IndividualIndex index) {
  if (!HasSync(index)) return;
  if (ActorWorkSyncInterface* sync = Find(index)) sync->Start(engine);
}

bool ActorWorkSyncRegistry::IsIdle(IndividualIndex index) const {
  const ActorWorkSyncInterface* sync = Find(index);
  return sync != nullptr && sync->GetState() == ActorWorkSyncInterface::State::kIdle;
}

void ActorWorkSyncRegistry::Request(Engine engine, IndividualIndex index, const WorkUpdateRequest& request) {
  if (ActorWorkSyncInterface* sync = Find(index)) sync->Request(engine, request);
}

void ActorWorkSyncRegistry::Receive(Engine engine, IndividualIndex index,
                                    std::span<const std::uint8_t> data) {
  ActorWorkSyncInterface* sync = Find(index);
  if (sync == nullptr || sync->GetState() == ActorWorkSyncInterface::State::kCreated) return;
  sync->Receive(engine, data);
}

void ActorWorkSyncRegistry::NotifyInitialWork(Engine engine, IndividualIndex index) {
  const ActorWorkSyncInterface* sync = Find(index);
  if (sync == nullptr || !sync->HasSyncedWork()) return;
  GE::LuaControlBase* control = engine.FindControl(index);
  if (control == nullptr) return;
  GE::FunctionCallValueList values({TypeOf(GE::ParameterIndex::Nil), TypeOf(GE::ParameterIndex::String)}, {});
  values.arguments.push_back(GE::Variant::Nil());
  values.arguments.push_back(GE::Variant::String(Yorb::Misc::Utf8String(kInitialWorkName)));
  engine.CallFunction(control, Yorb::Misc::Utf8String(kUpdateWorkCallback), values);
}

WorkUpdateJob::WorkUpdateJob(Component::Lua::GameEngine::IndividualIndex control, std::uint8_t mode)
    : control_(control), mode_(mode) {
  writers_.reserve(mode_ != 0 ? kPlayerWriterRoom : kWriterRoom);
}

void WorkUpdateJob::AddWriter(Writer* writer) {
  if (writer == nullptr || std::find(writers_.begin(), writers_.end(), writer) != writers_.end()) return;
  writers_.push_back(writer);
}

void WorkUpdateJob::AddDistinctWriters(std::span<Writer* const> writers) {
  const std::size_t held = writers_.size();
  if (held == 0) {
    writers_.insert(writers_.end(), writers.begin(), writers.end());
    return;
  }
  for (Writer* writer : writers) {
    const auto end = writers_.begin() + static_cast<std::ptrdiff_t>(held);
    if (std::find(writers_.begin(), end, writer) == end) writers_.push_back(writer);
  }
}

void WorkUpdateJob::SetRequest(const WorkUpdateRequest& request, bool notify) {
  WorkUpdateRequest copy = request;
  SetRequest(std::move(copy), notify);
}

void WorkUpdateJob::SetRequest(WorkUpdateRequest&& request, bool notify) {
  request_ = std::move(request);
  Start(notify);
}

void WorkUpdateJob::SetRequest(std::string_view scope, std::string_view name, std::uint16_t valueA,
                               std::uint16_t valueB, bool hasValues, bool notify) {
  Yorb::Misc::AssignIfDifferent(request_.firstName, scope);
  Yorb::Misc::AssignIfDifferent(request_.secondName, name);
  request_.valueA = valueA;
  request_.valueB = valueB;
  request_.flags[0] = hasValues ? 1 : 0;
  request_.flags[1] = 0;
  request_.flags[2] = 0;
  Start(notify);
}

void WorkUpdateJob::Start(bool notify) {
  hasRequest_ = true;
  notify_ = notify;
  progress_ = 0;
  if (request_.HasValues() && !writers_.empty())
    writers_.front()->SetPartial(request_.valueA, request_.valueB, nullptr);
}

bool WorkUpdateJob::Process(Component::Lua::GameEngine::LuaGameEngine engine) {
  GE::LuaControlBase* control = engine.FindControl(control_);
  if (control == nullptr) return true;
  if (!hasRequest_ || (request_.firstName.IsEmpty() && request_.secondName.IsEmpty())) return false;
  while (progress_ < writers_.size() && writers_[progress_]->IsReady()) ++progress_;
  if (progress_ < writers_.size()) return false;
  for (Writer* writer : writers_) writer->Flush();
  if (!notify_) {
    engine.SetControlActive(control, true);
    return true;
  }
  const GE::ParameterType* text = TypeOf(GE::ParameterIndex::String);
  const GE::ParameterType* integer = TypeOf(GE::ParameterIndex::Integer);
  GE::FunctionCallValueList values(request_.HasValues() ? GE::ParameterTypeList{text, text, integer, integer}
                                                        : GE::ParameterTypeList{text, text},
                                   {});
  values.arguments.push_back(GE::Variant::String(request_.firstName));
  values.arguments.push_back(GE::Variant::String(request_.secondName));
  if (request_.HasValues()) {
    values.arguments.push_back(GE::Variant::Integer(std::int64_t{request_.valueA} + 1));
    values.arguments.push_back(GE::Variant::Integer(std::int64_t{request_.valueB} + 1));
  }
  engine.CallFunction(control, Yorb::Misc::Utf8String(kUpdateWorkCallback), values);
  return true;
}

void ProcessWorkUpdateQueue(Component::Lua::GameEngine::LuaGameEngine engine, WorkUpdateQueue& queue) {
  for (std::size_t done = 0; done < kWorkUpdateJobsPerFrame && !queue.empty(); ++done) {
    if (!queue.front()->Process(engine)) return;
    queue.pop_front();
  }
}

}  // namespace Application::Lua::Script::Client::WorkSync
