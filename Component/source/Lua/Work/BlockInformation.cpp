#include "Component/source/Lua/Work/BlockInformation.h"

#include <lauxlib.h>
#include <lua.h>

#include <new>

#include "Component/source/Lua/Exception.h"

namespace Component::Lua::GameEngine::Work {
namespace {

constexpr const char* kSubAreaMetatable = "Corvane.WorkSubArea";

struct SubAreaCell {
  std::weak_ptr<BlockAccessTarget> target;
};

enum class SubAreaResult : std::uint8_t { Done, Refused };

BlockAccessTarget* SubAreaTarget(lua_State* L, std::shared_ptr<BlockAccessTarget>& hold) {
  auto* cell = static_cast<SubAreaCell*>(luaL_checkudata(L, 1, kSubAreaMetatable));
  hold = cell->target.lock();
  return hold.get();
}

SubAreaResult SubAreaIndexInner(lua_State* L) {
  std::shared_ptr<BlockAccessTarget> hold;
  BlockAccessTarget* target = SubAreaTarget(L, hold);
  if (target == nullptr || lua_type(L, 2) != LUA_TSTRING) {
    lua_pushnil(L);
    return SubAreaResult::Done;
  }
  const std::string key = lua_tostring(L, 2);
  if (key == target->block->GetKey()) {
    if (target->inner) {
      lua_pushboolean(L, 1);
    } else {
      lua_pushnil(L);
    }
    return SubAreaResult::Done;
  }
  InitializeInformation* information =
      target->inner ? target->inner->Find(Yorb::Misc::Utf8String(key)) : nullptr;
  if (information == nullptr) {
    lua_pushnil(L);
    return SubAreaResult::Done;
  }
  try {
    information->PushValue(target->context, target->handle, L, kNoIndex, kNoIndex);
  } catch (const std::exception&) {
    return SubAreaResult::Refused;
  }
  return SubAreaResult::Done;
}

SubAreaResult SubAreaNewIndexInner(lua_State* L) {
  std::shared_ptr<BlockAccessTarget> hold;
  BlockAccessTarget* target = SubAreaTarget(L, hold);
  if (target == nullptr || lua_type(L, 2) != LUA_TSTRING) return SubAreaResult::Done;
  const std::string key = lua_tostring(L, 2);
  try {
    if (key == target->block->GetKey()) {
      target->block->DeclareInner(L, 3);
      return SubAreaResult::Done;
    }
    if (!target->inner || target->context.pool == nullptr) return SubAreaResult::Done;
    InternedString name = target->context.pool->Intern(Yorb::Misc::Utf8String(key));
    InitializeInformation* information = target->inner->Find(name);
    if (information == nullptr) return SubAreaResult::Done;
    if (dynamic_cast<BlockInformation*>(information) != nullptr) return SubAreaResult::Refused;
    information->SetFromLua(target->context, target->handle, name, L, 3, kNoIndex, kNoIndex);
  } catch (const std::exception&) {
    return SubAreaResult::Refused;
  }
  return SubAreaResult::Done;
}

int SubAreaIndex(lua_State* L) {
  if (SubAreaIndexInner(L) == SubAreaResult::Refused) return luaL_error(L, "%s", "");
  return 1;
}

int SubAreaNewIndex(lua_State* L) {
  if (SubAreaNewIndexInner(L) == SubAreaResult::Refused) return luaL_error(L, "%s", "");
  return 0;
}

int SubAreaCollect(lua_State* L) {
  static_cast<SubAreaCell*>(luaL_checkudata(L, 1, kSubAreaMetatable))->~SubAreaCell();
  return 0;
}

}  // namespace

BlockInformation::BlockInformation(std::uint32_t offsetBits, std::uint32_t bytes, bool nesting)
    : InitializeInformation(AlignToByte(offsetBits)), bytes_(bytes), nesting_(nesting) {}

BlockInformation::~BlockInformation() = default;

void BlockInformation::Attach(const WorkAccessContext& context, const InternedString& name) {
  target_ = std::make_shared<BlockAccessTarget>();
  target_->block = this;
  target_->context = context;
  target_->context.owner = this;
  target_->context.ownerName = name;
  target_->context.ownerElementIndex = kNoIndex;
}

void BlockInformation::ReleaseReferences(const WorkAccessContext&, const WorkHandle& handle,
                                         const InternedString&) {
  if (target_ && target_->inner) target_->inner->ReleaseReferencesAll(target_->context, handle);
}

void BlockInformation::RestoreReferences(const WorkAccessContext&, const WorkHandle& handle,
                                         const InternedString&) {
  if (target_ && target_->inner) target_->inner->RestoreReferencesAll(target_->context, handle);
}

void BlockInformation::PushValue(const WorkAccessContext&, const WorkHandle& handle, lua_State* L,
                                 std::int32_t, std::int32_t) {
  if (!target_ || !handle.HasHolder()) {
    lua_pushnil(L);
    return;
  }
  target_->handle = handle;
  void* memory = lua_newuserdata(L, sizeof(SubAreaCell));
  new (memory) SubAreaCell{target_};
  if (luaL_newmetatable(L, kSubAreaMetatable) != 0) {
    lua_pushcfunction(L, SubAreaIndex);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, SubAreaNewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, SubAreaCollect);
    lua_setfield(L, -2, "__gc");
  }
  lua_setmetatable(L, -2);
}

bool BlockInformation::AssignFromLua(const WorkAccessContext&, const WorkHandle&, const InternedString&,
                                     lua_State*, int, std::int32_t, std::int32_t) {
  throw Exception(Yorb::Misc::Utf8String(""));
}

void BlockInformation::DeclareInner(lua_State* L, int valueIndex) {
  if (!target_) return;
  if (lua_isnil(L, valueIndex)) {
    target_->inner.reset();
    if (target_->handle.HasHolder())
      target_->handle.Fill(target_->context.PlaceOf(GetOffset(), GetBitSize()), 0);
    return;
  }
  if (lua_type(L, valueIndex) != LUA_TTABLE || target_->context.pool == nullptr) {
    throw Exception(Yorb::Misc::Utf8String(""));
  }
  // The inner layout starts at the block and may not pass its end.
  auto inner = std::make_unique<InformationContainer>(*target_->context.pool);
  inner->Declare(L, valueIndex, GetOffset(), GetBitSize());
  target_->inner.reset();
  inner->AttachAll(target_->context);
  target_->inner = std::move(inner);
}

void BlockInformation::WriteInitialisationText(const Yorb::Misc::Utf8String& name, const std::string& prefix,
                                               std::string& out) const {
  const std::string line = prefix + "." + name.GetBuffer() + "." + GetKey();
  const InformationContainer* inner = GetInner();
  if (nesting_) {
    out += "if firstLoad then\n";
  } else {
    out += line + "=nil\n";
  }
  if (inner != nullptr) {
    out += line + "={\n";
    inner->WriteDeclarationText(out);
    out += "}\n";
  }
  if (nesting_) out += "end\n";
}

}  // namespace Component::Lua::GameEngine::Work
