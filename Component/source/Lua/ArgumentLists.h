#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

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

// Truncates toward zero and keeps the low 32 bits: values outside the
// 64-bit range and NaN read 0 and never reach an undefined conversion.
inline std::int32_t TruncateToInt(double n) {
#if defined(__x86_64__)
  // The processor's truncation answers 0x8000000000000000 for exactly those
  // values (and for -2^63 itself), whose low 32 bits are 0: the same result
  // without the range test's branches, on every argument read.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(_mm_cvttsd_si64(_mm_set_sd(n))));
#else
  constexpr double kIntegerRangeLimit = 9223372036854775808.0;
  if (!(n > -kIntegerRangeLimit && n < kIntegerRangeLimit)) return 0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(n)));
#endif
}

// The general read of one argument, out of line: it makes the state
// holder the types take, which the direct reads do without.
[[gnu::noinline]] inline void ReadArgumentByType(lua_State* L, const ParameterType& type, int& index,
                                                 ValueVector& out, int argumentNumber) {
  LuaState state(L);
  type.ReadArgument(state, index, out, argumentNumber);
}

[[gnu::always_inline]] inline int ReadArgumentListInline(lua_State* L, const ParameterTypeList& types,
                                                         int first, int top, ValueVector& out) {
  int index = first;
  // By pointer, so that nothing about the list is read again after a call.
  const ParameterType* const* const begin = types.data();
  const ParameterType* const* const end = begin + types.size();
  for (const ParameterType* const* next = begin; next != end; ++next) {
    const ParameterType* type = *next;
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
    ReadArgumentByType(L, *type, at, out, static_cast<int>(next - begin) + 1);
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

// The general push of one result, out of line for the same reason.
[[gnu::noinline]] inline int PushResultByType(lua_State* L, const ParameterType& type, int baseTop,
                                              const ValueVector& values, std::size_t& valueIndex) {
  LuaState state(L);
  return type.PushValue(state, baseTop, values, valueIndex);
}

// `count` is values.size(), taken once by the caller: a general push only
// reads the list.
[[gnu::always_inline]] inline int PushResultListInline(lua_State* L, const ParameterTypeList& types,
                                                       const ValueVector& values, std::size_t count,
                                                       std::size_t& valueIndex) {
  const Variant* const first = values.data();
  std::size_t index = valueIndex;
  int pushed = 0;
  for (const ParameterType* type : types) {
    const VariantKind direct = type->GetDirectKind();
    if (direct != VariantKind::Empty && index < count && first[index].GetKind() == direct) {
      PushDirectValue(L, direct, first[index++]);
      ++pushed;
      continue;
    }
    // The top the list started from, for the report of a missing value;
    // the general push advances a copy, so that the index stays in a register.
    std::size_t at = index;
    pushed += PushResultByType(L, *type, lua_gettop(L) - pushed, values, at);
    index = at;
  }
  valueIndex = index;
  return pushed;
}

inline int PushResultListInline(lua_State* L, const ParameterTypeList& types, const ValueVector& values,
                                std::size_t& valueIndex) {
  return PushResultListInline(L, types, values, values.size(), valueIndex);
}

}  // namespace Component::Lua::GameEngine
