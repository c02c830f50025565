#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "Component/source/Lua/ControlSnapshot.h"
#include "Component/source/Lua/ExecuteScriptListener.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LpbLoader.h"
#include "Component/source/Lua/LuaThread.h"
#include "Component/source/Lua/ModuleName.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/StaticControlDefinitions.h"
#include "Component/source/Lua/ThreadAccess.h"
#include "Component/source/Lua/Variant.h"
#include "tests/Component/source/Lua/EngineFixture.h"
#include "tests/support/ResourceTestFiles.h"
#include "tools/ScriptPack/ScriptPackWriter.h"

namespace Component::Lua::GameEngine {
namespace {

using engine_fixture::FakeClock;
using engine_fixture::RecordingErrors;
using engine_fixture::TestControl;
using Yorb::Misc::Utf8String;

constexpr std::int32_t kHeaderValue = 7;

class ModuleErrors : public RecordingErrors {
 public:
  // The first line of the report (a stack trace follows).
  void OnFileNotFound(const Utf8String& text) override {
    const std::string all = text.GetBuffer();
    missing.push_back(all.substr(0, all.find('\n')));
  }
  void OnClassNotFound(const Utf8String&, const Utf8String& name) override {
    Event("ClassNotFound", name, "");
  }
  std::vector<std::string> missing;
};

// Keeps the loader's notices as "loaded:<name>" and "failed:<name>".
class ListenerLog : public ExecuteScriptListenerInterface {
 public:
  void Execute(const Utf8String& name) override {
    notices.push_back(std::string("loaded:") + name.GetBuffer());
  }
  void OnLoadFailed(const Utf8String& name) override {
    notices.push_back(std::string("failed:") + name.GetBuffer());
  }
  std::vector<std::string> notices;
};

// A native class whose prototype makes its instances.
class Walker : public TestControl {
 public:
  LuaObject* CreateInstance() override { return new Walker; }
};

LuaGameEngine* g_engine = nullptr;

// defineClass(name, base): a script class, as the client's class scripts make them.
int DefineClassFromScript(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  const char* base = luaL_checkstring(L, 2);
  lua_pushboolean(L, g_engine->DefineScriptClass(Utf8String(name), Utf8String(base)));
  return 1;
}

bool g_gateOpen = false;

// Lets the waiting thread go on once the test opens the gate, handing back 7.
class GateChecker : public ResumeCheckerInterface {
 public:
  void Check(std::int32_t& status, LuaGameEngine, LuaThreadRef) override {
    status = static_cast<std::int32_t>(g_gateOpen ? ResumeStatus::Resume : ResumeStatus::KeepWaiting);
  }
  void PushResults(LuaGameEngine, LuaThreadRef, ReturnValueList& list) override {
    ValueAppender::AppendInteger(list, 7);
  }
};

// waitGate(): waits as a bound method does (a call record, the checker, the
// switch back to the engine) until the gate opens.
int WaitGate(lua_State* L) {
  {
    LuaGameEngineImpl* engine = LuaState(L).GetEngine();
    LuaThread* thread = engine->GetThreadManager()->FindThread(LuaState(L));
    if (!thread) return 0;
    thread->PushCall(nullptr, engine->Intern(Utf8String("Gate")), engine->Intern(Utf8String("wait")),
                     engine->Intern(Utf8String("Gate:wait")), 0);
    CurrentThread(thread, engine).Wait(new GateChecker);
    thread->SetWaitResultTypes({&ParameterType::IntegerType()});
  }
  return LuaThread::SuspendForWait(L);
}

// An engine whose modules are files under "/mods" in a temporary data root,
// read by the real resource module; reads complete only when Step serves
// them, so every test decides when the data arrives.
class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.Create(false);
    engine.SetClock(&clock);
    engine.Load(Utf8String("scripts"), Utf8String("/mods/"), Utf8String(".le.lpb"), false);
    errors = new ModuleErrors;
    engine.SetErrorHandler(errors);
    engine.SetResourceModule(&files.Module());
    g_engine = &engine;
    lua_pushcfunction(L(), &DefineClassFromScript);
    lua_setglobal(L(), "defineClass");
    lua_pushcfunction(L(), &WaitGate);
    lua_setglobal(L(), "waitGate");
    g_gateOpen = false;
    control = new TestControl;
    engine.AddGlobalControl(Utf8String("npc"), control);
    engine.SetControlActive(control, true);
  }
  void TearDown() override {
    engine.Destroy();
    g_engine = nullptr;
  }

  LuaGameEngineImpl& Impl() { return *engine.GetImpl(); }
  LpbLoader& Loader() { return *Impl().GetLoader(); }
  lua_State* L() { return Impl().GetMainThread().Get(); }

  void WriteModule(const std::string& name, const std::string& text, const char* extension = ".le.lpb") {
    const std::vector<std::uint8_t> bytes = Tools::ScriptPack::WritePlain(text, kHeaderValue);
    root.WriteName("/mods" + name + extension, std::string(bytes.begin(), bytes.end()));
  }
  void RemoveModule(const std::string& name) {
    std::filesystem::remove(root.Path() + "/mods" + name + ".le.lpb");
  }
  // Serves the reads, then one engine update.
  void Step() {
    files.Pump();
    engine.Update();
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) Step();
  }
  bool Run(const std::string& text) {
    return engine.RunChunk(text.data(), text.size(), Utf8String("test.lua"));
  }
  std::string Text(const char* global) {
    lua_getglobal(L(), global);
    const char* value = lua_tostring(L(), -1);
    std::string text =
        value ? value : (lua_isboolean(L(), -1) ? (lua_toboolean(L(), -1) ? "true" : "false") : "<nil>");
    lua_pop(L(), 1);
    return text;
  }
  LuaThreadHandle Kick(const char* function, std::uint16_t id) {
    ThreadStartOptions options;
    options.threadId = id;
    options.kind = 1;
    LuaThreadHandle handle = engine.KickFunction(control, options);
    FunctionKickValueList values({}, {});
    handle.KickFunction(control, Utf8String(function), values);
    return handle;
  }

  ResourceTest::DataRoot root;
  ResourceTest::Files files;
  FakeClock clock;
  LuaGameEngine engine;
  ModuleErrors* errors = nullptr;
  TestControl* control = nullptr;
};

TEST_F(ModuleTest, TwoThreadsRequiringInOneUpdateAreServedOneAfterTheOtherInRequestOrder) {
  WriteModule("/a", "order = (order or '') .. 'a'");
  WriteModule("/b", "order = (order or '') .. 'b'");
  ASSERT_TRUE(
      Run("function npc:first() require('/a') done1 = order end "
          "function npc:second() require('/b') done2 = order end"));
  LuaThreadHandle first = Kick("first", 1);
  LuaThreadHandle second = Kick("second", 2);
  ASSERT_TRUE(first.IsBusy());
  ASSERT_TRUE(second.IsBusy());
  EXPECT_EQ(Loader().GetPendingCount(), 2u);

  Step();  // both reads are in; only the first one goes on
  EXPECT_EQ(Text("order"), "a");
  EXPECT_EQ(Text("done1"), "a");
  EXPECT_TRUE(second.IsBusy());
  Step();
  EXPECT_EQ(Text("order"), "ab");
  EXPECT_EQ(Text("done2"), "ab");
  EXPECT_FALSE(second.IsBusy());
  EXPECT_TRUE(Loader().IsLoaded(Utf8String("/a")));
  EXPECT_TRUE(Loader().IsLoaded(Utf8String("/b")));
  EXPECT_EQ(Loader().GetHeaderValue(), kHeaderValue);
  EXPECT_TRUE(errors->runtime.empty());
}

TEST_F(ModuleTest, LoadOutcomesByCase) {
  struct Case {
    const char* title;
    const char* file;     // written under /mods with the client's extension, or null
    const char* altFile;  // written with ".lpb", or null
    const char* text;
    const char* module;
    const char* notice;
    int missing, syntax, runtime;
  };
  const std::string binary = std::string("\x1bLua\x51", 5) + "junk";
  const Case cases[] = {
      {"loaded", "/ok", nullptr, "mark = 'ok'", "/ok", "loaded:/ok", 0, 0, 0},
      {"second extension", nullptr, "/alt", "mark = 'alt'", "/alt", "loaded:/alt", 0, 0, 0},
      {"nested folders", "/x/y/z-1.v2", nullptr, "mark = 'deep'", "/x/y/z-1.v2", "loaded:/x/y/z-1.v2", 0, 0,
       0},
      {"missing", nullptr, nullptr, "", "/none", "failed:/none", 1, 0, 0},
      {"syntax error", "/bad", nullptr, "this is not lua", "/bad", "failed:/bad", 0, 1, 0},
      {"raises while running", "/raise", nullptr, "error('boom')", "/raise", "failed:/raise", 0, 0, 1},
      {"byte code payload", "/bin", nullptr, binary.c_str(), "/bin", "failed:/bin", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    errors->missing.clear();
    errors->syntax.clear();
    errors->runtime.clear();
    Run("mark = nil");
    if (c.file) WriteModule(c.file, c.text);
    if (c.altFile) WriteModule(c.altFile, c.text, ".lpb");
    ListenerLog log;
    engine.LoadScriptAsync(Utf8String(c.module), &log);
    Steps(3);
    EXPECT_EQ(log.notices, std::vector<std::string>{c.notice});
    EXPECT_EQ(errors->missing.size(), static_cast<std::size_t>(c.missing));
    EXPECT_EQ(errors->syntax.size(), static_cast<std::size_t>(c.syntax));
    EXPECT_EQ(errors->runtime.size(), static_cast<std::size_t>(c.runtime));
    if (c.missing) EXPECT_EQ(errors->missing[0], std::string(c.module) + " not found");
    const bool loaded = std::string(c.notice).rfind("loaded:", 0) == 0;
    EXPECT_EQ(Loader().IsLoaded(Utf8String(c.module)), loaded);
    // Already loaded: told at once, nothing read or run again.
    if (loaded) {
      Run("mark = nil");
      ListenerLog again;
      engine.LoadScriptAsync(Utf8String(c.module), &again);
      EXPECT_EQ(again.notices, std::vector<std::string>{c.notice});
      EXPECT_EQ(Text("mark"), "<nil>");
    }
    Impl().GetErrorHandler().ClearPendingError();
  }
}

TEST_F(ModuleTest, NamesOutsideTheAcceptedFormAreNotFoundAndNeverRead) {
  // A file that a path escaping the module root would reach.
  root.WriteName("/secret.le.lpb", "leaked = true");
  WriteModule("/inside", "leaked = true");
  const char* names[] = {"/../secret", "/x/../../secret", "\\..\\secret", "secret",    "//inside",
                         "/./inside",  "/inside/",        "/in side",     "/inside\n", "/\xc3\xa9",
                         "",           "/inside/..",      "C:/secret",    "/C:/secret"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(IsSafeModuleName(Utf8String(name)));
    errors->missing.clear();
    ListenerLog log;
    engine.LoadScriptAsync(Utf8String(name), &log);
    Steps(2);
    EXPECT_EQ(log.notices, std::vector<std::string>{std::string("failed:") + name});
    EXPECT_EQ(errors->missing.size(), 1u);
    EXPECT_EQ(Text("leaked"), "<nil>");
    Impl().GetErrorHandler().ClearPendingError();
  }
  EXPECT_FALSE(IsSafeModuleName(Utf8String(("/" + std::string(kMaxModuleNameBytes, 'a')).c_str())));
  EXPECT_TRUE(IsSafeModuleName(Utf8String(("/" + std::string(kMaxModuleNameBytes - 1, 'a')).c_str())));
  EXPECT_TRUE(IsSafeModuleName(Utf8String("/..a/b..")));
}

TEST_F(ModuleTest, MissingWithoutReportAnswersFalseQuietly) {
  ASSERT_TRUE(
      Run("quiet = _luaGameEngineRequire('/none', nil, false) "
          "loud = _luaGameEngineRequire('/none', nil, true)"));
  EXPECT_EQ(Text("quiet"), "false");
  EXPECT_EQ(Text("loud"), "false");
  EXPECT_EQ(errors->missing, std::vector<std::string>{"/none not found"});
}

TEST_F(ModuleTest, SyntaxErrorIsReportedOnceAndTheModuleCanBeRequiredAgain) {
  WriteModule("/fix", "this is not lua");
  ASSERT_TRUE(Run("function npc:load() require('/fix') end"));
  Kick("load", 1);
  Steps(3);
  EXPECT_EQ(errors->syntax.size(), 1u);
  EXPECT_FALSE(Loader().IsLoaded(Utf8String("/fix")));
  Impl().GetErrorHandler().ClearPendingError();
  WriteModule("/fix", "fixed = 'yes'");
  Kick("load", 2);
  Steps(3);
  EXPECT_EQ(errors->syntax.size(), 1u);
  EXPECT_EQ(Text("fixed"), "yes");
  EXPECT_TRUE(Loader().IsLoaded(Utf8String("/fix")));
}

TEST_F(ModuleTest, FailedReadEndsTheWaitWithFalseAndLaterLoadsGoOn) {
  WriteModule("/gone", "gone = true");
  WriteModule("/next", "nextLoaded = true");
  ASSERT_TRUE(
      Run("function npc:first() r1 = _luaGameEngineRequire('/gone', nil, true) end "
          "function npc:second() require('/next') end"));
  LuaThreadHandle first = Kick("first", 1);
  ASSERT_TRUE(first.IsBusy());
  RemoveModule("/gone");  // exists when asked, fails when read
  LuaThreadHandle second = Kick("second", 2);
  ListenerLog log;
  engine.LoadScriptAsync(Utf8String("/gone"), &log);
  Steps(4);
  EXPECT_FALSE(first.IsBusy());
  EXPECT_EQ(Text("r1"), "false");
  EXPECT_EQ(Text("gone"), "<nil>");
  EXPECT_FALSE(second.IsBusy());
  EXPECT_EQ(Text("nextLoaded"), "true");
  EXPECT_EQ(log.notices, std::vector<std::string>{"failed:/gone"});
  EXPECT_EQ(Loader().GetPendingCount(), 0u);
}

TEST_F(ModuleTest, ThreadEndedWhileWaitingTellsItsListenerNotLoaded) {
  WriteModule("/slow", "slow = true");
  ListenerLog log;
  ASSERT_TRUE(Run("function npc:load() require('/slow') end"));
  LuaThreadHandle handle = Kick("load", 1);
  ASSERT_TRUE(handle.IsBusy());
  engine.StopControlThreads(control, true);
  Steps(2);
  EXPECT_EQ(Text("slow"), "<nil>");
  EXPECT_EQ(Loader().GetPendingCount(), 0u);
  // The next load is not held behind the dropped one.
  engine.LoadScriptAsync(Utf8String("/slow"), &log);
  Steps(3);
  EXPECT_EQ(log.notices, std::vector<std::string>{"loaded:/slow"});
}

TEST_F(ModuleTest, ModulesNoRecordNamesAreForgotten) {
  WriteModule("/plain", "plainRuns = (plainRuns or 0) + 1");
  WriteModule("/owned", "function npc:fromOwned() end");
  engine.LoadScriptAsync(Utf8String("/plain"), nullptr);
  engine.LoadScriptAsync(Utf8String("/owned"), nullptr);
  Steps(6);
  ASSERT_TRUE(Loader().IsLoaded(Utf8String("/plain")));
  ASSERT_TRUE(Loader().IsLoaded(Utf8String("/owned")));
  const auto& scripts = Impl().InstanceOf(control)->GetScripts();
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_STREQ(scripts[0].GetString().GetBuffer(), "/owned");
  Loader().ForgetUnreferenced();
  EXPECT_FALSE(Loader().IsLoaded(Utf8String("/plain")));
  EXPECT_TRUE(Loader().IsLoaded(Utf8String("/owned")));
  engine.LoadScriptAsync(Utf8String("/plain"), nullptr);
  Steps(3);
  EXPECT_EQ(Text("plainRuns"), "2");
}

TEST_F(ModuleTest, ModuleNameOfTheRunningChunk) {
  WriteModule("/who", "who = __whoIsLoading()");
  lua_pushcfunction(L(), [](lua_State* S) -> int {
    const InternedString name = g_engine->GetImpl()->GetLoadingModuleName(LuaState(S));
    lua_pushstring(S, name.IsEmpty() ? "" : name.GetString().GetBuffer());
    return 1;
  });
  lua_setglobal(L(), "__whoIsLoading");
  engine.LoadScriptAsync(Utf8String("/who"), nullptr);
  Steps(3);
  EXPECT_EQ(Text("who"), "/who");
  EXPECT_TRUE(Impl().GetLoadingModuleName(Impl().GetMainThread()).IsEmpty());
}

TEST_F(ModuleTest, ResourceNamesAreTheLoadersPaths) {
  EXPECT_STREQ(LuaGameEngine::MakeResourceName(Utf8String("/mods"), Utf8String("/a/b"), Utf8String(".le.lpb"))
                   .GetBuffer(),
               "/mods/a/b.le.lpb");
  EXPECT_STREQ(Loader().FirstPath(Utf8String("/a/b")).GetBuffer(), "/mods/a/b.le.lpb");
  EXPECT_STREQ(Loader().GetRoot().GetBuffer(), "/mods");
}

TEST(ProgramNames, FromPathsByCase) {
  struct Case {
    const char* path;
    const char* name;
  };
  // Expected names worked out by hand from the substitution table in
  // docs/interfaces.md.
  const Case cases[] = {
      {"/a/b.prog", "/q/7_p"},
      {"/x.PROG", "/j_5spr"},
      {"/Ab_9.prog.prog", "/q7_m_5spr_p"},
      {"/map/Town01.lua", "/iq5/fpholz_1gq"},
      {"/e-f.prog/x", "/e-3_p"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Utf8String name = LuaGameEngine::ProgramNameFromPath(Utf8String(c.path));
    EXPECT_STREQ(name.GetBuffer(), c.name);
    for (const char* p = name.GetBuffer(); *p; ++p) EXPECT_FALSE(*p >= 'A' && *p <= 'Z');
  }
  // The table is a permutation of its 37 characters.
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789_";
  std::string images;
  for (char c : alphabet) images.push_back(SubstituteProgramCharacter(c));
  std::string sorted = images;
  std::sort(sorted.begin(), sorted.end());
  std::string expected = alphabet;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected);
  EXPECT_EQ(SubstituteProgramCharacter('-'), '-');
}

TEST_F(ModuleTest, MoveGlobalByCaseAndAgainAfterReset) {
  struct Case {
    const char* title;
    const char* setup;
    const char* from;
    const char* to;
    const char* check;  // a chunk that sets ok
  };
  const Case cases[] = {
      {"table", "", "math", "_math", "ok = math == nil and _math.floor(2.5) == 2"},
      {"function", "function f() return 3 end", "f", "g", "ok = f == nil and g() == 3"},
      {"nil global", "", "nothing", "somewhere", "ok = nothing == nil and somewhere == nil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_TRUE(Run(c.setup));
    engine.MoveGlobal(Utf8String(c.from), Utf8String(c.to));
    ASSERT_TRUE(Run(c.check));
    EXPECT_EQ(Text("ok"), "true");
  }
  engine.Reset();
  ASSERT_TRUE(Run("ok = math == nil and _math ~= nil and somewhere == nil"));
  EXPECT_EQ(Text("ok"), "true");
}

// Static controls.

IndividualIndex ClientIndex(std::uint32_t serial) {
  return (0xAu << 28) | (std::uint32_t{kClientIndexKind} << 20) | serial;
}

class StaticControlTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    ASSERT_NE(engine.DefineClass(new Walker, Utf8String("Walker"), Utf8String()), nullptr);
  }
  void WriteClass(const std::string& path, const std::string& className, const std::string& mark) {
    WriteModule(path, "defineClass('" + className + "', 'Walker') function " + className +
                          ":_onInit() created = (created or '') .. '" + mark + "' end");
  }
};

TEST_F(StaticControlTest, TwoStaticControlsLoadTheirClassesOnDemandAndAreMadeInRequestOrder) {
  WriteClass("/stat/Guard", "Guard", "G");
  WriteClass("/stat/Keeper", "Keeper", "K");
  engine.AddStaticDefinition(ClientIndex(0x10), Utf8String("/stat/Guard"));
  engine.AddStaticDefinition(ClientIndex(0x11), Utf8String("/stat/Keeper"));
  EXPECT_EQ(engine.GetStaticControl(ClientIndex(0x11)), nullptr);
  EXPECT_EQ(engine.GetStaticControl(ClientIndex(0x10)), nullptr);
  EXPECT_TRUE(engine.IsStaticControlPending(ClientIndex(0x10)));
  EXPECT_TRUE(engine.IsStaticControlPending(ClientIndex(0x11)));
  Steps(6);
  EXPECT_EQ(Text("created"), "KG");
  EXPECT_FALSE(engine.IsStaticControlPending(ClientIndex(0x10)));
  LuaControlBase* guard = engine.FindControl(ClientIndex(0x10));
  LuaControlBase* keeper = engine.FindControl(ClientIndex(0x11));
  ASSERT_NE(guard, nullptr);
  ASSERT_NE(keeper, nullptr);
  EXPECT_STREQ(engine.GetInstanceName(guard).GetBuffer(), "_static10");
  EXPECT_STREQ(engine.GetClassName(keeper).GetBuffer(), "Keeper");
  // Made once: asking again answers the existing control's class without a new load.
  EXPECT_EQ(Loader().GetRequestCount(), 0u);
}

TEST_F(StaticControlTest, FailedClassLoadDropsItsRequestAndALaterRequestStartsAnew) {
  engine.AddStaticDefinition(ClientIndex(0x20), Utf8String("/stat/Late"));
  EXPECT_EQ(engine.GetStaticControl(ClientIndex(0x20)), nullptr);
  Steps(3);
  EXPECT_FALSE(engine.IsStaticControlPending(ClientIndex(0x20)));
  EXPECT_EQ(engine.FindControl(ClientIndex(0x20)), nullptr);
  engine.GetImpl()->GetErrorHandler().ClearPendingError();
  WriteClass("/stat/Late", "Late", "L");
  EXPECT_EQ(engine.GetStaticControl(ClientIndex(0x20)), nullptr);
  Steps(3);
  EXPECT_EQ(Text("created"), "L");
  EXPECT_NE(engine.FindControl(ClientIndex(0x20)), nullptr);
}

TEST_F(StaticControlTest, ScriptThatDoesNotDefineTheClassIsNotLoadedOverAndOver) {
  WriteModule("/stat/Empty", "emptyRuns = (emptyRuns or 0) + 1");
  engine.AddStaticDefinition(ClientIndex(0x30), Utf8String("/stat/Empty"));
  engine.GetStaticControl(ClientIndex(0x30));
  Steps(6);
  EXPECT_EQ(Text("emptyRuns"), "1");
  EXPECT_FALSE(engine.IsStaticControlPending(ClientIndex(0x30)));
  EXPECT_EQ(Loader().GetRequestCount(), 0u);
  EXPECT_EQ(errors->events, std::vector<std::string>{"ClassNotFound:Empty"});
}

TEST_F(StaticControlTest, HeldIndexesAreReleasedTogether) {
  WriteClass("/stat/Hold", "Hold", "H");
  // The client hands out the serials of its indexes.
  ASSERT_EQ(Impl().GetIndexTable()->AllocateClient(0x40), ClientIndex(0x40));
  engine.AddStaticDefinition(ClientIndex(0x40), Utf8String("/stat/Hold"));
  engine.GetStaticControl(ClientIndex(0x40));
  Steps(3);
  ASSERT_NE(engine.FindControl(ClientIndex(0x40)), nullptr);
  engine.HoldIndex(ClientIndex(0x40));
  engine.ReleaseByIndex(ClientIndex(0x40));
  EXPECT_NE(engine.FindControl(ClientIndex(0x40)), nullptr) << "a held index keeps its control";
  engine.ReleaseHeldIndexes();
  EXPECT_EQ(engine.FindControl(ClientIndex(0x40)), nullptr);
  EXPECT_FALSE(Impl().IsIndexHeld(ClientIndex(0x40)));
}

TEST_F(StaticControlTest, HoldingCountsOnlyWhileTheIndexTableCounts) {
  WriteClass("/stat/Hold", "Hold", "H");
  struct Case {
    const char* name;
    bool counting;
    bool held;
    bool keptByRelease;
  };
  const Case cases[] = {
      {"counting on: held, survives the release", true, true, true},
      {"counting off: not held, the release frees it", false, false, false},
  };
  std::uint32_t serial = 0x50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IndividualIndex index = ClientIndex(serial++);
    IndividualIndexTable& table = *Impl().GetIndexTable();
    ASSERT_EQ(table.AllocateClient(index & 0xFFFFF), index);
    engine.AddStaticDefinition(index, Utf8String("/stat/Hold"));
    engine.GetStaticControl(index);
    Steps(3);
    ASSERT_NE(engine.FindControl(index), nullptr);
    // Counting starts on; the engine's switch turns it off.
    ASSERT_TRUE(table.IsCounting());
    if (!c.counting) engine.DisableIndexCounting();
    EXPECT_EQ(table.IsCounting(), c.counting);
    engine.HoldIndex(index);
    EXPECT_EQ(Impl().IsIndexHeld(index), c.held);
    engine.ReleaseByIndex(index);
    EXPECT_EQ(engine.FindControl(index) != nullptr, c.keptByRelease);
    engine.ReleaseHeldIndexes();
    EXPECT_EQ(engine.FindControl(index), nullptr);
    table.SetCounting(true);
  }
}

TEST_F(ModuleTest, StaticDefinitionsByCase) {
  GlobalTentativeInformationContainer& definitions = Impl().GetStaticInformation();
  definitions.AddDefinition(ClientIndex(0x20), Utf8String("/x/y/Same"));
  definitions.AddDefinition(ClientIndex(0x05), Utf8String("/z/Same"));
  definitions.AddDefinition(ClientIndex(0x09), Utf8String("Bare"));
  definitions.AddDefinition(ClientIndex(0x07), Utf8String("/first/Old"));
  definitions.AddDefinition(ClientIndex(0x07), Utf8String("/second/New"));
  struct Case {
    std::uint32_t serial;
    const char* path;
    const char* className;
  };
  const Case cases[] = {{0x20, "/x/y/Same", "Same"},
                        {0x05, "/z/Same", "Same"},
                        {0x09, "Bare", "Bare"},
                        {0x07, "/second/New", "New"},
                        {0x99, "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_STREQ(definitions.GetScriptPath(ClientIndex(c.serial)).GetBuffer(), c.path);
    const InternedString name = definitions.GetClassName(ClientIndex(c.serial));
    EXPECT_STREQ(name.IsEmpty() ? "" : name.GetString().GetBuffer(), c.className);
  }
  // Shared class names answer the lowest index, whatever the order of registration.
  EXPECT_EQ(engine.GetStaticIndex(Utf8String("Same")), ClientIndex(0x05));
  EXPECT_EQ(engine.GetStaticIndex(Utf8String("Old")), kInvalidIndividualIndex);
  EXPECT_EQ(engine.GetStaticIndex(Utf8String("Nobody")), kInvalidIndividualIndex);
}

TEST_F(ModuleTest, InstancesAliasesAndRemoval) {
  auto* second = new TestControl;
  engine.AddGlobalControl(Utf8String("other"), second);
  const std::vector<LuaControlBase*> all = engine.GetAllInstances();
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[all.size() - 2], control);
  EXPECT_EQ(all.back(), second);

  engine.AddAlias(Utf8String("npc"), Utf8String("hero"));
  engine.AddAlias(Utf8String("other"), Utf8String("hero"));
  EXPECT_EQ(engine.CountAliasTargets(Utf8String("hero")), 2u);
  EXPECT_EQ(engine.CountAliasTargets(Utf8String("nobody")), 0u);
  EXPECT_EQ(engine.FindControl(Utf8String("hero")), control);

  ControlInstance* record = Impl().InstanceOf(second);
  engine.RemoveInstance(second);
  EXPECT_EQ(engine.FindControl(Utf8String("other")), nullptr);
  const std::vector<LuaControlBase*> after = engine.GetAllInstances();
  EXPECT_EQ(std::count(after.begin(), after.end(), second), 0);
  // The removed record is no longer the engine's: the caller ends it.
  record->ForgetCell();
  ControlInstance::Destroy(Impl(), record);
}

// Reload.

class ReloadTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    ASSERT_NE(engine.DefineClass(new Walker, Utf8String("Walker"), Utf8String()), nullptr);
    hero = engine.CreateInstance(Utf8String("hero"), Utf8String("Walker"), HeroIndex());
    ASSERT_NE(hero, nullptr);
    idle = engine.CreateInstance(Utf8String("idle"), Utf8String("Walker"), (0xAu << 28) | (6u << 20) | 0x51);
    ASSERT_NE(idle, nullptr);
    engine.SetControlActive(hero, true);
    // Loops on the default interval: it needs no script to schedule it.
    static_cast<TestControl*>(hero)->defaultLoop = true;
    WriteModule("/ctl/hero", "function hero:greet() end order = (order or '') .. 'hero '");
    WriteModule("/ctl/walker", "function Walker:walk() end order = (order or '') .. 'walker '");
    // Loaded in the other order than the records were registered.
    engine.LoadScriptAsync(Utf8String("/ctl/hero"), nullptr);
    engine.LoadScriptAsync(Utf8String("/ctl/walker"), nullptr);
    Steps(6);
    ASSERT_EQ(Text("order"), "hero walker ");
  }
  static IndividualIndex HeroIndex() { return (0xAu << 28) | (6u << 20) | 0x50; }
  ControlInstance* Record(LuaControlBase* control) { return Impl().InstanceOf(control); }

  LuaControlBase* hero = nullptr;
  LuaControlBase* idle = nullptr;
};

TEST_F(ReloadTest, ResettingKeepsObjectsIndexesCountsFlagsAndSchedules) {
  Impl().GetLoopScheduler().AddControl(Record(hero), false);
  engine.SetUpdateEnabled(hero, true);
  const std::uint16_t walkers = Impl().FindByName(Impl().Intern(Utf8String("Walker")))->GetInstanceCount();
  ASSERT_EQ(walkers, 2);

  engine.ResetKeepingControls();
  EXPECT_EQ(Text("order"), "<nil>") << "the state is new";
  Steps(6);
  // Requested again in registration order: the class's script, then the actor's.
  EXPECT_EQ(Text("order"), "walker hero ");

  EXPECT_EQ(engine.FindControl(Utf8String("hero")), hero);
  EXPECT_EQ(engine.FindControl(HeroIndex()), hero);
  EXPECT_EQ(engine.GetIndividualIndex(hero), HeroIndex());
  EXPECT_EQ(Impl().FindByName(Impl().Intern(Utf8String("Walker")))->GetInstanceCount(), walkers);
  EXPECT_TRUE(engine.IsControlActive(hero));
  EXPECT_FALSE(engine.IsControlActive(idle));
  EXPECT_EQ(Record(hero)->GetThreadCount(), 0);
  EXPECT_TRUE(Impl().GetLoopScheduler().Holds(Record(hero)));
  EXPECT_FALSE(Impl().GetLoopScheduler().Holds(Record(idle)));
  const auto& updates = Impl().GetUpdateList();
  EXPECT_EQ(std::count(updates.begin(), updates.end(), Record(hero)), 1);
  EXPECT_EQ(std::count(updates.begin(), updates.end(), Record(idle)), 0);
  EXPECT_TRUE(Run("ok = type(hero.greet) == 'function' and type(Walker.walk) == 'function'"));
  EXPECT_EQ(Text("ok"), "true");
}

TEST_F(ReloadTest, ReloadingOneControlKeepsItsObjectAndLoop) {
  Impl().GetLoopScheduler().AddControl(Record(hero), false);
  ASSERT_FALSE(Run("error('pending')"));
  engine.ReloadControl(Utf8String("hero"));
  EXPECT_FALSE(engine.HasPendingError());
  EXPECT_FALSE(Loader().IsLoaded(Utf8String("/ctl/walker"))) << "the loader forgot its modules";
  Steps(3);
  EXPECT_EQ(Text("order"), "hero walker hero ") << "only the control's own script runs again";
  EXPECT_TRUE(Run("ok = type(hero.greet) == 'function'"));
  EXPECT_EQ(Text("ok"), "true");
  EXPECT_EQ(engine.FindControl(Utf8String("hero")), hero);
  EXPECT_EQ(engine.GetIndividualIndex(hero), HeroIndex());
  EXPECT_TRUE(Impl().GetLoopScheduler().Holds(Record(hero)));
  Impl().ReloadControl(Utf8String("nobody"));
}

TEST_F(ReloadTest, RequestScriptsAsksForEachRecordedScriptOnceInOrder) {
  struct Case {
    const char* title;
    const char* control;
    std::vector<std::string> added;
    const char* runs;
  };
  const Case cases[] = {
      {"the record's own script", "hero", {}, "hero "},
      {"a repeated name is asked once, after the first",
       "hero",
       {"/ctl/walker", "/ctl/hero", "/ctl/walker"},
       "hero walker "},
      {"a record without scripts asks nothing", "idle", {}, ""},
      {"an empty name is never recorded", "idle", {""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ControlInstance* record = Impl().FindByName(Impl().Intern(Utf8String(c.control)));
    ASSERT_NE(record, nullptr);
    for (const std::string& name : c.added) record->AddScript(Impl().Intern(Utf8String(name.c_str())));
    ASSERT_TRUE(Run("order = ''"));
    record->RequestScripts(Impl());
    Steps(6);
    EXPECT_EQ(Text("order"), c.runs);
  }
  EXPECT_TRUE(errors->missing.empty());
}

TEST_F(ReloadTest, ReloadingAllInPlaceKeepsTheRecordsAndRunsTheirScriptsAgain) {
  struct Seen {
    ControlInstance* record;
    IndividualIndex index;
    bool active;
  };
  std::vector<Seen> before;
  for (ControlInstance* record : Impl().GetRegistry().GetAll())
    before.push_back({record, record->GetIndex(), record->IsActive()});
  ASSERT_TRUE(Run("order = ''; function hero:extra() end"));

  Impl().GetRegistry().ReloadAll(Impl());
  ASSERT_TRUE(
      Run("gone = tostring(hero.greet) .. ',' .. tostring(hero.extra) .. ',' .. tostring(Walker.walk)"));
  EXPECT_EQ(Text("gone"), "nil,nil,nil") << "the scripts' functions go at once";
  Steps(6);
  EXPECT_EQ(Text("order"), "walker hero ") << "requested again in registration order";
  ASSERT_TRUE(Run("back = type(hero.greet) .. ',' .. tostring(hero.extra) .. ',' .. type(Walker.walk)"));
  EXPECT_EQ(Text("back"), "function,nil,function") << "what no script defines stays gone";

  // The same records, found the same ways, with their indexes and flags.
  std::vector<Seen> after;
  for (ControlInstance* record : Impl().GetRegistry().GetAll())
    after.push_back({record, record->GetIndex(), record->IsActive()});
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].record, before[i].record);
    EXPECT_EQ(after[i].index, before[i].index);
    EXPECT_EQ(after[i].active, before[i].active);
  }
  EXPECT_EQ(engine.FindControl(HeroIndex()), hero);
  EXPECT_EQ(engine.FindControl(Utf8String("idle")), idle);
  EXPECT_TRUE(Record(hero)->ClassExists(Impl()));
  EXPECT_TRUE(errors->missing.empty());
}

TEST_F(ReloadTest, AModuleThatDefinedFunctionsOnSeveralRecordsRunsOnceAgain) {
  WriteModule("/ctl/both", "function hero:a() end function idle:b() end order = (order or '') .. 'both '");
  engine.LoadScriptAsync(Utf8String("/ctl/both"), nullptr);
  Steps(6);
  ASSERT_EQ(Text("order"), "hero walker both ");
  for (const bool inPlace : {true, false}) {
    SCOPED_TRACE(inPlace ? "in place" : "with a new state");
    ASSERT_TRUE(Run("order = ''"));
    if (inPlace) {
      engine.ReloadAllScripts();
    } else {
      engine.ResetKeepingControls();
    }
    Steps(8);
    EXPECT_EQ(Text("order"), "walker hero both ");
    ASSERT_TRUE(Run("ok = type(hero.a) .. ',' .. type(idle.b)"));
    EXPECT_EQ(Text("ok"), "function,function");
  }
}

TEST_F(ReloadTest, RestoredRecordsFindTheirClassAndKeepTheirWorkHandle) {
  // The record only names its holder; any distinct address serves.
  int marker = 0;
  auto* holder = reinterpret_cast<WorkHolder*>(&marker);
  Record(hero)->SetWorkHandle(holder);
  ASSERT_TRUE(Record(hero)->ClassExists(Impl()));
  ControlInstance* old = Record(hero);
  engine.ResetKeepingControls();
  ASSERT_NE(Record(hero), nullptr);
  EXPECT_NE(Record(hero), old) << "a new record";
  EXPECT_EQ(Record(hero)->GetWorkHandle(), holder);
  EXPECT_EQ(Record(idle)->GetWorkHandle(), nullptr);
  EXPECT_TRUE(Record(hero)->ClassExists(Impl())) << "the class came back first";
  engine.ReloadControl(Utf8String("hero"));
  EXPECT_EQ(Record(hero)->GetWorkHandle(), holder);
  Record(hero)->TakeWorkHandle();
}

// What a reload keeps of an engine: in place (`ReloadAllScripts`) the state,
// its globals, waiting threads and the records themselves stay; a reset
// (`ResetKeepingControls`) builds a new state and new records around the same
// objects. Both keep names, indexes, counts, flags, work and the loop, drop a
// pending error, let every module load again and run the scripts' new text.
struct ReloadMode {
  const char* name;
  void (LuaGameEngine::*reload)();
  bool sameRecords;
  const char* global;   // a global a script assigned before, afterwards
  bool waiterKept;      // the thread that waited is still there, waiting
  const char* resumed;  // what the wait answered once the gate opened
  const char* libRuns;  // runs of a required module, required once more
};

void PrintTo(const ReloadMode& mode, std::ostream* out) {
  *out << mode.name;
}

class ReloadModeTest : public ReloadTest, public ::testing::WithParamInterface<ReloadMode> {};

TEST_P(ReloadModeTest, KeepsTheControlsAndRunsTheScriptsNewText) {
  const ReloadMode& mode = GetParam();
  WriteModule("/ctl/both",
              "function hero:a() return 'a1' end function idle:b() end order = (order or '') .. 'both '");
  WriteModule("/lib", "libRuns = (libRuns or 0) + 1");
  // Global functions become methods of the global function class's table.
  engine.SetGlobalFunctionClass(Utf8String("npc"));
  WriteModule("/global", "function shout() return 'g1' end");
  engine.LoadScriptAsync(Utf8String("/ctl/both"), nullptr);
  engine.LoadScriptAsync(Utf8String("/lib"), nullptr);
  engine.LoadScriptAsync(Utf8String("/global"), nullptr);
  Steps(8);
  ASSERT_EQ(Text("order"), "hero walker both ");
  ASSERT_TRUE(Run("r = shout()"));
  ASSERT_EQ(Text("r"), "g1");
  ASSERT_EQ(Text("libRuns"), "1");
  // The record only names its work holder; any distinct address serves.
  int marker = 0;
  auto* holder = reinterpret_cast<WorkHolder*>(&marker);
  Record(hero)->SetWorkHandle(holder);
  Impl().GetLoopScheduler().AddControl(Record(hero), false);
  ASSERT_TRUE(
      Run("keep = 'kept' order = '' "
          "function npc:waiter() resumed = waitGate() end function hero:extra() end"));
  ASSERT_TRUE(Kick("waiter", 5).IsBusy());

  struct Seen {
    const char* name;
    LuaControlBase* object;
    ControlInstance* record;
    IndividualIndex index;
    std::uint16_t instances;
    bool active;
  };
  const auto look = [this] {
    std::vector<Seen> seen;
    for (const char* name : {"Walker", "hero", "idle", "npc"}) {
      ControlInstance* record = Impl().FindByName(Impl().Intern(Utf8String(name)));
      if (record == nullptr) continue;
      seen.push_back({name, record->GetControl(), record, record->GetIndex(), record->GetInstanceCount(),
                      record->IsActive()});
    }
    return seen;
  };
  const std::vector<Seen> before = look();
  ASSERT_EQ(before.size(), 4u);
  WriteModule("/ctl/hero", "function hero:greet() return 'v2' end order = (order or '') .. 'hero '");
  WriteModule("/global", "function shout() return 'g2' end");
  ASSERT_FALSE(Run("error('before the reload')"));
  ASSERT_TRUE(engine.HasPendingError());

  (engine.*mode.reload)();
  EXPECT_FALSE(engine.HasPendingError());
  EXPECT_FALSE(Loader().IsLoaded(Utf8String("/lib"))) << "the loader forgot its modules";
  Steps(8);
  EXPECT_EQ(Text("order"), "walker hero both ") << "each module once, in registration order";
  ASSERT_TRUE(
      Run("r = hero:greet() .. ',' .. hero:a() .. ',' .. tostring(hero.extra) .. ',' .. "
          "type(Walker.walk) .. ',' .. type(idle.b) .. ',' .. shout()"));
  EXPECT_EQ(Text("r"), "v2,a1,nil,function,function,g2") << "the new text; what no script defines is gone";
  EXPECT_EQ(Text("keep"), mode.global);

  const std::vector<Seen> after = look();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(before[i].name);
    EXPECT_EQ(after[i].object, before[i].object);
    EXPECT_EQ(after[i].record == before[i].record, mode.sameRecords);
    EXPECT_EQ(after[i].index, before[i].index);
    EXPECT_EQ(after[i].instances, before[i].instances);
    EXPECT_EQ(after[i].active, before[i].active);
  }
  EXPECT_EQ(engine.FindControl(HeroIndex()), hero);
  EXPECT_EQ(Record(hero)->GetWorkHandle(), holder);
  EXPECT_TRUE(Impl().GetLoopScheduler().Holds(Record(hero)));

  EXPECT_EQ(engine.FindThread(control, 5).IsBusy(), mode.waiterKept);
  g_gateOpen = true;
  Step();
  EXPECT_EQ(Text("resumed"), mode.resumed);

  engine.LoadScriptAsync(Utf8String("/lib"), nullptr);
  Steps(3);
  EXPECT_EQ(Text("libRuns"), mode.libRuns);
  EXPECT_EQ(errors->runtime.size(), 1u) << "only the error raised before the reload";
  EXPECT_TRUE(errors->syntax.empty());
  Record(hero)->TakeWorkHandle();
}

INSTANTIATE_TEST_SUITE_P(Modes, ReloadModeTest,
                         ::testing::Values(ReloadMode{"InPlace", &LuaGameEngine::ReloadAllScripts, true,
                                                      "kept", true, "7", "2"},
                                           ReloadMode{"NewState", &LuaGameEngine::ResetKeepingControls, false,
                                                      "<nil>", false, "<nil>", "1"}),
                         [](const ::testing::TestParamInfo<ReloadMode>& info) { return info.param.name; });

TEST_F(ReloadTest, AScriptThatNoLongerLoadsLeavesItsFunctionsGoneUntilItLoadsAgain) {
  WriteModule("/ctl/hero", "function hero:greet( end");
  ASSERT_TRUE(Run("order = ''"));
  engine.ReloadAllScripts();
  Steps(8);
  EXPECT_EQ(errors->syntax.size(), 1u) << "reported once";
  EXPECT_TRUE(engine.HasPendingError());
  EXPECT_EQ(Text("order"), "walker ") << "the other scripts load";
  ASSERT_TRUE(Run("r = tostring(hero.greet) .. ',' .. type(Walker.walk)"));
  EXPECT_EQ(Text("r"), "nil,function");
  EXPECT_FALSE(Loader().IsLoaded(Utf8String("/ctl/hero")));
  EXPECT_EQ(engine.FindControl(Utf8String("hero")), hero);
  ASSERT_EQ(Record(hero)->GetScripts().size(), 1u) << "the record still names its script";

  // Mended, the control's scripts alone are asked for again.
  WriteModule("/ctl/hero", "function hero:greet() return 'back' end order = (order or '') .. 'hero '");
  engine.ReloadScript(Utf8String("hero"));
  EXPECT_FALSE(engine.HasPendingError());
  Steps(4);
  EXPECT_EQ(Text("order"), "walker hero ");
  ASSERT_TRUE(Run("r = hero:greet() .. ',' .. type(Walker.walk)"));
  EXPECT_EQ(Text("r"), "back,function") << "the other records keep their functions";

  // An unknown name only makes the loader forget.
  ASSERT_TRUE(Loader().IsLoaded(Utf8String("/ctl/hero")));
  engine.ReloadScript(Utf8String("nobody"));
  EXPECT_FALSE(Loader().IsLoaded(Utf8String("/ctl/hero")));
  ASSERT_TRUE(Run("r = type(hero.greet)"));
  EXPECT_EQ(Text("r"), "function");
  Steps(4);
  EXPECT_EQ(Text("order"), "walker hero ");
  EXPECT_TRUE(errors->missing.empty());
  EXPECT_TRUE(errors->notFound.empty());
}

TEST_F(ReloadTest, UnloadingAControlReleasesItAndLetsEveryModuleLoadAgain) {
  ASSERT_TRUE(Loader().IsLoaded(Utf8String("/ctl/walker")));
  ASSERT_FALSE(Run("error('pending')"));
  ASSERT_TRUE(engine.HasPendingError());
  engine.UnloadControl(Utf8String("nobody"));
  EXPECT_TRUE(engine.HasPendingError()) << "nothing happens for an unknown name";
  EXPECT_TRUE(Loader().IsLoaded(Utf8String("/ctl/walker")));

  engine.UnloadControl(Utf8String("idle"));
  EXPECT_EQ(engine.FindControl(Utf8String("idle")), nullptr);
  EXPECT_FALSE(engine.HasPendingError());
  EXPECT_FALSE(Loader().IsLoaded(Utf8String("/ctl/walker")));
  EXPECT_EQ(engine.FindControl(Utf8String("hero")), hero);
  EXPECT_EQ(Impl().FindByName(Impl().Intern(Utf8String("Walker")))->GetInstanceCount(), 1);
}

TEST(ControlSnapshots, ListNotRestoredDeletesItsObjects) {
  struct Counted : TestControl {
    explicit Counted(int* gone) : gone_(gone) {}
    ~Counted() override { ++*gone_; }
    int* gone_;
  };
  int gone = 0;
  LuaGameEngine engine;
  engine.Create(false);
  engine.Load(Utf8String("scripts"));
  engine.AddGlobalControl(Utf8String("a"), new Counted(&gone));
  engine.AddGlobalControl(Utf8String("b"), new Counted(&gone));
  {
    LuaGameEngineImpl& impl = *engine.GetImpl();
    ControlSnapshotList list(impl.GetRegistry().GetAll(), impl.GetRootInstance());
    EXPECT_EQ(list.GetSnapshots().size(), 2u);
    EXPECT_STREQ(list.GetSnapshots()[0].nameText.GetBuffer(), "a");
  }
  EXPECT_EQ(gone, 2);
  engine.Destroy();
  EXPECT_EQ(gone, 2);
}

}  // namespace
}  // namespace Component::Lua::GameEngine
