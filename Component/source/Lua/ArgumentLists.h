#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
#include <lua.h>
}

#include "Component/source/Lua/LuaState.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/Variant.h"

// The bodies of ReadArgumentList and PushResultList, inline so that the
// dispatcher of bound calls compiles them into its own frame: every bound
// call runs them.

namespace Component::Lua::GameEngine {

// Truncates toward zero and keeps the low 32 bits: out-of-range and NaN
// values do not reach an undefined conversion.
inline std::int32_t TruncateToInt(double n) {
  constexpr double kIntegerRangeLimit = 9223372036854775808.0;
  if (!(n > -kIntegerRangeLimit && n < kIntegerRangeLimit)) return 0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(n)));
}

[[gnu::always_inline]] inline int ReadArgumentListInline(LuaState& state, const ParameterTypeList& types,
                                                         int first, int top, ValueVector& out) {
  lua_State* L = state.Get();
  int index = first;
  const std::size_t count = types.size();
  for (std::size_t i = 0; i < count; ++i) {
    const ParameterType* type = types[i];
    // The same values the types' own reads give, without their calls.
    if (index <= top) {
      const VariantKind direct = type->GetDirectKind();
      if (direct == VariantKind::Integer || direct == VariantKind::Float) {
        // A non-zero lua_tonumber is a number or a numeric string, both of
        // which the type reads through lua_tonumber as well; zero needs the
        // type test (nil reads as nil).
        const lua_Number n = lua_tonumber(L, index);
        if (n != 0 || lua_type(L, index) == LUA_TNUMBER) {
          if (direct == VariantKind::Integer) {
            out.emplace_back(Variant::IntegerValue{TruncateToInt(n)});
          } else {
            out.emplace_back(Variant::FloatValue{static_cast<float>(n)});
          }
          ++index;
          continue;
        }
      } else if (direct == VariantKind::Boolean && lua_type(L, index) == LUA_TBOOLEAN) {
        out.emplace_back(Variant::BooleanValue{lua_toboolean(L, index) != 0});
        ++index;
        continue;
      }
    }
    // The general read advances a copy, so that the index stays in a register.
    int at = index;
    type->ReadArgument(state, at, out, static_cast<int>(i) + 1);
    index = at;
  }
  return index;
}

// A number or Boolean of a plain type, pushed as its type's own push does
// but without the virtual call; `direct` is the type's direct kind and the
// value's kind.
inline void PushDirectValue(lua_State* L, VariantKind direct, const Variant& value) {
  if (direct == VariantKind::Integer) {
    lua_pushnumber(L, static_cast<double>(value.GetInteger()));
  } else if (direct == VariantKind::Float) {
    lua_pushnumber(L, value.GetFloat());
  } else {
    lua_pushboolean(L, value.GetBoolean() ? 1 : 0);
  }
}

inline int PushResultListInline(LuaState& state, const ParameterTypeList& types, const ValueVector& values,
                                std::size_t& valueIndex) {
  lua_State* L = state.Get();
  int pushed = 0;
  for (const ParameterType* type : types) {
    const VariantKind direct = type->GetDirectKind();
    if (direct != VariantKind::Empty && valueIndex < values.size() &&
        values[valueIndex].GetKind() == direct) {
      PushDirectValue(L, direct, values[valueIndex++]);
      ++pushed;
      continue;
    }
    // The top the list started from, for the report of a missing value.
    pushed += type->PushValue(state, lua_gettop(L) - pushed, values, valueIndex);
  }
  return pushed;
}

}  // namespace Component::Lua::GameEngine
