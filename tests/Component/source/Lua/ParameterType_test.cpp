#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

#include "Component/source/Lua/ArgumentLists.h"
#include "Component/source/Lua/ArrayView.h"
#include "Component/source/Lua/Exception.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/TentativeArray.h"
#include "tests/Component/source/Lua/EngineFixture.h"

namespace Component::Lua::GameEngine {
namespace {

using engine_fixture::EngineTest;
using engine_fixture::TestControl;
using Yorb::Misc::Utf8String;

const ParameterType& Type(ParameterIndex index) {
  return Parameter::Get(index);
}

class MarshalTest : public EngineTest {
 protected:
  // Leaves the values of the expression list on the stack; answers the
  // index of the first.
  int Push(const std::string& expressions) {
    const int first = lua_gettop(L()) + 1;
    const std::string text = "return " + expressions;
    EXPECT_EQ(luaL_loadstring(L(), text.c_str()), 0) << text;
    lua_call(L(), 0, LUA_MULTRET);
    return first;
  }
  ValueVector Read(const ParameterType& type, const std::string& expressions, int* consumed = nullptr) {
    LuaState state(L());
    const int top = lua_gettop(L());
    int index = Push(expressions);
    const int first = index;
    ValueVector out;
    type.FromStack(state, index, out, 1, true);
    if (consumed) *consumed = index - first;
    lua_settop(L(), top);
    return out;
  }
  // Pushes the values through the type into a global table "out" (1-based).
  int PushInto(const ParameterType& type, const ValueVector& values) {
    LuaState state(L());
    const int top = lua_gettop(L());
    std::size_t at = 0;
    const int pushed = type.ToStack(state, values, at);
    lua_createtable(L(), pushed, 0);
    for (int i = pushed; i >= 1; --i) {
      lua_pushvalue(L(), top + i);
      lua_rawseti(L(), -2, i);
    }
    lua_setglobal(L(), "out");
    lua_settop(L(), top);
    return pushed;
  }
  bool Check(const char* expression) {
    const std::string text = std::string("return ") + expression;
    luaL_loadstring(L(), text.c_str());
    lua_call(L(), 0, 1);
    const bool ok = lua_toboolean(L(), -1) != 0;
    lua_pop(L(), 1);
    return ok;
  }
};

TEST_F(MarshalTest, RegistryHoldsTheFourteenTypesInOrder) {
  const char* names[] = {"整数",     "小数",      "boolean", "文字列", "アクター",     "テンポラリアクター",
                         "nil",      "table",     "member",  "可変",   "アクター配列", "アクター配列",
                         "整数配列", "二次元配列"};
  const auto& types = Parameter::GetStackOperators();
  ASSERT_GE(types.size(), kBuiltInParameterTypes);
  for (std::size_t i = 0; i < kBuiltInParameterTypes; ++i) {
    EXPECT_EQ(std::string(types[i]->GetTypeName().GetBuffer()), names[i]) << i;
  }
  const ParameterType& which =
      Parameter::RegisterStackOperator({&Type(ParameterIndex::String), &Type(ParameterIndex::Integer)});
  EXPECT_EQ(std::string(which.GetTypeName().GetBuffer()), "文字列,整数");
  const std::size_t count = types.size();
  EXPECT_EQ(
      &Parameter::RegisterStackOperator({&Type(ParameterIndex::String), &Type(ParameterIndex::Integer)}),
      &which);
  EXPECT_EQ(types.size(), count) << "the same candidate list is registered once";
  EXPECT_NE(
      &Parameter::RegisterStackOperator({&Type(ParameterIndex::Integer), &Type(ParameterIndex::String)}),
      &which);
}

// Every integer read truncates through TruncateToInt; its branch-free form
// must answer what the range test answers: the low 32 bits of the value
// truncated toward zero, 0 outside the 64-bit range and for NaN.
TEST(TruncateToInt, MatchesTheRangeCheckedConversion) {
  const auto reference = [](double n) {
    constexpr double kLimit = 9223372036854775808.0;
    if (!(n > -kLimit && n < kLimit)) return std::int32_t{0};
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(n)));
  };
  const double inf = std::numeric_limits<double>::infinity();
  const double cases[] = {0.0,
                          -0.0,
                          2.5,
                          -2.5,
                          0.999,
                          -0.999,
                          2147483647.0,
                          2147483648.0,
                          -2147483648.0,
                          -2147483649.0,
                          4294967301.75,
                          -4294967301.75,
                          9223372036854774784.0,
                          -9223372036854774784.0,
                          9223372036854775808.0,
                          -9223372036854775808.0,
                          1e19,
                          -1e19,
                          1e300,
                          -1e300,
                          inf,
                          -inf,
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::denorm_min()};
  for (const double n : cases) {
    SCOPED_TRACE(n);
    EXPECT_EQ(TruncateToInt(n), reference(n));
  }
}

TEST_F(MarshalTest, LuaValuesReadAsVariants) {
  struct Case {
    const char* name;
    ParameterIndex type;
    const char* lua;
    VariantKind kind;
    double number;  // the int or float read
    const char* text;
    bool isStackType;
  };
  const Case cases[] = {
      {"numeric string as int", ParameterIndex::Integer, "'12'", VariantKind::Integer, 12, nullptr, false},
      {"other string as int", ParameterIndex::Integer, "'abc'", VariantKind::Integer, 0, nullptr, false},
      {"2.5 as int", ParameterIndex::Integer, "2.5", VariantKind::Integer, 2, nullptr, false},
      {"-2.5 as int", ParameterIndex::Integer, "-2.5", VariantKind::Integer, -2, nullptr, false},
      {"huge as int", ParameterIndex::Integer, "1e300", VariantKind::Integer, 0, nullptr, false},
      {"integer as int", ParameterIndex::Integer, "7", VariantKind::Integer, 7, nullptr, true},
      {"nil as int", ParameterIndex::Integer, "nil", VariantKind::Nil, 0, nullptr, false},
      {"2.5 as float", ParameterIndex::Float, "2.5", VariantKind::Float, 2.5, nullptr, true},
      {"0 as bool", ParameterIndex::Boolean, "0", VariantKind::Boolean, 1, nullptr, false},
      {"false as bool", ParameterIndex::Boolean, "false", VariantKind::Boolean, 0, nullptr, true},
      {"number as string", ParameterIndex::String, "12", VariantKind::String, 0, "12", false},
      {"string up to its zero byte", ParameterIndex::String, "'ab\\0cd'", VariantKind::String, 0, "ab", true},
      {"plain table", ParameterIndex::Table, "{}", VariantKind::Table, 0, nullptr, true},
      {"control table is no plain table", ParameterIndex::Table, "setmetatable({}, {})", VariantKind::Table,
       0, nullptr, false},
      {"anything as Nil", ParameterIndex::Nil, "5", VariantKind::Nil, 0, nullptr, false},
      {"integer array", ParameterIndex::IntegerArray, "{10, 20, 30}", VariantKind::Table, 0, nullptr, true},
      {"empty integer array", ParameterIndex::IntegerArray, "{}", VariantKind::Table, 0, nullptr, true},
      {"no integer array", ParameterIndex::IntegerArray, "{1.5}", VariantKind::Table, 0, nullptr, false},
      {"row array", ParameterIndex::VariantVectorArray, "{{1}}", VariantKind::Table, 0, nullptr, true},
  };
  LuaState state(L());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ValueVector out = Read(Type(c.type), c.lua);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].GetKind(), c.kind);
    if (c.kind == VariantKind::Integer) EXPECT_EQ(out[0].GetInteger(), static_cast<std::int64_t>(c.number));
    if (c.kind == VariantKind::Float) EXPECT_FLOAT_EQ(static_cast<float>(out[0].GetFloat()), c.number);
    if (c.kind == VariantKind::Boolean) EXPECT_EQ(out[0].GetBoolean(), c.number != 0);
    if (c.text) EXPECT_EQ(std::string(out[0].GetString().GetBuffer()), c.text);
    const int first = Push(c.lua);
    EXPECT_EQ(Type(c.type).IsStackType(state, first), c.isStackType);
    lua_settop(L(), first - 1);
  }
}

// A bound call reads and pushes numbers and booleans of the plain types
// without their virtual calls; every value must come out as each type's own
// ReadArgument and PushValue give it (the reference), also past the top.
TEST_F(MarshalTest, ListPathsMatchEachTypesOwnReadAndPush) {
  const char* const values[] = {"2.5",  "-2.5",  "'12'", "'x'", "nil", "true",       "false", "0",
                                "-0.0", "1e300", "0/0",  "{}",  "'0'", "2147483648", "-1e19", "'0x10'"};
  const ParameterIndex types[] = {ParameterIndex::Integer, ParameterIndex::Float, ParameterIndex::Boolean,
                                  ParameterIndex::String};
  const auto same = [](const Variant& a, const Variant& b) {
    if (a.GetKind() != b.GetKind()) return false;
    switch (a.GetKind()) {
      case VariantKind::Integer:
        return a.GetInteger() == b.GetInteger();
      case VariantKind::Float:
        return std::isnan(a.GetFloat()) ? std::isnan(b.GetFloat()) : a.GetFloat() == b.GetFloat();
      case VariantKind::Boolean:
        return a.GetBoolean() == b.GetBoolean();
      case VariantKind::String:
        return a.GetString() == b.GetString();
      default:
        return true;
    }
  };
  LuaState state(L());
  for (const ParameterIndex index : types) {
    const ParameterType& type = Type(index);
    for (const char* value : values) {
      SCOPED_TRACE(std::string(type.GetTypeName().GetBuffer()) + " from " + value);
      const int top = lua_gettop(L());
      // Two arguments declared, one given: the second reads past the top.
      const int first = Push(value);
      ValueVector listed;
      const int next = ReadArgumentList(state, {&type, &type}, first, listed);
      ValueVector own;
      int at = first;
      type.ReadArgument(state, at, own, 1);
      type.ReadArgument(state, at, own, 2);
      EXPECT_EQ(next, at);
      ASSERT_EQ(listed.size(), own.size());
      for (std::size_t i = 0; i < own.size(); ++i) EXPECT_TRUE(same(listed[i], own[i])) << i;
      lua_settop(L(), top);

      // Pushed back: the list path and the type's own push leave equal values.
      std::size_t listedAt = 0;
      const int pushedByList = PushResultList(state, {&type}, own, listedAt);
      std::size_t ownAt = 0;
      const int pushedByType = type.PushValue(state, top + pushedByList, own, ownAt);
      ASSERT_EQ(pushedByList, pushedByType);
      EXPECT_EQ(listedAt, ownAt);
      for (int i = 1; i <= pushedByList; ++i) {
        const int a = top + i;
        const int b = top + pushedByList + i;
        const bool bothNan = lua_isnumber(L(), a) && std::isnan(lua_tonumber(L(), a)) &&
                             lua_isnumber(L(), b) && std::isnan(lua_tonumber(L(), b));
        EXPECT_TRUE(bothNan || lua_rawequal(L(), a, b)) << i;
      }
      lua_settop(L(), top);

      // A call list's arguments: as the type's own push, value by value.
      FunctionCallValueList call({&type, &type}, {});
      call.arguments = own;
      const int pushedByCall = call.PushArguments(state);
      std::size_t stackAt = 0;
      int pushedByStack = 0;
      while (stackAt < own.size()) pushedByStack += type.ToStack(state, own, stackAt);
      ASSERT_EQ(pushedByCall, pushedByStack);
      for (int i = 1; i <= pushedByCall; ++i) {
        const int a = top + i;
        const int b = top + pushedByCall + i;
        EXPECT_EQ(lua_type(L(), a), lua_type(L(), b)) << i;
        const bool bothNan = lua_isnumber(L(), a) && std::isnan(lua_tonumber(L(), a)) &&
                             lua_isnumber(L(), b) && std::isnan(lua_tonumber(L(), b));
        EXPECT_TRUE(bothNan || lua_rawequal(L(), a, b)) << i;
      }
      lua_settop(L(), top);
    }
  }
}

TEST_F(MarshalTest, VariableConsumesTheRestAndPushesEachBack) {
  int consumed = 0;
  const ValueVector read = Read(Type(ParameterIndex::Variable), "1, 2.5, 'a', true, nil", &consumed);
  EXPECT_EQ(consumed, 5);
  const VariantKind kinds[] = {VariantKind::Integer, VariantKind::Float, VariantKind::String,
                               VariantKind::Boolean, VariantKind::Nil};
  ASSERT_EQ(read.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(read[i].GetKind(), kinds[i]) << i;

  EXPECT_EQ(PushInto(Type(ParameterIndex::Variable),
                     {Variant::Integer(1), Variant::Float(2.5), Variant::String(Utf8String("a"))}),
            3);
  EXPECT_TRUE(Check("out[1] == 1 and out[2] == 2.5 and out[3] == 'a'"));
  EXPECT_EQ(PushInto(Type(ParameterIndex::Variable), {}), 1);
}

TEST_F(MarshalTest, VariantsPushedAsLuaValues) {
  TestControl* control = AddControl("npc");
  struct Case {
    const char* name;
    ParameterIndex type;
    ValueVector values;
    int pushed;
    const char* check;
  };
  const Case cases[] = {
      {"int 7", ParameterIndex::Integer, {Variant::Integer(7)}, 1, "out[1] == 7"},
      {"nil for int", ParameterIndex::Integer, {Variant::Nil()}, 1, "out[1] == nil and #out == 0"},
      {"integer array",
       ParameterIndex::IntegerArray,
       {Variant::Integer(3), Variant::Integer(10), Variant::Integer(20), Variant::Integer(30)},
       1,
       "#out[1] == 3 and out[1][1] == 10 and out[1][2] == 20 and out[1][3] == 30"},
      {"empty integer array",
       ParameterIndex::IntegerArray,
       {Variant::Integer(0)},
       1,
       "type(out[1]) == 'table' and next(out[1]) == nil"},
      {"control array with a null control",
       ParameterIndex::ControlArray,
       {Variant::Integer(2), Variant::Control(control), Variant::Control(nullptr)},
       1,
       "out[1][1] == npc and type(out[1][2]) == 'actor' and out[1][2] ~= npc"},
      {"control", ParameterIndex::Control, {Variant::Control(control)}, 1, "out[1] == npc"},
      {"null control", ParameterIndex::Control, {Variant::Control(nullptr)}, 1, "out[1] == nil"},
      {"table", ParameterIndex::Table, {Variant::TableMarker()}, 1, "type(out[1]) == 'table'"},
      {"index value keeps its place",
       ParameterIndex::IndividualIndex,
       {Variant::Handle(5)},
       1,
       "out[1] == nil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PushInto(Type(c.type), c.values), c.pushed);
    EXPECT_TRUE(Check(c.check));
  }
}

TEST_F(MarshalTest, WrongKindsThrowBadCast) {
  struct Case {
    const char* name;
    ParameterIndex type;
    ValueVector values;
  };
  const Case cases[] = {
      {"float for int", ParameterIndex::Integer, {Variant::Float(1.5)}},
      {"string for bool", ParameterIndex::Boolean, {Variant::String(Utf8String("x"))}},
      {"array of 2 with a string",
       ParameterIndex::IntegerArray,
       {Variant::Integer(2), Variant::Integer(1), Variant::String(Utf8String("x"))}},
      {"array count past the values",
       ParameterIndex::IntegerArray,
       {Variant::Integer(5), Variant::Integer(1)}},
      {"nil for a tentative", ParameterIndex::AutoReleaseTentative, {Variant::Nil()}},
      {"bool for int", ParameterIndex::Integer, {Variant::Boolean(true)}},
      {"int for bool", ParameterIndex::Boolean, {Variant::Integer(1)}},
      {"int for float", ParameterIndex::Float, {Variant::Integer(1)}},
  };
  LuaState state(L());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int top = lua_gettop(L());
    std::size_t at = 0;
    EXPECT_THROW(Type(c.type).ToStack(state, c.values, at), std::bad_cast);
    lua_settop(L(), top);
    // A call list of that argument refuses it the same way.
    FunctionCallValueList call({&Type(c.type)}, {});
    call.arguments = c.values;
    EXPECT_THROW(call.PushArguments(state), std::bad_cast);
    lua_settop(L(), top);
  }
}

TEST_F(MarshalTest, MissingValuesAreNilOnlyForTypesThatTakeNil) {
  LuaState state(L());
  const int top = lua_gettop(L());
  ValueVector out;
  int index = top + 1;
  Type(ParameterIndex::Integer).ReadArgument(state, index, out, 1);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].GetKind(), VariantKind::Nil);
  index = top + 1;
  EXPECT_THROW(Type(ParameterIndex::Integer).ReadValue(state, index, out), Exception);
  ASSERT_EQ(errors->events.size(), 1u);
  EXPECT_EQ(errors->events[0].substr(0, 13), "MissingValue:");
  EXPECT_NE(errors->events[0].find("整数@2"), std::string::npos) << errors->events[0];
  std::size_t at = 0;
  EXPECT_EQ(Type(ParameterIndex::Nil).PushValue(state, top, {}, at), 1);
  lua_settop(L(), top);
}

TEST_F(MarshalTest, ArrayViewsReadElementsOnDemand) {
  LuaState state(L());
  const int top = lua_gettop(L());
  lua_pushnil(L());  // self
  Push("{10, 20, 30}, {{1, 'a', true}, {2.5, nil, 3}}, {1, 'x'}");
  const ArgumentStack stack(state);
  IntegerArrayView integers = stack.GetIntegerArray(0);
  ASSERT_EQ(integers.GetCount(), 3u);
  EXPECT_EQ(integers.Get(0) + integers.Get(1) + integers.Get(2), 60);
  RowArrayView rows = stack.GetRowArray(1);
  ASSERT_EQ(rows.GetCount(), 2u);
  ASSERT_EQ(rows.Get(0).size(), 3u);
  EXPECT_EQ(rows.Get(0)[1].GetKind(), VariantKind::String);
  EXPECT_EQ(rows.Get(1).size(), 1u) << "a row is read up to its first nil";
  IntegerArrayView mixed = stack.GetIntegerArray(2);
  EXPECT_EQ(mixed.Get(0), 1);
  EXPECT_EQ(mixed.Get(1), 0) << "a string reads as its number, as a plain int argument does";
  EXPECT_EQ(lua_gettop(L()), top + 4);
  lua_settop(L(), top);
}

TEST_F(MarshalTest, ArgumentDigestIsSha1OfTheSerialisedValues) {
  LuaState state(L());
  const int top = lua_gettop(L());
  const int first = Push("5, 'ab'");
  const std::vector<std::uint8_t> digest =
      ArgumentDigest(state, first, {&Type(ParameterIndex::Integer), &Type(ParameterIndex::String)});
  // The digest of 03 00 00 00 05 04 61 62, computed with sha1sum.
  const std::uint8_t expected[] = {0x27, 0x53, 0x68, 0x87, 0x20, 0x2c, 0xd5, 0xdd, 0x82, 0x7e,
                                   0x67, 0x80, 0xb9, 0xc0, 0x2d, 0x20, 0x90, 0xcf, 0x13, 0xc8};
  EXPECT_EQ(digest, std::vector<std::uint8_t>(std::begin(expected), std::end(expected)));
  const std::uint8_t empty[] = {0xda, 0x39, 0xa3, 0xee, 0x5e, 0x6b, 0x4b, 0x0d, 0x32, 0x55,
                                0xbf, 0xef, 0x95, 0x60, 0x18, 0x90, 0xaf, 0xd8, 0x07, 0x09};
  EXPECT_EQ(ArgumentDigest(state, first, {}), std::vector<std::uint8_t>(std::begin(empty), std::end(empty)));
  EXPECT_EQ(lua_gettop(L()), top + 2);
  lua_settop(L(), top);
}

class CountingCreator : public LuaManyTentativeControlCreator {
 public:
  explicit CountingCreator(std::vector<int>* made) : made_(made) {}
  void RegisterMethods(const RegistrationContext&) override {}
  LuaObject* CreateInstance() override { return nullptr; }
  void OnRegistered(LuaGameEngine, const IndividualIndex&) override {}
  int GetCount() override { return 3; }
  ControlInstance* CreateElement(int i) override {
    made_->push_back(i);
    return nullptr;
  }

 private:
  std::vector<int>* made_;
};

TEST_F(MarshalTest, LazyArrayMakesOneElementPerNewIndex) {
  std::vector<int> made;
  EXPECT_EQ(PushInto(Type(ParameterIndex::ManyTentativeControlArray),
                     {Variant::Control(new CountingCreator(&made))}),
            1);
  EXPECT_TRUE(Check("#out[1] == 3"));
  EXPECT_TRUE(Check("out[1][1] == nil and out[1][1] == nil and out[1][2] == nil"));
  EXPECT_EQ(made, (std::vector<int>{0, 1}));
  EXPECT_TRUE(Check("(function() out[1][5] = 1 return true end)()")) << "assignments are ignored";
  lua_pushnil(L());
  lua_setglobal(L(), "out");
  lua_gc(L(), LUA_GCCOLLECT, 0);  // the collector deletes the creator (checked by the leak checker)
}

// A call list given the engine pushes controls itself; every list of
// control, nil and text values must come out as the types' own pushes
// leave them (the reference), with the engine given and without.
TEST_F(MarshalTest, ControlArgumentsPushWithTheGivenEngineAsTheTypesOwnPush) {
  TestControl* npc = AddControl("npc");
  TestControl* other = AddControl("other");
  const ParameterType& control = Type(ParameterIndex::Control);
  const ParameterType& text = Type(ParameterIndex::String);
  struct Case {
    const char* name;
    ParameterTypeList types;
    ValueVector values;
  };
  const std::vector<Case> cases = {
      {"one control", {&control}, {Variant::Control(npc)}},
      {"a null control", {&control}, {Variant::Control(nullptr)}},
      {"nil for a control", {&control}, {Variant::Nil()}},
      {"two controls and a text",
       {&control, &text, &control},
       {Variant::Control(other), Variant::String(Utf8String("x")), Variant::Control(npc)}},
  };
  LuaState state(L());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int top = lua_gettop(L());
    FunctionCallValueList call(c.types, {});
    call.arguments = c.values;
    const int withEngine = call.PushArguments(state, &Impl());
    const int without = call.PushArguments(state);
    std::size_t at = 0;
    int reference = 0;
    for (const ParameterType* type : c.types) reference += type->ToStack(state, c.values, at);
    ASSERT_EQ(withEngine, reference);
    ASSERT_EQ(without, reference);
    for (int i = 1; i <= reference; ++i) {
      EXPECT_TRUE(lua_rawequal(L(), top + i, top + 2 * reference + i)) << i;
      EXPECT_TRUE(lua_rawequal(L(), top + reference + i, top + 2 * reference + i)) << i;
    }
    lua_settop(L(), top);
  }
}

// A text marked as given call after call pushes from the engine's held
// strings: over names pushed, renamed, pushed again, sharing a slot, empty
// and with a NUL inside, with a value before it or not, each push must be
// the string the types' own push makes, and without the engine too.
TEST_F(MarshalTest, HeldTextArgumentsPushAsTheTypesOwnPush) {
  const ParameterType& text = Type(ParameterIndex::String);
  const ParameterType& number = Type(ParameterIndex::Integer);
  std::vector<std::string> names = {
      "Jump", "Jump", "Jumped", "Jump", "", "x", std::string("a\0b", 3), std::string("a\0c", 3), "Jump"};
  for (int length = 1; length <= 40; length += 3) names.push_back(std::string(length, 'q'));
  names.push_back("Jump");
  LuaState state(L());
  for (int round = 0; round < 2; ++round) {
    for (const std::string& name : names) {
      SCOPED_TRACE(name + (round == 0 ? " (name first)" : " (after a number)"));
      const Variant value = Variant::String(Utf8String(name.data(), static_cast<int>(name.size())));
      FunctionCallValueList call(round == 0 ? ParameterTypeList{&text} : ParameterTypeList{&number, &text},
                                 {});
      if (round == 1) call.arguments.push_back(Variant::Integer(7));
      call.heldText = call.arguments.size();
      call.arguments.push_back(value);
      const int top = lua_gettop(L());
      ASSERT_EQ(call.PushArguments(state, &Impl()), round + 1);
      ASSERT_EQ(call.PushArguments(state), round + 1);
      std::size_t at = 0;
      int reference = 0;
      for (const ParameterType* type : call.argumentTypes)
        reference += type->ToStack(state, call.arguments, at);
      ASSERT_EQ(reference, round + 1);
      for (int i = 1; i <= reference; ++i) {
        EXPECT_TRUE(lua_rawequal(L(), top + i, top + 2 * reference + i)) << i;
        EXPECT_TRUE(lua_rawequal(L(), top + reference + i, top + 2 * reference + i)) << i;
      }
      lua_settop(L(), top);
    }
  }
}

}  // namespace
}  // namespace Component::Lua::GameEngine
