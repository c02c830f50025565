#include "Component/source/Lua/ControlInstance.h"

#include <algorithm>

namespace Component::Lua::GameEngine {

ControlInstance::ControlInstance(LuaObject* object, ControlCell* cell, const InternedString& name)
    : object_(object), cell_(cell), name_(name) {
  if (cell_) cell_->instance = this;
  if (object_) object_->SetInstance(this);
}

ControlInstance::ControlInstance(LuaObject* object, ControlCell* cell, const InternedString& name,
                                 bool isInstance)
    : ControlInstance(object, cell, name) {
  isInstance_ = isInstance ? 1 : 0;
}

std::unique_ptr<ControlInstance> ControlInstance::MakeModule(LuaObject* module, ControlCell* cell,
                                                             const InternedString& name) {
  std::unique_ptr<ControlInstance> record(new ControlInstance(module, cell, name));
  record->kind_ = ControlKind::Module;
  record->instantiable_ = 0;
  record->derivable_ = 0;
  return record;
}

ControlInstance::~ControlInstance() {
  if (cell_) cell_->instance = nullptr;
  cell_ = nullptr;
  if (object_) object_->SetInstance(nullptr);
  delete object_;
}

void ControlInstance::SetParent(ControlInstance* parent) {
  parent_ = parent;
  if (parent_) className_ = parent_->name_;
}

InternedString ControlInstance::GetClassName() const {
  return parent_ ? parent_->name_ : InternedString();
}

void ControlInstance::SetKindGlobalControl() {
  kind_ = ControlKind::GlobalControl;
  instantiable_ = 0;
  derivable_ = 0;
}

void ControlInstance::SetKindNamedInstance() {
  kind_ = ControlKind::NamedInstance;
  instantiable_ = 0;
  derivable_ = 0;
}

void ControlInstance::SetKindTentative() {
  kind_ = ControlKind::TentativeInstance;
  instantiable_ = 0;
  derivable_ = 0;
  if (parent_ && parent_->instanceCount_ > 0) --parent_->instanceCount_;
}

bool ControlInstance::IsActor() const {
  return kind_ == ControlKind::GlobalControl || kind_ == ControlKind::TentativeInstance ||
         kind_ == ControlKind::NamedInstance;
}

bool ControlInstance::IsTentativeOrNamed() const {
  return kind_ == ControlKind::TentativeInstance || kind_ == ControlKind::NamedInstance;
}

void ControlInstance::RemoveThread() {
  if (threadCount_ > 0) --threadCount_;
}

ControlInstance* ControlInstance::RetainClass() {
  if (parent_) ++parent_->instanceCount_;
  return parent_;
}

void ControlInstance::AddLoopInterval(std::uint16_t interval) {
  if (loopIntervals_.empty()) loopIntervals_.reserve(kLoopIntervalsReserved);
  loopIntervals_.push_back(interval);
}

void ControlInstance::AddScript(const InternedString& script) {
  if (script.IsEmpty()) return;
  if (std::find(scripts_.begin(), scripts_.end(), script) != scripts_.end()) return;
  if (scripts_.empty()) scripts_.reserve(kScriptsReserved);
  scripts_.push_back(script);
}

LuaObject* ControlInstance::DetachObject() {
  LuaObject* object = object_;
  if (object_) object_->SetInstance(nullptr);
  object_ = nullptr;
  return object;
}

}  // namespace Component::Lua::GameEngine
