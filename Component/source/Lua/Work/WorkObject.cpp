#include "Component/source/Lua/Work/WorkObject.h"

#include <lauxlib.h>
#include <lua.h>

#include <cstring>
#include <new>

#include "Component/source/Lua/Exception.h"
#include "Component/source/Lua/NameHash.h"
#include "Component/source/Lua/Work/WorkDebugView.h"
#include "Component/source/Lua/Work/WorkTags.h"

namespace Component::Lua::GameEngine::Work {
namespace {

constexpr const char* kWorkObjectMetatable = "Corvane.WorkObject";
constexpr const char* kAreaKeys[kAreaCount] = {"_save", "_temp", "_sync"};
constexpr const char* kTagKey = "_tag";
constexpr const char* kDebugKey = "_debug";

struct WorkObjectCell {
  std::weak_ptr<WorkObjectLink> link;
  // The link itself, used once the weak reference shows it alive: one engine
  // thread uses work objects, so the test and the use cannot be separated
  // by the link's end (and no atomic count is taken on every access).
  WorkObjectLink* raw;
};

// The metamethods carry the metatable as their upvalue: a value whose
// metatable is that one is a work object's cell (cheaper than a registry
// lookup by name on every access).
// The metatable stays on the stack: the metamethods take their arguments by
// absolute index and their results from the top.
WorkObjectCell* CellAt(lua_State* L) {
  if (lua_getmetatable(L, 1) == 0) return nullptr;
  const bool ours = lua_rawequal(L, -1, lua_upvalueindex(1)) != 0;
  return ours ? static_cast<WorkObjectCell*>(lua_touserdata(L, 1)) : nullptr;
}

// Whether the key (its bytes, which may hold zeros) is the name.
bool KeyIs(const char* key, std::size_t size, const char* name) {
  return std::strlen(name) == size && std::memcmp(key, name, size) == 0;
}

WorkObject* ObjectAt(lua_State* L) {
  WorkObjectCell* cell = CellAt(L);
  if (cell == nullptr) return nullptr;
  return cell->link.expired() ? nullptr : cell->raw->object;
}

WorkObject::ScriptResult WorkIndexInner(lua_State* L) {
  WorkObject* object = ObjectAt(L);
  if (object == nullptr) {
    lua_pushnil(L);
    return WorkObject::ScriptResult::Done;
  }
  return object->Index(L);
}

WorkObject::ScriptResult WorkNewIndexInner(lua_State* L) {
  WorkObject* object = ObjectAt(L);
  if (object == nullptr) return WorkObject::ScriptResult::Done;
  return object->NewIndex(L);
}

// Work error texts are empty: a refused access raises an empty error.
int WorkIndex(lua_State* L) {
  if (WorkIndexInner(L) == WorkObject::ScriptResult::Refused) return luaL_error(L, "%s", "");
  return 1;
}

int WorkNewIndex(lua_State* L) {
  if (WorkNewIndexInner(L) == WorkObject::ScriptResult::Refused) return luaL_error(L, "%s", "");
  return 0;
}

int WorkCollect(lua_State* L) {
  if (WorkObjectCell* cell = CellAt(L)) cell->~WorkObjectCell();
  return 0;
}

}  // namespace

WorkObject::WorkObject(StringPool& pool, WorkHolder& holder, InternedString workName,
                       InternedString className, InternedString parentClassName, std::uint32_t workSlot,
                       WorkCapacities capacities, WorkTimerSchedule* timers)
    : pool_(&pool),
      holder_(&holder),
      className_(std::move(className)),
      parentClassName_(std::move(parentClassName)),
      capacity_(capacities),
      link_(std::make_shared<WorkObjectLink>()) {
  link_->object = this;
  context_.workName = std::move(workName);
  context_.workSlot = workSlot;
  context_.control = holder.GetOwnerIndex();
  context_.timers = timers;
  context_.pool = &pool;
  areaSlots_.fill(workSlot);
  RefreshContexts();
}

WorkObject::~WorkObject() {
  link_->object = nullptr;
}

bool WorkObject::HasCapacities() const {
  const bool unsetA = capacity_[0] == kUnsetCapacity && capacity_[1] == 0 && capacity_[2] == 0;
  const bool unsetB = capacity_[0] == kNoClassDefinition && capacity_[1] == 0 && capacity_[2] == 0;
  return !unsetA && !unsetB;
}

std::uint32_t WorkObject::CapacityBits(WorkArea area) const {
  if (!HasCapacities() || capacity_[area] < 0) return 0;
  return static_cast<std::uint32_t>(capacity_[area]);
}

std::uint32_t WorkObject::RoomBits(WorkArea area) const {
  const std::uint32_t room = PlacementOf(area).capacityBits;
  return room == kUnlimitedBits ? 0 : room;
}

WorkObject::Placement WorkObject::PlacementOf(WorkArea area) const {
  Placement placement;
  placement.slot = context_.workSlot;
  if (HasCapacities()) {
    placement.capacityBits = CapacityBits(area);
    return placement;
  }
  // Without capacities of its own a class lays its variables out in its
  // parent's "_assignForChild" block, in the parent's slot.
  auto* parent = dynamic_cast<WorkObject*>(holder_->FindWorkObject(parentClassName_));
  if (parent != nullptr && parent != this) {
    const AssignBlock block = parent->GetAssignBlock(area);
    if (block.first != 0) {
      placement.startBits = block.second * 8u;
      placement.capacityBits = block.first * 8u;
      placement.slot = parent->areaSlots_[area];
      placement.inParentBlock = true;
    }
  }
  return placement;
}

void WorkObject::RefreshContexts() {
  for (WorkArea area = 0; area < kAreaCount; ++area) {
    areaContexts_[area] = context_;
    areaContexts_[area].area = area;
    areaContexts_[area].workSlot = areaSlots_[area];
  }
}

void WorkObject::DefineArea(WorkArea area, lua_State* L, int tableIndex) {
  // The area's entries go (also when the declaration is refused).
  lastKey_.valid = false;
  const Placement placement = PlacementOf(area);
  areas_[area].reset();
  usedBytes_[area] = -1;
  assignBlocks_[area] = {0, 0};
  auto container = std::make_unique<InformationContainer>(*pool_);
  const AreaLayout layout = container->Declare(L, tableIndex, placement.startBits, placement.capacityBits);
  areaSlots_[area] = placement.slot;
  RefreshContexts();
  container->AttachAll(ContextOf(area), holder_);
  if (area == kSaveArea) container->AssignSaveIndexes();
  const std::uint32_t used = BytesOfBits(layout.usedBits);
  usedBytes_[area] = static_cast<std::int32_t>(used);
  assignBlocks_[area] = {BytesOfBits(layout.assignForChildBits),
                         BytesOfBits(placement.startBits) + BytesOfBits(layout.assignForChildOffsetBits)};
  if (!placement.inParentBlock) {
    const std::uint32_t want = HasCapacities() ? BytesOfBits(CapacityBits(area)) : used;
    if (want > allocatedBytes_[area]) {
      holder_->AllocateSlot(area, placement.slot, want - allocatedBytes_[area]);
      allocatedBytes_[area] = want;
    }
  }
  // Registered once the slot is allocated: the binder gets area offsets.
  if (holder_->HasBinder()) container->RegisterShared(ContextOf(area), *holder_);
  areas_[area] = std::move(container);
  lastKey_.valid = false;
}

const InformationEntry* WorkObject::FindAndKeepEntry(const char* key, std::size_t size) {
  constexpr WorkArea kOrder[] = {kTempArea, kSaveArea, kSyncArea};
  const std::uint32_t hash = NameHash(key, static_cast<std::uint32_t>(size), 0);
  const InformationEntry* found = nullptr;
  WorkArea foundArea = kSaveArea;
  for (WorkArea area : kOrder) {
    if (!areas_[area]) continue;
    if ((found = areas_[area]->FindEntry(hash)) != nullptr) {
      foundArea = area;
      break;
    }
  }
  context_.area = foundArea;
  lastKey_.text.assign(key, size);
  lastKey_.entry = found;
  lastKey_.area = foundArea;
  lastKey_.valid = true;
  return found;
}

InitializeInformation* WorkObject::Find(const InternedString& name) {
  constexpr WorkArea kOrder[] = {kTempArea, kSaveArea, kSyncArea};
  for (WorkArea area : kOrder) {
    if (!areas_[area]) continue;
    if (InitializeInformation* found = areas_[area]->Find(name)) {
      context_.area = area;
      return found;
    }
  }
  context_.area = kSaveArea;
  return nullptr;
}

WorkObject::ScriptResult WorkObject::Index(lua_State* L) {
  if (lua_type(L, 2) != LUA_TSTRING) {
    lua_pushnil(L);
    return ScriptResult::Done;
  }
  std::size_t size = 0;
  const char* key = lua_tolstring(L, 2, &size);
  if (KeyIs(key, size, kDebugKey)) {
    PushWorkDebugView(L, link_);
    return ScriptResult::Done;
  }
  const InformationEntry* entry = FindEntry(key, size);
  if (entry == nullptr) {
    lua_pushnil(L);
    return ScriptResult::Done;
  }
  try {
    entry->information->PushValue(ContextOf(context_.area), Handle(), L, kNoIndex, kNoIndex);
  } catch (const std::exception&) {
    return ScriptResult::Refused;
  }
  return ScriptResult::Done;
}

WorkObject::ScriptResult WorkObject::NewIndex(lua_State* L) {
  if (lua_type(L, 2) != LUA_TSTRING) return ScriptResult::Done;
  std::size_t size = 0;
  const char* key = lua_tolstring(L, 2, &size);
  // Every key with a meaning of its own starts with an underscore.
  const bool reserved = size > 0 && key[0] == '_';
  try {
    for (WorkArea area = 0; reserved && area < kAreaCount; ++area) {
      if (KeyIs(key, size, kAreaKeys[area])) {
        if (lua_type(L, 3) != LUA_TTABLE) return ScriptResult::Refused;
        DefineArea(area, L, 3);
        return ScriptResult::Done;
      }
    }
    if (reserved && KeyIs(key, size, kTagKey)) {
      if (lua_type(L, 3) != LUA_TTABLE) return ScriptResult::Refused;
      BindWorkTags(*this, L, 3);
      std::string tags;
      WriteWorkTagText(L, 3, tags);
      tagText_ = std::make_unique<std::string>(std::move(tags));
      return ScriptResult::Done;
    }
    const InformationEntry* entry = FindEntry(key, size);
    if (entry == nullptr) return ScriptResult::Done;
    InitializeInformation* information = entry->information.get();
    holder_->SetSharedWorkType(context_.area, kNoSharedWork);
    // A whole array cannot take a value; its elements can.
    if (information->IsArray()) return ScriptResult::Refused;
    information->SetFromLua(ContextOf(context_.area), Handle(), entry->name, L, 3, kNoIndex, kNoIndex);
  } catch (const std::exception&) {
    // Nothing thrown may cross the library's frames.
    return ScriptResult::Refused;
  }
  return ScriptResult::Done;
}

void WorkObject::WriteDeclarations(const std::string& prefix, std::string& out) const {
  for (WorkArea area : {kSaveArea, kTempArea}) {
    if (!areas_[area]) continue;
    out += prefix + "." + kAreaKeys[area] + "={\n";
    areas_[area]->WriteDeclarationText(out);
    out += "}\n";
  }
}

void WorkObject::WriteInitialisation(const std::string& prefix, std::string& out) const {
  for (WorkArea area : {kSaveArea, kTempArea}) {
    if (areas_[area]) areas_[area]->WriteInitialisationText(prefix, out);
  }
  if (tagText_) out += "if firstLoad then\n" + prefix + "." + kTagKey + "=" + *tagText_ + "\nend\n";
}

void WorkObject::PushScriptObject(lua_State* L, WorkObject& object) {
  void* memory = lua_newuserdata(L, sizeof(WorkObjectCell));
  new (memory) WorkObjectCell{object.link_, object.link_.get()};
  if (luaL_newmetatable(L, kWorkObjectMetatable) != 0) {
    const int table = lua_gettop(L);
    const std::pair<const char*, lua_CFunction> methods[] = {
        {"__index", WorkIndex}, {"__newindex", WorkNewIndex}, {"__gc", WorkCollect}};
    for (const auto& [key, function] : methods) {
      lua_pushvalue(L, table);
      lua_pushcclosure(L, function, 1);
      lua_setfield(L, table, key);
    }
  }
  lua_setmetatable(L, -2);
}

void WorkObject::ReleaseReferences(LuaGameEngine, WorkArea area) {
  if (area < kAreaCount && areas_[area]) areas_[area]->ReleaseReferencesAll(ContextOf(area), Handle());
}

void WorkObject::RestoreReferences(WorkArea area) {
  if ((area == kSaveArea || area == kTempArea) && areas_[area])
    areas_[area]->RestoreReferencesAll(ContextOf(area), Handle());
}

namespace {
// The value streams find a name in the saved area first (scripts look in
// the temporary one first).
constexpr WorkArea kStreamOrder[] = {kSaveArea, kTempArea, kSyncArea};
}  // namespace

void WorkObject::ReportSaveLayout(WorkLayoutReporter& reporter) const {
  if (areas_[kSaveArea])
    areas_[kSaveArea]->ReportLayout(ContextOf(kSaveArea), className_.GetString(), Yorb::Misc::Utf8String(),
                                    reporter, true);
}

InitializeInformation* WorkObject::FindForStream(const InternedString& name) {
  for (WorkArea area : kStreamOrder) {
    InitializeInformation* information = areas_[area] ? areas_[area]->Find(name) : nullptr;
    if (information == nullptr) continue;
    context_.area = area;
    return information;
  }
  return nullptr;
}

bool WorkObject::WriteVariableValue(const InternedString& name, WorkValueWriter& writer, std::int32_t index,
                                    std::int32_t index2) {
  InitializeInformation* information = FindForStream(name);
  if (information != nullptr)
    information->WriteValue(ContextOf(context_.area), Handle(), writer, index, index2);
  return information != nullptr;
}

bool WorkObject::ReadVariableValue(const InternedString& name, WorkValueReader& reader, std::int32_t index,
                                   std::int32_t index2) {
  InitializeInformation* information = FindForStream(name);
  if (information != nullptr)
    information->ReadValue(ContextOf(context_.area), Handle(), reader, index, index2);
  return information != nullptr;
}

void WorkObject::SetReferences(WorkReferences* references) {
  context_.references = references;
  RefreshContexts();
}

void WorkObject::SwapByteOrder(LuaGameEngine) {
  if (areas_[kSyncArea]) areas_[kSyncArea]->SwapByteOrderAll(ContextOf(kSyncArea), Handle());
}

}  // namespace Component::Lua::GameEngine::Work
