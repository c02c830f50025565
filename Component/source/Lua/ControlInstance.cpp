#include "Component/source/Lua/ControlInstance.h"

#include <algorithm>
#include <utility>

#include "Component/source/Lua/LuaThread.h"

namespace Component::Lua::GameEngine {

ControlInstance::ControlInstance(LuaObject* object, ControlCell* cell, const InternedString& name)
    : control_(dynamic_cast<LuaControlBase*>(object)), object_(object), cell_(cell), name_(name) {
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
  record->control_ = nullptr;
  record->kind_ = ControlKind::Module;
  record->instantiable_ = 0;
  record->derivable_ = 0;
  return record;
}

std::unique_ptr<WorkReferenceCounts> ControlInstance::TakeWorkRefs() {
  return std::move(workRefs_);
}

void ControlInstance::SetWorkRefs(std::unique_ptr<WorkReferenceCounts> refs) {
  workRefs_ = std::move(refs);
}

WorkReferenceCounts& ControlInstance::GetWorkRefs() {
  if (!workRefs_) workRefs_ = std::make_unique<WorkReferenceCounts>();
  return *workRefs_;
}

ControlInstance::~ControlInstance() {
  if (cell_) cell_->instance = nullptr;
  cell_ = nullptr;
  if (object_) object_->SetInstance(nullptr);
  delete object_;
}

MissedMembers& ControlInstance::KeepMissedMembers() {
  if (!missed_) missed_ = std::make_unique<MissedMembers>();
  return *missed_;
}

void ControlInstance::SetParent(ControlInstance* parent) {
  parent_ = parent;
  if (parent_) {
    className_ = parent_->name_;
    parent_->hasChildren_ = 1;
  }
}

InternedString ControlInstance::GetClassName() const {
  return parent_ ? parent_->name_ : InternedString();
}

bool ControlInstance::ClassExists(ControlEngine& engine) const {
  return !className_.IsEmpty() && engine.ResolvesName(className_);
}

WorkHolder* ControlInstance::TakeWorkHandle() {
  WorkHolder* holder = workHandle_;
  workHandle_ = nullptr;
  return holder;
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
  control_ = nullptr;
  if (object_) object_->SetInstance(nullptr);
  object_ = nullptr;
  return object;
}

std::unique_ptr<ControlInstance> ControlInstance::CreateChildInstance(ControlCell* cell,
                                                                      const InternedString& name) {
  if (!control_) return nullptr;
  ++instanceCount_;
  hasChildren_ = 1;
  auto child = std::make_unique<ControlInstance>(control_->CreateInstance(), cell, name, false);
  child->parent_ = this;
  child->className_ = name_;
  child->isInstance_ = 1;
  return child;
}

void ControlInstance::Destroy(ControlEngine& engine, ControlInstance* instance) {
  if (instance->cell_) instance->cell_->instance = nullptr;
  instance->parent_ = nullptr;
  if (!engine.IsRoot(*instance)) engine.DropInstance(*instance);
  delete instance;
}

void ControlInstance::Initialise(ControlEngine& engine) {
  dormant_ = 1;
  if (!IsTentativeOrNamed()) engine.CreateControlThread(*this);
  if (control_) control_->OnRegistered(engine.GetFacade(), index_);
}

void ControlInstance::SetIndex(ControlEngine& engine, IndividualIndex index) {
  index_ = index;
  // A kind's base code names no actor: the record sleeps and has no work.
  if (engine.IsKindCode(index)) {
    dormant_ = 1;
    workHandle_ = nullptr;
  }
}

void ControlInstance::SetActive(ControlEngine& engine, bool on) {
  const bool started = dormant_ && on;
  active_ = on ? 1 : 0;
  if (on && dormant_) dormant_ = 0;
  if (!started) return;
  if (kind_ == ControlKind::GlobalControl) engine.QueueLoopStart(*this);
  if (IsActor() && control_) control_->OnActivated(engine.GetFacade());
}

void ControlInstance::Restart(ControlEngine& engine) {
  dormant_ = 1;
  SetActive(engine, true);
}

void ControlInstance::Finalise(ControlEngine& engine) {
  if ((kind_ == ControlKind::GlobalControl || kind_ == ControlKind::NamedInstance) && control_) {
    control_->OnFinalize(engine.GetFacade(), index_);
  }
  // The handle goes before its holder, so the record never names a
  // destroyed one. A handle a snapshot took travels to the new record with
  // its work, which then stays.
  if (kind_ == ControlKind::GlobalControl && TakeWorkHandle() != nullptr && index_ != kInvalidIndividualIndex)
    engine.DropWork(index_);
  dormant_ = 1;
  scripts_.clear();
  if (parent_) parent_->ReleaseClassReference(engine);
}

void ControlInstance::ReleaseClassReference(ControlEngine& engine) {
  if (instanceCount_ == 0) return;
  const bool last = instanceCount_ == 1;
  --instanceCount_;
  if (last && !name_.IsEmpty() && !engine.HoldsClassDefinition(name_)) engine.RemoveClass(*this);
}

void ControlInstance::DropClass(ControlEngine& engine) {
  if (!parent_) return;
  const InternedString parentName = parent_->name_;
  parent_->ReleaseClassReference(engine);
  if (engine.ResolvesName(parentName)) return;
  parent_ = nullptr;
  name_.Release();
  dormant_ = 1;
}

bool ControlInstance::TryReleaseUnusedTentative(ControlEngine& engine) {
  if (dormant_) return true;
  if (kind_ != ControlKind::TentativeInstance) return false;
  LuaTentativeControlBase* tentative = GetTentativeControl();
  if (tentative && tentative->IsInUse(engine.GetFacade())) return false;
  name_.Release();
  dormant_ = 1;
  return true;
}

void ControlInstance::CallLoop(void* loopNameKey, std::uint16_t info) {
  if (dormant_ || !thread_) return;
  thread_->CallLoopFunction(this, loopNameKey, info);
}

void ControlInstance::CallUpdate(ControlEngine& engine) {
  if (!dormant_ && control_) control_->Update(engine.GetFacade(), index_);
}

void ControlInstance::OnWorkReferenced(ControlEngine& engine) {
  if (control_) control_->OnWorkReferenced(engine.GetFacade());
}

void ControlInstance::RestoreState(IndividualIndex index, std::uint16_t instanceCount, bool instantiable,
                                   bool derivable, bool active, const std::vector<InternedString>& scripts) {
  index_ = index;
  instanceCount_ = instanceCount;
  instantiable_ = instantiable ? 1 : 0;
  derivable_ = derivable ? 1 : 0;
  active_ = active ? 1 : 0;
  threadCount_ = 0;
  scripts_.clear();
  for (const InternedString& script : scripts) AddScript(script);
}

LuaTentativeControlBase* ControlInstance::GetTentativeControl() const {
  return dynamic_cast<LuaTentativeControlBase*>(control_);
}

void ControlInstance::OnIndexReleased(ControlEngine& engine) {
  if (auto* t = GetTentativeControl()) t->OnIndexReleased(engine.GetFacade());
}

void ControlInstance::OnIndexFreed(ControlEngine& engine) {
  if (auto* t = GetTentativeControl()) t->OnIndexFreed(engine.GetFacade());
}

bool ControlInstance::IsHandleAlive(ControlEngine& engine, const TentativeId& id) {
  auto* t = GetTentativeControl();
  return t && t->IsHandleAlive(engine.GetFacade(), id);
}

void ControlInstance::ToHandle(ControlEngine& engine, IndividualIndex other, TentativeId& out) {
  if (auto* t = GetTentativeControl()) t->ToHandle(engine.GetFacade(), other, out);
}

ControlInstance* ControlInstance::ResolveHandle(ControlEngine& engine, const TentativeId& id) {
  auto* t = GetTentativeControl();
  LuaObject* object = t ? t->ResolveHandle(engine.GetFacade(), id) : nullptr;
  return object ? object->GetInstance() : nullptr;
}

}  // namespace Component::Lua::GameEngine
