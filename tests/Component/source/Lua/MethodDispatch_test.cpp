#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cstdio>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Component/source/Lua/CallRecord.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/MethodDispatch.h"
#include "tests/Component/source/Lua/EngineFixture.h"

namespace Component::Lua::GameEngine {
namespace {

using engine_fixture::EngineTest;
using engine_fixture::TestControl;
using Yorb::Misc::Utf8String;

const ParameterType& DispatchType(ParameterIndex index) {
  return Parameter::Get(index);
}

class OtherControl : public TestControl {
 public:
  void Nothing(const ExecuteParameters&) {}
};

// A control whose methods show each outcome of a dispatch.
class Calculator : public TestControl {
 public:
  void RegisterMethods(const RegistrationContext& context) override {
    const ParameterType* integer = &DispatchType(ParameterIndex::Integer);
    const ParameterType* text = &DispatchType(ParameterIndex::String);
    AddMethod<Calculator>(context, "add", &Calculator::Add, {integer, integer}, {integer});
    AddMethod<Calculator>(context, "label", &Calculator::Label, {integer, text}, {text});
    AddMethod<Calculator>(context, "half", &Calculator::Half, {}, {integer, integer});
    AddMethod<Calculator>(context, "silent", &Calculator::Half, {}, {});
    AddMethod<Calculator>(context, "throws", &Calculator::Throws, {}, {});
    AddMethod<Calculator>(context, "badCast", &Calculator::BadCast, {}, {integer});
    AddMethod<OtherControl>(context, "foreign", &OtherControl::Nothing, {}, {});
    AddMethod<Calculator>(context, "depth", &Calculator::Depth, {}, {integer});
    AddMethod<Calculator>(context, "index", &Calculator::Half, {},
                          {&DispatchType(ParameterIndex::IndividualIndex)});
    AddMethod<Calculator>(context, "wait", &Calculator::Wait, {integer}, {integer});
    AddMethod<Calculator>(context, "tag", &Calculator::Tag, {}, {integer});
    AddMethod<Calculator>(context, "later", &Calculator::Later, {}, {});
    AddMethod<Calculator>(context, "nest", &Calculator::Nest, {integer, integer}, {integer});
    for (const auto& [name, types] : ProbeMethods())
      AddMethod<Calculator>(context, name, &Calculator::Probe, types, {});
    AddMethod<Calculator>(context, "emit", &Calculator::Emit, {}, ProbeTypes());
  }
  // Hands back the values the test put in `emitted`.
  void Emit(const ExecuteParameters& p) {
    for (const Variant& value : emitted) p.results.GetValues().push_back(value);
  }
  ValueVector emitted;
  // Types that all read directly, so that calls with all three arguments
  // take the dispatch's direct read.
  static ParameterTypeList ProbeTypes() {
    return {&DispatchType(ParameterIndex::Integer), &DispatchType(ParameterIndex::Float),
            &DispatchType(ParameterIndex::Boolean)};
  }
  // Methods of one to four such arguments (the shorter lists are read
  // without a loop).
  static std::vector<std::pair<const char*, ParameterTypeList>> ProbeMethods() {
    const ParameterTypeList all = ProbeTypes();
    return {{"probe1", {all[1]}},
            {"probe2", {all[0], all[2]}},
            {"probe", all},
            {"probe4", {all[2], all[1], all[0], all[0]}}};
  }
  // What a list of values holds: count, then kind and value of each.
  static std::string Describe(const ArgumentList& values) {
    std::string text = std::to_string(values.GetCount());
    for (std::size_t i = 0; i < values.GetCount(); ++i) {
      const Variant& value = values.Get(i);
      char buffer[64];
      switch (value.GetKind()) {
        case VariantKind::Integer:
          std::snprintf(buffer, sizeof buffer, " i%lld", static_cast<long long>(value.GetInteger()));
          break;
        case VariantKind::Float:
          std::snprintf(buffer, sizeof buffer, " f%.9g", value.GetFloat());
          break;
        case VariantKind::Boolean:
          std::snprintf(buffer, sizeof buffer, " b%d", value.GetBoolean() ? 1 : 0);
          break;
        default:
          std::snprintf(buffer, sizeof buffer, " k%d", static_cast<int>(value.GetKind()));
          break;
      }
      text += buffer;
    }
    return text;
  }
  void Probe(const ExecuteParameters& p) { probed = Describe(p.arguments); }
  std::string probed;
  // nest(n, step): step plus, for n > 0, what the script function "descend"
  // answers for n - 1 (it calls nest again, inside this call); the step is
  // read after the inner call has ended, so it must still be this call's.
  void Nest(const ExecuteParameters& p) {
    const std::int64_t n = p.arguments.GetInteger(0);
    std::int64_t inner = 0;
    if (n > 0) {
      FunctionCallValueList values({&ParameterType::IntegerType()}, {&ParameterType::IntegerType()});
      values.arguments.push_back(Variant::Integer(n - 1));
      CurrentThread thread = p.thread;
      thread.CallFunction(this, Utf8String("descend"), values);
      inner = values.results.empty() ? -1000 : values.results[0].GetInteger();
    }
    ValueAppender::AppendInteger(p.results, inner + p.arguments.GetInteger(1));
  }
  // Files a callback for the end of the calling script function.
  void Later(const ExecuteParameters& p) {
    struct Count : FunctionEndCallbackInterface {
      explicit Count(int* ended) : ended_(ended) {}
      void OnFunctionEnd(LuaGameEngine) override { ++*ended_; }
      int* ended_;
    };
    CurrentThread thread = p.thread;
    thread.AddEndCallback(new Count(&ended));
  }
  int ended = 0;
  // Which object a call reached.
  void Tag(const ExecuteParameters& p) { ValueAppender::AppendInteger(p.results, tag); }
  std::int64_t tag = 0;
  void Add(const ExecuteParameters& p) {
    ValueAppender::AppendInteger(p.results, p.arguments.GetInteger(0) + p.arguments.GetInteger(1));
  }
  void Label(const ExecuteParameters& p) {
    Utf8String text = p.arguments.GetString(1);
    ValueAppender::AppendString(p.results, text);
  }
  void Half(const ExecuteParameters& p) { ValueAppender::AppendInteger(p.results, 1); }
  void Throws(const ExecuteParameters&) {
    std::vector<int> held(64, 1);  // must be freed when the exception leaves
    throw std::runtime_error("boom");
  }
  void BadCast(const ExecuteParameters& p) { ValueAppender::AppendString(p.results, Utf8String("x")); }
  void Depth(const ExecuteParameters& p) {
    ValueAppender::AppendInteger(p.results,
                                 static_cast<std::int64_t>(p.thread.GetThread()->GetCalls().GetDepth()));
  }
  void Wait(const ExecuteParameters& p) {
    class After : public ResumeCheckerInterface {
     public:
      explicit After(std::int64_t value) : value_(value) {}
      void Check(std::int32_t& status, LuaGameEngine, LuaThreadRef) override {
        status = static_cast<std::int32_t>(ResumeStatus::Resume);
      }
      void PushResults(LuaGameEngine, LuaThreadRef, ReturnValueList& list) override {
        ValueAppender::AppendInteger(list, value_);
      }

     private:
      std::int64_t value_;
    };
    CurrentThread thread = p.thread;
    thread.Wait(new After(p.arguments.GetInteger(0) * 2));
  }
};

// Takes its methods from Calculator: its calls reach the members through
// the holder's cast, not through its exact-class test.
class DerivedCalculator : public Calculator {};

class DispatchTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    calculator = new Calculator;
    engine.AddGlobalControl(Utf8String("calc"), calculator);
    engine.SetControlActive(calculator, true);
    registration = errors->events;
    errors->events.clear();
  }
  std::vector<std::string> registration;
  Calculator* calculator = nullptr;
};

// A method remembers the table it was last called with and the cell found
// in it; every call must still reach the record the table carries now, as
// a method called for the first time (no remembered table) finds it.
class SelfLookupTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    calculator->tag = 1;
    second = new Calculator;
    second->tag = 2;
    engine.AddGlobalControl(Utf8String("calc2"), second);
    errors->events.clear();
    // f has seen calc2; fresh() is a closure of the same method no call has used.
    ASSERT_TRUE(
        Run("f = calc.tag seen = f(calc2) "
            "function fresh() return calc2.tag end "
            "for k in pairs(calc2) do if type(k) == 'userdata' then key = k end end"));
    ASSERT_EQ(Number("seen"), 2);
  }
  // "count:value" of f(self), which may answer from the table it remembers,
  // and of a call of the other closure right after a raw store (which ends
  // what every method remembers), with the reports of each.
  std::string Both(const char* self) {
    const std::string text = std::string("local t = ") + self +
                             " local a = {f(t)} rawset({}, 1, 1) local b = {fresh()(t)} "
                             "out = #a .. ':' .. tostring(a[1]) .. ' ' .. #b .. ':' .. tostring(b[1])";
    errors->events.clear();
    EXPECT_TRUE(Run(text));
    std::string answer = Text("out");
    for (const std::string& event : errors->events) answer += " " + event;
    return answer;
  }
  Calculator* second = nullptr;
};

TEST_F(DispatchTest, CallsReadArgumentsAndPushResults) {
  ASSERT_TRUE(
      Run("sum = calc:add(40, 2) text = calc:label(1, 'x') depth = calc:depth() after = #tostring(1)"));
  EXPECT_EQ(Number("sum"), 42);
  EXPECT_EQ(Text("text"), "x");
  EXPECT_EQ(Number("depth"), 1) << "the method's own context";
  EXPECT_TRUE(errors->events.empty());
  EXPECT_EQ(Impl().GetThreadManager()->GetMainThread()->GetCalls().GetDepth(), 0u);
}

TEST_F(DispatchTest, FailuresAreReportedAndGiveNoValues) {
  struct Case {
    const char* name;
    const char* call;
    const char* report;
  };
  const Case cases[] = {
      {"self is no table", "calc.add(5)", "MissingSelf:calc:add"},
      {"self has no record", "calc.add({}, 1, 2)", "ClassAsSelf:calc:add"},
      {"missing string argument", "calc:label(1)", "ArgumentType:calc:label/2"},
      {"too many arguments", "calc:add(1, 2, 3)", "TooManyArguments:calc:add/1"},
      {"more arguments than the lists were made for",
       "calc:add(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20)",
       "TooManyArguments:calc:add/18"},
      {"missing result an int cannot be nil for", "calc:half()", "MissingValue:calc:half/整数@2"},
      {"object of another class", "calc:foreign()", "WrongSelfClass:calc:foreign"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors->events.clear();
    ASSERT_TRUE(Run(std::string("n = select('#', ") + c.call + ")"));
    EXPECT_EQ(Number("n"), 0);
    ASSERT_EQ(errors->events.size(), 1u);
    EXPECT_EQ(errors->events[0], c.report);
  }
  errors->tooManyResults.clear();
  ASSERT_TRUE(Run("n = select('#', calc:silent())"));
  EXPECT_EQ(Number("n"), 0);
  EXPECT_EQ(errors->tooManyResults, (std::vector<std::string>{"calc:silent/1"}));
}

TEST_F(DispatchTest, NativeExceptionsBecomeScriptErrors) {
  struct Case {
    const char* call;
    const char* text;
  };
  const Case cases[] = {{"calc:throws()", "calc:throws: boom"}, {"calc:badCast()", "calc:badCast: "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ASSERT_TRUE(Run(std::string("ok, message = pcall(function() return ") + c.call + " end)"));
    EXPECT_EQ(Text("ok"), "<nil>") << "false reads as no text";
    EXPECT_NE(Text("message").find(c.text), std::string::npos) << Text("message");
    EXPECT_EQ(Impl().GetThreadManager()->GetMainThread()->GetCalls().GetDepth(), 0u);
  }
}

// Call records share their names with the method; the names a thread keeps
// of the call that ended last must outlive a method that is replaced and
// collected (ASan reports a freed block).
TEST_F(DispatchTest, LastCallNamesOutliveTheReplacedMethod) {
  ASSERT_TRUE(Run("function calc:twice(x) return calc:add(x, x) end r = calc:twice(4)"));
  EXPECT_EQ(Number("r"), 8);
  LuaThread* main = Impl().GetThreadManager()->GetMainThread();
  EXPECT_EQ(main->GetCurrentFunction().GetString(), Utf8String("calc:twice"));
  ASSERT_TRUE(Run("calc.twice = function(self, x) return x end"));
  lua_gc(L(), LUA_GCCOLLECT, 0);
  lua_gc(L(), LUA_GCCOLLECT, 0);
  EXPECT_EQ(main->GetCurrentFunction().GetString(), Utf8String("calc:twice"));
  ASSERT_TRUE(Run("r = calc:twice(4)"));
  EXPECT_EQ(Number("r"), 4);
  EXPECT_EQ(main->GetCalls().GetDepth(), 0u);
}

// A bound call leaves its context as EndCall does: the method stays the
// current function, and callbacks filed meanwhile wait for their own function.
TEST_F(DispatchTest, BoundCallsLeaveTheirContextAsEndCallDoes) {
  LuaThread* main = Impl().GetThreadManager()->GetMainThread();
  ASSERT_TRUE(Run("calc:add(1, 2)"));
  EXPECT_EQ(main->GetCurrentFunction().GetString(), Utf8String("calc:add"));
  ASSERT_TRUE(Run("function calc:outer() calc:later() n = calc:add(3, 4) end calc:outer()"));
  EXPECT_EQ(Number("n"), 7);
  EXPECT_EQ(calculator->ended, 1) << "after calc:outer, not after the bound calls inside it";
  EXPECT_EQ(main->GetCurrentFunction().GetString(), Utf8String("calc:outer"));
  EXPECT_EQ(main->GetCalls().GetDepth(), 0u);
  ASSERT_TRUE(Run("calc:add(5, 6)"));
  EXPECT_EQ(calculator->ended, 1);
  EXPECT_EQ(main->GetCurrentFunction().GetString(), Utf8String("calc:add"));
}

// The holder calls a member of an object of its exact class directly and
// casts any other; both must reach the same member with the same values.
TEST_F(DispatchTest, DerivedObjectsReachTheMembersAsTheExactClassDoes) {
  auto* derived = new DerivedCalculator;
  derived->tag = 5;
  engine.AddGlobalControl(Utf8String("derived"), derived);
  calculator->tag = 5;
  struct Case {
    const char* call;
    const char* expected;
  };
  const Case cases[] = {
      {"add(40, 2)", "1:42"},
      {"tag()", "1:5"},
      {"label(1, 'x')", "1:x"},
      {"foreign()", "0:nil WrongSelfClass"},
      {"add(1, 2, 3)", "0:nil TooManyArguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    std::string answers[2];
    const char* const selves[] = {"calc", "derived"};
    for (int i = 0; i < 2; ++i) {
      errors->events.clear();
      ASSERT_TRUE(
          Run(std::string("local r = {") + selves[i] + ":" + c.call + "} out = #r .. ':' .. tostring(r[1])"));
      answers[i] = Text("out");
      // The report without its method name, which differs.
      for (const std::string& event : errors->events) answers[i] += " " + event.substr(0, event.find(':'));
    }
    EXPECT_EQ(answers[0], c.expected) << "exact class";
    EXPECT_EQ(answers[1], c.expected) << "derived class";
  }
}

// A call of a method made while another call of the same method is in
// progress reads and pushes through lists of its own: the outer call's
// arguments and results are untouched by the inner ones.
TEST_F(DispatchTest, NestedCallsOfOneMethodKeepTheirOwnValues) {
  ASSERT_TRUE(Run("function calc:descend(n) return self:nest(n, n + 1) end"));
  struct Case {
    const char* call;
    double expected;
  };
  const Case cases[] = {
      {"calc:nest(0, 7)", 7},
      {"calc:nest(1, 100)", 101},
      {"calc:nest(3, 100)", 106},
      {"calc:nest(5, 1000)", 1000 + 5 * 6 / 2},
  };
  LuaThread* main = Impl().GetThreadManager()->GetMainThread();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ASSERT_TRUE(Run(std::string("r = ") + c.call + " after = calc:add(20, 22)"));
    EXPECT_EQ(Number("r"), c.expected);
    EXPECT_EQ(Number("after"), 42);
    EXPECT_EQ(main->GetCalls().GetDepth(), 0u);
  }
  EXPECT_TRUE(errors->events.empty());
}

// A method whose argument types all read directly reads a call with the
// declared count without the types (its kept list written over in place)
// and falls back to the types' reads for any value that needs them; what it
// sees must be what each type's own read gives, whichever path the call
// before took.
TEST_F(DispatchTest, DirectlyReadArgumentsAreWhatEachTypesOwnReadGives) {
  const char* const cases[] = {
      "3.7, 2.5, true",
      "-3.7, -2.5, false",
      "'12', '2.5', true",
      "0, 0, false",
      "'0', '0x10', true",
      "nil, nil, nil",
      "1, 2",
      "'x', {}, 1",
      "7, 8, true",
      "2^40, 0/0, true",
      "1/0, -1/0, false",
      "true, 1, 'x'",
      "-0.5, 1e300, true",
      "",
      "5, 6, false",
      "nil, 2, true",
      "'x', {}, false",
      "1, nil, true",
      "{}, 'y', true",
      "4, 5, nil",
      "-0.0, -0.0, true",
      "'-0', 0, false",
      "9, true",
      "-4.5, false",
      "2.5",
      "'3'",
      "true",
      "nil",
      "true, 1.5, 2, 3",
      "false, -0.0, '7', 0",
  };
  const auto methods = Calculator::ProbeMethods();
  for (int round = 0; round < 2; ++round) {
    for (const char* arguments : cases) {
      for (const auto& [method, types] : methods) {
        SCOPED_TRACE(std::string(method) + "(" + arguments + ")");
        // The reference: the same values read by each type's own read.
        lua_State* state = L();
        const int base = lua_gettop(state);
        ASSERT_EQ(luaL_loadstring(state, (std::string("return ") + arguments).c_str()), 0);
        ASSERT_EQ(lua_pcall(state, 0, LUA_MULTRET, 0), 0);
        const std::size_t given = static_cast<std::size_t>(lua_gettop(state) - base);
        ValueVector expected;
        LuaState view(state);
        int index = base + 1;
        for (std::size_t i = 0; i < types.size(); ++i)
          types[i]->ReadArgument(view, index, expected, static_cast<int>(i) + 1);
        lua_settop(state, base);
        calculator->probed = "not called";
        errors->events.clear();
        ASSERT_TRUE(Run(std::string("calc:") + method + "(" + arguments + ")"));
        if (given > types.size()) {
          EXPECT_EQ(calculator->probed, "not called");
          ASSERT_EQ(errors->events.size(), 1u);
          EXPECT_EQ(errors->events[0].substr(0, errors->events[0].find(':')), "TooManyArguments");
          continue;
        }
        EXPECT_EQ(calculator->probed, Calculator::Describe(ArgumentList(&expected)));
        EXPECT_TRUE(errors->events.empty());
      }
    }
  }
}

// A method whose result types all push directly pushes results of the
// declared count and kinds without the types; any other list goes to the
// types' pushes. What a script receives must be what the types' own pushes
// give: the same values, the same refusal of a wrong kind (a script error),
// the same report of a missing value or of a surplus.
TEST_F(DispatchTest, DirectlyPushedResultsAreWhatTheTypesOwnPushesGive) {
  struct Case {
    const char* name;
    ValueVector values;
  };
  const Case cases[] = {
      {"declared kinds", {Variant::Integer(7), Variant::Float(2.5), Variant::Boolean(true)}},
      {"negative and false", {Variant::Integer(-3), Variant::Float(-0.25), Variant::Boolean(false)}},
      {"nil first", {Variant::Nil(), Variant::Float(1), Variant::Boolean(true)}},
      {"nil last", {Variant::Integer(1), Variant::Float(1), Variant::Nil()}},
      {"integer for the float", {Variant::Integer(1), Variant::Integer(2), Variant::Boolean(true)}},
      {"text for the integer", {Variant::String(Utf8String("x")), Variant::Float(1), Variant::Boolean(true)}},
      {"Boolean for the float", {Variant::Integer(1), Variant::Boolean(true), Variant::Boolean(true)}},
      {"one short", {Variant::Integer(1), Variant::Float(2)}},
      {"none", {}},
      {"one more", {Variant::Integer(1), Variant::Float(2), Variant::Boolean(true), Variant::Integer(4)}},
  };
  const ParameterTypeList types = Calculator::ProbeTypes();
  const char* const describe =
      "local function d(ok, ...) local s = tostring(ok) .. ' ' .. select('#', ...) "
      "if not ok then return s end "
      "for i = 1, select('#', ...) do local v = select(i, ...) s = s .. ' ' .. type(v) .. ':' .. tostring(v) "
      "end "
      "return s end ";
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // The reference: the types' own pushes of the same list, through the
      // dispatch's outcomes (a refused kind raises, a missing value or a
      // surplus is reported and gives nothing).
      lua_State* state = L();
      const int base = lua_gettop(state);
      std::string expected;
      std::string expectedEvent;
      LuaState view(state);
      std::size_t valueIndex = 0;
      try {
        const int pushed = PushResultList(view, types, c.values, valueIndex);
        if (valueIndex < c.values.size()) {
          expected = "true 0";
          expectedEvent = "TooManyResults";
        } else {
          lua_getglobal(state, "tostring");
          expected = "true " + std::to_string(pushed);
          for (int i = 1; i <= pushed; ++i) {
            lua_pushvalue(state, -1);
            lua_pushvalue(state, base + i);
            lua_call(state, 1, 1);
            expected += std::string(" ") + luaL_typename(state, base + i) + ":" + lua_tostring(state, -1);
            lua_pop(state, 1);
          }
        }
      } catch (const std::bad_cast&) {
        expected = "false 1";
      } catch (const Exception&) {
        expected = "true 0";
        expectedEvent = "MissingValue";
      }
      lua_settop(state, base);
      calculator->emitted = c.values;
      errors->events.clear();
      errors->tooManyResults.clear();
      ASSERT_TRUE(Run(std::string(describe) + "out = d(pcall(function() return calc:emit() end))"));
      EXPECT_EQ(Text("out"), expected);
      std::string event =
          errors->events.empty() ? "" : errors->events[0].substr(0, errors->events[0].find(':'));
      if (!errors->tooManyResults.empty()) event = "TooManyResults";
      EXPECT_EQ(event, expectedEvent);
      EXPECT_EQ(lua_gettop(state), base);
    }
  }
}

TEST_F(DispatchTest, ResultTypesThatCannotBePushedAreRefused) {
  ASSERT_TRUE(Run("kind = type(calc.index)"));
  EXPECT_EQ(Text("kind"), "nil");
  EXPECT_EQ(errors->events, std::vector<std::string>{"UnknownMember:index"});
  ASSERT_EQ(registration.size(), 1u);
  EXPECT_NE(registration[0].find("calc:index"), std::string::npos) << registration[0];
}

TEST_F(DispatchTest, WaitingMethodReturnsItsResultsOnResumption) {
  engine.SetControlActive(calculator, true);
  ASSERT_TRUE(Run("function calc:run() result = calc:wait(21) end"));
  ThreadStartOptions options;
  options.threadId = 50;
  options.kind = 1;
  LuaThreadHandle handle = engine.KickFunction(calculator, options);
  FunctionKickValueList values({}, {});
  handle.KickFunction(calculator, Utf8String("run"), values);
  EXPECT_TRUE(handle.GetThread()->IsSuspended());
  EXPECT_EQ(Text("result"), "<nil>");
  EXPECT_EQ(errors->runtime, std::vector<std::string>{});
  EXPECT_EQ(errors->events, std::vector<std::string>{});
  engine.Update();
  EXPECT_EQ(Number("result"), 42);
  EXPECT_EQ(handle.GetThread()->GetCalls().GetDepth(), 0u);
}

// A bound call finds its thread without the manager's search when it runs
// on the current main thread; every current thread and asked state must
// still give what the manager's own look-up gives.
TEST_F(DispatchTest, TheRunningThreadsShortcutGivesWhatTheSearchGives) {
  LuaThreadManager& manager = *Impl().GetThreadManager();
  ThreadStartOptions options;
  options.threadId = 51;
  options.kind = 1;
  LuaThread* filed = engine.KickFunction(calculator, options).GetThread();
  ASSERT_NE(filed, nullptr);
  ASSERT_TRUE(filed->IsFiled());
  LuaThread* main = manager.GetMainThread();
  lua_State* mainState = main->GetState().Get();
  lua_State* unfiled = lua_newthread(mainState);
  struct Current {
    const char* name;
    LuaThread* thread;
  };
  struct Asked {
    const char* name;
    lua_State* state;
  };
  const Current currents[] = {{"main", main}, {"filed", filed}, {"root", manager.GetRootThread()}};
  const Asked asked[] = {{"main", mainState},
                         {"root", manager.GetRootThread()->GetState().Get()},
                         {"filed", filed->GetState().Get()},
                         {"unfiled", unfiled}};
  LuaThread* const before = manager.GetCurrentThread();
  for (const Current& current : currents) {
    for (const Asked& state : asked) {
      // The root thread is never filed nor the main one: with it current,
      // every look-up takes the whole search, the answer to agree with.
      manager.SetCurrentThread(manager.GetRootThread());
      LuaThread* const searched = manager.FindThread(LuaState(state.state));
      manager.SetCurrentThread(current.thread);
      EXPECT_EQ(manager.FindThread(LuaState(state.state)), searched)
          << "current " << current.name << ", asked " << state.name;
    }
  }
  manager.SetCurrentThread(before);
  EXPECT_EQ(manager.FindThread(LuaState(unfiled)), nullptr);
  lua_pop(mainState, 1);
}

TEST_F(SelfLookupTest, EveryCallReachesTheRecordItsTableCarriesNow) {
  ASSERT_TRUE(Run("s = '' for i = 1, 4 do s = s .. f(i % 2 == 0 and calc or calc2) end"));
  EXPECT_EQ(Text("s"), "2121") << "tables taking turns";
  struct Case {
    const char* name;
    const char* setup;
    const char* self;
    const char* expected;
  };
  // Each case runs on the state the earlier ones left.
  const Case cases[] = {
      {"the same table again", "", "calc2", "1:2 1:2"},
      {"a plain table", "", "{}", "0:nil 0:nil ClassAsSelf:calc:tag ClassAsSelf:calc2:tag"},
      {"a number", "", "5", "0:nil 0:nil MissingSelf:calc:tag MissingSelf:calc2:tag"},
      {"another control's cell stored raw", "f(calc2) rawset(calc2, key, rawget(calc, key))", "calc2",
       "1:1 1:1"},
      {"the cell removed raw", "f(calc2) rawset(calc2, key, nil)", "calc2",
       "0:nil 0:nil ClassAsSelf:calc:tag ClassAsSelf:calc2:tag"},
      {"a plain table given a control's cell", "plain = {} f(plain) rawset(plain, key, rawget(calc, key))",
       "plain", "1:1 1:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Run(c.setup));
    EXPECT_EQ(Both(c.self), c.expected);
  }
}

// A script method remembers the table of its last call as a native one
// does: a repeated self answers from it, anything else is looked at again.
TEST_F(SelfLookupTest, AScriptMethodReachesTheRecordItsTableCarriesNow) {
  ASSERT_TRUE(Run("function calc:seven() return 7 end g = calc.seven"));
  errors->events.clear();
  struct Case {
    const char* name;
    const char* setup;
    const char* self;
    const char* expected;
  };
  // Each case runs on the state the earlier ones left.
  const Case cases[] = {
      {"its own control", "", "calc", "1:7"},
      {"the same table again", "", "calc", "1:7"},
      {"another control", "", "calc2", "1:7"},
      {"a plain table", "", "{}", "0:nil ClassAsSelf:calc:seven"},
      {"a number", "", "5", "0:nil MissingSelf:calc:seven"},
      {"a control again", "", "calc2", "1:7"},
      {"the remembered table's cell removed raw", "rawset(calc2, key, nil)", "calc2",
       "0:nil ClassAsSelf:calc:seven"},
      {"a plain table given a control's cell", "plain = {} g(plain) rawset(plain, key, rawget(calc, key))",
       "plain", "1:7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Run(c.setup));
    errors->events.clear();
    ASSERT_TRUE(Run(std::string("local a = {g(") + c.self + ")} out = #a .. ':' .. tostring(a[1])"));
    std::string answer = Text("out");
    for (const std::string& event : errors->events) answer += " " + event;
    EXPECT_EQ(answer, c.expected);
  }
}

// A released control's table that scripts let go of is collected with its
// cell, and new tables may take its address: a method that last saw it
// must not answer for them with the freed cell.
TEST_F(SelfLookupTest, ACollectedTableIsNotTakenForANewOneAtItsAddress) {
  ASSERT_TRUE(Run("g = fresh()"));
  const std::uint64_t before = Impl().GetCellEpoch();
  engine.ReleaseControl(second);
  second = nullptr;  // destroyed with its table
  const std::uint64_t released = Impl().GetCellEpoch();
  EXPECT_GT(released, before) << "an unfiled table ends what methods remember";
  ASSERT_TRUE(Run("calc2 = nil"));
  lua_gc(L(), LUA_GCCOLLECT, 0);
  lua_gc(L(), LUA_GCCOLLECT, 0);
  EXPECT_GT(Impl().GetCellEpoch(), released) << "the cell was collected";
  ASSERT_TRUE(Run("n = 0 for i = 1, 200 do local t = {} n = n + select('#', f(t)) + select('#', g(t)) end"));
  EXPECT_EQ(Number("n"), 0);
  ASSERT_EQ(errors->events.size(), 400u);
  EXPECT_EQ(errors->events.front(), "ClassAsSelf:calc:tag");
  EXPECT_EQ(errors->events.back(), "ClassAsSelf:calc2:tag");
}

// The descriptors go with the state: a rebuilt one (with a control of the
// same name, whose table may take a freed table's address) remembers nothing.
TEST_F(SelfLookupTest, ARebuiltStateRemembersNothing) {
  engine.Reset();
  calculator = second = nullptr;  // the records went with the state
  auto* fresh = new Calculator;
  fresh->tag = 3;
  engine.AddGlobalControl(Utf8String("calc"), fresh);
  errors->events.clear();
  ASSERT_TRUE(Run("a = calc:tag() b = calc.tag(calc) n = select('#', calc.tag({}))"));
  EXPECT_EQ(Number("a"), 3);
  EXPECT_EQ(Number("b"), 3);
  EXPECT_EQ(Number("n"), 0);
  EXPECT_EQ(errors->events, std::vector<std::string>{"ClassAsSelf:calc:tag"});
}

}  // namespace
}  // namespace Component::Lua::GameEngine
