#include "Component/source/Lua/MissedMembers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern "C" {
#include <lualib.h>
}

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/StringPool.h"
#include "tests/Component/source/Lua/EngineFixture.h"

namespace Component::Lua::GameEngine::missed_members_test {

using engine_fixture::FakeClock;
using engine_fixture::RecordingErrors;
using engine_fixture::TestControl;
using Yorb::Misc::Utf8String;

// A native class whose prototype makes its instances.
class Soldier : public TestControl {
 public:
  LuaObject* CreateInstance() override { return new Soldier; }
};

// Counts how often it was asked for the values, and gives one integer.
class CountingSource final : public CallValueSource {
 public:
  void Fill(FunctionCallValueList& values) const override {
    ++asked;
    values.argumentTypes.push_back(&ParameterType::IntegerType());
    values.arguments.push_back(Variant::Integer(41));
  }
  mutable int asked = 0;
};

// An engine with the chain walker -> Captain -> Soldier, a second root
// class Rich, and walker as the owner of global functions (they become
// methods of Captain).
class ChainEngine {
 public:
  ChainEngine() {
    engine.Create(false);
    engine.SetClock(&clock);
    engine.Load(Utf8String("scripts"));
    errors = new RecordingErrors;
    engine.SetErrorHandler(errors);
    engine.DefineClass(new Soldier, Utf8String("Soldier"), Utf8String());
    engine.DefineClass(new Soldier, Utf8String("Rich"), Utf8String());
    engine.DeriveClass(Utf8String("Captain"), Utf8String("Soldier"));
    walker = engine.CreateGlobalControl(Utf8String("walker"), Utf8String("Captain"));
    if (walker != nullptr) engine.SetControlActive(walker, true);
    engine.SetGlobalFunctionOwner(Utf8String("walker"));
  }
  ~ChainEngine() { engine.Destroy(); }
  ChainEngine(const ChainEngine&) = delete;
  ChainEngine& operator=(const ChainEngine&) = delete;

  bool Run(const std::string& text) {
    return engine.RunChunk(text.data(), text.size(), Utf8String("test.lua"));
  }
  // The hook called with 41 on walker: whether it ran (it sets hooked to
  // its argument plus one) and whether its values were asked for.
  bool Call(const std::string& name, int* asked = nullptr) {
    Run("hooked = nil");
    CountingSource source;
    FunctionCallValueList values({}, {});
    const bool called = engine.CallDefinedFunction(walker, Utf8String(name.c_str()), values, source) == 1;
    if (asked != nullptr) *asked = source.asked;
    lua_State* L = engine.GetImpl()->GetMainThread().Get();
    lua_getglobal(L, "hooked");
    const bool ran = lua_tonumber(L, -1) == 42.0;
    lua_pop(L, 1);
    return called && ran;
  }
  bool KnowsMissing(const std::string& name) {
    return engine.IsKnownMissing(walker, Utf8String(name.c_str()));
  }

  FakeClock clock;
  LuaGameEngine engine;
  RecordingErrors* errors = nullptr;
  LuaControlBase* walker = nullptr;
};

// The text with every "%s" replaced by the name.
std::string WithName(std::string text, const std::string& name) {
  for (std::size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + name.size()))
    text.replace(at, 2, name);
  return text;
}

// A local: a global script function would become a method of Captain.
constexpr const char kHook[] = "local HOOK = function(self, n) hooked = n + 1 end ";

TEST(MissedMembers, NamesAreKnownUnderTheirStampOnly) {
  StringPool pool;
  MissedMembers missed;
  const std::uint64_t stamp = 5;
  for (std::size_t i = 0; i <= MissedMembers::kCapacity; ++i)
    missed.Remember(pool.Intern(Utf8String(("_onHook" + std::to_string(i)).c_str())), stamp);
  struct Case {
    const char* name;
    const char* text;
    std::uint64_t stamp;
    bool known;
  };
  const Case cases[] = {
      {"the oldest name gave way to the last one", "_onHook0", stamp, false},
      {"a kept name", "_onHook1", stamp, true},
      {"the last name", "_onHook8", stamp, true},
      {"a name never missed", "_onHook", stamp, false},
      {"a longer name with the same start", "_onHook12", stamp, false},
      {"a later stamp", "_onHook1", stamp + 1, false},
      {"stamp 0", "_onHook1", 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(missed.Knows(Utf8String(c.text), c.stamp), c.known) << c.name;
  missed.Remember(pool.Intern(Utf8String("_onLater")), stamp + 1);
  EXPECT_TRUE(missed.Knows(Utf8String("_onLater"), stamp + 1));
  EXPECT_FALSE(missed.Knows(Utf8String("_onHook1"), stamp + 1)) << "a later stamp drops the older names";
  // Names longer than the word compare takes go their own way.
  const std::string longName(40, 'x');
  const std::string justLonger = "_on" + std::string(30, 'y');
  missed.Remember(pool.Intern(Utf8String(longName.c_str())), stamp + 1);
  missed.Remember(pool.Intern(Utf8String(justLonger.c_str())), stamp + 1);
  std::string middle = longName;
  middle[20] = 'z';
  const Case longCases[] = {
      {"a kept name of 40 bytes", longName.c_str(), stamp + 1, true},
      {"a kept name of 33 bytes", justLonger.c_str(), stamp + 1, true},
      {"40 bytes differing in the middle", middle.c_str(), stamp + 1, false},
      {"a kept long name under another stamp", longName.c_str(), stamp + 2, false},
      {"a short name beside long ones", "_onLater", stamp + 1, true},
  };
  for (const Case& c : longCases) EXPECT_EQ(missed.Knows(Utf8String(c.text), c.stamp), c.known) << c.name;
}

TEST(MissedMembers, AKeptMissEndsWhereverAMemberMayComeIn) {
  ChainEngine chain;
  ASSERT_NE(chain.walker, nullptr);
  enum class Step { Script, Reparent, Reload, Reset };
  struct Case {
    const char* name;
    Step step;
    const char* text;
  };
  // Each case has a hook of its own: the misses of the others stay kept.
  const Case cases[] = {
      {"assigned to the control", Step::Script, "walker.%s = HOOK"},
      {"assigned to its class", Step::Script, "function Captain:%s(n) hooked = n + 1 end"},
      {"assigned to its class's class", Step::Script, "Soldier.%s = HOOK"},
      {"a global function of the global function class", Step::Script,
       "function %s(self, n) hooked = n + 1 end"},
      {"stored raw in the control", Step::Script, "rawset(walker, '%s', HOOK)"},
      {"stored raw in its class's class", Step::Script, "rawset(Soldier, '%s', HOOK)"},
      {"its class given another class that has it", Step::Reparent, "Rich.%s = HOOK"},
      {"defined by the script run after a reload in place", Step::Reload, "walker.%s = HOOK"},
      {"defined by the script run in a rebuilt state", Step::Reset, "walker.%s = HOOK"},
  };
  int number = 0;
  for (const Case& c : cases) {
    const std::string hook = "_onHook" + std::to_string(++number);
    const std::string text = WithName(kHook + std::string(c.text), hook);
    int asked = -1;
    EXPECT_FALSE(chain.Call(hook, &asked)) << c.name;
    EXPECT_EQ(asked, 0) << c.name;
    EXPECT_TRUE(chain.KnowsMissing(hook)) << c.name << ": the miss is kept";
    EXPECT_FALSE(chain.Call(hook, &asked)) << c.name;
    switch (c.step) {
      case Step::Script:
        ASSERT_TRUE(chain.Run(text)) << c.name;
        break;
      case Step::Reparent:
        ASSERT_TRUE(chain.Run(text)) << c.name;
        EXPECT_FALSE(chain.Call(hook)) << c.name << ": Rich is not on the chain yet";
        EXPECT_TRUE(chain.KnowsMissing(hook)) << c.name;
        ASSERT_TRUE(chain.engine.DeriveClass(Utf8String("Captain"), Utf8String("Rich"))) << c.name;
        break;
      case Step::Reload:
        chain.engine.ReloadAllScripts();
        ASSERT_TRUE(chain.Run(text)) << c.name;
        break;
      case Step::Reset:
        chain.engine.ResetKeepingControls();
        ASSERT_TRUE(chain.Run(text)) << c.name;
        break;
    }
    EXPECT_FALSE(chain.KnowsMissing(hook)) << c.name;
    EXPECT_TRUE(chain.Call(hook, &asked)) << c.name;
    EXPECT_EQ(asked, 1) << c.name;
  }
  EXPECT_TRUE(chain.errors->runtime.empty()) << chain.errors->runtime.front();
}

// A store ends the misses of the records whose chains hold the table: the
// record's own when nothing derives from it, every record's otherwise.
TEST(MissedMembers, AStoreEndsTheMissesOfTheChainsThatHoldItsTable) {
  ChainEngine chain;
  ASSERT_NE(chain.walker, nullptr);
  ASSERT_NE(chain.engine.CreateGlobalControl(Utf8String("other"), Utf8String("Soldier")), nullptr);
  struct Case {
    const char* name;
    const char* text;
    bool kept;
  };
  const Case cases[] = {
      {"a method of another control", "other.f = HOOK", true},
      {"a raw store in another control", "rawset(other, 'g', HOOK)", true},
      {"a raw store in a plain table", "rawset({}, 'h', 1)", false},
      {"a method of a class both derive from", "Soldier.k = HOOK", false},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(chain.Call("_onHook")) << c.name;
    ASSERT_TRUE(chain.KnowsMissing("_onHook")) << c.name;
    ASSERT_TRUE(chain.Run(kHook + std::string(c.text))) << c.name;
    EXPECT_EQ(chain.KnowsMissing("_onHook"), c.kept) << c.name;
  }
}

TEST(MissedMembers, AHookRemovedAfterItWasCalledIsMissedAgain) {
  ChainEngine chain;
  ASSERT_NE(chain.walker, nullptr);
  ASSERT_TRUE(chain.Run(kHook + std::string("Captain._onHook = HOOK")));
  EXPECT_TRUE(chain.Call("_onHook"));
  ASSERT_TRUE(chain.Run("rawset(Captain, '_onHook', nil)"));
  EXPECT_FALSE(chain.Call("_onHook"));
  EXPECT_TRUE(chain.KnowsMissing("_onHook"));
  ASSERT_TRUE(chain.Run(kHook + std::string("walker._onHook = HOOK")));
  EXPECT_TRUE(chain.Call("_onHook")) << "defined again on the control";
  // A value that is not a function is not kept as a miss: the table holds
  // the name, so a later store of a function there bypasses __newindex.
  ChainEngine other;
  ASSERT_NE(other.walker, nullptr);
  lua_State* L = other.engine.GetImpl()->GetMainThread().Get();
  lua_getglobal(L, "walker");
  lua_pushstring(L, "_onHook");
  lua_pushnumber(L, 1);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  EXPECT_FALSE(other.Call("_onHook"));
  EXPECT_FALSE(other.KnowsMissing("_onHook"));
}

TEST(MissedMembers, AScriptHoldingAControlTablesMetatableEndsTheKeptMisses) {
  struct Case {
    const char* name;
    const char* text;
    bool keptAfter;
  };
  // Each route lets a member in without the table's __newindex.
  const Case cases[] = {
      {"the metatable removed", "local mt = getmetatable(walker) setmetatable(walker, nil) walker.%s = HOOK",
       false},
      {"its __newindex dropped", "local mt = getmetatable(Captain) mt.__newindex = nil Captain.%s = HOOK",
       false},
      {"the debug library's metatable", "debug.setmetatable(walker, nil) walker.%s = HOOK", false},
      {"the debug library's read", "debug.getmetatable(walker).__newindex = nil walker.%s = HOOK", false},
      {"the registry", "local r = debug.getregistry() r.__newindex = nil", false},
      {"plain values' metatables", "setmetatable({}, {}) getmetatable('') debug.getmetatable(1)", true},
  };
  for (const Case& c : cases) {
    ChainEngine chain;
    ASSERT_NE(chain.walker, nullptr);
    EXPECT_FALSE(chain.Call("_onHook")) << c.name;
    EXPECT_FALSE(chain.Call("_onOther")) << c.name;
    ASSERT_TRUE(chain.KnowsMissing("_onOther")) << c.name;
    ASSERT_TRUE(chain.Run(WithName(kHook + std::string(c.text), "_onHook"))) << c.name;
    EXPECT_EQ(chain.KnowsMissing("_onOther"), c.keptAfter) << c.name;
    if (std::string(c.text).find("%s") != std::string::npos) EXPECT_TRUE(chain.Call("_onHook")) << c.name;
    EXPECT_FALSE(chain.Call("_onOther")) << c.name;
    EXPECT_EQ(chain.KnowsMissing("_onOther"), c.keptAfter) << c.name << ": nothing new is kept";
    if (c.keptAfter) continue;
    // A reload in place keeps the state, where a script may still hold the
    // metatable; a new state has metatables no script holds.
    chain.engine.ReloadAllScripts();
    EXPECT_FALSE(chain.Call("_onOther")) << c.name;
    EXPECT_FALSE(chain.KnowsMissing("_onOther")) << c.name << ": still unsure after a reload in place";
    chain.engine.ResetKeepingControls();
    EXPECT_FALSE(chain.Call("_onOther")) << c.name;
    EXPECT_TRUE(chain.KnowsMissing("_onOther")) << c.name << ": kept again in a rebuilt state";
  }
}

// What the watched functions answer, as "ok:value" lines of pcall results
// (the value's type unless it is a string or Boolean).
std::string Answers(lua_State* L, const char* pcallName) {
  static const char* const kCalls[] = {
      "local t = {} local r = rawset(t, 'a', 1) return r == t and t.a",
      "local r = rawset(1) return r",
      "local r = rawset({}) return r",
      "local r = rawset({}, 'a') return r",
      "local r = getmetatable() return r",
      "local r = getmetatable(setmetatable({}, {__metatable = 'kept'})) return r",
      "local r = getmetatable('') return r",
      "local r = getmetatable({}) return r",
      "local r = setmetatable({}, 1) return r",
      "local r = setmetatable(1, {}) return r",
      "local r = setmetatable(setmetatable({}, {__metatable = 1}), {}) return r",
      "local t = {} local r = setmetatable(t, {}) return r == t",
      "local r = debug.getmetatable(setmetatable({}, {__metatable = 'kept'})) return r",
      "local r = debug.getmetatable() return r",
      "local r = debug.setmetatable({}, 5) return r",
      "local r = debug.setmetatable(1, nil) return r",
      "local r = debug.getregistry() return rawequal(r, debug.getregistry())",
  };
  std::string out;
  for (const char* call : kCalls) {
    const std::string text = std::string("local ok, v = ") + pcallName + "(function() " + call +
                             " end) answer = tostring(ok) .. ':' .. "
                             "((type(v) == 'string' or type(v) == 'boolean') and tostring(v) or type(v))";
    if (luaL_loadbuffer(L, text.data(), text.size(), "=answers") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
      out += std::string("failed: ") + lua_tostring(L, -1) + "\n";
      lua_pop(L, 1);
      continue;
    }
    lua_getglobal(L, "answer");
    out += std::string(lua_tostring(L, -1)) + "\n";
    lua_pop(L, 1);
  }
  return out;
}

TEST(MissedMembers, TheWatchedLibraryFunctionsAnswerAsTheLibrarysOwn) {
  lua_State* plain = luaL_newstate();
  ASSERT_NE(plain, nullptr);
  luaL_openlibs(plain);
  const std::string expected = Answers(plain, "pcall");
  lua_close(plain);
  ChainEngine chain;
  EXPECT_EQ(Answers(chain.engine.GetImpl()->GetMainThread().Get(), "_pcall"), expected);
  EXPECT_NE(expected.find("bad argument #1 to 'rawset'"), std::string::npos) << expected;
}

}  // namespace Component::Lua::GameEngine::missed_members_test
