#include "Component/source/Lua/ParameterType.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <typeinfo>

extern "C" {
#include <lua.h>
}

#include "Component/source/Lua/ArgumentLists.h"
#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/ErrorHandler.h"
#include "Component/source/Lua/Exception.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/LuaState.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/TentativeArray.h"
#include "Component/source/Lua/TentativeHandle.h"
#include "yorb/Crypt/Sha1.h"

namespace Component::Lua::GameEngine {

using Yorb::Misc::Utf8String;

namespace {
constexpr std::size_t kRegistryReserved = 64;
constexpr std::size_t kDigestReserved = 2048;
// Tags of the serialised form.
constexpr std::uint8_t kTagNil = 0;
constexpr std::uint8_t kTagBoolean = 1;
constexpr std::uint8_t kTagNumber = 3;
constexpr std::uint8_t kTagString = 4;
constexpr std::uint8_t kTagTable = 5;
constexpr double kIntegerRangeLimit = 9223372036854775808.0;

[[noreturn]] void ThrowBadCast() {
  throw std::bad_cast();
}

// A Lua number whose value equals its truncation to a 64-bit integer.
bool IsIntegerValue(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TNUMBER) return false;
  const double n = lua_tonumber(L, index);
  return n > -kIntegerRangeLimit && n < kIntegerRangeLimit && n == std::trunc(n);
}

bool IsControlTable(lua_State* L, int index) {
  if (!lua_istable(L, index)) return false;
  if (!lua_getmetatable(L, index)) return false;
  lua_pop(L, 1);
  return true;
}

bool IsPlainTable(lua_State* L, int index) {
  if (!lua_istable(L, index)) return false;
  if (!lua_getmetatable(L, index)) return true;
  lua_pop(L, 1);
  return false;
}

// An empty plain table, or one whose element 1 passes the test.
template <class Test>
bool IsPlainArrayOf(lua_State* L, int index, Test test) {
  if (!IsPlainTable(L, index)) return false;
  lua_rawgeti(L, index, 1);
  const bool ok = lua_isnil(L, -1) || test(L, lua_gettop(L));
  lua_pop(L, 1);
  return ok;
}

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

LuaGameEngineImpl* EngineOfState(LuaState& state) {
  return state.GetEngine();
}

ControlInstance* RecordOfTableAt(LuaState& state, int index) {
  LuaGameEngineImpl* engine = EngineOfState(state);
  return engine ? engine->ToControlInstance(state, index) : nullptr;
}

// The control's instance table, the root's for a record without one; nil
// when there is no engine. The engine is the state's (EngineOfState), asked
// once by the caller.
void PushControlTable(LuaState& state, LuaGameEngineImpl* engine, ControlInstance* record) {
  if (engine && record && engine->PushInstanceTable(state, record)) return;
  if (engine && engine->PushInstanceTable(state, engine->GetRootInstance())) return;
  lua_pushnil(state.Get());
}

ControlInstance* RecordOfControlObject(LuaGameEngineImpl* engine, LuaControlBase* control) {
  if (!control) return nullptr;
  ControlInstance* root = engine ? engine->GetRootInstance() : nullptr;
  if (root && root->GetObject() == control) return root;
  return control->GetInstance();
}

const TentativeHandle* LiveHandleAt(LuaState& state, int index) {
  lua_State* L = state.Get();
  if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(TentativeHandle)) return nullptr;
  const auto* handle = static_cast<const TentativeHandle*>(lua_touserdata(L, index));
  LuaGameEngineImpl* engine = EngineOfState(state);
  if (!engine || !engine->GetHandlePool() || !engine->GetHandlePool()->IsHandleBlock(handle->id))
    return nullptr;
  return handle;
}

// The plain types: one value, nil read as a nil Variant and pushed as nil.
class ScalarType : public ParameterType {
 public:
  ScalarType(VariantKind kind, const char* name) : kind_(kind), name_(name) {
    if (kind == VariantKind::Integer || kind == VariantKind::Float || kind == VariantKind::Boolean) {
      directKind_ = kind;
    }
  }
  void FromStack(LuaState& state, int& index, ValueVector& out, int, bool) const override {
    lua_State* L = state.Get();
    if (lua_isnil(L, index) || lua_isnone(L, index)) {
      out.push_back(Variant::Nil());
    } else {
      out.push_back(Read(state, index));
    }
    ++index;
  }
  int ToStack(LuaState& state, const ValueVector& values, std::size_t& valueIndex) const override {
    const Variant& value = values[valueIndex];
    if (value.GetKind() == VariantKind::Nil) {
      lua_pushnil(state.Get());
    } else if (value.GetKind() == kind_) {
      Push(state, value);
    } else {
      ThrowBadCast();
    }
    ++valueIndex;
    return 1;
  }
  bool IsValueType(const Variant& value) const override { return value.GetKind() == kind_; }
  Utf8String GetTypeName() const override { return Utf8String(name_); }

 protected:
  virtual Variant Read(LuaState& state, int index) const = 0;
  virtual void Push(LuaState& state, const Variant& value) const = 0;

 private:
  VariantKind kind_;
  const char* name_;
};

class IntegerParameter final : public ScalarType {
 public:
  IntegerParameter() : ScalarType(VariantKind::Integer, "整数") {}
  Variant Read(LuaState& state, int index) const override {
    return Variant::Integer(TruncateToInt(lua_tonumber(state.Get(), index)));
  }
  void Push(LuaState& state, const Variant& value) const override {
    lua_pushnumber(state.Get(), static_cast<double>(value.GetInteger()));
  }
  void Serialize(LuaState& state, int& index, std::vector<std::uint8_t>& out) const override {
    lua_State* L = state.Get();
    if (lua_type(L, index) == LUA_TNUMBER) {
      out.push_back(kTagNumber);
      AppendBigEndian(out, static_cast<std::uint32_t>(TruncateToInt(lua_tonumber(L, index))), 4);
    }
    ++index;
  }
  void PushDefault(ValueVector& out) const override { out.push_back(Variant::Integer(0)); }
  bool IsStackType(LuaState& state, int index) const override { return IsIntegerValue(state.Get(), index); }
};

class FloatParameter final : public ScalarType {
 public:
  FloatParameter() : ScalarType(VariantKind::Float, "小数") {}
  Variant Read(LuaState& state, int index) const override {
    return Variant::Float(static_cast<float>(lua_tonumber(state.Get(), index)));
  }
  void Push(LuaState& state, const Variant& value) const override {
    lua_pushnumber(state.Get(), value.GetFloat());
  }
  void Serialize(LuaState& state, int& index, std::vector<std::uint8_t>& out) const override {
    lua_State* L = state.Get();
    if (lua_type(L, index) == LUA_TNUMBER) {
      const float f = static_cast<float>(lua_tonumber(L, index));
      std::uint32_t bits = 0;
      std::memcpy(&bits, &f, sizeof bits);
      out.push_back(kTagNumber);
      AppendBigEndian(out, bits, 4);
    }
    ++index;
  }
  void PushDefault(ValueVector& out) const override { out.push_back(Variant::Float(0.0)); }
  bool IsStackType(LuaState& state, int index) const override {
    return lua_type(state.Get(), index) == LUA_TNUMBER;
  }
};

class BooleanParameter final : public ScalarType {
 public:
  BooleanParameter() : ScalarType(VariantKind::Boolean, "boolean") {}
  Variant Read(LuaState& state, int index) const override {
    return Variant::Boolean(lua_toboolean(state.Get(), index) != 0);
  }
  void Push(LuaState& state, const Variant& value) const override {
    lua_pushboolean(state.Get(), value.GetBoolean() ? 1 : 0);
  }
  void Serialize(LuaState& state, int& index, std::vector<std::uint8_t>& out) const override {
    lua_State* L = state.Get();
    if (lua_type(L, index) == LUA_TBOOLEAN) {
      out.push_back(kTagBoolean);
      out.push_back(lua_toboolean(L, index) ? 1 : 0);
    }
    ++index;
  }
  void PushDefault(ValueVector& out) const override { out.push_back(Variant::Boolean(false)); }
  bool IsStackType(LuaState& state, int index) const override {
    return lua_type(state.Get(), index) == LUA_TBOOLEAN;
  }
};

class StringParameter final : public ScalarType {
 public:
  StringParameter() : ScalarType(VariantKind::String, "文字列") {}
  Variant Read(LuaState& state, int index) const override {
    // A copy: lua_tolstring would turn a number on the stack into a string.
    lua_State* L = state.Get();
    lua_pushvalue(L, index);
    const char* text = lua_tostring(L, -1);
    Variant value = Variant::String(Utf8String(text ? text : ""));
    lua_pop(L, 1);
    return value;
  }
  void Push(LuaState& state, const Variant& value) const override {
    lua_pushstring(state.Get(), value.GetString().GetBuffer());
  }
  void Serialize(LuaState& state, int& index, std::vector<std::uint8_t>& out) const override {
    lua_State* L = state.Get();
    if (lua_type(L, index) == LUA_TSTRING) {
      std::size_t size = 0;
      const char* text = lua_tolstring(L, index, &size);
      out.push_back(kTagString);
      out.insert(out.end(), text, text + size);
    }
    ++index;
  }
  void PushDefault(ValueVector& out) const override { out.push_back(Variant::String(Utf8String())); }
  bool IsStackType(LuaState& state, int index) const override {
    return lua_type(state.Get(), index) == LUA_TSTRING;
  }
};

class ControlParameter final : public ScalarType {
 public:
  ControlParameter() : ScalarType(VariantKind::Control, "アクター") {}
  Variant Read(LuaState& state, int index) const override {
    ControlInstance* record = lua_istable(state.Get(), index) ? RecordOfTableAt(state, index) : nullptr;
    if (!lua_istable(state.Get(), index)) return Variant::Nil();
    return Variant::Control(record ? record->GetControl() : nullptr);
  }
  void Push(LuaState& state, const Variant& value) const override {
    if (!value.GetControl()) {
      lua_pushnil(state.Get());
      return;
    }
    LuaGameEngineImpl* engine = EngineOfState(state);
    PushControlTable(state, engine, RecordOfControlObject(engine, value.GetControl()));
  }
  void Serialize(LuaState& state, int& index, std::vector<std::uint8_t>& out) const override {
    if (lua_istable(state.Get(), index)) {
      ControlInstance* record = RecordOfTableAt(state, index);
      out.push_back(kTagTable);
      AppendBigEndian(out, record ? record->GetIndex() : kInvalidIndividualIndex, 4);
    }
    ++index;
  }
  void PushDefault(ValueVector& out) const override { out.push_back(Variant::Control(nullptr)); }
  bool IsStackType(LuaState& state, int index) const override { return IsControlTable(state.Get(), index); }
};

class AutoReleaseTentativeParameter final : public ParameterType {
 public:
  void FromStack(LuaState&, int&, ValueVector&, int, bool) const override {}
  int ToStack(LuaState& state, const ValueVector& values, std::size_t& valueIndex) const override {
    const Variant value = values[valueIndex];
    if (value.GetKind() != VariantKind::Tentative) ThrowBadCast();
    ++valueIndex;
    LuaGameEngineImpl* engine = EngineOfState(state);
    ControlInstance* record = value.GetTentative();
    if (engine && record && engine->GetThreadManager()) {
      if (LuaThread* thread = engine->GetThreadManager()->FindThread(state))
        thread->AddPendingControl(record);
    }
    PushControlTable(state, engine, record);
    return 1;
  }
  void Serialize(LuaState&, int&, std::vector<std::uint8_t>&) const override {}
  void PushDefault(ValueVector& out) const override { out.push_back(Variant::Tentative(nullptr)); }
  bool IsStackType(LuaState&, int) const override { return false; }
  bool IsValueType(const Variant& value) const override { return value.GetKind() == VariantKind::Tentative; }
  Utf8String GetTypeName() const override { return Utf8String("テンポラリアクター"); }
};

class NilParameter final : public ParameterType {
 public:
  void FromStack(LuaState&, int& index, ValueVector& out, int, bool) const override {
    out.push_back(Variant::Nil());
    ++index;
  }
  int ToStack(LuaState& state, const ValueVector&, std::size_t& valueIndex) const override {
    lua_pushnil(state.Get());
    ++valueIndex;
    return 1;
  }
  void Serialize(LuaState& state, int& index, std::vector<std::uint8_t>& out) const override {
    if (lua_isnil(state.Get(), index)) out.push_back(kTagNil);
    ++index;
  }
  void PushDefault(ValueVector& out) const override { out.push_back(Variant::Nil()); }
  bool IsStackType(LuaState& state, int index) const override { return lua_isnil(state.Get(), index); }
  bool IsValueType(const Variant& value) const override { return value.GetKind() == VariantKind::Nil; }
  Utf8String GetTypeName() const override { return Utf8String("nil"); }
};

// Types whose FromStack gives only a table marker (or nil).
class MarkerType : public ParameterType {
 public:
  void FromStack(LuaState& state, int& index, ValueVector& out, int, bool) const override {
    lua_State* L = state.Get();
    out.push_back(lua_isnil(L, index) || lua_isnone(L, index) ? Variant::Nil() : Variant::TableMarker());
    ++index;
  }
  void PushDefault(ValueVector& out) const override { out.push_back(Variant::TableMarker()); }
};

class TableParameter final : public MarkerType {
 public:
  int ToStack(LuaState& state, const ValueVector&, std::size_t& valueIndex) const override {
    lua_newtable(state.Get());
    ++valueIndex;
    return 1;
  }
  void Serialize(LuaState& state, int& index, std::vector<std::uint8_t>& out) const override {
    if (lua_istable(state.Get(), index)) out.push_back(kTagTable);
    ++index;
  }
  bool IsStackType(LuaState& state, int index) const override { return IsPlainTable(state.Get(), index); }
  bool IsValueType(const Variant& value) const override { return value.GetKind() == VariantKind::Table; }
  Utf8String GetTypeName() const override { return Utf8String("table"); }
};

class IndividualIndexParameter final : public ParameterType {
 public:
  void FromStack(LuaState& state, int& index, ValueVector& out, int, bool) const override {
    lua_State* L = state.Get();
    if (lua_isnil(L, index) || lua_isnone(L, index)) {
      out.push_back(Variant::Nil());
    } else {
      const TentativeHandle* handle = LiveHandleAt(state, index);
      out.push_back(handle ? Variant::Handle((std::uint64_t{handle->id->high} << 32) | handle->id->low)
                           : Variant::Nil());
    }
    ++index;
  }
  // A handle cannot be made from the bare value (it needs its owner), so a
  // value is pushed as nil to keep later results in place; methods may not
  // declare this type as a result (their registration is refused).
  int ToStack(LuaState& state, const ValueVector& values, std::size_t& valueIndex) const override {
    const VariantKind kind = values[valueIndex].GetKind();
    if (kind != VariantKind::Nil && kind != VariantKind::Index) ThrowBadCast();
    lua_pushnil(state.Get());
    ++valueIndex;
    return 1;
  }
  void Serialize(LuaState& state, int& index, std::vector<std::uint8_t>& out) const override {
    if (const TentativeHandle* handle = LiveHandleAt(state, index)) {
      out.push_back(kTagNumber);
      AppendBigEndian(out, handle->id->high, 4);
      AppendBigEndian(out, handle->id->low, 4);
    }
    ++index;
  }
  void PushDefault(ValueVector& out) const override { out.push_back(Variant::Handle(0)); }
  bool IsStackType(LuaState& state, int index) const override {
    return LiveHandleAt(state, index) != nullptr;
  }
  bool IsValueType(const Variant& value) const override { return value.GetKind() == VariantKind::Index; }
  Utf8String GetTypeName() const override { return Utf8String("member"); }
};

const ParameterType& TypeAt(ParameterIndex index) {
  return Parameter::Get(index);
}

// The type a Lua value's own type selects.
const ParameterType& TypeForValue(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TNUMBER:
      return TypeAt(IsIntegerValue(L, index) ? ParameterIndex::Integer : ParameterIndex::Float);
    case LUA_TSTRING:
      return TypeAt(ParameterIndex::String);
    case LUA_TBOOLEAN:
      return TypeAt(ParameterIndex::Boolean);
    case LUA_TTABLE:
      return TypeAt(ParameterIndex::Control);
    default:
      return TypeAt(ParameterIndex::Nil);
  }
}

class VariableParameter final : public ParameterType {
 public:
  void FromStack(LuaState& state, int& index, ValueVector& out, int, bool asArgument) const override {
    lua_State* L = state.Get();
    const int top = lua_gettop(L);
    while (index <= top) {
      const int before = index;
      TypeForValue(L, index).FromStack(state, index, out, static_cast<int>(out.size()) + 1, asArgument);
      if (index == before) ++index;
    }
  }
  int ToStack(LuaState& state, const ValueVector& values, std::size_t& valueIndex) const override {
    if (valueIndex >= values.size()) {
      lua_pushnil(state.Get());
      return 1;
    }
    static constexpr ParameterIndex kTried[] = {ParameterIndex::Integer, ParameterIndex::Float,
                                                ParameterIndex::String,  ParameterIndex::Boolean,
                                                ParameterIndex::Control, ParameterIndex::AutoReleaseTentative,
                                                ParameterIndex::Nil};
    int pushed = 0;
    while (valueIndex < values.size()) {
      const ParameterType* chosen = nullptr;
      for (const ParameterIndex which : kTried) {
        if (TypeAt(which).IsValueType(values[valueIndex])) {
          chosen = &TypeAt(which);
          break;
        }
      }
      if (!chosen) {
        ++valueIndex;  // a table marker or a handle value: nothing to push
        continue;
      }
      pushed += chosen->ToStack(state, values, valueIndex);
    }
    return pushed;
  }
  void Serialize(LuaState& state, int& index, std::vector<std::uint8_t>& out) const override {
    lua_State* L = state.Get();
    const int top = lua_gettop(L);
    while (index <= top) {
      const int before = index;
      TypeForValue(L, index).Serialize(state, index, out);
      if (index == before) ++index;
    }
  }
  void PushDefault(ValueVector& out) const override { out.push_back(Variant::Nil()); }
  bool IsStackType(LuaState&, int) const override { return false; }
  bool IsValueType(const Variant&) const override { return true; }
  Utf8String GetTypeName() const override { return Utf8String("可変"); }
};

// Pushes a count-prefixed run of Variants as a table; null controls become
// the root's placeholder so the table has no holes.
class ControlArrayParameter final : public MarkerType {
 public:
  int ToStack(LuaState& state, const ValueVector& values, std::size_t& valueIndex) const override {
    lua_State* L = state.Get();
    const Variant& head = values[valueIndex];
    if (head.GetKind() == VariantKind::Nil) {
      lua_pushnil(L);
      ++valueIndex;
      return 1;
    }
    if (head.GetKind() != VariantKind::Integer) ThrowBadCast();
    const std::int64_t count = head.GetInteger();
    if (count < 0 || static_cast<std::size_t>(count) > values.size() - valueIndex - 1) ThrowBadCast();
    for (std::int64_t i = 1; i <= count; ++i) {
      if (values[valueIndex + static_cast<std::size_t>(i)].GetKind() != VariantKind::Control) ThrowBadCast();
    }
    lua_createtable(L, static_cast<int>(count), 0);
    LuaGameEngineImpl* engine = EngineOfState(state);
    for (std::int64_t i = 1; i <= count; ++i) {
      LuaControlBase* control = values[valueIndex + static_cast<std::size_t>(i)].GetControl();
      ControlInstance* record =
          control ? RecordOfControlObject(engine, control) : (engine ? engine->GetRootInstance() : nullptr);
      PushControlTable(state, engine, record);
      lua_rawseti(L, -2, static_cast<int>(i));
    }
    valueIndex += static_cast<std::size_t>(count) + 1;
    return 1;
  }
  void Serialize(LuaState& state, int& index, std::vector<std::uint8_t>& out) const override {
    lua_State* L = state.Get();
    if (lua_istable(L, index)) {
      const int length = static_cast<int>(lua_objlen(L, index));
      for (int i = 1; i <= length; ++i) {
        lua_rawgeti(L, index, i);
        int at = lua_gettop(L);
        TypeAt(ParameterIndex::Control).Serialize(state, at, out);
        lua_pop(L, 1);
      }
    }
    ++index;
  }
  bool IsStackType(LuaState& state, int index) const override {
    return IsPlainArrayOf(state.Get(), index, IsControlTable);
  }
  bool IsValueType(const Variant&) const override { return false; }
  Utf8String GetTypeName() const override { return Utf8String("アクター配列"); }
};

class ManyTentativeControlArrayParameter final : public ParameterType {
 public:
  void FromStack(LuaState&, int&, ValueVector&, int, bool) const override {}
  int ToStack(LuaState& state, const ValueVector& values, std::size_t& valueIndex) const override {
    const Variant value = values[valueIndex];
    ++valueIndex;
    if (value.GetKind() == VariantKind::Nil) {
      lua_pushnil(state.Get());
      return 1;
    }
    if (value.GetKind() != VariantKind::Control) ThrowBadCast();
    auto* creator = dynamic_cast<LuaManyTentativeControlCreator*>(value.GetControl());
    if (!creator) ThrowBadCast();
    PushTentativeArray(state, creator);
    return 1;
  }
  void Serialize(LuaState&, int&, std::vector<std::uint8_t>&) const override {}
  void PushDefault(ValueVector&) const override {}
  bool IsStackType(LuaState&, int) const override { return false; }
  bool IsValueType(const Variant& value) const override { return value.GetKind() == VariantKind::Control; }
  Utf8String GetTypeName() const override { return Utf8String("アクター配列"); }
};

class IntegerArrayParameter final : public MarkerType {
 public:
  int ToStack(LuaState& state, const ValueVector& values, std::size_t& valueIndex) const override {
    lua_State* L = state.Get();
    const Variant& head = values[valueIndex];
    if (head.GetKind() == VariantKind::Nil) {
      lua_pushnil(L);
      ++valueIndex;
      return 1;
    }
    if (head.GetKind() != VariantKind::Integer) ThrowBadCast();
    const std::int64_t count = head.GetInteger();
    if (count < 0 || static_cast<std::size_t>(count) > values.size() - valueIndex - 1) ThrowBadCast();
    for (std::int64_t i = 1; i <= count; ++i) {
      if (values[valueIndex + static_cast<std::size_t>(i)].GetKind() != VariantKind::Integer) ThrowBadCast();
    }
    lua_createtable(L, static_cast<int>(count), 0);
    for (std::int64_t i = 1; i <= count; ++i) {
      lua_pushnumber(L, static_cast<double>(values[valueIndex + static_cast<std::size_t>(i)].GetInteger()));
      lua_rawseti(L, -2, static_cast<int>(i));
    }
    valueIndex += static_cast<std::size_t>(count) + 1;
    return 1;
  }
  void Serialize(LuaState& state, int& index, std::vector<std::uint8_t>& out) const override {
    lua_State* L = state.Get();
    if (lua_istable(L, index)) {
      const int length = static_cast<int>(lua_objlen(L, index));
      for (int i = 1; i <= length; ++i) {
        lua_rawgeti(L, index, i);
        int at = lua_gettop(L);
        TypeAt(ParameterIndex::Integer).Serialize(state, at, out);
        lua_pop(L, 1);
      }
    }
    ++index;
  }
  bool IsStackType(LuaState& state, int index) const override {
    return IsPlainArrayOf(state.Get(), index, IsIntegerValue);
  }
  bool IsValueType(const Variant&) const override { return false; }
  Utf8String GetTypeName() const override { return Utf8String("整数配列"); }
};

class VariantVectorArrayParameter final : public MarkerType {
 public:
  // Rows cannot travel back as one value list; a value is pushed as nil to
  // keep later results in place, and methods may not declare this type as
  // a result (their registration is refused).
  int ToStack(LuaState& state, const ValueVector& values, std::size_t& valueIndex) const override {
    const VariantKind kind = values[valueIndex].GetKind();
    if (kind != VariantKind::Nil && kind != VariantKind::Table) ThrowBadCast();
    lua_pushnil(state.Get());
    ++valueIndex;
    return 1;
  }
  void Serialize(LuaState& state, int& index, std::vector<std::uint8_t>& out) const override;
  bool IsStackType(LuaState& state, int index) const override {
    return IsPlainArrayOf(state.Get(), index, IsPlainTable);
  }
  bool IsValueType(const Variant&) const override { return false; }
  Utf8String GetTypeName() const override { return Utf8String("二次元配列"); }
};

class WhichStackOperator final : public ParameterType {
 public:
  explicit WhichStackOperator(const ParameterTypeList& candidates) : candidates_(candidates) {}
  void FromStack(LuaState& state, int& index, ValueVector& out, int argumentNumber,
                 bool asArgument) const override {
    lua_State* L = state.Get();
    if (lua_isnil(L, index) || lua_isnone(L, index)) {
      out.push_back(Variant::Nil());
      ++index;
      return;
    }
    for (const ParameterType* type : candidates_) {
      if (type->IsStackType(state, index)) {
        type->FromStack(state, index, out, argumentNumber, asArgument);
        return;
      }
    }
  }
  int ToStack(LuaState& state, const ValueVector& values, std::size_t& valueIndex) const override {
    if (values[valueIndex].GetKind() == VariantKind::Nil) {
      lua_pushnil(state.Get());
      ++valueIndex;
      return 1;
    }
    for (const ParameterType* type : candidates_) {
      if (type->IsValueType(values[valueIndex])) return type->ToStack(state, values, valueIndex);
    }
    return 0;
  }
  void Serialize(LuaState& state, int& index, std::vector<std::uint8_t>& out) const override {
    if (lua_isnil(state.Get(), index)) {
      out.push_back(kTagNil);
      ++index;
      return;
    }
    for (const ParameterType* type : candidates_) {
      if (type->IsStackType(state, index)) {
        type->Serialize(state, index, out);
        return;
      }
    }
  }
  void PushDefault(ValueVector& out) const override { out.push_back(Variant::Nil()); }
  bool IsStackType(LuaState&, int) const override { return false; }
  bool IsValueType(const Variant& value) const override {
    for (const ParameterType* type : candidates_) {
      if (type->IsValueType(value)) return true;
    }
    return false;
  }
  Utf8String GetTypeName() const override {
    Utf8String name;
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
      if (i > 0) name += ",";
      name += candidates_[i]->GetTypeName();
    }
    return name;
  }
  bool IsSame(const ParameterType& other) const override {
    const auto* which = dynamic_cast<const WhichStackOperator*>(&other);
    return which && which->candidates_ == candidates_;
  }

 private:
  ParameterTypeList candidates_;
};

struct Registry {
  std::mutex lock;
  std::vector<const ParameterType*> entries;
  std::vector<std::unique_ptr<const ParameterType>> owned;
};

// Lives as long as the process: entries are handed out by address.
Registry& TheRegistry() {
  static Registry* registry = [] {
    auto* made = new Registry;
    made->entries.reserve(kRegistryReserved);
    auto add = [made](const ParameterType* type) {
      made->owned.emplace_back(type);
      made->entries.push_back(type);
    };
    add(new IntegerParameter);
    add(new FloatParameter);
    add(new BooleanParameter);
    add(new StringParameter);
    add(new ControlParameter);
    add(new AutoReleaseTentativeParameter);
    add(new NilParameter);
    add(new TableParameter);
    add(new IndividualIndexParameter);
    add(new VariableParameter);
    add(new ControlArrayParameter);
    add(new ManyTentativeControlArrayParameter);
    add(new IntegerArrayParameter);
    add(new VariantVectorArrayParameter);
    return made;
  }();
  return *registry;
}

const ParameterType& RowType() {
  static const ParameterType& row = Parameter::RegisterStackOperator(
      {&TypeAt(ParameterIndex::Integer), &TypeAt(ParameterIndex::Float), &TypeAt(ParameterIndex::String),
       &TypeAt(ParameterIndex::Boolean), &TypeAt(ParameterIndex::Control)});
  return row;
}

void VariantVectorArrayParameter::Serialize(LuaState& state, int& index,
                                            std::vector<std::uint8_t>& out) const {
  lua_State* L = state.Get();
  if (lua_istable(L, index)) {
    const int rows = static_cast<int>(lua_objlen(L, index));
    for (int i = 1; i <= rows; ++i) {
      lua_rawgeti(L, index, i);
      if (lua_istable(L, -1)) {
        const int row = lua_gettop(L);
        const int cells = static_cast<int>(lua_objlen(L, row));
        for (int j = 1; j <= cells; ++j) {
          lua_rawgeti(L, row, j);
          int at = lua_gettop(L);
          RowType().Serialize(state, at, out);
          lua_settop(L, row);
        }
      }
      lua_pop(L, 1);
    }
  }
  ++index;
}
}  // namespace

namespace Parameter {
const std::vector<const ParameterType*>& GetStackOperators() {
  return TheRegistry().entries;
}

const ParameterType& Get(ParameterIndex index) {
  return *TheRegistry().entries[static_cast<std::size_t>(index)];
}

const ParameterType& RegisterStackOperator(const ParameterTypeList& candidates) {
  Registry& registry = TheRegistry();
  auto made = std::make_unique<WhichStackOperator>(candidates);
  const std::lock_guard<std::mutex> guard(registry.lock);
  for (std::size_t i = kBuiltInParameterTypes; i < registry.entries.size(); ++i) {
    if (made->IsSame(*registry.entries[i])) return *registry.entries[i];
  }
  registry.entries.push_back(made.get());
  registry.owned.push_back(std::move(made));
  return *registry.entries.back();
}
}  // namespace Parameter

const ParameterType& RowParameterType() {
  return RowType();
}

void ParameterType::ReadArgument(LuaState& state, int& index, ValueVector& out, int argumentNumber) const {
  if (index <= lua_gettop(state.Get())) {
    FromStack(state, index, out, argumentNumber, true);
  } else {
    out.push_back(Variant::Nil());
    ++index;
  }
}

int ReadArgumentList(LuaState& state, const ParameterTypeList& types, int first, ValueVector& out) {
  return ReadArgumentList(state, types, first, lua_gettop(state.Get()), out);
}

int ReadArgumentList(LuaState& state, const ParameterTypeList& types, int first, int top, ValueVector& out) {
  return ReadArgumentListInline(state.Get(), types, first, top, out);
}

int PushResultList(LuaState& state, const ParameterTypeList& types, const ValueVector& values,
                   std::size_t& valueIndex) {
  return PushResultListInline(state.Get(), types, values, valueIndex);
}

void ParameterType::ReadValue(LuaState& state, int& index, ValueVector& out) const {
  if (index <= lua_gettop(state.Get())) {
    FromStack(state, index, out, static_cast<int>(out.size()) + 1, false);
    return;
  }
  if (IsValueType(Variant::Nil())) {
    out.push_back(Variant::Nil());
    ++index;
    return;
  }
  if (LuaGameEngineImpl* engine = EngineOfState(state)) {
    engine->GetErrorHandler().ReportMissingValue(Utf8String(), GetTypeName(),
                                                 static_cast<int>(out.size()) + 1);
  }
  throw Exception(Utf8String());
}

int ParameterType::PushValue(LuaState& state, int baseTop, const ValueVector& values,
                             std::size_t& valueIndex) const {
  if (valueIndex < values.size()) return ToStack(state, values, valueIndex);
  if (IsValueType(Variant::Nil())) {
    lua_pushnil(state.Get());
    return 1;
  }
  if (LuaGameEngineImpl* engine = EngineOfState(state)) {
    engine->GetErrorHandler().ReportMissingValue(Utf8String(), GetTypeName(),
                                                 lua_gettop(state.Get()) - baseTop + 1);
  }
  throw Exception(Utf8String());
}

int ParameterType::PushOne(LuaState& state, const Variant& value) const {
  const ValueVector one{value};
  std::size_t at = 0;
  return ToStack(state, one, at);
}

const ParameterType& ParameterType::IntegerType() {
  return Parameter::Get(ParameterIndex::Integer);
}
const ParameterType& ParameterType::FloatType() {
  return Parameter::Get(ParameterIndex::Float);
}
const ParameterType& ParameterType::BooleanType() {
  return Parameter::Get(ParameterIndex::Boolean);
}
const ParameterType& ParameterType::StringType() {
  return Parameter::Get(ParameterIndex::String);
}

std::vector<std::uint8_t> ArgumentDigest(LuaState& state, int firstIndex, const ParameterTypeList& types) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kDigestReserved);
  int index = firstIndex;
  for (const ParameterType* type : types) type->Serialize(state, index, bytes);
  Yorb::Crypt::Sha1Context context;
  Yorb::Crypt::Sha1::Reset(&context);
  if (!bytes.empty())
    Yorb::Crypt::Sha1::Input(&context, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  std::vector<std::uint8_t> digest(Yorb::Crypt::Sha1::kDigestSize);
  Yorb::Crypt::Sha1::Result(&context, digest.data());
  return digest;
}

FunctionCallValueList::FunctionCallValueList(const ParameterTypeList& argumentTypesIn,
                                             const ParameterTypeList& resultTypesIn)
    : argumentTypes(argumentTypesIn), resultTypes(resultTypesIn) {
  arguments.reserve(argumentTypes.size());
  results.reserve(resultTypes.size());
}

int FunctionCallValueList::PushArguments(LuaState& state, LuaGameEngineImpl* engine) const {
  // Many starts carry no values at all.
  if (arguments.empty() || argumentTypes.empty()) return 0;
  lua_State* L = state.Get();
  // The built-in types never move: their addresses are taken once.
  static const ParameterType* const kText = &Parameter::Get(ParameterIndex::String);
  static const ParameterType* const kControl = &Parameter::Get(ParameterIndex::Control);
  const ParameterType* const text = kText;
  const ParameterType* const control = engine != nullptr ? kControl : nullptr;
  const std::size_t typeCount = argumentTypes.size();
  const std::size_t valueCount = arguments.size();
  int pushed = 0;
  std::size_t at = 0;
  for (std::size_t i = 0; i < typeCount && at < valueCount; ++i) {
    // Numbers, Booleans and texts of the plain types push as their ToStack
    // does, without its virtual calls: most callbacks carry nothing else.
    const ParameterType* type = argumentTypes[i];
    const VariantKind direct = type->GetDirectKind();
    const Variant& value = arguments[at];
    if (direct != VariantKind::Empty && value.GetKind() == direct) {
      PushDirectValue(L, direct, value);
    } else if (type == text && value.GetKind() == VariantKind::String) {
      if (at == heldText && engine != nullptr)
        engine->PushHeldText(L, value.GetString());
      else
        lua_pushstring(L, value.GetString().GetBuffer());
    } else if (type == control && value.GetKind() == VariantKind::Control) {
      // As the control type's own push, with the engine the caller knows.
      if (value.GetControl() == nullptr)
        lua_pushnil(L);
      else
        PushControlTable(state, engine, RecordOfControlObject(engine, value.GetControl()));
    } else {
      // The position lives in a register everywhere else.
      std::size_t next = at;
      pushed += type->ToStack(state, arguments, next);
      at = next;
      continue;
    }
    ++at;
    ++pushed;
  }
  return pushed;
}

void FunctionCallValueList::ReadResults(LuaState& state, int firstIndex) {
  results.clear();
  results.reserve(resultTypes.size());
  int index = firstIndex;
  for (const ParameterType* type : resultTypes) type->ReadValue(state, index, results);
}

void FunctionCallValueList::FillDefaults() {
  results.clear();
  for (const ParameterType* type : resultTypes) type->PushDefault(results);
}

void FunctionCallValueList::CopyResults(ReturnValueList& list) const {
  for (const Variant& value : results) list.GetValues().push_back(value);
}

FunctionKickValueList::FunctionKickValueList(const ParameterTypeList& argumentTypesIn,
                                             const ParameterTypeList& resultTypesIn)
    : FunctionCallValueList(argumentTypesIn, resultTypesIn) {
  arguments.reserve(kKickReserved);
}

}  // namespace Component::Lua::GameEngine
