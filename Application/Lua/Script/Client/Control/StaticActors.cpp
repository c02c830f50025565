#include "Application/Lua/Script/Client/Control/StaticActors.h"

#include "Application/Lua/Script/Client/Control/ScriptTypes.h"
#include "Application/Lua/Script/Common/EventRequestParameters.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/StaticControlDefinitions.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;

namespace {

bool HasDefinition(GE::LuaGameEngine engine, GE::IndividualIndex index) {
  GE::LuaGameEngineImpl* impl = engine.GetImpl();
  return impl != nullptr && impl->GetStaticInformation().HasDefinition(index);
}

}  // namespace

GE::IndividualIndex StaticActors::ResolveIndex(GE::LuaGameEngine engine, const GE::Variant& value) {
  if (value.GetKind() == GE::VariantKind::String) return engine.GetStaticIndex(value.GetString());
  if (value.GetKind() != GE::VariantKind::Integer) return GE::kInvalidIndividualIndex;
  const std::int64_t serial = value.GetInteger();
  if (serial < 1 || serial > GE::kIndexSerialMask) return GE::kInvalidIndividualIndex;
  return GE::KindCode(GE::kClientIndexKind) | static_cast<GE::IndividualIndex>(serial);
}

void StaticActors::GetStaticActor(const GE::ExecuteParameters& p) {
  GE::LuaGameEngine engine = p.engine;
  const GE::IndividualIndex index = ResolveIndex(engine, p.arguments.Get(0));
  if (index == GE::kInvalidIndividualIndex) {
    // No definition carries the name: nothing would ever answer a wait.
    GE::ValueAppender::AppendNil(p.results);
    return;
  }
  if (GE::LuaControlBase* existing = engine.FindControl(index)) {
    GE::ValueAppender::AppendControl(p.results, existing);
    return;
  }
  if (!HasDefinition(engine, index)) {
    // No definition for the index: the engine would queue a load of no
    // script and the caller would wait for an actor that never comes.
    GE::ValueAppender::AppendNil(p.results);
    return;
  }
  if (!engine.IsStaticControlPending(index)) {
    engine.AwaitClientIndex(index);
    GE::LuaControlBase* made = engine.GetStaticControl(index);
    if (made != nullptr && engine.IsControlActive(made)) {
      GE::ValueAppender::AppendControl(p.results, made);
      return;
    }
    if (made == nullptr && engine.FindControl(index) == nullptr && !engine.IsStaticControlPending(index)) {
      // Neither made nor being prepared (no definition for the index, or
      // its class script could not be asked for).
      GE::ValueAppender::AppendNil(p.results);
      return;
    }
  }
  GE::CurrentThread thread = p.thread;
  thread.Wait(new CreateStaticActorResumeChecker(engine, index));
}

void StaticActors::IsExistStaticActor(const GE::ExecuteParameters& p) {
  const GE::IndividualIndex index = ResolveIndex(p.engine, p.arguments.Get(0));
  const bool exists = index != GE::kInvalidIndividualIndex && Common::IsClientIndex(index) &&
                      p.engine.FindControl(index) != nullptr;
  GE::ValueAppender::AppendBoolean(p.results, exists);
}

void CreateStaticActorResumeChecker::Check(std::int32_t& status, GE::LuaGameEngine, GE::LuaThreadRef) {
  if (found_ == nullptr) found_ = engine_.FindControl(index_);
  if (found_ == nullptr) {
    status = engine_.IsStaticControlPending(index_) ? ScriptTypes::Status(GE::ResumeStatus::KeepWaiting)
                                                    : ScriptTypes::Status(GE::ResumeStatus::Resume);
    return;
  }
  status = engine_.IsControlActive(found_) ? ScriptTypes::Status(GE::ResumeStatus::Resume)
                                           : ScriptTypes::Status(GE::ResumeStatus::KeepWaiting);
}

void CreateStaticActorResumeChecker::PushResults(GE::LuaGameEngine, GE::LuaThreadRef,
                                                 GE::ReturnValueList& results) {
  GE::ValueAppender::AppendControl(results, found_);
}

}  // namespace Application::Lua::Script::Client::Control
