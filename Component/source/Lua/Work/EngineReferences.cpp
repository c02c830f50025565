#include "Component/source/Lua/Work/EngineReferences.h"

extern "C" {
#include <lua.h>
}

#include "Component/source/Lua/ControlRegistry.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/StaticControlDefinitions.h"
#include "Component/source/Lua/Work/WorkHandle.h"

namespace Component::Lua::GameEngine::Work {

// Asks the record of its control, found again at each question (the
// record may be gone while a script keeps a handle).
class EngineReferences::HandleOwner : public TentativeHandleOwner {
 public:
  HandleOwner(LuaGameEngineImpl& engine, IndividualIndex control) : engine_(&engine), control_(control) {}
  bool IsHandleAlive(const TentativeId& id) override {
    ControlInstance* record = engine_->FindByIndex(control_);
    return record != nullptr && record->IsHandleAlive(*engine_, id);
  }

 private:
  LuaGameEngineImpl* engine_;
  IndividualIndex control_;
};

EngineReferences::EngineReferences(LuaGameEngineImpl& engine) : engine_(&engine) {}

EngineReferences::~EngineReferences() = default;

ControlInstance* EngineReferences::ControlAt(lua_State* L, int valueIndex) const {
  const int absolute = valueIndex > 0 ? valueIndex : lua_gettop(L) + valueIndex + 1;
  if (!lua_istable(L, absolute)) return nullptr;
  return engine_->ToControlInstanceOfTable(L, absolute);
}

bool EngineReferences::TakeActor(const WorkHandle& handle, lua_State* L, int valueIndex,
                                 IndividualIndex stored, IndividualIndex& out) {
  ControlInstance* record = ControlAt(L, valueIndex);
  if (record == nullptr || !record->IsActor() || record->GetIndex() == kInvalidIndividualIndex) return false;
  const IndividualIndex index = record->GetIndex();
  if (index == stored) return false;
  ErrorHandler& errors = engine_->GetErrorHandler();
  switch (record->GetKind()) {
    case ControlKind::TentativeInstance:
      // A tentative control lives only while someone holds it: a work
      // variable would outlive it.
      errors.OnStoreTentativeActor(record->GetName().GetString());
      return false;
    case ControlKind::NamedInstance:
      if (!engine_->GetStaticInformation().HasDefinition(index)) {
        errors.OnUnregisteredActorStored(record->GetName().GetString(), record->GetName().GetString());
        return false;
      }
      engine_->GetIndexTable()->Retain(index);
      break;
    default:
      handle.AddReference(*record);
      break;
  }
  out = index;
  return true;
}

void EngineReferences::ReleaseActor(const WorkHandle& handle, IndividualIndex index,
                                    const ReferencePlace* place) {
  IndividualIndexTable& table = *engine_->GetIndexTable();
  ControlRegistry& registry = engine_->GetRegistry();
  if (!table.IsValid(index)) {
    ControlInstance* record = registry.FindGlobalByIndex(index);
    if (record != nullptr && handle.HasReference(*record)) handle.ReleaseReference(*record);
    return;
  }
  if (table.IsClient(index)) {
    engine_->ReleaseByIndex(index);
    return;
  }
  if (ControlInstance* tentative = FindTentative(registry, table, index)) {
    engine_->ReleaseTentative(tentative);
    // A whole-variable release tells the script side of it (work error
    // texts are empty: only the kind and the place reach it).
    if (place != nullptr) engine_->GetErrorHandler().ReportRuntimeError(Yorb::Misc::Utf8String());
    return;
  }
  // A named instance's index was retained when it was stored.
  if (registry.FindNamedByIndex(index) != nullptr) table.Release(index);
}

void EngineReferences::PushRecord(lua_State* L, ControlInstance* record) {
  LuaState state(L);
  if (record != nullptr && record->IsActive()) {
    record->OnWorkReferenced(*engine_);
    if (engine_->PushInstanceTable(state, record)) return;
  }
  if (!engine_->PushInstanceTable(state, engine_->GetRootInstance())) lua_pushnil(L);
}

void EngineReferences::PushActor(const WorkHandle& handle, lua_State* L, IndividualIndex index) {
  const IndividualIndexTable& table = *engine_->GetIndexTable();
  const ControlRegistry& registry = engine_->GetRegistry();
  ControlInstance* found = nullptr;
  if (table.IsClient(index)) {
    found = GameEngine::FindClientControl(registry, table, index);
  } else if (table.IsValid(index)) {
    found = FindTentative(registry, table, index);
    // A tentative instance nobody uses any more is let go, not handed out.
    if (found != nullptr && found->TryReleaseTentative(*engine_)) found = nullptr;
  } else {
    found = registry.FindGlobalByIndex(index);
    if (found != nullptr && !handle.HasReference(*found)) found = nullptr;
  }
  PushRecord(L, found);
}

void EngineReferences::RestoreActor(IndividualIndex index) {
  const IndividualIndexTable& table = *engine_->GetIndexTable();
  if (!table.IsClient(index) ||
      GameEngine::FindClientControl(engine_->GetRegistry(), table, index) != nullptr)
    return;
  if (!engine_->IsStaticControlPending(index)) engine_->GetStaticControl(index, false);
}

bool EngineReferences::MemberIdOf(IndividualIndex self, lua_State* L, int valueIndex, TentativeId& out) {
  TentativeHandlePool* pool = engine_->GetHandlePool();
  if (pool != nullptr && pool->IsHandle(L, valueIndex)) {
    const auto* handle = static_cast<const TentativeHandle*>(lua_touserdata(L, valueIndex));
    out = *handle->id;
    return true;
  }
  ControlInstance* other = ControlAt(L, valueIndex);
  ControlInstance* own = engine_->FindByIndex(self);
  if (other == nullptr || own == nullptr) return false;
  out = TentativeId{};
  own->ToHandle(*engine_, other->GetIndex(), out);
  return true;
}

void EngineReferences::PushMember(IndividualIndex self, lua_State* L, const TentativeId& id) {
  ControlInstance* own = engine_->FindByIndex(self);
  ControlInstance* found = own != nullptr ? own->ResolveHandle(*engine_, id) : nullptr;
  LuaState state(L);
  if (found != nullptr && engine_->PushInstanceTable(state, found)) return;
  TentativeHandlePool* pool = engine_->GetHandlePool();
  if (pool == nullptr) {
    lua_pushnil(L);
    return;
  }
  std::unique_ptr<HandleOwner>& owner = owners_[self];
  if (!owner) owner = std::make_unique<HandleOwner>(*engine_, self);
  pool->PushHandle(L, owner.get(), id);
}

namespace {
Memory::ActorLookup LookupOf(const ControlInstance* record) {
  if (record == nullptr) return Memory::ActorLookup::None;
  return record->IsActive() ? Memory::ActorLookup::Active : Memory::ActorLookup::Inactive;
}
}  // namespace

bool EngineReferences::IsClient(IndividualIndex index) {
  return engine_->GetIndexTable()->IsClient(index);
}

void EngineReferences::Retain(IndividualIndex index) {
  engine_->GetIndexTable()->Retain(index);
}

void EngineReferences::ReleaseByIndex(IndividualIndex index) {
  engine_->ReleaseByIndex(index);
}

Memory::ActorLookup EngineReferences::FindClientControl(IndividualIndex index) {
  return LookupOf(GameEngine::FindClientControl(engine_->GetRegistry(), *engine_->GetIndexTable(), index));
}

bool EngineReferences::IsStaticControlPending(IndividualIndex index) {
  return engine_->IsStaticControlPending(index);
}

Memory::ActorLookup EngineReferences::GetStaticControl(IndividualIndex index) {
  return LookupOf(engine_->GetStaticControl(index, false));
}

}  // namespace Component::Lua::GameEngine::Work
