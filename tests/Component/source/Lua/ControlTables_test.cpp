#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/MethodDispatch.h"
#include "tests/Component/source/Lua/EngineFixture.h"

namespace Component::Lua::GameEngine {
namespace {

using engine_fixture::EngineTest;
using engine_fixture::TestControl;
using Yorb::Misc::Utf8String;

// current(): the qualified name of the calling thread's innermost context.
int CurrentFunctionName(lua_State* L) {
  LuaGameEngineImpl* engine = LuaState(L).GetEngine();
  LuaThread* thread = engine->GetThreadManager()->FindThread(LuaState(L));
  lua_pushstring(L, thread ? thread->GetCurrentFunction().GetString().GetBuffer() : "");
  return 1;
}

class Adder : public TestControl {
 public:
  void RegisterMethods(const RegistrationContext& context) override {
    const ParameterType* integer = &ParameterType::IntegerType();
    AddMethod<Adder>(context, "add", &Adder::Add, {integer, integer}, {integer});
  }
  void Add(const ExecuteParameters& p) {
    ValueAppender::AppendInteger(p.results, p.arguments.GetInteger(0) + p.arguments.GetInteger(1));
  }
};

class TableTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Register("current", &CurrentFunctionName);
  }
  bool Flag(const char* global) {
    lua_getglobal(L(), global);
    const bool on = lua_toboolean(L(), -1) != 0;
    lua_pop(L(), 1);
    return on;
  }
  ControlInstance* Live(const char* name) {
    TestControl* control = AddControl(name);
    engine.SetControlActive(control, true);
    return control->GetInstance();
  }
};

TEST_F(TableTest, MembersAreFoundThroughTheClassChain) {
  ControlInstance* grand = Live("grand");
  ControlInstance* parent = Live("parent");
  ControlInstance* child = Live("child");
  parent->SetParent(grand);
  child->SetParent(parent);
  ASSERT_TRUE(
      Run("function grand:greet(x) return current(), x end "
          "name, value = child:greet(7) missing = child.nowhere"));
  EXPECT_EQ(Text("name"), "grand:greet") << "the name of the table the method was assigned to";
  EXPECT_EQ(Number("value"), 7);
  EXPECT_EQ(Text("missing"), "<nil>");
  EXPECT_EQ(errors->events, std::vector<std::string>{"UnknownMember:nowhere"});
}

TEST_F(TableTest, DormantAndReleasedControlsAnswerTheNilFunction) {
  TestControl* sleeper = AddControl("sleeper");  // not activated: dormant
  (void)sleeper;
  ControlInstance* gone = Live("gone");
  ASSERT_TRUE(Run("function gone:f() end held = gone"));
  gone->GetCell()->instance = nullptr;  // what a released record leaves in its table
  struct Case {
    const char* name;
    const char* script;
    const char* result;
    std::vector<std::string> dormant;
  };
  const Case cases[] = {
      {"dormant _isAlive", "r = tostring(sleeper._isAlive())", "false", {}},
      {"dormant member", "r = tostring(sleeper.anything())", "nil", {"anything"}},
      {"released member", "r = tostring(held.other())", "nil", {"other"}},
      {"released _isAlive", "r = tostring(held._isAlive())", "false", {}},
      {"released assignment", "held.g = function() end r = tostring(rawget(held, 'g'))", "nil", {"g"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors->dormant.clear();
    ASSERT_TRUE(Run(c.script));
    EXPECT_EQ(Text("r"), c.result);
    EXPECT_EQ(errors->dormant, c.dormant);
  }
}

TEST_F(TableTest, OnlyFunctionsUnderStringKeysAreKept) {
  Live("npc");
  ASSERT_TRUE(
      Run("npc.count = 5 npc[1] = function() end npc[true] = 1 "
          "a = rawget(npc, 'count') b = rawget(npc, 1) "
          "function npc:empty(x) end function npc:full() return 1 end "
          "emptyWhat = debug.getinfo(npc.empty).what n = select('#', npc:empty(3)) "
          "fullWhat = debug.getinfo(npc.full).what v = npc:full()"));
  EXPECT_EQ(Text("a"), "<nil>");
  EXPECT_EQ(Text("b"), "<nil>");
  EXPECT_EQ(Text("emptyWhat"), "C") << "an empty body becomes the empty C function";
  EXPECT_EQ(Number("n"), 0);
  EXPECT_EQ(Text("fullWhat"), "C") << "a method is the engine's closure around the function";
  EXPECT_EQ(Number("v"), 1);
}

TEST_F(TableTest, AliasRulePublishesWrappedMethods) {
  engine.SetWrapperSuffix(Utf8String("_cpp"));
  auto* adder = new Adder;
  engine.AddGlobalControl(Utf8String("calc"), adder);
  engine.SetControlActive(adder, true);
  struct Case {
    const char* name;
    const char* script;
    const char* check;
  };
  const Case cases[] = {
      {"native method under its plain name", "function calc:add_inl() return 'self', 'add_cpp' end",
       "r = calc:add(2, 3) == 5 and rawget(calc, 'add_inl') == nil"},
      {"a target that names another control", "function calc:plus_inl() return 'calc', 'add_cpp' end",
       "r = calc:plus(1, 1) == 2"},
      {"no such method: kept as a method, suffix included",
       "function calc:none_inl() return 'self', 'nothing' end",
       "r = rawget(calc, 'none') == nil and "
       "type(rawget(calc, 'none_inl')) == 'function'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Run(c.script));
    ASSERT_TRUE(Run(c.check));
    EXPECT_TRUE(Flag("r"));
  }
  ASSERT_TRUE(Run("ok, message = pcall(function() function calc:bad_inl() error('inside') end end)"));
  EXPECT_FALSE(Flag("ok"));
  EXPECT_NE(Text("message").find("inside"), std::string::npos)
      << "the alias function's error leaves the assignment";
}

TEST_F(TableTest, WithoutWrapperSuffixAliasFunctionsAreNotCalled) {
  Live("npc");
  ASSERT_TRUE(
      Run("called = false function npc:x_inl() called = true return 'self', 'x' end "
          "r = type(rawget(npc, 'x_inl'))"));
  EXPECT_FALSE(Flag("called"));
  EXPECT_EQ(Text("r"), "function");
}

TEST_F(TableTest, GlobalFunctionsBecomeMethodsOfTheGlobalFunctionClass) {
  engine.SetWrapperSuffix(Utf8String("_cpp"));
  engine.SetGlobalFunctionClass(Utf8String("global"));
  auto* adder = new Adder;
  engine.AddGlobalControl(Utf8String("global"), adder);
  engine.SetControlActive(adder, true);
  ASSERT_TRUE(
      Run("function hello(self, x) return self == global, x, current() end "
          "isSelf, value, name = hello(5) "
          "function add_inl() return 'self', 'add_cpp' end sum = add(20, 22) "
          "plainC = print kept = rawequal(plainC, print) "
          "__lge_setLoopInterval = function() return 'raw' end raw = __lge_setLoopInterval()"));
  EXPECT_TRUE(Flag("isSelf"));
  EXPECT_EQ(Number("value"), 5);
  EXPECT_EQ(Text("name"), "global:hello");
  EXPECT_EQ(Number("sum"), 42) << "the global without \"_inl\" calls the aliased native method";
  EXPECT_TRUE(Flag("kept"));
  EXPECT_EQ(Text("raw"), "raw");
  ASSERT_TRUE(Run("r = rawget(_G, 'add_inl') == nil and debug.getinfo(hello).what == 'C'"));
  EXPECT_TRUE(Flag("r"));
}

TEST_F(TableTest, GlobalAliasKeysPublishUnderTheMemberName) {
  engine.SetWrapperSuffix(Utf8String("_cpp"));
  engine.SetGlobalFunctionClass(Utf8String("global"));
  auto* adder = new Adder;
  engine.AddGlobalControl(Utf8String("global"), adder);
  engine.SetControlActive(adder, true);
  struct Case {
    const char* key;
    const char* published;  // the first "_inl" removed
    const char* notStored;
  };
  const Case cases[] = {
      {"add_inl", "add", "add_inl"},
      {"a_inlx_inl", "ax_inl", "a_inlx"},
      {"_inl_inl", "_inl", "_inl_inl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string script = std::string("function ") + c.key + "() return 'self', 'add_cpp' end " +
                               "sum = " + c.published + "(20, 22) " + "wrapped = debug.getinfo(" +
                               c.published + ").what == 'C' " + "absent = rawget(_G, '" + c.notStored +
                               "') == nil";
    ASSERT_TRUE(Run(script.c_str()));
    EXPECT_EQ(Number("sum"), 42) << "the global wrapper finds the method the alias stored";
    EXPECT_TRUE(Flag("wrapped"));
    EXPECT_TRUE(Flag("absent"));
  }
}

}  // namespace
}  // namespace Component::Lua::GameEngine

namespace Component::Lua::GameEngine {
namespace {

TEST_F(TableTest, StrippingRemovesScriptMethodsAndKeepsNativeOnes) {
  auto* adder = new Adder;
  engine.AddGlobalControl(Utf8String("calc"), adder);
  engine.SetControlActive(adder, true);
  ASSERT_TRUE(Run("function calc:full() return 1 end function calc:empty() end"));
  Impl().StripScriptFunctions(adder->GetInstance());
  ASSERT_TRUE(
      Run("r = tostring(rawget(calc, 'full')) .. tostring(rawget(calc, 'empty')) .. "
          "tostring(calc:add(1, 2))"));
  EXPECT_EQ(Text("r"), "nilnil3");
}

}  // namespace
}  // namespace Component::Lua::GameEngine
