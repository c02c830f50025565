#include "Component/source/Lua/LuaGameEngine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "Component/source/Lua/ScriptGlobals.h"
#include "Component/source/Lua/ThreadAccess.h"
#include "EngineFixture.h"

namespace Component::Lua::GameEngine::engine_test {

using engine_fixture::EngineTest;
using engine_fixture::TestControl;
using Yorb::Misc::Utf8String;

class LuaGameEngineTest : public EngineTest {
 protected:
  // The script's answer to an expression, as text.
  std::string Eval(const std::string& expression) {
    if (!Run("answer = tostring(" + expression + ")")) return "<error>";
    return Text("answer");
  }
};

TEST(LuaGameEngineLifecycle, CreateLoadUpdateResetTwiceAndDestroy) {
  engine_fixture::FakeClock clock;
  LuaGameEngine owner;
  owner.Create(true);
  ASSERT_TRUE(owner.IsValid());
  owner.SetClock(&clock);
  owner.Load(Utf8String("scripts"), Utf8String("root"));
  EXPECT_EQ(owner.GetImpl()->GetModuleSource().compiledExtension.GetBuffer(), std::string(".lpb"));
  {
    LuaGameEngine copy = owner.Clone();
    copy.SetResumeTimeBudget(10);
  }
  ASSERT_TRUE(owner.IsValid());
  for (int i = 0; i < 3; ++i) {
    owner.Update();
    clock.Advance(16);
  }
  const std::string text = "survivor = 7";
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(owner.RunChunk(text.data(), text.size(), Utf8String("t.lua")));
    owner.Reset();
    LuaGameEngineImpl* impl = owner.GetImpl();
    // One manager, one index table, and the handler looks at the new manager.
    ASSERT_NE(impl->GetThreadManager(), nullptr);
    ASSERT_NE(impl->GetIndexTable(), nullptr);
    EXPECT_EQ(impl->GetErrorHandler().GetThreadView(), impl->GetThreadManager());
    EXPECT_EQ(impl->GetRegistry().GetAll().size(), 1u);  // the root record
    lua_State* L = impl->GetMainThread().Get();
    lua_getglobal(L, "survivor");
    EXPECT_TRUE(lua_isnil(L, -1)) << "a reset starts from a new state";
    lua_pop(L, 1);
    owner.Update();
  }
  owner.Destroy();
  EXPECT_FALSE(owner.IsValid());
  owner.Destroy();  // nothing left to destroy
}

TEST(LuaGameEngineLifecycle, BootstrapTextIsExact) {
  EXPECT_EQ(BootstrapTextBytes(), 307u);
  const std::string text = BootstrapText();
  EXPECT_EQ(text.substr(0, 14), "require = nil\n");
  EXPECT_EQ(text.substr(text.size() - 20), "collectgarbage = nil");
}

TEST_F(LuaGameEngineTest, GlobalsAfterSetUp) {
  struct Case {
    const char* expression;
    const char* expected;
  };
  const Case cases[] = {
      {"type(require)", "function"},
      {"debug.getinfo(require).what", "Lua"},
      {"collectgarbage", "nil"},
      {"_pcall ~= pcall", "true"},
      {"type(_pcall)", "function"},
      {"_time == _clock", "true"},
      {"_time()", "0"},
      {"_time(nil)", "5"},
      {"_clock(0)", "5"},
      {"_time(1, 2)", "0"},
      {"__lge_isAlive()", "false"},
      {"__lge_returnNil()", "nil"},
      {"type(_lge_runlevels)", "table"},
      {"type(_luaGameEngineRequire)", "function"},
      {"type(_luaGameEngineLoad)", "function"},
      {"type(_luaGameEngineRequireEnd)", "function"},
      {"type(__lge_getWork)", "function"},
      {"type(__lge_setLoopInterval)", "function"},
      {"type(__lge_getIndividualIndex)", "function"},
      {"__lge_defineWork", "nil"},
      {"pcall(error, 'x')", "false"},
      {"select(2, pcall(function() return 4 end))", "4"},
      {"rawget(getmetatable(_G), '__newindex') ~= nil", "true"},
      {"rawget(getmetatable(_G), '__index')", "nil"},
      {"undefinedName", "nil"},
      {"select(2, loadstring(string.dump(function() end)))", "byte code is not accepted"},
      {"loadstring('return 6')()", "6"},
      {"select(2, load(function() local d = string.dump(function() end) "
       "if not sent then sent = true return d end end))",
       "byte code is not accepted"},
      {"(function() local s = {'return ', '8'} local i = 0 "
       "return load(function() i = i + 1 return s[i] end)() end)()",
       "8"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
  // The metatable of the globals has one entry.
  EXPECT_EQ(Eval("(function() local n = 0 for _ in pairs(getmetatable(_G)) do n = n + 1 end return n end)()"),
            "1");
}

TEST_F(LuaGameEngineTest, FileLoadersTakeTextOnly) {
  const std::string textPath = ::testing::TempDir() + "engine_text.lua";
  const std::string codePath = ::testing::TempDir() + "engine_code.luac";
  std::FILE* f = std::fopen(textPath.c_str(), "wb");
  std::fputs("fromFile = 12\nreturn 3", f);
  std::fclose(f);
  ASSERT_TRUE(Run("local d = string.dump(function() return 1 end) local f = io.open('" + codePath +
                  "', 'wb') f:write(d) f:close()"));
  EXPECT_EQ(Eval("dofile('" + textPath + "')"), "3");
  EXPECT_EQ(Number("fromFile"), 12);
  EXPECT_EQ(Eval("select(2, loadfile('" + codePath + "'))"), "byte code is not accepted");
  EXPECT_EQ(Eval("pcall(dofile, '" + codePath + "')"), "false");
  EXPECT_EQ(Eval("loadfile('/nonexistent/none.lua')"), "nil");
  std::remove(textPath.c_str());
  std::remove(codePath.c_str());
}

TEST_F(LuaGameEngineTest, InstanceTableCellHasOnlyCollector) {
  AddControl("npc");
  lua_State* S = L();
  lua_getglobal(S, "npc");
  ASSERT_TRUE(lua_istable(S, -1));
  lua_pushlightuserdata(S, reinterpret_cast<void*>(LuaGameEngineImpl::kEngineKey));
  lua_rawget(S, -2);
  ASSERT_TRUE(lua_isuserdata(S, -1));
  EXPECT_EQ(lua_objlen(S, -1), sizeof(void*)) << "the cell holds a whole pointer";
  ASSERT_TRUE(lua_getmetatable(S, -1));
  int entries = 0;
  lua_pushnil(S);
  while (lua_next(S, -2) != 0) {
    EXPECT_STREQ(lua_tostring(S, -2), "__gc");
    ++entries;
    lua_pop(S, 1);
  }
  EXPECT_EQ(entries, 1);
  lua_settop(S, 0);
}

TEST_F(LuaGameEngineTest, MovedGlobalsAreMovedAgainAfterReset) {
  engine.RenameGlobal(Utf8String("print"), Utf8String("say"));
  EXPECT_EQ(Eval("type(say)"), "function");
  engine.Reset();
  EXPECT_EQ(Eval("type(say)"), "function");
  EXPECT_EQ(Eval("print"), "nil");
  engine.MoveGlobal(Utf8String("noSuchGlobal"), Utf8String("other"));
  EXPECT_EQ(Eval("other"), "nil");
}

TEST_F(LuaGameEngineTest, RunChunkReportsSyntaxAndRuntimeErrors) {
  EXPECT_FALSE(Run("this is not lua"));
  ASSERT_EQ(errors->syntax.size(), 1u);
  EXPECT_TRUE(engine.HasPendingError());
  engine.Reset();  // a new state clears the pending error
  EXPECT_FALSE(engine.HasPendingError());
  EXPECT_FALSE(Run("error('bad thing')"));
  ASSERT_EQ(errors->runtime.size(), 1u);
  EXPECT_NE(errors->runtime[0].find("bad thing"), std::string::npos);
  EXPECT_NE(errors->runtime[0].find("stack trace:\n"), std::string::npos);
}

TEST_F(LuaGameEngineTest, PendingErrorStopsUpdatesButNotResumption) {
  TestControl* control = AddControl("npc");
  engine.SetUpdateEnabled(control, true);
  engine.SetUpdateEnabled(control, true);
  EXPECT_EQ(Impl().GetUpdateList().size(), 1u);
  engine.SetControlActive(control, true);
  engine.Update();
  EXPECT_EQ(control->updates, 1);
  Run("error('x')");
  ASSERT_TRUE(engine.HasPendingError());
  engine.Update();
  EXPECT_EQ(control->updates, 1);
  engine.SetUpdateEnabled(control, false);
  EXPECT_TRUE(Impl().GetUpdateList().empty());
}

TEST_F(LuaGameEngineTest, FacadeQueriesWithoutMeasurements) {
  TestControl* control = AddControl("npc");
  ASSERT_TRUE(Run("function npc:talk() end"));
  const TimeCost known = engine.GetTimeCost(Utf8String("npc"), Utf8String("talk"));
  EXPECT_EQ(known.totalMicroseconds, 0u);
  EXPECT_EQ(known.callCount, 0u);
  const TimeCost unknown = engine.GetTimeCost(Utf8String("npc"), Utf8String("shout"));
  EXPECT_EQ(unknown.totalMicroseconds, ~std::uint64_t{0});
  EXPECT_EQ(unknown.callCount, ~std::uint32_t{0});
  EXPECT_EQ(engine.FindControl(Utf8String("npc")), control);
  EXPECT_EQ(engine.GetAllControls().size(), 1u);
  EXPECT_TRUE(engine.IsControlStale(control)) << "never activated: dormant";
  engine.SetControlActive(control, true);
  EXPECT_FALSE(engine.IsControlStale(control));
  const IndividualIndex client = 0xAF000005u;
  engine.AwaitClientIndex(client);
  EXPECT_TRUE(engine.IsAwaitingClientIndex(client));
  engine.AfterEvent();
}

TEST_F(LuaGameEngineTest, PendingLoopsWaitForReadinessAndNeedALoopFunction) {
  struct SlowControl : TestControl {
    bool IsLoopReady(LuaGameEngine) override { return ready; }
    bool ready = false;
  };
  auto* slow = new SlowControl;
  slow->defaultLoop = true;
  engine.AddGlobalControl(Utf8String("slow"), slow);
  TestControl* bare = AddControl("bare");
  ASSERT_TRUE(Run("function slow:_onLoop() end"));
  engine.SetControlActive(slow, true);
  engine.SetControlActive(bare, true);
  ASSERT_EQ(Impl().GetPendingLoops().size(), 2u);
  engine.Update();
  ASSERT_EQ(Impl().GetPendingLoops().size(), 1u) << "no loop function: left without a schedule";
  EXPECT_EQ(Impl().GetPendingLoops().front(), slow->GetInstance());
  EXPECT_FALSE(Impl().GetLoopScheduler().Holds(bare->GetInstance()));
  slow->ready = true;
  engine.Update();
  EXPECT_TRUE(Impl().GetPendingLoops().empty());
  EXPECT_TRUE(Impl().GetLoopScheduler().Holds(slow->GetInstance()));
}

TEST(LuaGameEngineLifecycle, DestroyTellsGlobalControlsOnce) {
  struct Counted : TestControl {
    explicit Counted(int* finalized) : out(finalized) {}
    void OnFinalize(LuaGameEngine, const IndividualIndex&) override { ++*out; }
    int* out;
  };
  int finalized = 0;
  LuaGameEngine owner;
  owner.Create(false);
  owner.Load(Utf8String("scripts"));
  owner.AddGlobalControl(Utf8String("a"), new Counted(&finalized));
  owner.AddGlobalControl(Utf8String("b"), new Counted(&finalized));
  owner.Destroy();
  EXPECT_EQ(finalized, 2);
}

TEST_F(LuaGameEngineTest, WorkSyncFlushTellsChangedActiveControls) {
  struct Source : WorkChangeSource {
    bool FindWorkChanges(IndividualIndex, bool& hasChanges) override {
      hasChanges = true;
      return true;
    }
  } source;
  struct Listener : WorkSyncListener {
    void OnWorkChanged(LuaGameEngine, const std::vector<std::pair<IndividualIndex, bool>>& changes) override {
      seen = changes;
    }
    std::vector<std::pair<IndividualIndex, bool>> seen;
  };
  auto* listener = new Listener;
  engine.SetWorkSyncListener(listener);
  Impl().SetWorkChangeSource(&source);
  TestControl* control = AddControl("npc");
  const IndividualIndex index = Impl().GetIndexTable()->Allocate(1);
  control->GetInstance()->SetIndexValue(index);
  Impl().GetRegistry().Remove(control->GetInstance());
  Impl().GetRegistry().Add(control->GetInstance());  // filed again under its index
  engine.SetControlActive(control, true);
  engine.AddChangedWork(index);
  clock.seconds += 1;
  engine.Update();
  ASSERT_EQ(listener->seen.size(), 1u);
  EXPECT_EQ(listener->seen[0].first, index);
  EXPECT_TRUE(listener->seen[0].second);
  EXPECT_EQ(Impl().GetChangedWork().size(), 1u) << "valid entries stay";
  Impl().SetWorkChangeSource(nullptr);
}

TEST_F(LuaGameEngineTest, WorkSyncFlushOncePerSecond) {
  struct Listener : WorkSyncListener {
    void OnWorkChanged(LuaGameEngine, const std::vector<std::pair<IndividualIndex, bool>>& changes) override {
      calls += 1;
      last = changes.size();
    }
    int calls = 0;
    std::size_t last = 0;
  };
  auto* listener = new Listener;
  engine.SetWorkSyncListener(listener);
  engine.AddChangedWork(0xA0100001u);
  engine.AddChangedWork(0xA0100001u);
  EXPECT_EQ(Impl().GetChangedWork().size(), 1u);
  engine.Update();
  EXPECT_EQ(Impl().GetChangedWork().size(), 1u) << "same second: no flush";
  clock.seconds += 1;
  engine.Update();
  EXPECT_TRUE(Impl().GetChangedWork().empty()) << "an index without a record is dropped";
  EXPECT_EQ(listener->calls, 0) << "nothing to tell";
}

}  // namespace Component::Lua::GameEngine::engine_test
