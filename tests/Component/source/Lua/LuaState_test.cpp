#include "Component/source/Lua/LuaState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "Component/source/Lua/Exception.h"
#include "Component/source/Lua/MemoryAllocator.h"
#include "tools/ScriptPack/ScriptPackWriter.h"

namespace Component::Lua::GameEngine::lua_state_test {

using Yorb::Misc::Utf8String;

enum class Thrown { None, Runtime, Memory, Syntax, ErrorHandling };

// Runs fn and names the engine exception it threw, keeping its text.
template <class Fn>
Thrown Catch(Fn fn, std::string* message = nullptr) {
  try {
    fn();
  } catch (const RuntimeErrorException& e) {
    if (message) *message = e.what();
    return Thrown::Runtime;
  } catch (const MemoryErrorException& e) {
    if (message) *message = e.what();
    return Thrown::Memory;
  } catch (const SyntaxErrorException& e) {
    if (message) *message = e.what();
    return Thrown::Syntax;
  } catch (const ErrorHandlingErrorException& e) {
    if (message) *message = e.what();
    return Thrown::ErrorHandling;
  }
  return Thrown::None;
}

class LuaStateTest : public ::testing::Test {
 protected:
  LuaStateTest() { state.OpenLibs(); }

  LuaState state{true};

  void Load(const std::string& text) { state.LoadBuffer(text.data(), text.size(), "test"); }
  std::string GlobalString(const char* name) {
    lua_getglobal(state.Get(), name);
    std::string value = lua_isstring(state.Get(), -1) ? lua_tostring(state.Get(), -1) : "<none>";
    state.Pop(1);
    return value;
  }
};

TEST_F(LuaStateTest, ProtectedCallFailuresMapToEngineExceptions) {
  const struct {
    const char* text;
    Thrown thrown;
    const char* message;
    int leftOnStack;
  } cases[] = {
      {"return 1", Thrown::None, "", 0},
      {"error('boom', 0)", Thrown::Runtime, "boom", 0},
      {"error(42, 0)", Thrown::Runtime, "42", 0},
      {"error({})", Thrown::Runtime, "runtime error", 1},
      {"error(nil)", Thrown::Runtime, "runtime error", 1},
      {"local t = nil; return t.x", Thrown::Runtime, "test:1: attempt to index local 't' (a nil value)", 0},
  };
  for (const auto& c : cases) {
    state.SetTop(0);
    Load(c.text);
    std::string message;
    EXPECT_EQ(Catch([&] { state.PCall(0, 0); }, &message), c.thrown) << c.text;
    if (c.thrown != Thrown::None) {
      EXPECT_EQ(message, c.message) << c.text;
      EXPECT_EQ(state.GetTop(), c.leftOnStack) << c.text;
    }
  }
}

TEST_F(LuaStateTest, OutOfMemoryInsideACallIsAMemoryError) {
  // An allocator that refuses everything beyond a budget.
  class Limited : public MemoryAllocatorInterface {
   public:
    void* Reallocate(void* block, std::size_t oldSize, std::size_t newSize) override {
      if (newSize > oldSize && used + newSize - oldSize > limit) throw std::bad_alloc();
      used = used + newSize - oldSize;
      return inner.Reallocate(block, oldSize, newSize);
    }
    void OnUpdate(LuaState&) override {}
    MemoryAllocator inner;
    std::size_t used = 0;
    std::size_t limit = 1u << 20;
  } allocator;
  LuaState limited(&allocator);
  limited.OpenLibs();
  const std::string text = "local t = {} for i = 1, 1e7 do t[i] = tostring(i) end";
  limited.LoadBuffer(text.data(), text.size(), "grow");
  std::string message;
  EXPECT_EQ(Catch([&] { limited.PCall(0, 0); }, &message), Thrown::Memory);
  EXPECT_EQ(message, "not enough memory");
}

TEST_F(LuaStateTest, SyntaxErrorsKeepTheLibraryText) {
  std::string message;
  EXPECT_EQ(Catch([&] { Load("x = = 1"); }, &message), Thrown::Syntax);
  EXPECT_NE(message.find("test:1:"), std::string::npos) << message;
  EXPECT_EQ(state.GetTop(), 1);
}

TEST_F(LuaStateTest, ContainersLoadTheirTextAndAnswerTheHeaderValue) {
  const std::string text = "loaded = 'yes'";
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int value;
  } cases[] = {
      {"bare text", std::vector<std::uint8_t>(text.begin(), text.end()), 0},
      {"plain container", Tools::ScriptPack::WritePlain(text, 0x1234), 0x1234},
      {"scrambled container", Tools::ScriptPack::WriteScrambled(text, -7), -7},
      // Eight bytes are too short for a header: loaded as they are.
      {"eight bytes", {'r', 'l', 'u', '=', '1', ' ', ' ', ' '}, 0},
      {"other third byte", {'r', 'l', 'x', ' ', '=', ' ', '1', ' ', ';', ' '}, 0},
  };
  for (const auto& c : cases) {
    state.SetTop(0);
    lua_pushnil(state.Get());
    lua_setglobal(state.Get(), "loaded");
    int value = -1;
    ASSERT_EQ(Catch([&] { value = state.LoadBuffer(c.bytes.data(), c.bytes.size(), "s"); }), Thrown::None)
        << c.name;
    EXPECT_EQ(value, c.value) << c.name;
    state.PCall(0, 0);
    if (c.bytes[0] != 'r' || c.bytes.size() > 10) EXPECT_EQ(GlobalString("loaded"), "yes") << c.name;
  }
}

int DumpWriter(lua_State*, const void* p, std::size_t size, void* ud) {
  auto* out = static_cast<std::string*>(ud);
  out->append(static_cast<const char*>(p), size);
  return 0;
}

TEST_F(LuaStateTest, ByteCodeAndBrokenContainersAreRefused) {
  const std::string source = "pwned = true";
  luaL_loadstring(state.Get(), source.c_str());
  std::string dump;
  lua_dump(state.Get(), DumpWriter, &dump);
  state.SetTop(0);
  const std::string text = "x = 1";
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"bare dump", std::vector<std::uint8_t>(dump.begin(), dump.end())},
      {"dump in plain container", Tools::ScriptPack::WritePlain(dump, 1)},
      {"dump in scrambled container", Tools::ScriptPack::WriteScrambled(dump, 1)},
      {"escape byte alone", {'\x1b', 'x', 'x'}},
      {"stated length too short", Tools::ScriptPack::WriteScrambledWithLength(text, 1, 2)},
      {"stated length too long", Tools::ScriptPack::WriteScrambledWithLength(text, 1, 4000)},
      {"stated length past the limit", Tools::ScriptPack::WriteScrambledWithLength(text, 1, 0x7FFFFFFF)},
      {"no scrambler marker", {'r', 'l', 'e', 0, 1, 0, 0, 0, 1, 0, 0, 0, 'x', 'y'}},
  };
  for (const auto& c : cases) {
    state.SetTop(0);
    EXPECT_EQ(Catch([&] { state.LoadBuffer(c.bytes.data(), c.bytes.size(), "evil"); }), Thrown::Syntax)
        << c.name;
  }
  lua_getglobal(state.Get(), "pwned");
  EXPECT_TRUE(lua_isnil(state.Get(), -1));
}

TEST_F(LuaStateTest, OwnStrippedDumpLoadsThroughTheInternalEntry) {
  Load("local a = ... return a * 2");
  std::vector<std::uint8_t> dump;
  ASSERT_EQ(state.DumpFunction(dump), 0);
  state.SetTop(0);
  state.LoadOwnDump(dump, "own");
  state.PushNumber(21);
  state.PCall(1, 1);
  EXPECT_EQ(state.ToNumber(-1), 42);
  // No source name and no line table survive the strip.
  std::string full;
  Load("local a = ... return a * 2");
  lua_dump(state.Get(), DumpWriter, &full);
  EXPECT_LT(dump.size(), full.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(dump.data()), dump.size()).find("test"),
            std::string::npos);
}

TEST_F(LuaStateTest, EmptyFunctionsAreRecognisedByTheirStrippedDump) {
  const struct {
    const char* text;
    bool empty;
  } cases[] = {
      {"return function() end", true},
      {"return function(a, b, c) end", true},
      {"return function(...) end", true},
      {"return function()\n\n\n   -- a comment\nend", true},
      {"return function() local x = 1 end", false},
      // A bare declaration compiles to nothing at a function's start.
      {"return function() local x end", true},
      {"return function() x = 1 end", false},
      {"return function() print() end", false},
      {"return function() return 1 end", false},
  };
  ASSERT_FALSE(LuaState::GetEmptyFunctionDump().empty());
  for (const auto& c : cases) {
    state.SetTop(0);
    Load(c.text);
    state.PCall(0, 1);
    EXPECT_EQ(state.IsEmptyFunction(), c.empty) << c.text;
  }
  lua_getglobal(state.Get(), "emptyfunction");
  EXPECT_TRUE(lua_isnil(state.Get(), -1));
}

TEST_F(LuaStateTest, EmptyCFunctionIsNeverCalled) {
  for (int form = 0; form < 3; ++form) {
    LuaState target = form == 2 ? state.NewThread() : state;
    const int base = target.GetTop();
    target.PushCClosure(&LuaState::EmptyFunction, 0);
    target.PushNumber(1);
    target.PushNumber(2);
    if (form == 0) target.Call(2, 3);
    if (form == 1) target.PCall(2, LUA_MULTRET);
    if (form == 2) target.Resume(2);
    EXPECT_EQ(target.GetTop(), base) << form;
    state.SetTop(0);
  }
}

// The engine's wait: suspends the running coroutine until it is resumed.
int Wait(lua_State* L) {
  lua_settop(L, 0);
  return LuaState(L).Yield();
}

class CoroutineTest : public LuaStateTest {
 protected:
  CoroutineTest() {
    lua_register(state.Get(), "wait", &Wait);
    thread = state.NewThread();
  }
  // Pushes the global function onto the coroutine.
  void PushFunction(const char* name) {
    lua_getglobal(state.Get(), name);
    state.XMove(thread, 1);
  }

  LuaState thread;
};

TEST_F(CoroutineTest, ScriptsWaitInsideNativeCallsAndResumeWithValues) {
  // The waits sit below a protected call and below a sort's comparator:
  // native frames that a library coroutine could not yield across.
  Load(
      "function run(n)\n"
      "  local got = select(2, pcall(function() return wait() end))\n"
      "  local t = { 3, 1, 2 }\n"
      "  table.sort(t, function(a, b) wait() return a < b end)\n"
      "  return n + got, t[1] .. t[2] .. t[3]\n"
      "end");
  state.PCall(0, 0);
  PushFunction("run");
  thread.PushNumber(1);
  thread.Resume(1);
  ASSERT_TRUE(thread.IsYielded());
  thread.SetTop(0);
  thread.PushNumber(41);
  thread.Resume(1);
  int waits = 0;
  while (thread.IsYielded() && waits < 100) {
    ++waits;
    thread.SetTop(0);
    thread.Resume(0);
  }
  EXPECT_GT(waits, 0);
  EXPECT_FALSE(thread.IsYielded());
  ASSERT_EQ(thread.GetTop(), 2);
  EXPECT_EQ(thread.ToNumber(1), 42);
  EXPECT_STREQ(thread.ToString(2), "123");
}

TEST_F(CoroutineTest, FailedCoroutineRunsAgainAfterItsErrorIsCleared) {
  Load(
      "calls = 0\n"
      "function flaky() calls = calls + 1 wait() if calls == 1 then error('first run fails', 0) end return "
      "'ok' end");
  state.PCall(0, 0);
  PushFunction("flaky");
  thread.Resume(0);
  ASSERT_TRUE(thread.IsYielded());
  std::string message;
  EXPECT_EQ(Catch([&] { thread.Resume(0); }, &message), Thrown::Runtime);
  EXPECT_EQ(message, "first run fails");
  EXPECT_TRUE(thread.IsInError());
  EXPECT_FALSE(thread.IsYielded());
  thread.ClearError();
  EXPECT_FALSE(thread.IsInError());

  thread.SetTop(0);
  PushFunction("flaky");
  thread.Resume(0);
  thread.Resume(0);
  EXPECT_FALSE(thread.IsYielded());
  EXPECT_STREQ(thread.ToString(-1), "ok");
}

TEST_F(CoroutineTest, CollectingASuspendedCoroutineFreesItsStack) {
  Load("function forever() while true do wait() end end");
  state.PCall(0, 0);
  for (int i = 0; i < 50; ++i) {
    LuaState t = state.NewThread();
    lua_getglobal(state.Get(), "forever");
    state.XMove(t, 1);
    t.Resume(0);
    EXPECT_TRUE(t.IsYielded());
    state.SetTop(0);
  }
  state.CollectGarbage();
  state.CollectGarbage();
}

int RaiseFromNative(lua_State* L) {
  lua_pushstring(L, "raised");
  LuaState::RaiseErrorOn(L);
}

TEST_F(LuaStateTest, RaiseErrorMarksTheStateUntilCleared) {
  EXPECT_FALSE(state.IsInError());
  state.PushCClosure(&RaiseFromNative, 0);
  std::string message;
  EXPECT_EQ(Catch([&] { state.PCall(0, 0); }, &message), Thrown::Runtime);
  EXPECT_EQ(message, "raised");
  EXPECT_TRUE(state.IsInError());
  state.ClearError();
  EXPECT_FALSE(state.IsInError());
}

int CurrentLine(lua_State* L) {
  lua_pushnumber(L, LuaState(L).GetCurrentLine());
  return 1;
}

TEST_F(LuaStateTest, CurrentLineAndFunctionSource) {
  lua_register(state.Get(), "line", &CurrentLine);
  Load("\n\nreturn line()");
  state.PCall(0, 1);
  EXPECT_EQ(state.ToNumber(-1), 3);
  state.SetTop(0);
  state.PushCClosure(&CurrentLine, 0);
  state.PCall(0, 1);
  EXPECT_EQ(state.ToNumber(-1), -2);
  state.SetTop(0);

  // A class table whose method closure keeps the script function as upvalue 3.
  Load("\nlocal function body() end\nlocal a, b = 1, 2\nKlass = { run = function() return a, b, body end }");
  state.PCall(0, 0);
  const int top = state.GetTop();
  const LuaState::FunctionSource found = state.GetFunctionSource("Klass", "run");
  EXPECT_STREQ(found.source.GetBuffer(), "test");
  EXPECT_EQ(found.line, 2);
  const LuaState::FunctionSource missing = state.GetFunctionSource("NoSuchClass", "run");
  EXPECT_TRUE(missing.source.IsEmpty());
  EXPECT_EQ(missing.line, -1);
  EXPECT_EQ(state.GetTop(), top);
}

TEST_F(LuaStateTest, EngineLivesInTheRegistry) {
  int marker = 0;
  auto* engine = reinterpret_cast<LuaGameEngineImpl*>(&marker);
  state.SetEngine(engine);
  EXPECT_EQ(state.GetEngine(), engine);
  EXPECT_EQ(LuaState::GetEngine(state.NewThread()), engine);
  EXPECT_EQ(state.GetTop(), 1);
}

std::uint8_t* g_closingFlag = nullptr;
int g_closingSeen = -1;

int SeeClosing(lua_State*) {
  g_closingSeen = *g_closingFlag;
  return 0;
}

TEST(LuaStateOwner, FinalCollectionSeesTheEngineClosing) {
  MemoryAllocator allocator;
  std::uint8_t closing = 0;
  g_closingFlag = &closing;
  {
    LuaStateOwner owner(&allocator, &closing);
    lua_State* L = owner.Get().Get();
    lua_newuserdata(L, 1);
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &SeeClosing);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "kept");
    EXPECT_TRUE(owner.Get().Owns());
  }
  EXPECT_EQ(g_closingSeen, 1);
}

TEST_F(LuaStateTest, IntegerTestIsATypeTest) {
  const struct {
    const char* text;
    bool integer;
  } cases[] = {{"return 3", true},    {"return -2^53", true}, {"return 0.5", false},
               {"return '3'", false}, {"return 2^70", false}, {"return 0/0", false}};
  for (const auto& c : cases) {
    state.SetTop(0);
    Load(c.text);
    state.PCall(0, 1);
    EXPECT_EQ(state.IsInteger(-1), c.integer) << c.text;
  }
  EXPECT_EQ(LuaState::UpvalueIndex(1), -10003);
}

}  // namespace Component::Lua::GameEngine::lua_state_test
