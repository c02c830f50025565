#include "Component/source/Lua/LuaGameEngine.h"

#include "Component/source/Lua/AutoReleaseTentative.h"
#include "Component/source/Lua/EngineClock.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/ModuleName.h"
#include "Component/source/Lua/StaticControlDefinitions.h"
#include "Component/source/Lua/ThreadAccess.h"

namespace Component::Lua::GameEngine {

using Yorb::Misc::Utf8String;

namespace {
constexpr const char kDefaultRoot[] = ".";
constexpr const char kDefaultCompiledExtension[] = ".lpb";
}  // namespace

void LuaGameEngine::Create(bool specialAllocator) {
  impl_ = nullptr;
  impl_ = new LuaGameEngineImpl(specialAllocator);
}

void LuaGameEngine::Destroy() {
  if (!impl_) return;
  LuaGameEngineImpl* impl = impl_;
  impl_ = nullptr;
  delete impl;
}

void LuaGameEngine::Load(const Utf8String& source) {
  Load(source, Utf8String(kDefaultRoot));
}

void LuaGameEngine::Load(const Utf8String& source, const Utf8String& root) {
  Load(source, root, Utf8String(kDefaultCompiledExtension), false);
}

void LuaGameEngine::Load(const Utf8String& source, const Utf8String& root,
                         const Utf8String& compiledExtension, bool flag) {
  if (impl_) impl_->Load(ModuleSource{source, root, compiledExtension, flag});
}

void LuaGameEngine::Update() {
  if (!impl_) return;
  impl_->Update();
  if (LuaThreadManager* manager = impl_->GetThreadManager()) manager->ResumeWaitingThreads();
}

void LuaGameEngine::Reset() {
  if (impl_) impl_->Reset();
}

void LuaGameEngine::SetWrapperSuffix(const Utf8String& suffix) {
  if (impl_) impl_->SetWrapperSuffix(suffix);
}

void LuaGameEngine::SetGlobalFunctionClass(const Utf8String& name) {
  if (impl_) impl_->SetGlobalFunctionClass(name);
}

void LuaGameEngine::SetLoopTimeBudget(std::uint16_t milliseconds) {
  if (impl_) impl_->GetLoopScheduler().SetBudget(milliseconds);
}

void LuaGameEngine::SetResumeTimeBudget(std::uint16_t milliseconds) {
  if (impl_ && impl_->GetThreadManager()) impl_->GetThreadManager()->SetResumeBudget(milliseconds);
}

void LuaGameEngine::SetErrorHandler(ErrorHandler* handler) {
  if (impl_) impl_->SetErrorHandler(handler);
}

ErrorHandler* LuaGameEngine::GetErrorHandler() const {
  return impl_ ? &impl_->GetErrorHandler() : nullptr;
}

void LuaGameEngine::SetUserData(Yorb::Misc::AnyType::HolderInterface* holder) {
  if (impl_) impl_->SetUserData(holder);
}

Yorb::Misc::AnyType::HolderInterface* LuaGameEngine::GetUserData() const {
  return impl_ ? impl_->GetUserData() : nullptr;
}

bool LuaGameEngine::HasPendingError() const {
  return impl_ && impl_->GetErrorHandler().IsErrorPending();
}

void LuaGameEngine::SetWorkSyncListener(WorkSyncListener* listener) {
  if (impl_) impl_->SetWorkSyncListener(listener);
}

void LuaGameEngine::AddChangedWork(IndividualIndex index) {
  if (impl_) impl_->AddChangedWork(index);
}

void LuaGameEngine::RemoveChangedWork(IndividualIndex index) {
  if (impl_) impl_->RemoveChangedWork(index);
}

void LuaGameEngine::SetClock(EngineClock* clock) {
  if (impl_) impl_->SetClock(clock);
}

std::uint64_t LuaGameEngine::GetClock() const {
  return impl_ ? impl_->GetUpdateClock() : 0;
}

void LuaGameEngine::GetLuaState(LuaState& out) const {
  out = impl_ ? impl_->GetMainThread() : LuaState();
}

void LuaGameEngine::SetLoopFunctionName(const Utf8String& name) {
  if (impl_) impl_->SetLoopFunctionName(name);
}

LuaControlBase* LuaGameEngine::AddGlobalControl(const Utf8String& name, LuaControlBase* control) {
  if (!impl_) {
    delete control;
    return nullptr;
  }
  ControlInstance* instance = impl_->AddGlobalControl(name, control);
  return instance ? instance->GetControl() : nullptr;
}

namespace {
LuaControlBase* ControlOf(const ControlInstance* record) {
  return record ? record->GetControl() : nullptr;
}
}  // namespace

LuaControlBase* LuaGameEngine::DefineClass(LuaControlBase* prototype, const Utf8String& name,
                                           const Utf8String& parentName) {
  if (!impl_) {
    delete prototype;
    return nullptr;
  }
  return ControlOf(impl_->RegisterClass(prototype, name, parentName));
}

bool LuaGameEngine::DefineScriptClass(const Utf8String& name, const Utf8String& parentName) {
  return impl_ && impl_->DefineClass(name, parentName) != nullptr;
}

bool LuaGameEngine::DeriveClass(const Utf8String& name, const Utf8String& parentName) {
  return impl_ && impl_->DeriveClass(name, parentName) != nullptr;
}

void LuaGameEngine::SetClassWorkSizes(const Utf8String& name, std::int32_t saveBytes,
                                      std::int32_t temporaryBytes, std::int32_t syncBytes) {
  if (impl_)
    impl_->DefineClassSizes(name, LuaGameEngineImpl::ClassSizes{saveBytes, temporaryBytes, syncBytes});
}

void LuaGameEngine::DeclareBaseClass(const Utf8String& name) {
  if (impl_) impl_->DeclareBaseClass(name);
}

void LuaGameEngine::DeclareClass(const Utf8String& name) {
  if (impl_) impl_->DeclareClass(name);
}

LuaControlBase* LuaGameEngine::CreateGlobalControl(const Utf8String& instanceName,
                                                   const Utf8String& className) {
  return impl_ ? ControlOf(impl_->CreateGlobalControl(instanceName, className, kInvalidIndividualIndex))
               : nullptr;
}

LuaControlBase* LuaGameEngine::CreateInstance(const Utf8String& instanceName, const Utf8String& className,
                                              IndividualIndex index) {
  return impl_ ? ControlOf(impl_->CreateGlobalControl(instanceName, className, index)) : nullptr;
}

LuaControlBase* LuaGameEngine::CreateNamedInstance(const Utf8String& instanceName,
                                                   const Utf8String& className) {
  return impl_ ? ControlOf(impl_->CreateNamedInstance(instanceName, className)) : nullptr;
}

LuaControlBase* LuaGameEngine::CreateTentative(const Utf8String& instanceName, const Utf8String& className,
                                               std::uint8_t indexKind, std::uint8_t referenceMode) {
  return impl_ ? ControlOf(impl_->CreateTentative(instanceName, className, indexKind, referenceMode))
               : nullptr;
}

LuaControlBase* LuaGameEngine::CreateTentative(const Utf8String& instanceName, const Utf8String& className,
                                               std::uint8_t indexKind, std::uint8_t referenceMode,
                                               WorkOperatorInterface* workOperator) {
  return impl_ ? ControlOf(
                     impl_->CreateTentative(instanceName, className, indexKind, referenceMode, workOperator))
               : nullptr;
}

AutoReleaseTentative LuaGameEngine::CreateTemporaryTentative(const Utf8String& instanceName,
                                                             const Utf8String& className,
                                                             std::uint8_t indexKind,
                                                             WorkOperatorInterface* workOperator) {
  constexpr auto kHeldByNobody = static_cast<std::uint8_t>(LuaGameEngineImpl::ReferenceMode::None);
  ControlInstance* record =
      impl_ ? impl_->CreateTentative(instanceName, className, indexKind, kHeldByNobody, workOperator)
            : nullptr;
  return AutoReleaseTentative(impl_, record);
}

void LuaGameEngine::ReleaseTentative(LuaControlBase* control) {
  if (impl_) impl_->ReleaseTentative(impl_->InstanceOf(control));
}

void LuaGameEngine::HoldForCaller(LuaThreadRef thread, LuaControlBase* control, bool callerOfCaller) {
  ControlInstance* record = impl_ ? impl_->InstanceOf(control) : nullptr;
  if (record == nullptr || thread.Get() == nullptr) return;
  thread.Get()->HoldForCaller(record, callerOfCaller);
}

void LuaGameEngine::HoldForThread(LuaThreadRef thread, LuaControlBase* control) {
  ControlInstance* record = impl_ ? impl_->InstanceOf(control) : nullptr;
  if (record == nullptr || thread.Get() == nullptr) return;
  thread.Get()->AddPendingControl(record);
}

void LuaGameEngine::ReleaseControl(LuaControlBase* control) {
  if (impl_) impl_->ReleaseControl(impl_->InstanceOf(control));
}

bool LuaGameEngine::HasInstance(const Utf8String& name) const {
  if (!impl_) return false;
  const ControlInstance* record = impl_->FindByName(impl_->Intern(name));
  return record && record->IsNotClass() && !record->IsModule();
}

LuaControlBase* LuaGameEngine::GetControlByName(const Utf8String& name) const {
  return impl_ ? ControlOf(impl_->FindControlReporting(name)) : nullptr;
}

bool LuaGameEngine::IsInstanceOf(LuaControlBase* control, const Utf8String& className) const {
  if (!impl_) return false;
  const ControlInstance* record = impl_->InstanceOf(control);
  const InternedString wanted = impl_->Intern(className);
  for (const ControlInstance* up = record ? record->GetParent() : nullptr; up; up = up->GetParent()) {
    if (up->GetName() == wanted) return true;
  }
  return false;
}

Utf8String LuaGameEngine::GetClassName(LuaControlBase* control) const {
  const ControlInstance* record = impl_ ? impl_->InstanceOf(control) : nullptr;
  return record ? record->GetClassName().GetString() : Utf8String();
}

Utf8String LuaGameEngine::GetInstanceName(LuaControlBase* control) const {
  const ControlInstance* record = impl_ ? impl_->InstanceOf(control) : nullptr;
  return record ? record->GetName().GetString() : Utf8String();
}

LuaControlBase* LuaGameEngine::FindControl(const Utf8String& name) const {
  if (!impl_) return nullptr;
  ControlInstance* instance = impl_->FindByName(impl_->Intern(name));
  return instance ? instance->GetControl() : nullptr;
}

LuaControlBase* LuaGameEngine::FindControl(IndividualIndex index) const {
  if (!impl_ || index == kInvalidIndividualIndex) return nullptr;
  ControlRegistry& registry = impl_->GetRegistry();
  ControlInstance* instance = registry.FindGlobalByIndex(index);
  if (!instance) instance = registry.FindNamedByIndex(index);
  if (!instance) instance = registry.FindTentativeByIndex(index);
  return instance ? instance->GetControl() : nullptr;
}

std::vector<LuaControlBase*> LuaGameEngine::GetAllControls() const {
  std::vector<LuaControlBase*> controls;
  if (!impl_) return controls;
  for (ControlInstance* instance : impl_->GetRegistry().GetAll()) {
    if (instance->IsInstance() && instance->GetControl()) controls.push_back(instance->GetControl());
  }
  return controls;
}

IndividualIndex LuaGameEngine::GetIndividualIndex(LuaControlBase* control) const {
  ControlInstance* instance = impl_ ? impl_->InstanceOf(control) : nullptr;
  return instance ? instance->GetIndex() : kInvalidIndividualIndex;
}

bool LuaGameEngine::IsControlActive(LuaControlBase* control) const {
  ControlInstance* instance = impl_ ? impl_->InstanceOf(control) : nullptr;
  return instance && instance->IsActive();
}

void LuaGameEngine::SetControlActive(LuaControlBase* control, bool on) {
  if (ControlInstance* instance = impl_ ? impl_->InstanceOf(control) : nullptr)
    instance->SetActive(*impl_, on);
}

bool LuaGameEngine::IsCallable(LuaControlBase* control) const {
  ControlInstance* instance = impl_ ? impl_->InstanceOf(control) : nullptr;
  return instance && instance->IsCallable();
}

void LuaGameEngine::SetCallable(LuaControlBase* control, bool on) {
  if (ControlInstance* instance = impl_ ? impl_->InstanceOf(control) : nullptr) instance->SetCallable(on);
}

bool LuaGameEngine::IsControlStale(LuaControlBase* control) const {
  ControlInstance* instance = impl_ ? impl_->InstanceOf(control) : nullptr;
  if (!instance) return true;
  if (instance->IsDormant()) return true;
  if (instance->GetKind() != ControlKind::TentativeInstance) return false;
  LuaTentativeControlBase* tentative = instance->GetTentativeControl();
  return tentative && !tentative->IsInUse(*this);
}

void LuaGameEngine::SetUpdateEnabled(LuaControlBase* control, bool on) {
  if (ControlInstance* instance = impl_ ? impl_->InstanceOf(control) : nullptr)
    impl_->SetUpdateEnabled(instance, on);
}

void LuaGameEngine::AddLoopInterval(LuaControlBase* control, std::uint16_t interval) {
  if (ControlInstance* instance = impl_ ? impl_->InstanceOf(control) : nullptr)
    instance->AddLoopInterval(interval);
}

void LuaGameEngine::RestartLoop(LuaControlBase* control) {
  if (ControlInstance* instance = impl_ ? impl_->InstanceOf(control) : nullptr) {
    impl_->GetLoopScheduler().RestartControl(instance, false);
  }
}

void LuaGameEngine::RestartLoopInTens(LuaControlBase* control) {
  if (ControlInstance* instance = impl_ ? impl_->InstanceOf(control) : nullptr) {
    impl_->GetLoopScheduler().RestartControl(instance, true);
  }
}

void LuaGameEngine::AddTimer(LuaControlBase* control, LuaTimer* timer) {
  ControlInstance* instance = impl_ ? impl_->InstanceOf(control) : nullptr;
  if (!instance) {
    delete timer;
    return;
  }
  impl_->GetTimers().AddTimer(instance, timer);
}

bool LuaGameEngine::HasScriptFunction(LuaControlBase* control, const Utf8String& name) const {
  return impl_ && impl_->HasScriptFunction(impl_->InstanceOf(control), name);
}

TimeCost LuaGameEngine::GetTimeCost(const Utf8String& className, const Utf8String& functionName) const {
  TimeCost none;
  none.totalMicroseconds = ~std::uint64_t{0};
  none.callCount = ~std::uint32_t{0};
  if (!impl_) return none;
  ControlInstance* instance = impl_->FindByName(impl_->Intern(className));
  if (!instance || !impl_->HasScriptFunction(instance, functionName)) return none;
  return TimeCost{};
}

std::uint8_t LuaGameEngine::CallFunction(LuaControlBase* control, const Utf8String& name,
                                         FunctionCallValueList& values) {
  if (!impl_ || !impl_->GetThreadManager()) return 0;
  return impl_->GetThreadManager()->GetMainThread()->CallFunction(impl_->InstanceOf(control), name, values);
}

std::uint8_t LuaGameEngine::CallDefinedFunction(LuaControlBase* control, const Utf8String& name,
                                                FunctionCallValueList& values,
                                                const CallValueSource& source) {
  if (!impl_ || !impl_->GetThreadManager()) return 0;
  ControlInstance* instance = impl_->InstanceOf(control);
  // Most such calls are of hooks the script leaves out: a kept miss ends
  // them here, before the main thread's call.
  if (impl_->IsKnownMissing(instance, name)) return 0;
  return impl_->GetThreadManager()->GetMainThread()->CallDefinedFunction(instance, name, values, source);
}

bool LuaGameEngine::IsKnownMissing(LuaControlBase* control, const Utf8String& name) const {
  return impl_ && impl_->IsKnownMissing(impl_->InstanceOf(control), name);
}

LuaThreadHandle LuaGameEngine::KickFunction(LuaControlBase* control, const ThreadStartOptions& options) {
  ControlInstance* instance = impl_ ? impl_->InstanceOf(control) : nullptr;
  if (!instance || !impl_->GetThreadManager()) return LuaThreadHandle();
  return LuaThreadHandle(impl_->GetThreadManager()->StartThread(instance, options), impl_);
}

LuaThreadHandle LuaGameEngine::FindThread(LuaControlBase* control, std::uint16_t threadId) const {
  ControlInstance* instance = impl_ ? impl_->InstanceOf(control) : nullptr;
  if (!instance || !impl_->GetThreadManager()) return LuaThreadHandle();
  LuaThread* thread = impl_->GetThreadManager()->FindSlotThread(instance, threadId);
  return thread ? LuaThreadHandle(thread, impl_) : LuaThreadHandle();
}

void LuaGameEngine::StopControlThreads(LuaControlBase* control, bool includeCurrent) {
  ControlInstance* instance = impl_ ? impl_->InstanceOf(control) : nullptr;
  if (instance && impl_->GetThreadManager()) {
    impl_->GetThreadManager()->StopControlThreads(instance->GetCell(), includeCurrent);
  }
}

void LuaGameEngine::ReportScriptError(const Utf8String& text) {
  if (impl_) impl_->GetErrorHandler().ReportScriptError(text);
}

bool LuaGameEngine::IsScriptCallActive() const {
  return impl_ && impl_->GetErrorHandler().IsScriptCallActive();
}

bool LuaGameEngine::RunChunk(const void* bytes, std::size_t size, const Utf8String& name) {
  return impl_ && impl_->RunChunk(bytes, size, name);
}

bool LuaGameEngine::RunSetupChunk(const void* bytes, std::size_t size, const Utf8String& name) {
  return impl_ && impl_->RunSetupChunk(bytes, size, name);
}

void LuaGameEngine::MoveGlobal(const Utf8String& oldName, const Utf8String& newName) {
  if (impl_) impl_->MoveGlobal(oldName, newName);
}

void LuaGameEngine::AwaitClientIndex(IndividualIndex index) {
  if (impl_) impl_->AwaitClientIndex(index);
}

bool LuaGameEngine::IsAwaitingClientIndex(IndividualIndex index) const {
  return impl_ && impl_->IsAwaitingClientIndex(index);
}

void LuaGameEngine::SetResourceModule(Component::Resource::ResourceModuleInterface* module) {
  if (impl_) impl_->SetResourceModule(module);
}

bool LuaGameEngine::LoadProgramText(const void* bytes, std::size_t size, const Utf8String& name) {
  return impl_ && impl_->LoadProgramText(bytes, size, name);
}

void LuaGameEngine::LoadScript(const Utf8String& name, bool flag) {
  if (impl_) impl_->LoadScript(name, flag);
}

void LuaGameEngine::LoadScriptAsync(const Utf8String& name, ExecuteScriptListenerInterface* listener) {
  if (impl_) impl_->LoadScriptAsync(name, listener);
}

Utf8String LuaGameEngine::ProgramNameFromPath(const Utf8String& path) {
  return GameEngine::ProgramNameFromPath(path);
}

Utf8String LuaGameEngine::MakeResourceName(const Utf8String& root, const Utf8String& name,
                                           const Utf8String& extension) {
  return GameEngine::MakeResourceName(root, name, extension);
}

void LuaGameEngine::ReloadAllScripts() {
  if (impl_) impl_->ReloadAllScripts();
}

void LuaGameEngine::ReloadControl(const Utf8String& name) {
  if (impl_) impl_->ReloadControl(name);
}

void LuaGameEngine::ReloadScript(const Utf8String& name) {
  if (impl_) impl_->ReloadScript(name);
}

void LuaGameEngine::ResetKeepingControls() {
  if (impl_) impl_->ResetKeepingControls();
}

void LuaGameEngine::UnloadControl(const Utf8String& name) {
  if (impl_) impl_->UnloadControl(name);
}

void LuaGameEngine::AddStaticDefinition(IndividualIndex index, const Utf8String& scriptPath) {
  if (impl_) impl_->GetStaticInformation().AddDefinition(index, scriptPath);
}

IndividualIndex LuaGameEngine::GetStaticIndex(const Utf8String& className) const {
  return impl_ ? impl_->GetStaticInformation().FindIndexByClassName(className) : kInvalidIndividualIndex;
}

LuaControlBase* LuaGameEngine::GetStaticControl(IndividualIndex index) {
  ControlInstance* record = impl_ ? impl_->GetStaticControl(index, false) : nullptr;
  return record ? record->GetControl() : nullptr;
}

bool LuaGameEngine::IsStaticControlPending(IndividualIndex index) const {
  return impl_ && impl_->IsStaticControlPending(index);
}

void LuaGameEngine::ReleaseByIndex(IndividualIndex index) {
  if (impl_) impl_->ReleaseByIndex(index);
}

void LuaGameEngine::HoldIndex(IndividualIndex index) {
  if (impl_) impl_->HoldIndex(index);
}

void LuaGameEngine::ReleaseHeldIndexes() {
  if (impl_) impl_->ReleaseHeldIndexes();
}

void LuaGameEngine::DisableIndexCounting() {
  if (impl_) impl_->DisableIndexCounting();
}

void LuaGameEngine::RemoveInstance(LuaControlBase* control) {
  if (impl_) impl_->RemoveInstance(impl_->InstanceOf(control));
}

std::vector<LuaControlBase*> LuaGameEngine::GetAllInstances() const {
  return impl_ ? impl_->GetAllInstances() : std::vector<LuaControlBase*>();
}

void LuaGameEngine::AddAlias(const Utf8String& target, const Utf8String& alias) {
  if (impl_) impl_->AddAlias(target, alias);
}

std::size_t LuaGameEngine::CountAliasTargets(const Utf8String& alias) const {
  return impl_ ? impl_->CountAliasTargets(alias) : 0;
}

}  // namespace Component::Lua::GameEngine
