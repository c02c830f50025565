#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/RunLevelStore.h"
#include "Component/source/Lua/ScriptGlobals.h"
#include "tests/Component/source/Lua/EngineFixture.h"

namespace Component::Lua::GameEngine {
namespace {

using engine_fixture::EngineTest;
using engine_fixture::TestControl;
using Yorb::Misc::Utf8String;

// depthNow(): the calling thread's open method contexts.
int DepthNow(lua_State* L) {
  LuaGameEngineImpl* engine = LuaState(L).GetEngine();
  LuaThread* thread = engine->GetThreadManager()->FindThread(LuaState(L));
  lua_pushnumber(L, thread ? static_cast<double>(thread->GetCalls().GetDepth()) : -1.0);
  return 1;
}

// reportBad(): what a native function does that reports a script error.
const Utf8String kReportedText("reported");
int ReportBad(lua_State* L) {
  LuaState(L).GetEngine()->GetErrorHandler().ReportScriptError(kReportedText);
  return 0;
}

class GlobalsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Register("depthNow", &DepthNow);
    Register("reportBad", &ReportBad);
    npc = AddControl("npc");
    engine.SetControlActive(npc, true);
  }
  TestControl* npc = nullptr;
};

TEST_F(GlobalsTest, AssertErrorAndTypeFollowTheEngineRules) {
  struct Case {
    const char* name;
    const char* script;
    const char* expected;  // the global r as text
  };
  const Case cases[] = {
      {"assert without arguments", "r = select('#', assert())", "0"},
      {"assert passes its values", "local a, b, c = assert(1, 'x', 3) r = a .. b .. c", "1x3"},
      {"assert false without message", "local _, m = pcall(assert, false) r = m:sub(1, 10)", "Assert!! \n"},
      {"assert nil with a number", "local _, m = pcall(assert, nil, 5) r = m:sub(1, 10)", "Assert!! 5"},
      {"error with a table", "local _, m = pcall(error, {}) r = m:sub(1, 9)", "Error!! \n"},
      {"error ignores the level", "local _, m = pcall(error, 's', 2) r = m:sub(1, 10)", "Error!! s\n"},
      {"error carries the trace",
       "local _, m = pcall(error, 's') r = tostring(m:find('stack trace:', 1, true) ~= nil)", "true"},
      {"type without argument", "local _, m = pcall(type) r = m:sub(1, 25)", "bad argument #1 to 'type'"},
      {"type of a plain table", "r = type({})", "table"},
      {"type of a control", "r = type(npc)", "actor"},
      {"type of a number", "r = type(5)", "number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Run(c.script));
    EXPECT_EQ(Text("r"), c.expected);
  }
}

TEST_F(GlobalsTest, LoopIntervalsKeepTheirLowSixteenBits) {
  ASSERT_TRUE(Run("__lge_setLoopInterval(npc, 70000, 2.9, -1, 1e300)"));
  EXPECT_EQ(npc->GetInstance()->GetLoopIntervals(), (std::vector<std::uint16_t>{4464, 2, 0xFFFF, 0}));
}

TEST_F(GlobalsTest, ProtectedCallLeavesNoContextAndClearsThePendingError) {
  ASSERT_TRUE(
      Run("function npc:inner() reportBad() end "
          "function npc:run() before = depthNow() ok = pcall(function() npc:inner() end) "
          "after = depthNow() end"));
  FunctionCallValueList none({}, {});
  Threads().GetMainThread()->CallFunction(npc->GetInstance(), Utf8String("run"), none);
  EXPECT_EQ(Text("ok"), "<nil>") << "false: the reported error reached the protected call";
  EXPECT_EQ(Number("after"), Number("before"));
  EXPECT_GE(Number("before"), 1);
  EXPECT_FALSE(Impl().GetErrorHandler().IsErrorPending());
  EXPECT_TRUE(errors->runtime.empty());
}

}  // namespace
}  // namespace Component::Lua::GameEngine

namespace Component::Lua::GameEngine {
namespace {

TEST_F(GlobalsTest, RunLevelDeclarationsKeepTheirEntriesAndLeaveTheTableEmpty) {
  struct Case {
    const char* name;
    const char* script;
    const char* key;
    bool stored;
    RunLevelEntry entry;
    const char* absent;  // a name the declarations leave without entry
  };
  const Case cases[] = {
      {"every field",
       "_lge_runlevels.a = {'boot', '_override', 'designer', true}",
       "a",
       true,
       {"boot", "_override", "designer", 1, 1},
       ""},
      {"defaults for missing and mistyped elements",
       "_lge_runlevels.b = {3, 5, false, 'yes'}",
       "b",
       true,
       {"3", "", "programmer", 0, 0},
       ""},
      {"a mode other than the override",
       "_lge_runlevels.m = {'x', 'quiet'}",
       "m",
       true,
       {"x", "quiet", "programmer", 0, 0},
       ""},
      {"a second declaration is dropped",
       "_lge_runlevels.c = {'first'} _lge_runlevels.c = {'second', 'm'}",
       "c",
       true,
       {"first", "", "programmer", 0, 0},
       ""},
      {"a level naming a key forwards the next declaration",
       "_lge_runlevels.d = {'game:next'} _lge_runlevels.d = {'later', 'm', 'artist', false}",
       "game:next",
       true,
       {"later", "m", "artist", 0, 0},
       "d"},
      {"the forwarded key is overwritten",
       "_lge_runlevels.h = {'k:1'} _lge_runlevels['k:1'] = {'old'} _lge_runlevels.h = {'new'}",
       "k:1",
       true,
       {"new", "", "programmer", 0, 0},
       "h"},
      {"a value that is not a table declares nothing", "_lge_runlevels.e = 'boot'", "e", false, {}, "e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Run(c.script));
    const RunLevelStore* store = RunLevelsOf(L());
    ASSERT_NE(store, nullptr);
    const RunLevelEntry* entry = store->Find(c.key);
    ASSERT_EQ(entry != nullptr, c.stored);
    if (entry) {
      EXPECT_EQ(entry->level, c.entry.level);
      EXPECT_EQ(entry->mode, c.entry.mode);
      EXPECT_EQ(entry->authority, c.entry.authority);
      EXPECT_EQ(entry->isOverride, c.entry.isOverride);
      EXPECT_EQ(entry->checkFlag, c.entry.checkFlag);
    }
    if (*c.absent) EXPECT_EQ(store->Find(c.absent), nullptr);
    ASSERT_TRUE(Run("r = tostring(next(_lge_runlevels))"));
    EXPECT_EQ(Text("r"), "nil") << "the declarations table stays empty";
  }
}

}  // namespace
}  // namespace Component::Lua::GameEngine
