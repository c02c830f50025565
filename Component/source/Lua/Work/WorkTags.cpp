#include "Component/source/Lua/Work/WorkTags.h"

#include <lua.h>

#include <memory>
#include <vector>

#include "Component/source/Lua/Work/ArrayInformation.h"
#include "Component/source/Lua/Work/BlockInformation.h"
#include "Component/source/Lua/Work/InformationTypeRegistry.h"
#include "Component/source/Lua/Work/Memory/ByteOrder.h"
#include "Component/source/Lua/Work/Memory/SyncWriterActor.h"
#include "Component/source/Lua/Work/Memory/SyncWriterArray.h"
#include "Component/source/Lua/Work/Memory/SyncWriterScalars.h"
#include "Component/source/Lua/Work/ScalarInformation.h"
#include "Component/source/Lua/Work/WorkObject.h"
#include "Component/source/Lua/Work/WorkReferences.h"

namespace Component::Lua::GameEngine::Work {
namespace {

using Memory::SyncWriterBase;

struct TagBinding {
  WorkHolder* holder;
  WorkAccessContext context;
  const WorkUpdateRequest* record;
  Yorb::Misc::Utf8String name;
};

Memory::SyncActorEngine* SyncActorsOf(const WorkAccessContext& context) {
  return context.references != nullptr ? context.references->SyncActors() : nullptr;
}

std::unique_ptr<SyncWriterBase> ScalarWriter(const WorkAccessContext& context,
                                             const InitializeInformation& information,
                                             std::uint32_t bitOffset) {
  const std::string type = information.GetTypeName();
  if (type == "boolean")
    return std::make_unique<Memory::SyncWriterBoolean>(static_cast<std::uint8_t>(bitOffset % 8));
  if (type == "integer8") return std::make_unique<Memory::SyncWriterInteger8>();
  if (type == "integer16") return std::make_unique<Memory::SyncWriterInteger16>();
  if (type == "integer24") return std::make_unique<Memory::SyncWriterInteger24>();
  if (type == "integer32") return std::make_unique<Memory::SyncWriterInteger32>();
  if (type == "float") return std::make_unique<Memory::SyncWriterFloat>();
  if (type == "member") return std::make_unique<Memory::SyncWriterIndividualIndex>();
  if (type == "string") return std::make_unique<Memory::SyncWriterString>(information.GetBitSize() / 8u);
  // An actor writer looks its control up through the engine; without the
  // engine's lookups nothing is posted.
  if (type == "actor" && SyncActorsOf(context) != nullptr)
    return std::make_unique<Memory::SyncWriterActor>(SyncActorsOf(context));
  // Timers are never synchronised.
  return nullptr;
}

std::unique_ptr<Memory::SyncWriterArray> WholeArrayWriter(const WorkAccessContext& context,
                                                          const ArrayInformation& array) {
  const std::uint32_t bytes = BytesOfBits(array.GetBitSize());
  const std::string element = array.GetElement().GetTypeName();
  if (element == "actor") return std::make_unique<Memory::SyncWriterActorArray>(SyncActorsOf(context), bytes);
  if (element == "integer16")
    return std::make_unique<Memory::SyncWriterArrayEndianAdjust<std::int16_t>>(bytes);
  if (element == "integer32")
    return std::make_unique<Memory::SyncWriterArrayEndianAdjust<std::int32_t>>(bytes);
  if (element == "float") return std::make_unique<Memory::SyncWriterArrayEndianAdjust<float>>(bytes);
  return std::make_unique<Memory::SyncWriterArray>(bytes);
}

// The hash as the listener keys it: four bytes little-endian, reversed on
// a big-endian host.
void KeyOf(std::uint32_t hash, std::uint8_t key[4]) {
  if (Memory::HostNeedsByteSwap()) hash = __builtin_bswap32(hash);
  for (int i = 0; i < 4; ++i) key[i] = static_cast<std::uint8_t>(hash >> (8 * i));
}

void Post(const TagBinding& b, std::uint32_t bitOffset, std::unique_ptr<SyncWriterBase> writer,
          std::uint32_t hash, std::uint16_t extent, bool isBit, std::uint8_t value) {
  if (b.holder == nullptr) return;
  std::uint8_t key[4];
  KeyOf(hash, key);
  const std::int16_t shared = kNoSharedWork;
  if (b.context.area == kSyncArea) {
    if (writer) b.holder->PostSyncWriter(b.context.workSlot, bitOffset / 8u, std::move(writer), key, &shared);
    return;
  }
  const Memory::ChangeExtent change{extent, static_cast<std::uint8_t>(isBit ? 1 : 0)};
  b.holder->NotifyExternalChange(b.context.area, b.context.workSlot, bitOffset / 8u, &change, value, &hash,
                                 b.record, &shared);
}

void BindScalar(const TagBinding& b, const InitializeInformation& information, std::uint32_t bitOffset,
                std::int32_t index, std::int32_t index2) {
  if (std::string(information.GetTypeName()) == "timer") return;
  const std::uint32_t hash = InitializeInformation::GetPathHash(b.context, b.name, index, index2);
  const bool isBit = information.GetBitSize() == 1;
  const auto extent =
      static_cast<std::uint16_t>(isBit ? bitOffset % 8 : BytesOfBits(information.GetBitSize()));
  Post(b, bitOffset, ScalarWriter(b.context, information, bitOffset), hash, extent, isBit, 0);
}

// What a path asks of a block: the inner variable named (all of them when
// none is) and that variable's element index or form.
struct InnerRequest {
  std::string subName;
  std::int32_t index = kNoIndex;
};

void BindVariable(const TagBinding& b, InitializeInformation& information, std::int32_t first,
                  std::int32_t second, const InnerRequest* inner, bool numbered);

// One block instance: its named inner variable, or every one; a block
// without an inner layout yet binds its variables once it gets one.
void BindBlockTarget(const TagBinding& b, BlockAccessTarget& target, const InnerRequest* inner,
                     bool numbered) {
  if (!target.inner) {
    target.bindPending = true;
    return;
  }
  for (const InformationEntry* entry : target.inner->Ordered()) {
    if (inner != nullptr && !inner->subName.empty() && inner->subName != entry->name.GetString().GetBuffer())
      continue;
    TagBinding innerBinding{b.holder, target.context, b.record, entry->name.GetString()};
    const bool named = inner != nullptr && !inner->subName.empty();
    BindVariable(innerBinding, *entry->information, named ? inner->index : kNoIndex, kNoIndex, nullptr,
                 numbered);
  }
}

void BindBlock(const TagBinding& b, BlockInformation& block, std::int32_t first, const InnerRequest* inner,
               bool numbered) {
  if (block.GetElementCount() < 0 || first < 0) {
    // A single block, or every element of an array of blocks.
    for (std::size_t i = 0; i < block.TargetCount(); ++i)
      BindBlockTarget(b, *block.GetTarget(static_cast<std::int32_t>(i)), inner, numbered);
    return;
  }
  if (BlockAccessTarget* target = block.GetTarget(first)) BindBlockTarget(b, *target, inner, numbered);
}

void BindArray(const TagBinding& b, const ArrayInformation& array, std::int32_t first, std::int32_t second,
               bool numbered) {
  const InitializeInformation& element = array.GetElement();
  auto bindElement = [&](std::int32_t row, std::int32_t column) {
    std::int32_t flat = 0;
    if (!array.FlatIndex(row, column, flat)) return;
    BindScalar(b, element, element.GetElementOffset(flat), row, column);
  };
  if (array.IsTwoDimensional()) {
    // Every addressed (row, column): all, one row, or one element.
    for (std::uint32_t r = 0; r < array.GetRows(); ++r) {
      if (first >= 0 && static_cast<std::uint32_t>(first) != r) continue;
      for (std::uint32_t c = 0; c < array.GetColumns(); ++c) {
        if (second >= 0 && static_cast<std::uint32_t>(second) != c) continue;
        bindElement(static_cast<std::int32_t>(r), static_cast<std::int32_t>(c));
      }
    }
    return;
  }
  if (first >= 0) {
    bindElement(first, kNoIndex);
    return;
  }
  if (first == kTagAllElements || (first == kNoIndex && numbered)) {
    for (std::uint32_t i = 0; i < array.GetCount(); ++i) bindElement(static_cast<std::int32_t>(i), kNoIndex);
    return;
  }
  if (std::string(element.GetTypeName()) == "timer") return;
  if (std::string(element.GetTypeName()) == "actor" && SyncActorsOf(b.context) == nullptr) return;
  const std::uint32_t hash = InitializeInformation::GetPathHash(b.context, b.name, kNoIndex, kNoIndex);
  const auto bytes = static_cast<std::uint16_t>(BytesOfBits(array.GetBitSize()));
  std::unique_ptr<SyncWriterBase> writer = WholeArrayWriter(b.context, array);
  std::uint8_t value = 0;
  if (first == kTagPartial) {
    value = static_cast<std::uint8_t>(element.GetBitSize());
    writer =
        std::make_unique<Memory::SyncWriterArrayPartial>(WholeArrayWriter(b.context, array), bytes, value);
  }
  Post(b, array.GetOffset(), std::move(writer), hash, bytes, false, value);
}

void BindVariable(const TagBinding& b, InitializeInformation& information, std::int32_t first,
                  std::int32_t second, const InnerRequest* inner, bool numbered) {
  if (auto* array = dynamic_cast<ArrayInformation*>(&information)) {
    if (auto* blocks = dynamic_cast<BlockInformation*>(&array->GetElement())) {
      BindBlock(b, *blocks, first, inner, numbered);
    } else {
      BindArray(b, *array, first, second, numbered);
    }
  } else if (auto* block = dynamic_cast<BlockInformation*>(&information)) {
    BindBlock(b, *block, kNoIndex, inner, numbered);
  } else if (first == kNoIndex) {
    // The all-elements and partial forms mean nothing for a scalar.
    BindScalar(b, information, information.GetOffset(), kNoIndex, kNoIndex);
  }
}

// A path element: a 1-based number -> 0-based, "[*]" all, "." partial, any
// other string a sub-name (isName), nothing there none (isAbsent).
std::int32_t PathIndex(lua_State* L, int path, int n, bool& isName, bool* isAbsent = nullptr) {
  lua_rawgeti(L, path, n);
  isName = false;
  if (isAbsent != nullptr) *isAbsent = lua_isnil(L, -1) != 0;
  std::int32_t index = kNoIndex;
  if (lua_type(L, -1) == LUA_TNUMBER) {
    index = EntryInteger(L, path, n) - 1;
    if (index < 0) index = -100;  // outside every array
  } else if (lua_type(L, -1) == LUA_TSTRING) {
    const std::string text = lua_tostring(L, -1);
    if (text == "[*]") {
      index = kTagAllElements;
    } else if (text == ".") {
      index = kTagPartial;
    } else {
      isName = true;
    }
  }
  lua_pop(L, 1);
  return index;
}

// The inner variable's index after a sub-name: a number, none when the path
// ends, the partial form for anything else.
std::int32_t InnerIndex(lua_State* L, int path, int n) {
  bool isName = false;
  bool isAbsent = false;
  const std::int32_t index = PathIndex(L, path, n, isName, &isAbsent);
  if (isAbsent) return kNoIndex;
  return index >= 0 || index == -100 ? index : kTagPartial;
}

bool BindPath(WorkObject& object, lua_State* L, int path, const WorkUpdateRequest& record, bool numbered) {
  const std::string name = EntryText(L, path, 1);
  bool isName = false;
  std::int32_t first = PathIndex(L, path, 2, isName);
  std::int32_t second = kNoIndex;
  InnerRequest inner;
  bool hasInner = false;
  if (isName) {
    // {block, subName[, innerIndex]}
    first = kNoIndex;
    inner.subName = EntryText(L, path, 2);
    inner.index = InnerIndex(L, path, 3);
    hasInner = true;
  } else {
    second = PathIndex(L, path, 3, isName);
    if (isName) {
      // {array of blocks, element, subName[, innerIndex]}
      second = kNoIndex;
      inner.subName = EntryText(L, path, 3);
      inner.index = InnerIndex(L, path, 4);
      hasInner = true;
    }
  }
  const bool hasSync = object.GetContainer(kSyncArea) != nullptr;
  const WorkArea searched[] = {kSyncArea, kSaveArea, kTempArea};
  for (WorkArea area : searched) {
    if (hasSync != (area == kSyncArea)) continue;
    const InformationContainer* container = object.GetContainer(area);
    InitializeInformation* information = container ? container->Find(Yorb::Misc::Utf8String(name)) : nullptr;
    if (information == nullptr) continue;
    TagBinding binding{object.Handle().GetHolder(), object.ContextOf(area), &record,
                       Yorb::Misc::Utf8String(name)};
    BindVariable(binding, *information, first, second, hasInner ? &inner : nullptr, numbered);
    return (hasInner ? inner.index : first) == kTagPartial;
  }
  return false;
}

}  // namespace

void BindPendingBlock(BlockAccessTarget& target) {
  if (!target.bindPending || !target.inner) return;
  // The request that found the block without a layout named no tag that is
  // kept: its variables are bound under an empty record.
  const WorkUpdateRequest record;
  TagBinding binding{target.handle.GetHolder(), target.context, &record, Yorb::Misc::Utf8String()};
  BindBlockTarget(binding, target, nullptr, false);
}

namespace {

// A control is a table with a metatable (its instance table) or a userdata;
// a path is a plain table.
bool IsControlAt(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TUSERDATA) return true;
  if (lua_type(L, index) != LUA_TTABLE || lua_getmetatable(L, index) == 0) return false;
  lua_pop(L, 1);
  return true;
}

void AppendValue(lua_State* L, int index, std::string& out) {
  if (lua_type(L, index) == LUA_TSTRING) {
    out += "\"";
    out += lua_tostring(L, index);
    out += "\",";
  } else if (lua_type(L, index) == LUA_TNUMBER) {
    lua_pushvalue(L, index);
    out += lua_tostring(L, -1);
    lua_pop(L, 1);
    out += ",";
  } else if (lua_type(L, index) == LUA_TBOOLEAN) {
    out += lua_toboolean(L, index) ? "true," : "false,";
  } else {
    out += "nil,";
  }
}

}  // namespace

void BindWorkTags(WorkObject& object, lua_State* L, int tableIndex) {
  const int top = lua_gettop(L);
  if (tableIndex < 0) tableIndex = top + tableIndex + 1;
  lua_pushnil(L);
  while (lua_next(L, tableIndex) != 0) {
    const int entry = lua_gettop(L);
    if (lua_type(L, entry) == LUA_TTABLE) {
      WorkUpdateRequest record(object.GetWorkName().GetString(),
                               Yorb::Misc::Utf8String(EntryText(L, entry, 1)));
      lua_rawgeti(L, entry, 2);
      const bool numbered = lua_isnumber(L, -1) != 0;
      lua_rawgeti(L, entry, 3);
      const bool actorTag = numbered && IsControlAt(L, lua_gettop(L));
      lua_pop(L, 2);
      record.flags[1] = numbered ? 1 : 0;
      record.flags[2] = actorTag ? 1 : 0;
      bool lastPartial = false;
      const int count = static_cast<int>(lua_objlen(L, entry));
      for (int n = numbered ? (actorTag ? 4 : 3) : 2; n <= count; ++n) {
        lua_rawgeti(L, entry, n);
        if (lua_type(L, -1) == LUA_TTABLE) {
          const bool partial = BindPath(object, L, lua_gettop(L), record, numbered);
          lua_pop(L, 1);
          if (partial && lastPartial) break;
          lastPartial = partial;
        } else {
          lua_pop(L, 1);
        }
      }
    }
    lua_settop(L, entry - 1);
  }
  lua_settop(L, top);
}

void WriteWorkTagText(lua_State* L, int tableIndex, std::string& out) {
  const int top = lua_gettop(L);
  if (tableIndex < 0) tableIndex = top + tableIndex + 1;
  out += "{\n";
  lua_pushnil(L);
  while (lua_next(L, tableIndex) != 0) {
    const int entry = lua_gettop(L);
    if (lua_type(L, entry) == LUA_TTABLE) {
      out += "{\"" + EntryText(L, entry, 1) + "\",";
      lua_rawgeti(L, entry, 2);
      int firstPath = 2;
      if (lua_type(L, -1) != LUA_TTABLE && !lua_isnil(L, -1)) {
        AppendValue(L, lua_gettop(L), out);
        firstPath = 3;
        lua_rawgeti(L, entry, 3);
        if (IsControlAt(L, lua_gettop(L))) {
          out += "actor,";
          firstPath = 4;
        }
        lua_pop(L, 1);
      }
      lua_pop(L, 1);
      out += "\n";
      const int count = static_cast<int>(lua_objlen(L, entry));
      for (int n = firstPath; n <= count; ++n) {
        lua_rawgeti(L, entry, n);
        const int path = lua_gettop(L);
        if (lua_type(L, path) == LUA_TTABLE) {
          out += "{";
          const int elements = static_cast<int>(lua_objlen(L, path));
          for (int e = 1; e <= elements; ++e) {
            lua_rawgeti(L, path, e);
            AppendValue(L, lua_gettop(L), out);
            lua_pop(L, 1);
          }
          out += "},\n";
        }
        lua_pop(L, 1);
      }
      out += "},\n";
    }
    lua_settop(L, entry - 1);
  }
  out += "}\n";
  lua_settop(L, top);
}

}  // namespace Component::Lua::GameEngine::Work
