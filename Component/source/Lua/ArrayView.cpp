#include "Component/source/Lua/ArrayView.h"

#include <typeinfo>

extern "C" {
#include <lua.h>
}

namespace Component::Lua::GameEngine {

std::size_t TableLength(LuaState& state, int index) {
  return lua_istable(state.Get(), index) ? lua_objlen(state.Get(), index) : 0;
}

template <class Entry>
void ArrayView<Entry>::Load(std::size_t i, const ParameterType& type, ValueVector& out) {
  lua_State* L = state_.Get();
  const int top = lua_gettop(L);
  lua_rawgeti(L, stackIndex_, static_cast<int>(i) + 1);
  int at = lua_gettop(L);
  try {
    type.ReadArgument(state_, at, out, stackIndex_ - ArgumentStack::kFirstArgument + 1);
  } catch (...) {
    lua_settop(L, top);
    throw;
  }
  lua_settop(L, top);
}

template class ArrayView<std::int64_t>;
template class ArrayView<LuaControlBase*>;
template class ArrayView<ValueVector>;

std::int64_t IntegerArrayView::Get(std::size_t i) {
  Slot& slot = entries_.at(i);
  if (!slot.loaded) {
    ValueVector read;
    Load(i, ParameterType::IntegerType(), read);
    if (read.empty() || read[0].GetKind() != VariantKind::Integer) throw std::bad_cast();
    slot.value = read[0].GetInteger();
    slot.loaded = true;
  }
  return slot.value;
}

LuaControlBase* ControlArrayView::Get(std::size_t i) {
  Slot& slot = entries_.at(i);
  if (!slot.loaded) {
    ValueVector read;
    Load(i, Parameter::Get(ParameterIndex::Control), read);
    if (read.empty() || read[0].GetKind() != VariantKind::Control) throw std::bad_cast();
    slot.value = read[0].GetControl();
    slot.loaded = true;
  }
  return slot.value;
}

const ValueVector& RowArrayView::Get(std::size_t i) {
  Slot& slot = entries_.at(i);
  if (!slot.loaded) {
    lua_State* L = state_.Get();
    const int top = lua_gettop(L);
    lua_rawgeti(L, stackIndex_, static_cast<int>(i) + 1);
    const int row = lua_gettop(L);
    ValueVector cells;
    if (lua_istable(L, row)) {
      const int length = static_cast<int>(lua_objlen(L, row));
      for (int j = 1; j <= length; ++j) {
        lua_rawgeti(L, row, j);
        if (lua_isnil(L, -1)) break;
        int at = lua_gettop(L);
        RowParameterType().FromStack(state_, at, cells, j, true);
        lua_settop(L, row);
      }
    }
    lua_settop(L, top);
    slot.value = std::move(cells);
    slot.loaded = true;
  }
  return slot.value;
}

}  // namespace Component::Lua::GameEngine
