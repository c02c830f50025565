#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Component/source/Lua/LuaState.h"
#include "Component/source/Lua/ParameterType.h"

namespace Component::Lua::GameEngine {

// The compound type a row of a two-dimensional array reads its cells with:
// int, float, string, bool, then control.
const ParameterType& RowParameterType();

// The length of the table at the index; 0 for any other value.
std::size_t TableLength(LuaState& state, int index);

// Reads the elements of one array argument from the Lua stack on demand,
// each once; a cell of another kind throws std::bad_cast.
template <class Entry>
class ArrayView {
 public:
  std::size_t GetCount() const { return entries_.size(); }

 protected:
  ArrayView(LuaState state, int stackIndex) : state_(state), stackIndex_(stackIndex) {
    entries_.resize(TableLength(state_, stackIndex_));
  }
  // The Variant of element i (0-based), read through the type.
  void Load(std::size_t i, const ParameterType& type, ValueVector& out);

  struct Slot {
    Entry value{};
    bool loaded = false;
  };
  LuaState state_;
  int stackIndex_;
  std::vector<Slot> entries_;
};

class IntegerArrayView : public ArrayView<std::int64_t> {
 public:
  IntegerArrayView(LuaState state, int stackIndex) : ArrayView(state, stackIndex) {}
  std::int64_t Get(std::size_t i);
};

class ControlArrayView : public ArrayView<LuaControlBase*> {
 public:
  ControlArrayView(LuaState state, int stackIndex) : ArrayView(state, stackIndex) {}
  LuaControlBase* Get(std::size_t i);
};

class RowArrayView : public ArrayView<ValueVector> {
 public:
  RowArrayView(LuaState state, int stackIndex) : ArrayView(state, stackIndex) {}
  // The cells 1 to the row's length, read until the first nil.
  const ValueVector& Get(std::size_t i);
};

// Where a bound call's arguments start on the Lua stack; makes views of
// array arguments (a is 0-based).
class ArgumentStack {
 public:
  static constexpr int kFirstArgument = 2;
  explicit ArgumentStack(LuaState state, int first = kFirstArgument) : state_(state.Get()), first_(first) {}
  // A plain pointer, so that every bound call makes and drops this view
  // without a state holder's copy and destructor.
  explicit ArgumentStack(lua_State* state, int first = kFirstArgument) : state_(state), first_(first) {}
  IntegerArrayView GetIntegerArray(int a) const { return IntegerArrayView(GetState(), first_ + a); }
  ControlArrayView GetControlArray(int a) const { return ControlArrayView(GetState(), first_ + a); }
  RowArrayView GetRowArray(int a) const { return RowArrayView(GetState(), first_ + a); }
  LuaState GetState() const { return LuaState(state_); }
  int GetFirst() const { return first_; }
  // Points a kept view at the state of another call (same first index).
  void SetState(lua_State* state) { state_ = state; }

 private:
  lua_State* state_;
  int first_;
};

}  // namespace Component::Lua::GameEngine
