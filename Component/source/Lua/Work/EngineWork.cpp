#include "Component/source/Lua/Work/EngineWork.h"

#include <cstring>

extern "C" {
#include <lua.h>
}

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/Work/WorkKeys.h"
#include "Component/source/Lua/Work/WorkObject.h"

namespace Component::Lua::GameEngine::Work {

using Yorb::Misc::Utf8String;

namespace {
constexpr const char kEngineWorkKey[] = "work";
constexpr const char kWorkBaseClassSuffix[] = "BaseClass";
constexpr std::int32_t kEngineWorkBitsPerByte = 8;

bool NamesBaseClass(const InternedString& name) {
  const char* text = name.GetString().GetBuffer();
  const std::size_t size = std::strlen(text);
  const std::size_t suffix = sizeof(kWorkBaseClassSuffix) - 1;
  return size >= suffix && std::strcmp(text + size - suffix, kWorkBaseClassSuffix) == 0;
}
}  // namespace

EngineWork::EngineWork(LuaGameEngineImpl& engine)
    : engine_(&engine),
      target_(engine),
      references_(engine),
      timers_(engine.GetClock(), engine.GetClockStart(), &target_),
      holders_(engine.GetFacade()) {}

EngineWork::~EngineWork() {
  if (engine_->GetWorkDeclarationSource() == this) engine_->SetWorkDeclarationSource(nullptr);
  // The holders go with this object: no record may keep naming one.
  for (ControlInstance* record : engine_->GetRegistry().GetAll()) record->TakeWorkHandle();
}

void EngineWork::HandHolderTo(IndividualIndex index, WorkHolder* holder) {
  if (ControlInstance* record = engine_->FindByIndex(index)) record->SetWorkHandle(holder);
}

bool EngineWork::AppendClassWork(IndividualIndex index, const InternedString& className, const char* actor,
                                 std::string& declarations, std::string& following) {
  const WorkHolder* holder = holders_.FindByIndex(index);
  return holder != nullptr && Work::AppendClassWork(*holder, className, actor, declarations, following);
}

bool EngineWork::IsFirstLoad(IndividualIndex index) {
  const WorkHolder* holder = holders_.FindByIndex(index);
  const ControlInstance* record = engine_->FindByIndex(index);
  if (holder == nullptr || record == nullptr) return true;
  for (const InternedString& className : engine_->CollectClassChain(*record)) {
    const auto* object = dynamic_cast<const WorkObject*>(holder->FindWorkObject(className));
    if (object == nullptr) continue;
    for (WorkArea area : {kSaveArea, kTempArea, kSyncArea}) {
      if (object->GetContainer(area) != nullptr) return false;
    }
  }
  return true;
}

WorkDeclarationSource::WorkKeyAnswer EngineWork::ResolveWorkKey(lua_State* L, int self,
                                                                ControlInstance& record, const char* key) {
  if (!IsWorkKey(L, record.IsActor(), key)) return WorkKeyAnswer::NotWork;
  const std::string targetText = WorkKeyClassName(key);
  const std::vector<InternedString> chain = engine_->CollectClassChain(record);
  if (chain.empty()) return WorkKeyAnswer::NoSuchClass;
  const InternedString target =
      targetText.empty() ? chain.front() : engine_->Intern(Utf8String(targetText.c_str()));
  // Levels are counted from the control's class up: a class counts when it
  // is the root or its parent's name ends in "BaseClass"; classes between
  // share the work of the level above them.
  std::size_t found = chain.size();
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (chain[i] == target) {
      found = i;
      break;
    }
  }
  if (found == chain.size()) return WorkKeyAnswer::NoSuchClass;
  const auto counts = [&chain](std::size_t i) {
    return i + 1 == chain.size() || NamesBaseClass(chain[i + 1]);
  };
  std::uint32_t totalLevels = 0;
  std::uint32_t levelOfFound = 0;
  InternedString parentName;
  bool remembered = false;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (!counts(i)) continue;
    ++totalLevels;
    if (i >= found && !remembered) {
      remembered = true;
      levelOfFound = totalLevels;
      if (i + 1 < chain.size()) parentName = chain[i + 1];
    }
  }
  WorkCapacities capacities{kUnsetCapacity, 0, 0};
  if (std::strcmp(key, kEngineWorkKey) == 0) {
    const LuaGameEngineImpl::ClassSizes* sizes = engine_->FindClassSizes(target.GetString());
    if (sizes != nullptr) {
      capacities = {sizes->save * kEngineWorkBitsPerByte, sizes->temporary * kEngineWorkBitsPerByte,
                    sizes->sync * kEngineWorkBitsPerByte};
    } else {
      capacities = {kNoClassDefinition, 0, 0};
    }
  }
  WorkHolder* holder = holders_.GetOrCreateByIndex(record.GetIndex());
  record.SetWorkHandle(holder);
  auto* object = dynamic_cast<WorkObject*>(holder->FindWorkObject(target));
  if (object == nullptr) {
    auto made =
        std::make_unique<WorkObject>(engine_->GetStringPool(), *holder, engine_->Intern(Utf8String(key)),
                                     target, parentName, totalLevels - levelOfFound, capacities, &timers_);
    made->SetReferences(&references_);
    object = made.get();
    holder->AddWorkObject(target, std::move(made));
  }
  const int table = self > 0 ? self : lua_gettop(L) + self + 1;
  WorkObject::PushScriptObject(L, *object);
  lua_pushstring(L, key);
  lua_pushvalue(L, -2);
  lua_rawset(L, table);
  return WorkKeyAnswer::Pushed;
}

bool EngineWork::PushWorkObject(lua_State* L, IndividualIndex index, const InternedString& className) {
  WorkHolder* holder = holders_.FindByIndex(index);
  auto* object = holder != nullptr ? dynamic_cast<WorkObject*>(holder->FindWorkObject(className)) : nullptr;
  if (object == nullptr) return false;
  WorkObject::PushScriptObject(L, *object);
  return true;
}

void EngineWork::Tick() {
  timers_.Tick();
}

void EngineWork::DropWork(IndividualIndex index) {
  timers_.InvalidateControl(index);
  if (ControlInstance* record = engine_->FindByIndex(index)) {
    if (record->GetWorkHandle() == holders_.FindByIndex(index)) record->TakeWorkHandle();
  }
  holders_.DropByIndex(index);
}

void EngineWork::AdoptWorkOperator(IndividualIndex index, WorkOperatorInterface* op) {
  auto* workOperator = dynamic_cast<Memory::Operator*>(op);
  if (workOperator == nullptr) return;
  holders_.RegisterBound(index, std::make_unique<WorkHolder>(workOperator, nullptr));
  // A holder the index had is gone: its record takes the new one.
  HandHolderTo(index, holders_.FindByIndex(index));
}

void EngineWork::BuildWorkScript(IndividualIndex control, std::vector<std::uint8_t>& out) {
  engine_->BuildWorkScript(control, out);
}

void EngineWork::DefineWork(IndividualIndex control, const std::vector<std::uint8_t>& script) {
  engine_->DefineWork(control, script);
}

std::unique_ptr<EngineWork> InstallEngineWork(LuaGameEngineImpl& engine) {
  auto work = std::make_unique<EngineWork>(engine);
  engine.SetWorkDeclarationSource(work.get());
  return work;
}

}  // namespace Component::Lua::GameEngine::Work
