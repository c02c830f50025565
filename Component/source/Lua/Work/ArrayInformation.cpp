#include "Component/source/Lua/Work/ArrayInformation.h"

#include <lauxlib.h>
#include <lua.h>

#include <new>

#include "Component/source/Lua/Exception.h"
#include "Component/source/Lua/Work/BlockInformation.h"
#include "Component/source/Lua/Work/ScalarInformation.h"
#include "Component/source/Lua/Work/WorkHolder.h"
#include "Component/source/Lua/Work/WorkLayoutReport.h"

namespace Component::Lua::GameEngine::Work {
namespace {

// The accessor userdata: a weak hold on the array's target and, for a row
// of a 2-D array, the row.
struct AccessorCell {
  std::weak_ptr<ArrayAccessTarget> target;
  std::int32_t row = -1;
};

constexpr const char* kAccessorMetatable = "Corvane.WorkArrayAccessor";

enum class AccessorResult : std::uint8_t { Values, IndexOver, WholeAssign, Failed };

AccessorCell* CellAt(lua_State* L, int index) {
  return static_cast<AccessorCell*>(luaL_checkudata(L, index, kAccessorMetatable));
}

// The 1-based key as a 0-based index; -1 when it is not a number.
std::int32_t ZeroBasedKey(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TNUMBER) return -2;
  const double n = lua_tonumber(L, index);
  if (!(n >= -1.0e9 && n <= 1.0e9)) return -2;
  return static_cast<std::int32_t>(n) - 1;
}

// The work happens here, with objects that have destructors; the C
// functions below only return or raise.
AccessorResult IndexInner(lua_State* L) {
  AccessorCell* cell = CellAt(L, 1);
  std::shared_ptr<ArrayAccessTarget> target = cell->target.lock();
  if (!target) {
    lua_pushnil(L);
    return AccessorResult::Values;
  }
  ArrayInformation& array = *target->array;
  const std::int32_t i = ZeroBasedKey(L, 2);
  std::int32_t flat = 0;
  if (array.IsTwoDimensional() && cell->row < 0) {
    if (!array.FlatIndex(i, 0, flat)) return AccessorResult::IndexOver;
    array.PushAccessor(L, i);
    return AccessorResult::Values;
  }
  const std::int32_t row = array.IsTwoDimensional() ? cell->row : i;
  const std::int32_t column = array.IsTwoDimensional() ? i : kNoIndex;
  if (!array.FlatIndex(row, column, flat)) return AccessorResult::IndexOver;
  array.PushValue(target->context, target->handle, L, row, column);
  return AccessorResult::Values;
}

AccessorResult NewIndexInner(lua_State* L) {
  AccessorCell* cell = CellAt(L, 1);
  std::shared_ptr<ArrayAccessTarget> target = cell->target.lock();
  if (!target) return AccessorResult::Values;
  ArrayInformation& array = *target->array;
  const std::int32_t i = ZeroBasedKey(L, 2);
  if (array.IsTwoDimensional() && cell->row < 0) return AccessorResult::WholeAssign;
  const std::int32_t row = array.IsTwoDimensional() ? cell->row : i;
  const std::int32_t column = array.IsTwoDimensional() ? i : kNoIndex;
  std::int32_t flat = 0;
  if (!array.FlatIndex(row, column, flat)) return AccessorResult::IndexOver;
  try {
    array.SetFromLua(target->context, target->handle, target->name, L, 3, row, column);
  } catch (const std::exception&) {
    return AccessorResult::Failed;
  }
  return AccessorResult::Values;
}

int RaiseFor(lua_State* L, AccessorResult result, int values) {
  switch (result) {
    case AccessorResult::Values:
      return values;
    case AccessorResult::IndexOver:
      return luaL_error(L, "%s", kArrayIndexOver);
    case AccessorResult::WholeAssign:
      // Work error texts are empty: the error carries its kind only.
      return luaL_error(L, "%s", "");
    case AccessorResult::Failed:
      break;
  }
  return luaL_error(L, "%s", "");
}

int AccessorIndex(lua_State* L) {
  return RaiseFor(L, IndexInner(L), 1);
}
int AccessorNewIndex(lua_State* L) {
  return RaiseFor(L, NewIndexInner(L), 0);
}

int AccessorLength(lua_State* L) {
  AccessorCell* cell = CellAt(L, 1);
  std::uint32_t n = 0;
  {
    std::shared_ptr<ArrayAccessTarget> target = cell->target.lock();
    if (target) {
      const ArrayInformation& array = *target->array;
      n = !array.IsTwoDimensional() ? array.GetCount() : cell->row < 0 ? array.GetRows() : array.GetColumns();
    }
  }
  lua_pushnumber(L, n);
  return 1;
}

int AccessorCollect(lua_State* L) {
  CellAt(L, 1)->~AccessorCell();
  return 0;
}

}  // namespace

ArrayInformation::ArrayInformation(std::unique_ptr<InitializeInformation> element, std::uint32_t count)
    : InitializeInformation(element->GetOffset()), element_(std::move(element)), count_(count) {
  // An array of blocks has one sub-area per element.
  if (auto* block = dynamic_cast<BlockInformation*>(element_.get())) block->SetElementCount(count_);
}

ArrayInformation::ArrayInformation(std::unique_ptr<InitializeInformation> element, std::uint32_t rows,
                                   std::uint32_t columns)
    : InitializeInformation(element->GetOffset()),
      element_(std::move(element)),
      count_(rows * columns),
      rows_(rows),
      columns_(columns),
      twoDimensional_(true) {}

ArrayInformation::~ArrayInformation() = default;

void ArrayInformation::SetSaveIndex(std::uint16_t index) {
  InitializeInformation::SetSaveIndex(index);
  element_->SetSaveIndex(index);
}

bool ArrayInformation::FlatIndex(std::int32_t index, std::int32_t index2, std::int32_t& flat) const {
  if (!twoDimensional_) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= count_) return false;
    flat = index;
    return true;
  }
  // Both indices of a 2-D element are checked, so nothing outside the
  // array is read or written.
  if (index < 0 || static_cast<std::uint32_t>(index) >= rows_) return false;
  if (index2 < 0 || static_cast<std::uint32_t>(index2) >= columns_) return false;
  flat = index * static_cast<std::int32_t>(columns_) + index2;
  return true;
}

void ArrayInformation::Attach(const WorkAccessContext& context, const InternedString& name) {
  target_ = std::make_shared<ArrayAccessTarget>();
  target_->array = this;
  target_->context = context;
  target_->name = name;
  element_->Attach(context, name);
}

void ArrayInformation::PushAccessor(lua_State* L, std::int32_t row) const {
  void* memory = lua_newuserdata(L, sizeof(AccessorCell));
  new (memory) AccessorCell{target_, row};
  if (luaL_newmetatable(L, kAccessorMetatable) != 0) {
    lua_pushcfunction(L, AccessorIndex);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, AccessorNewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, AccessorLength);
    lua_setfield(L, -2, "__len");
    lua_pushcfunction(L, AccessorCollect);
    lua_setfield(L, -2, "__gc");
  }
  lua_setmetatable(L, -2);
}

void ArrayInformation::PushValue(const WorkAccessContext& context, const WorkHandle& handle, lua_State* L,
                                 std::int32_t index, std::int32_t index2) {
  if (index == kNoIndex) {
    if (!target_ || !handle.HasHolder()) {
      lua_pushnil(L);
      return;
    }
    // The handle and name are those of the latest read: the accessor writes
    // through the same holder as the work object that handed it out.
    target_->handle = handle;
    target_->context = context;
    PushAccessor(L, -1);
    return;
  }
  std::int32_t flat = 0;
  if (!FlatIndex(index, index2, flat)) {
    lua_pushnil(L);
    return;
  }
  element_->PushValue(context, handle, L, flat, kNoIndex);
}

bool ArrayInformation::AssignFromLua(const WorkAccessContext& context, const WorkHandle& handle,
                                     const InternedString& name, lua_State* L, int valueIndex,
                                     std::int32_t index, std::int32_t index2) {
  std::int32_t flat = 0;
  if (index == kNoIndex || !FlatIndex(index, index2, flat)) throw Exception(Yorb::Misc::Utf8String(""));
  if (auto* timer = dynamic_cast<TimerInformation*>(element_.get())) {
    return timer->AssignAt(context, handle, name, L, valueIndex, flat, index,
                           twoDimensional_ ? index2 : kNoIndex);
  }
  return element_->AssignFromLua(context, handle, name, L, valueIndex, flat, kNoIndex);
}

void ArrayInformation::SwapByteOrder(const WorkAccessContext& context, const WorkHandle& handle,
                                     std::int32_t flat) {
  (void)flat;
  for (std::uint32_t i = 0; i < count_; ++i)
    element_->SwapByteOrder(context, handle, static_cast<std::int32_t>(i));
}

void ArrayInformation::ReleaseReferences(const WorkAccessContext& context, const WorkHandle& handle,
                                         const InternedString& name) {
  for (std::uint32_t i = 0; i < count_; ++i)
    element_->ReleaseElement(context, handle, name, static_cast<std::int32_t>(i));
}

void ArrayInformation::RestoreReferences(const WorkAccessContext& context, const WorkHandle& handle,
                                         const InternedString& name) {
  for (std::uint32_t i = 0; i < count_; ++i) {
    const auto flat = static_cast<std::int32_t>(i);
    if (twoDimensional_) {
      const auto row = static_cast<std::int32_t>(i / columns_);
      const auto column = static_cast<std::int32_t>(i % columns_);
      element_->RestoreElement(context, handle, name, flat, row, column);
    } else {
      element_->RestoreElement(context, handle, name, flat, flat, kNoIndex);
    }
  }
}

void ArrayInformation::RegisterSharedRanges(const WorkAccessContext& context, WorkHolder& holder) {
  holder.RegisterSharedCount(context.area, count_);
  const std::uint32_t bytes = BytesOfBits(element_->GetBitSize());
  for (std::uint32_t i = 0; i < count_; ++i) {
    const std::uint32_t offset = element_->GetElementOffset(static_cast<std::int32_t>(i)) / 8u;
    holder.RegisterSharedElement(context.area, i, context.workSlot, offset, bytes);
  }
}

void ArrayInformation::WriteValue(const WorkAccessContext& context, const WorkHandle& handle,
                                  WorkValueWriter& writer, std::int32_t index, std::int32_t index2) {
  std::int32_t flat = 0;
  if (FlatIndex(index, index2, flat)) element_->WriteValue(context, handle, writer, flat, kNoIndex);
}

void ArrayInformation::ReadValue(const WorkAccessContext& context, const WorkHandle& handle,
                                 WorkValueReader& reader, std::int32_t index, std::int32_t index2) {
  std::int32_t flat = 0;
  if (FlatIndex(index, index2, flat)) element_->ReadValue(context, handle, reader, flat, kNoIndex);
}

void ArrayInformation::ReportLayout(const WorkAccessContext& context, const Yorb::Misc::Utf8String& caller1,
                                    const Yorb::Misc::Utf8String& caller2, const InternedString& name,
                                    WorkLayoutReporter& reporter) {
  const char* type = element_->ReportTypeName();
  const std::uint32_t bytes = element_->ReportBytes();
  if (twoDimensional_) return reporter.Array2D(caller1, caller2, name, rows_, columns_, type, bytes);
  if (!context.ownerName.IsEmpty()) {
    return reporter.NestedArray(caller1, caller2, context.ownerName, context.ownerElementIndex, name, count_,
                                type, bytes);
  }
  // An array of nesting blocks reports as its blocks.
  if (element_->HoldsNesting()) return element_->ReportLayout(context, caller1, caller2, name, reporter);
  reporter.Array(caller1, caller2, name, count_, type, bytes);
}

void ArrayInformation::WriteInitialisationText(const Yorb::Misc::Utf8String& name, const std::string& prefix,
                                               std::string& out) const {
  element_->WriteInitialisationText(name, prefix, out);
}

void ArrayInformation::WriteDeclarationText(const Yorb::Misc::Utf8String& name, std::string& out) const {
  out += "{\"";
  out += name.GetBuffer();
  out += "\",\"";
  out += GetTypeName();
  out += "\",";
  if (twoDimensional_) {
    out += std::to_string(rows_) + "," + std::to_string(columns_);
  } else {
    out += std::to_string(count_);
  }
  out += ",\"";
  out += element_->GetTypeName();
  out += "\"";
  element_->WriteExtraArgument(out);
  out += "},\n";
}

void ArrayInformation::DescribeToTable(const Yorb::Misc::Utf8String& name, lua_State* L, int position) const {
  InitializeInformation::DescribeToTable(name, L, position);
  int at = (position == 1 ? 2 : position) + 1;
  if (twoDimensional_) {
    lua_pushnumber(L, rows_);
    lua_rawseti(L, -2, at++);
    lua_pushnumber(L, columns_);
  } else {
    lua_pushnumber(L, count_);
  }
  lua_rawseti(L, -2, at++);
  element_->DescribeToTable(name, L, at);
}

}  // namespace Component::Lua::GameEngine::Work
