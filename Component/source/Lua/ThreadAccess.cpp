#include "Component/source/Lua/ThreadAccess.h"

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/ErrorHandler.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"

namespace Component::Lua::GameEngine {

namespace {
ControlInstance* InstanceOf(LuaControlBase* control) {
  return control ? control->GetInstance() : nullptr;
}
}  // namespace

std::uint8_t CurrentThread::CallFunction(LuaControlBase* control, const Yorb::Misc::Utf8String& name,
                                         FunctionCallValueList& values) {
  return thread_->CallFunction(InstanceOf(control), name, values);
}

std::uint8_t CurrentThread::CallBaseFunction(LuaControlBase* control, const Yorb::Misc::Utf8String& name,
                                             FunctionCallValueList& values) {
  return thread_->CallBaseFunction(InstanceOf(control), name, values);
}

void CurrentThread::Wait(ResumeCheckerInterface* checker) {
  thread_->SetWaitChecker(checker);
}

void CurrentThread::AddEndCallback(FunctionEndCallbackInterface* callback) {
  thread_->AddEndCallback(callback);
}

FunctionEndCallbackInterface* CurrentThread::FindEndCallback(
    const FunctionEndCallbackFinderInterface& finder) const {
  return thread_->FindEndCallback(finder);
}

void CurrentThread::AddEndListener(LuaThreadEndListenerInterface* listener) {
  thread_->AddEndListener(listener);
}

std::uint16_t CurrentThread::GetThreadId() const {
  return thread_->GetThreadId();
}

IndividualIndex CurrentThread::GetControlIndex() const {
  ControlInstance* control = thread_->GetControl();
  return control ? control->GetIndex() : kInvalidIndividualIndex;
}

LuaControlBase* CurrentThread::GetControl() const {
  ControlInstance* control = thread_->GetControl();
  return control ? control->GetControl() : nullptr;
}

bool CurrentThread::IsYieldFree() const {
  return thread_->GetYieldMode() == YieldMode::Free;
}

void CurrentThread::RestrictYield() {
  if (thread_->GetYieldMode() == YieldMode::Free) thread_->SetYieldMode(YieldMode::Restricted);
}

void CurrentThread::LiftYieldRestriction() {
  if (thread_->GetYieldMode() == YieldMode::Synchronous) {
    engine_->GetErrorHandler().ReportYieldModeViolation();
    return;
  }
  thread_->SetYieldMode(YieldMode::Free);
}

void LuaThreadHandle::CallFunction(LuaControlBase* control, const Yorb::Misc::Utf8String& name,
                                   FunctionKickValueList& values, LuaThreadEndListenerInterface* listener) {
  if (!thread_) return;
  thread_->AddEndListener(listener);
  thread_->KickFunction(InstanceOf(control), name, values);
}

bool LuaThreadHandle::IsBusy() const {
  return thread_ && (thread_->IsRunning() || thread_->IsWaiting() || thread_->IsSuspended());
}

void LuaThreadHandle::Cancel() {
  if (thread_) thread_->Cancel();
}

}  // namespace Component::Lua::GameEngine
