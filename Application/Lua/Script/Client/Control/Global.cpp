#include "Application/Lua/Script/Client/Control/Global.h"

#include <algorithm>

#include "Application/Lua/Script/Client/Control/ScriptTypes.h"
#include "Application/Lua/Script/Client/Control/StaticActors.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Common/VariantLists.h"
#include "Component/source/Lua/MethodDispatch.h"
#include "Component/source/Lua/ParameterType.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;

namespace {

constexpr const char* kAnonymousName = "__lge_anonymous";
constexpr const char* kActorBaseClass = "ActorBaseClass";

bool IsNilArgument(const GE::ExecuteParameters& p, std::size_t n) {
  return n >= p.arguments.GetCount() || p.arguments.Get(n).GetKind() == GE::VariantKind::Nil;
}

// The values after name, class and reuse, by kind, for the new actor's
// "_onInit".
constexpr std::size_t kFirstExtraArgument = 3;

void CopyExtraArguments(const GE::ExecuteParameters& p, GE::FunctionKickValueList& values) {
  // The reader fills a missing variable part with one nil; what the script
  // passed is what lies on its stack behind the control.
  const int onStack = p.stack.GetState().GetTop() - (p.stack.GetFirst() - 1);
  const std::size_t passed = onStack > 0 ? static_cast<std::size_t>(onStack) : 0;
  const std::size_t count = std::min(p.arguments.GetCount(), passed);
  GE::ValueVector extra;
  for (std::size_t n = kFirstExtraArgument; n < count; ++n) extra.push_back(p.arguments.Get(n));
  Common::AppendVariantsToKickList(extra, 0, values);
}

}  // namespace

void Global::RegisterMethods(const Context& context) {
  using P = GE::ParameterIndex;
  const auto* text = ScriptTypes::Of(P::String);
  const auto* boolean = ScriptTypes::Of(P::Boolean);
  const auto* control = ScriptTypes::Of(P::Control);
  const auto* textOrNil = ScriptTypes::Compound({P::String, P::Nil});
  const auto* booleanOrNil = ScriptTypes::Compound({P::Boolean, P::Nil});
  const auto* anyValue =
      ScriptTypes::Compound({P::Integer, P::Float, P::String, P::Boolean, P::Control, P::Table});
  const auto* numberOrName = ScriptTypes::Compound({P::Integer, P::String});
  GE::AddMethod<Global>(context, "_defineClass", &Global::DefineClass, {text, text}, {});
  GE::AddMethod<Global>(context, "_defineBaseClass", &Global::DefineBaseClass, {text, text}, {});
  GE::AddMethod<Global>(context, "_createActor", &Global::CreateActorMethod,
                        {textOrNil, text, booleanOrNil, ScriptTypes::Of(P::Variable)}, {control});
  GE::AddMethod<Global>(context, "_canCreateActorByName", &Global::CanCreateActorByName, {text}, {boolean});
  GE::AddMethod<Global>(context, "_getActorByName", &Global::GetActorByName, {text}, {control});
  GE::AddMethod<Global>(context, "_isInstanceOf", &Global::IsInstanceOf, {anyValue, text}, {boolean});
  GE::AddMethod<Global>(context, "_isExistActor", &Global::IsExistActor, {text}, {boolean});
  GE::AddMethod<Global>(context, "_getStaticActor", &Global::GetStaticActor, {numberOrName}, {control});
  GE::AddMethod<Global>(context, "_isExistStaticActor", &Global::IsExistStaticActor, {numberOrName},
                        {boolean});
}

bool Global::IsActorReady(Engine engine, GE::LuaControlBase* control, bool waitForInitialization) {
  if (control == nullptr) return false;
  if (!waitForInitialization) return engine.IsControlActive(control);
  const auto* actor = dynamic_cast<const ActorBase*>(control);
  return actor != nullptr && actor->IsInitialized();
}

void Global::DefineClass(const Parameters& p) {
  const Text& name = p.arguments.GetString(0);
  const Text& parent = p.arguments.GetString(1);
  Engine engine = p.engine;
  engine.DeriveClass(name, parent);
  engine.DeclareClass(name);
}

void Global::DefineBaseClass(const Parameters& p) {
  const Text& name = p.arguments.GetString(0);
  const Text& parent = p.arguments.GetString(1);
  Engine engine = p.engine;
  engine.DeriveClass(name, parent);
  engine.DeclareBaseClass(name);
}

GE::LuaControlBase* Global::FindActiveInstance(Engine engine, const Text& name) const {
  if (!engine.HasInstance(name)) return nullptr;
  GE::LuaControlBase* control = engine.GetControlByName(name);
  return control != nullptr && engine.IsControlActive(control) ? control : nullptr;
}

void Global::CanCreateActorByName(const Parameters& p) {
  GE::ValueAppender::AppendBoolean(p.results, !p.engine.HasInstance(p.arguments.GetString(0)));
}

void Global::GetActorByName(const Parameters& p) {
  GE::ValueAppender::AppendControl(p.results, FindActiveInstance(p.engine, p.arguments.GetString(0)));
}

void Global::IsExistActor(const Parameters& p) {
  GE::ValueAppender::AppendBoolean(p.results,
                                   FindActiveInstance(p.engine, p.arguments.GetString(0)) != nullptr);
}

void Global::IsInstanceOf(const Parameters& p) {
  const GE::Variant& value = p.arguments.Get(0);
  const Text& className = p.arguments.GetString(1);
  GE::LuaControlBase* control = value.GetKind() == GE::VariantKind::Control ? value.GetControl() : nullptr;
  bool result = false;
  if (control == nullptr) {
    result = false;
  } else if (className.Equals(kActorBaseClass)) {
    result = true;
  } else if (kindTests_ && kindTests_->count(className) != 0) {
    const KindTest& test = kindTests_->at(className);
    result = test && test(control);
  } else if (className.Equals("CharaBaseClass") || className.Equals("PlayerBaseClass") ||
             className.Equals("NpcBaseClass") || className.Equals("AreaBaseClass") ||
             className.Equals("DirectorBaseClass") || className.Equals("DesktopWidget")) {
    result = false;
  } else {
    result = p.engine.IsInstanceOf(control, className);
  }
  GE::ValueAppender::AppendBoolean(p.results, result);
}

void Global::CreateActorMethod(const Parameters& p) {
  Engine engine = p.engine;
  const Text instanceName = IsNilArgument(p, 0) ? Text(kAnonymousName) : p.arguments.GetString(0);
  const Text& className = p.arguments.GetString(1);
  const bool reuse = !IsNilArgument(p, 2) && p.arguments.GetBoolean(2);

  // Decided once, here: with an initialised desktop widget the caller waits
  // for the new actor's initialisation.
  const bool waitForInitialization = IsActorReady(engine, engine.FindControl(kDesktopWidgetIndex), true);

  IndividualIndex index = Component::Lua::GameEngine::kInvalidIndividualIndex;
  if (reuse && engine.HasInstance(instanceName)) {
    GE::LuaControlBase* existing = engine.GetControlByName(instanceName);
    if (IsActorReady(engine, existing, waitForInitialization)) {
      GE::ValueAppender::AppendControl(p.results, existing);
      return;
    }
    if (existing != nullptr) index = engine.GetIndividualIndex(existing);
  } else {
    auto* classControl = dynamic_cast<ActorBase*>(engine.GetControlByName(className));
    GE::FunctionKickValueList values({}, {});
    if (classControl != nullptr) CopyExtraArguments(p, values);
    GE::LuaControlBase* made = classControl ? classControl->CreateActor(engine, instanceName, className,
                                                                        values, p.thread.GetThreadId())
                                            : nullptr;
    if (made != nullptr) index = engine.GetIndividualIndex(made);
  }
  if (index == Component::Lua::GameEngine::kInvalidIndividualIndex) {
    // No actor to wait for (the class makes none, or it is not a class):
    // the script gets nil now instead of a wait without end.
    GE::ValueAppender::AppendNil(p.results);
    return;
  }
  GE::CurrentThread thread = p.thread;
  if (thread.IsYieldFree()) {
    pendingInitializations_[ThreadKey{thread.GetControlIndex(), thread.GetThreadId()}] = index;
    thread.AddEndListener(this);
  }
  thread.Wait(new OnInitResumeChecker(this, index, waitForInitialization));
}

void Global::GetStaticActor(const Parameters& p) {
  StaticActors::GetStaticActor(p);
}

void Global::IsExistStaticActor(const Parameters& p) {
  StaticActors::IsExistStaticActor(p);
}

void Global::DropPendingInitialization(IndividualIndex index) {
  for (auto it = pendingInitializations_.begin(); it != pendingInitializations_.end(); ++it) {
    if (it->second == index) {
      pendingInitializations_.erase(it);
      return;
    }
  }
}

void Global::Abandon(Engine engine, const IndividualIndex& owner, std::uint16_t threadId) {
  auto it = pendingInitializations_.find(ThreadKey{owner, threadId});
  if (it == pendingInitializations_.end()) return;
  const IndividualIndex actor = it->second;
  pendingInitializations_.erase(it);
  if (engine.FindControl(actor) == nullptr) return;
  if (CoreWork* core = CoreOf(engine)) core->GetElementAccess().DeleteElement(actor);
}

void Global::OnRunTerminated(Engine engine, GE::LuaControlBase*, const IndividualIndex& index,
                             const std::uint16_t& threadId) {
  Abandon(engine, index, threadId);
}

void Global::OnRunAborted(Engine engine, GE::LuaControlBase*, const IndividualIndex& index,
                          const std::uint16_t& threadId) {
  Abandon(engine, index, threadId);
}

void Global::OnInitResumeChecker::Check(std::int32_t& status, GE::LuaGameEngine engine, GE::LuaThreadRef) {
  GE::LuaControlBase* control = engine.FindControl(actor_);
  if (control == nullptr) {
    status = ScriptTypes::Status(GE::ResumeStatus::End);
    return;
  }
  status = Global::IsActorReady(engine, control, waitForInitialization_)
               ? ScriptTypes::Status(GE::ResumeStatus::Resume)
               : ScriptTypes::Status(GE::ResumeStatus::KeepWaiting);
}

void Global::OnInitResumeChecker::PushResults(GE::LuaGameEngine engine, GE::LuaThreadRef,
                                              GE::ReturnValueList& results) {
  GE::ValueAppender::AppendControl(results, engine.FindControl(actor_));
  owner_->DropPendingInitialization(actor_);
}

}  // namespace Application::Lua::Script::Client::Control
