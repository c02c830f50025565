#include "Application/Lua/Script/Client/Control/Group/GroupControls.h"

#include "Application/Lua/Script/Client/Group/SharedWork.h"

namespace Application::Lua::Script::Client::Control {

bool GroupControls::Start(Engine engine, Groups::GroupId id, const Yorb::Misc::Utf8String& className,
                          std::unique_ptr<Group::SharedWork> shared,
                          Component::Lua::GameEngine::SyncWriterSetListenerInterface&) {
  if (registry_ == nullptr) return false;
  const Groups::GroupHandle handle = registry_->GetHandle(id);
  Groups::GroupEntry* entry = registry_->Resolve(handle);
  // The entry's kind names the class; a group whose kind has no class
  // script gets no control.
  if (entry == nullptr || registry_->GetKindClassName(entry->GetKind()) != className.GetBuffer())
    return false;
  GroupControlGuard guard = AcquireGroupControl(engine, *registry_, handle);
  if (!guard) return false;
  guard.Get()->SetHeld(true);
  started_[id] = Started{std::move(guard), std::move(shared)};
  return true;
}

void GroupControls::Call(Engine engine, Groups::GroupId id, const char* function,
                         Component::Lua::GameEngine::FunctionCallValueList& values) {
  if (registry_ == nullptr) return;
  const Groups::GroupHandle handle = registry_->GetHandle(id);
  const auto started = started_.find(id);
  if (started == started_.end()) {
    CallGroupFunction(engine, *registry_, handle, function, values);
    return;
  }
  // A started group's control is called even while its entry is being
  // replaced or removed ("_onFinalize"); a replacing entry's handle is
  // taken over first.
  GroupBase* control = started->second.guard.Get();
  if (!handle.IsEmpty()) control->SetGroup(handle);
  engine.CallFunction(control, Yorb::Misc::Utf8String(function), values);
}

void GroupControls::Release(Engine, Groups::GroupId id) {
  const auto started = started_.find(id);
  if (started == started_.end()) return;
  started->second.guard.Get()->SetHeld(false);
  started_.erase(started);
}

}  // namespace Application::Lua::Script::Client::Control
