#include "Component/source/Lua/Work/BlockInformation.h"

#include <lauxlib.h>
#include <lua.h>

#include <new>

#include "Component/source/Lua/Exception.h"
#include "Component/source/Lua/Work/WorkHolder.h"
#include "Component/source/Lua/Work/WorkLayoutReport.h"
#include "Component/source/Lua/Work/WorkTags.h"
#include "Component/source/Lua/Work/WorkValueStreams.h"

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

// A nesting block's variables are read and written as its group shares them.
void SetSharedType(const BlockAccessTarget& target) {
  if (target.block->IsNesting() && target.handle.HasHolder())
    target.handle.GetHolder()->SetSharedWorkType(target.context.area, target.sharedType);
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
  SetSharedType(*target);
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
      target->block->DeclareInner(*target, L, 3);
      return SubAreaResult::Done;
    }
    if (!target->inner || target->context.pool == nullptr) return SubAreaResult::Done;
    InternedString name = target->context.pool->Intern(Yorb::Misc::Utf8String(key));
    InitializeInformation* information = target->inner->Find(name);
    if (information == nullptr) return SubAreaResult::Done;
    if (dynamic_cast<BlockInformation*>(information) != nullptr) return SubAreaResult::Refused;
    SetSharedType(*target);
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
  const std::size_t count = elementCount_ < 0 ? 1u : static_cast<std::size_t>(elementCount_);
  targets_.clear();
  targets_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto target = std::make_shared<BlockAccessTarget>();
    target->block = this;
    target->startBits = GetOffset() + static_cast<std::uint32_t>(i) * GetBitSize();
    target->context = context;
    target->context.owner = this;
    target->context.ownerName = name;
    target->context.ownerElementIndex = elementCount_ < 0 ? kNoIndex : static_cast<std::int32_t>(i);
    targets_.push_back(std::move(target));
  }
}

void BlockInformation::SetSharedKind(std::int16_t kind) {
  if (!nesting_) return;
  for (std::size_t i = 0; i < targets_.size(); ++i)
    targets_[i]->sharedType = elementCount_ < 0 ? kind : static_cast<std::int16_t>(i);
}

void BlockInformation::ReadValue(const WorkAccessContext& context, const WorkHandle& handle,
                                 WorkValueReader& reader, std::int32_t index, std::int32_t) {
  if (!handle.HasHolder()) return;
  std::vector<std::uint8_t> bytes;
  reader.ReadBytes(bytes, bytes_);
  bytes.resize(bytes_, 0);
  handle.WriteBytes(context.PlaceOf(GetElementOffset(index), GetBitSize()), bytes);
}

void BlockInformation::ReportValue(const WorkAccessContext& context, const WorkHandle& handle,
                                   WorkValueSink& sink, std::int32_t index, std::int32_t) {
  if (!handle.HasHolder()) return;
  std::vector<std::uint8_t> bytes;
  handle.ReadBytes(context.PlaceOf(GetElementOffset(index), GetBitSize()), bytes);
  sink.SinkBytes(GetSaveIndex(), index, bytes);
}

void BlockInformation::ReportLayout(const WorkAccessContext& context, const Yorb::Misc::Utf8String& caller1,
                                    const Yorb::Misc::Utf8String& caller2, const InternedString& name,
                                    WorkLayoutReporter& reporter) {
  if (!nesting_ || !reporter.ReportsNestedBlocks())
    return InitializeInformation::ReportLayout(context, caller1, caller2, name, reporter);
  for (const auto& target : targets_) {
    if (target->inner) target->inner->ReportLayout(target->context, caller1, caller2, reporter, false);
  }
}

BlockAccessTarget* BlockInformation::GetTarget(std::int32_t flat) const {
  const std::size_t at = flat < 0 ? 0u : static_cast<std::size_t>(flat);
  return at < targets_.size() ? targets_[at].get() : nullptr;
}

void BlockInformation::ReleaseElement(const WorkAccessContext&, const WorkHandle& handle,
                                      const InternedString&, std::int32_t flat) {
  BlockAccessTarget* target = GetTarget(flat);
  if (target != nullptr && target->inner) target->inner->ReleaseReferencesAll(target->context, handle);
}

void BlockInformation::RestoreElement(const WorkAccessContext&, const WorkHandle& handle,
                                      const InternedString&, std::int32_t flat, std::int32_t, std::int32_t) {
  BlockAccessTarget* target = GetTarget(flat);
  if (target != nullptr && target->inner) target->inner->RestoreReferencesAll(target->context, handle);
}

void BlockInformation::PushValue(const WorkAccessContext&, const WorkHandle& handle, lua_State* L,
                                 std::int32_t index, std::int32_t) {
  BlockAccessTarget* found = GetTarget(index);
  if (found == nullptr || !handle.HasHolder()) {
    lua_pushnil(L);
    return;
  }
  found->handle = handle;
  void* memory = lua_newuserdata(L, sizeof(SubAreaCell));
  new (memory) SubAreaCell{targets_[index < 0 ? 0u : static_cast<std::size_t>(index)]};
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

void BlockInformation::DeclareInner(BlockAccessTarget& target, lua_State* L, int valueIndex) {
  if (lua_isnil(L, valueIndex)) {
    target.inner.reset();
    if (target.handle.HasHolder())
      target.handle.Fill(target.context.PlaceOf(target.startBits, GetBitSize()), 0);
    return;
  }
  if (lua_type(L, valueIndex) != LUA_TTABLE || target.context.pool == nullptr) {
    throw Exception(Yorb::Misc::Utf8String(""));
  }
  // The inner layout starts at the block and may not pass its end.
  auto inner = std::make_unique<InformationContainer>(*target.context.pool);
  inner->Declare(L, valueIndex, target.startBits, GetBitSize());
  target.inner.reset();
  inner->AttachAll(target.context, target.handle.GetHolder());
  target.inner = std::move(inner);
  BindPendingBlock(target);
}

void BlockInformation::ListInner(lua_State* L) const {
  const int table = lua_gettop(L);
  for (const auto& target : targets_) {
    if (!target->inner) continue;
    const auto& owner = target->context.ownerName.GetString();
    lua_pushlstring(L, owner.GetBuffer(), owner.GetByteLength());
    if (target->context.ownerElementIndex < 0) {
      lua_newtable(L);
      target->inner->DescribeAll(L);
      lua_rawset(L, table);
      continue;
    }
    // An array's elements go under the array's name by their 1-based index.
    lua_pushvalue(L, -1);
    lua_rawget(L, table);
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushvalue(L, -2);
      lua_pushvalue(L, -2);
      lua_rawset(L, table);
    }
    lua_newtable(L);
    target->inner->DescribeAll(L);
    lua_rawseti(L, -2, target->context.ownerElementIndex + 1);
    lua_pop(L, 2);
  }
}

void BlockInformation::WriteInstanceText(const std::string& line, const BlockAccessTarget& target,
                                         std::string& out) const {
  if (!nesting_) out += line + "=nil\n";
  if (!target.inner) return;
  out += line + "={\n";
  target.inner->WriteDeclarationText(out);
  out += "}\n";
}

void BlockInformation::WriteInitialisationText(const Yorb::Misc::Utf8String& name, const std::string& prefix,
                                               std::string& out) const {
  // A reserve is cleared and declared again on every load, a nesting block
  // only on the first.
  if (nesting_) out += "if firstLoad then\n";
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    std::string line = prefix + "." + name.GetBuffer();
    if (elementCount_ >= 0) line += "[" + std::to_string(i + 1) + "]";
    WriteInstanceText(line + "." + GetKey(), *targets_[i], out);
  }
  if (nesting_) out += "end\n";
}

}  // namespace Component::Lua::GameEngine::Work
