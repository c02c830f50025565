#include "Component/source/Lua/Work/EngineWork.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "Component/source/Lua/LpbLoader.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/StaticControlDefinitions.h"
#include "Component/source/Lua/ThreadAccess.h"
#include "Component/source/Lua/Work/WorkObject.h"
#include "Component/source/Lua/Work/WorkValueStreams.h"
#include "tests/Component/source/Lua/EngineFixture.h"
#include "tests/support/ResourceTestFiles.h"
#include "tools/ScriptPack/ScriptPackWriter.h"

namespace Component::Lua::GameEngine::Work::engine_work_test {

using engine_fixture::FakeClock;
using engine_fixture::RecordingErrors;
using engine_fixture::TestControl;
using Yorb::Misc::Utf8String;

class Soldier : public TestControl {
 public:
  LuaObject* CreateInstance() override { return new Soldier; }
};

LuaGameEngine* g_workEngine = nullptr;

int DefineScriptClassGlobal(lua_State* L) {
  lua_pushboolean(L, g_workEngine->DefineScriptClass(Utf8String(luaL_checkstring(L, 1)),
                                                     Utf8String(luaL_checkstring(L, 2))));
  return 1;
}

// The class module a client ships: a script class whose instances declare
// their work, read and write it and hear their timer.
constexpr const char kGuardModule[] = R"(
defineClass('UnitBaseClass', 'Soldier')
defineClass('Guard', 'UnitBaseClass')
-- Root-most level first, as the composed work-definition text declares them.
function Guard:setup()
  self.unitWork._save = {{"rank", "integer8"}}
  self.work._save = {{"hp", "integer16"}, {"name", "string", 8}, {"marks", "array", 3, "integer8"}}
  self.work._temp = {{"alarm", "timer", true}}
end
function Guard:_onTimer(work, variable, index)
  heard = (heard or '') .. work .. ',' .. variable .. ',' .. tostring(index) .. ';'
end
)";

// An engine with the work variables installed whose modules are read
// through the resource module from a temporary data root.
class EngineWorkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.Create(false);
    engine.SetClock(&clock);
    engine.Load(Utf8String("scripts"), Utf8String("/mods/"), Utf8String(".le.lpb"), false);
    errors = new RecordingErrors;
    engine.SetErrorHandler(errors);
    engine.SetResourceModule(&files.Module());
    work = InstallEngineWork(Impl());
    g_workEngine = &engine;
    lua_pushcfunction(L(), &DefineScriptClassGlobal);
    lua_setglobal(L(), "defineClass");
    ASSERT_NE(engine.DefineClass(new Soldier, Utf8String("Soldier"), Utf8String()), nullptr);
    booter = new TestControl;
    engine.AddGlobalControl(Utf8String("booter"), booter);
    engine.SetControlActive(booter, true);
    WriteModule("/ctl/guard", kGuardModule);
    ASSERT_TRUE(Run("function booter:boot() require('/ctl/guard') end"));
    ThreadStartOptions options;
    options.threadId = 1;
    options.kind = 1;
    LuaThreadHandle handle = engine.KickFunction(booter, options);
    FunctionKickValueList values({}, {});
    handle.KickFunction(booter, Utf8String("boot"), values);
    for (int i = 0; i < kLoadSteps && handle.IsBusy(); ++i) Step();
    ASSERT_FALSE(handle.IsBusy());
    ASSERT_TRUE(Impl().GetLoader()->IsLoaded(Utf8String("/ctl/guard")));
    // A class below a base class lays its work out in capacities of its own
    // (bytes: saved, temporary, synchronised); the client registers them
    // once the class script has defined the class.
    engine.SetClassWorkSizes(Utf8String("Guard"), kGuardSaveBytes, kGuardTempBytes, 0);
  }
  void TearDown() override {
    work.reset();
    engine.Destroy();
    g_workEngine = nullptr;
  }

  static constexpr int kLoadSteps = 8;
  static constexpr std::int32_t kGuardSaveBytes = 32;
  static constexpr std::int32_t kGuardTempBytes = 8;
  static IndividualIndex Index(std::uint32_t serial) { return (0xAu << 28) | (3u << 20) | serial; }
  LuaGameEngineImpl& Impl() { return *engine.GetImpl(); }
  lua_State* L() { return Impl().GetMainThread().Get(); }
  void WriteModule(const std::string& name, const std::string& text) {
    const std::vector<std::uint8_t> bytes = Tools::ScriptPack::WritePlain(text, 1);
    root.WriteName("/mods" + name + ".le.lpb", std::string(bytes.begin(), bytes.end()));
  }
  void Step() {
    files.Pump();
    engine.Update();
  }
  bool Run(const std::string& text) {
    return engine.RunChunk(text.data(), text.size(), Utf8String("test.lua"));
  }
  std::string Text(const char* global) {
    lua_getglobal(L(), global);
    const char* value = lua_tostring(L(), -1);
    std::string text = value ? value : "<nil>";
    lua_pop(L(), 1);
    return text;
  }
  LuaControlBase* Guard(const char* name, std::uint32_t serial) {
    LuaControlBase* guard = engine.CreateInstance(Utf8String(name), Utf8String("Guard"), Index(serial));
    if (guard) engine.SetControlActive(guard, true);
    return guard;
  }

  ResourceTest::DataRoot root;
  ResourceTest::Files files;
  FakeClock clock;
  LuaGameEngine engine;
  RecordingErrors* errors = nullptr;
  TestControl* booter = nullptr;
  std::unique_ptr<EngineWork> work;
};

TEST_F(EngineWorkTest, ScriptClassDeclaresReadsWritesAndHearsItsTimer) {
  ASSERT_NE(Guard("g1", 0x31), nullptr);
  ASSERT_TRUE(Run("g1:setup()"));
  ASSERT_TRUE(Run(R"(g1.work.hp = 1200; g1.work.name = "sentinel!"; g1.work.marks[2] = -5
                     g1.unitWork.rank = 7
                     seen = g1.work.hp .. ',' .. g1.work.name .. ',' .. g1.work.marks[2] .. ',' .. g1.unitWork.rank
                     viaGlobal = __lge_getWork(g1, 'Guard', 'hp') .. ',' .. __lge_getWork(g1, 'Guard', 'marks', false, 2)
                       .. ',' .. tostring(__lge_getWork(g1, 'Guard', 'missing'))
                     same = tostring(rawget(g1, 'work') == g1.work))"));
  EXPECT_EQ(Text("seen"), "1200,sentinel,-5,7") << "the string is cut at its 8 bytes";
  EXPECT_EQ(Text("viaGlobal"), "1200,-5,nil");
  EXPECT_EQ(Text("same"), "true") << "the work value is kept in the control's table";

  ASSERT_TRUE(Run("g1.work.alarm = 2"));
  clock.Advance(1000);
  Step();
  EXPECT_EQ(Text("heard"), "<nil>") << "one second of two";
  clock.Advance(1500);
  Step();
  EXPECT_EQ(Text("heard"), "work,alarm,nil;");
  clock.Advance(5000);
  Step();
  EXPECT_EQ(Text("heard"), "work,alarm,nil;") << "a timer fires once";
  EXPECT_TRUE(errors->runtime.empty());
}

TEST_F(EngineWorkTest, WorkDefinitionBuiltOnOneControlDeclaresAnother) {
  ASSERT_NE(Guard("g1", 0x31), nullptr);
  ASSERT_NE(Guard("g2", 0x32), nullptr);
  EXPECT_TRUE(work->IsFirstLoad(Index(0x31)));
  ASSERT_TRUE(Run("g1:setup()"));
  EXPECT_FALSE(work->IsFirstLoad(Index(0x31)));
  EXPECT_TRUE(work->IsFirstLoad(Index(0x32)));

  std::vector<std::uint8_t> compiled;
  WorkDefinitionScript& modules = *work;
  modules.BuildWorkScript(Index(0x31), compiled);
  ASSERT_FALSE(compiled.empty());
  const std::string text = Impl().ComposeWorkScript(*Impl().FindByIndex(Index(0x31)));
  EXPECT_NE(text.find("actor.unitWork._save="), std::string::npos) << text;
  EXPECT_NE(text.find("actor.work._save="), std::string::npos) << text;
  EXPECT_LT(text.find("actor.unitWork._save="), text.find("actor.work._save=")) << "root-most level first";

  modules.DefineWork(Index(0x32), compiled);
  EXPECT_FALSE(work->IsFirstLoad(Index(0x32)));
  ASSERT_TRUE(Run("g2.work.hp = 33; g2.unitWork.rank = -2; seen = g2.work.hp .. ',' .. g2.unitWork.rank"));
  EXPECT_EQ(Text("seen"), "33,-2");
  EXPECT_TRUE(errors->runtime.empty());
}

TEST_F(EngineWorkTest, GetWorkFormsByCase) {
  ASSERT_NE(Guard("g1", 0x31), nullptr);
  ASSERT_TRUE(Run("g1:setup()"));
  ASSERT_TRUE(
      Run(R"(g1.work._save = {{"hp", "integer16"}, {"marks", "array", 3, "integer8"}, {"blk", "reserve", 2},
                                     {"rs", "array", 2, "reserve", 2}}
                     g1.work.blk._reserve = {{"x", "integer8"}}
                     g1.work.rs[2]._reserve = {{"y", "integer8"}}
                     g1.work.hp = 1200; g1.work.marks[2] = -5; g1.work.marks[1] = 4; g1.work.blk.x = 9
                     g1.work.rs[2].y = 6)"));
  struct Case {
    const char* title;
    const char* arguments;
    const char* result;
  };
  const Case cases[] = {
      {"variable", "'Guard', 'hp'", "1200"},
      {"element, not indexed", "'Guard', 'marks', false, 2", "-5"},
      {"element, indexed", "'Guard', 'marks', true, 1", "4"},
      {"member of a block", "'Guard', 'blk', true, 'x'", "9"},
      {"member of an array's block", "'Guard', 'rs', true, 2, 'y'", "6"},
      {"member of an array's block without a layout", "'Guard', 'rs', true, 1, 'y'", "nil"},
      {"a fractional position reads the variable", "'Guard', 'hp', false, 1.5", "1200"},
      {"undeclared name", "'Guard', 'nothing'", "nil"},
      {"class without work in the control", "'Soldier', 'hp'", "nil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_TRUE(Run(std::string("result = tostring(__lge_getWork(g1, ") + c.arguments + "))"));
    EXPECT_EQ(Text("result"), c.result);
  }
}

TEST_F(EngineWorkTest, WorkKeysByCase) {
  ASSERT_NE(Guard("g1", 0x31), nullptr);
  struct Case {
    const char* title;
    const char* script;
    bool runs;
    const char* result;
  };
  const Case cases[] = {
      {"plain work key", "result = type(g1.work)", true, "userdata"},
      {"base-class work key", "result = type(g1.unitWork)", true, "userdata"},
      {"work key without its base-class global", "result = tostring(g1.shopWork)", true, "nil"},
      {"work key naming a class outside the chain", "ShopBaseClass = {} result = tostring(g1.shopWork)",
       false, ""},
      {"not a work key", "result = tostring(g1.Work)", true, "nil"},
      {"a class is no actor", "result = tostring(Guard.work)", true, "nil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_TRUE(Run("result = '-' ShopBaseClass = nil"));
    EXPECT_EQ(Run(c.script), c.runs);
    if (c.runs) {
      EXPECT_EQ(Text("result"), c.result);
    }
  }
}

// How many actor variables of the holder of index refer to the record's control.
std::uint32_t CountRefs(LuaGameEngineImpl& impl, EngineWork& work, IndividualIndex holderIndex,
                        IndividualIndex referenced) {
  ControlInstance* record = impl.FindByIndex(referenced);
  WorkHolder* holder = work.Holders().FindByIndex(holderIndex);
  if (record == nullptr || holder == nullptr || !record->HasWorkRefs()) return 0;
  const auto it = record->GetWorkRefs().find(holder);
  return it == record->GetWorkRefs().end() ? 0 : it->second;
}

TEST_F(EngineWorkTest, ActorVariablesHoldControlsThroughTheEngine) {
  ASSERT_NE(Guard("g1", 0x31), nullptr);
  LuaControlBase* g2 = Guard("g2", 0x32);
  ASSERT_NE(g2, nullptr);
  ASSERT_TRUE(Run(R"(g1.unitWork._temp = {{"buddy", "actor"}, {"crew", "array", 2, "actor"}})"));
  struct Case {
    const char* title;
    const char* script;
    const char* result;
    std::uint32_t refs;
  };
  const Case cases[] = {
      {"a control reads back as itself",
       "g1.unitWork.buddy = g2; r = tostring(rawequal(g1.unitWork.buddy, g2))", "true", 1},
      {"the same control again takes no second reference", "g1.unitWork.buddy = g2; r = 'same'", "same", 1},
      {"array elements each hold one", "g1.unitWork.crew[1] = g2; g1.unitWork.crew[2] = g2; r = 'crew'",
       "crew", 3},
      {"nil lets go", "g1.unitWork.buddy = nil; r = tostring(g1.unitWork.buddy)", "nil", 2},
      {"a class is no actor: nothing stored", "g1.unitWork.buddy = Guard; r = tostring(g1.unitWork.buddy)",
       "nil", 2},
      {"a number is no control", "g1.unitWork.buddy = 5; r = tostring(g1.unitWork.buddy)", "nil", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_TRUE(Run(c.script));
    EXPECT_EQ(Text("r"), c.result);
    EXPECT_EQ(CountRefs(Impl(), *work, Index(0x31), Index(0x32)), c.refs);
  }
  // Released, the control is no longer found by its index: the variable
  // answers the engine's nil control, never the released one.
  engine.ReleaseControl(g2);
  ASSERT_TRUE(Run("r = type(g1.unitWork.crew[1]) .. ',' .. tostring(rawequal(g1.unitWork.crew[1], g2))"));
  EXPECT_EQ(Text("r"), "actor,false") << "the engine's type of a control";
  EXPECT_TRUE(errors->runtime.empty());
}

// Records the refusals of stored actors.
class StoreErrors : public RecordingErrors {
 public:
  void OnUnregisteredActorStored(const Utf8String&, const Utf8String& name) override {
    refused.push_back(std::string("unregistered ") + name.GetBuffer());
  }
  void OnStoreTentativeActor(const Utf8String& where) override {
    refused.push_back(std::string("tentative ") + where.GetBuffer());
  }
  std::vector<std::string> refused;
};

// Supplies one control index to a stream read.
class IndexSource : public WorkValueReader {
 public:
  explicit IndexSource(IndividualIndex index) : index_(index) {}
  void ReadBoolean(std::uint8_t&) override {}
  void ReadInteger8(std::int8_t&) override {}
  void ReadInteger16(std::int16_t&) override {}
  void ReadInteger24(std::int32_t&) override {}
  void ReadInteger32(std::int32_t&) override {}
  void ReadUnsigned64(std::uint64_t&) override {}
  void ReadFloat(float&) override {}
  void ReadString(Utf8String&) override {}
  void ReadIndex(IndividualIndex& value) override { value = index_; }
  void ReadBytes(std::vector<std::uint8_t>&, std::uint32_t) override {}

 private:
  IndividualIndex index_;
};

TEST_F(EngineWorkTest, TentativeInstancesAreRefusedAndOneArrivingByStreamIsReleasedWithTheWork) {
  auto* reports = new StoreErrors;
  engine.SetErrorHandler(reports);
  LuaControlBase* g1 = Guard("g1", 0x31);
  ASSERT_NE(g1, nullptr);
  constexpr std::uint8_t kKind = 3;
  constexpr std::uint8_t kNobody = 255;
  LuaControlBase* tentative =
      engine.CreateTentative(Utf8String("scout"), Utf8String("Soldier"), kKind, kNobody);
  ASSERT_NE(tentative, nullptr);
  ControlInstance* record = Impl().InstanceOf(tentative);
  ASSERT_NE(record, nullptr);
  const IndividualIndex index = record->GetIndex();
  LuaState state(L());
  ASSERT_TRUE(Impl().PushInstanceTable(state, record));
  lua_setglobal(L(), "scout");
  ASSERT_TRUE(Run(R"(g1.unitWork._temp = {{"buddy", "actor"}}
                     g1.unitWork.buddy = scout; r = tostring(g1.unitWork.buddy))"));
  EXPECT_EQ(Text("r"), "nil");
  ASSERT_EQ(reports->refused.size(), 1u);
  EXPECT_EQ(reports->refused[0].rfind("tentative", 0), 0u);

  auto* object = dynamic_cast<WorkObject*>(
      work->Holders().FindByIndex(Index(0x31))->FindWorkObject(Impl().Intern(Utf8String("UnitBaseClass"))));
  ASSERT_NE(object, nullptr);
  IndexSource source(index);
  ASSERT_TRUE(object->ReadVariableValue(Impl().Intern(Utf8String("buddy")), source));
  const std::uint32_t held = Impl().GetIndexTable()->ReferenceCount(index);
  ASSERT_GT(held, 0u);
  const std::size_t reported = reports->runtime.size();
  engine.ReleaseControl(g1);
  EXPECT_EQ(Impl().GetIndexTable()->ReferenceCount(index), held - 1)
      << "the work let go of the tentative control";
  EXPECT_EQ(reports->runtime.size(), reported + 1) << "and said so with the (empty) work error";
}

TEST_F(EngineWorkTest, NamedInstancesAreStoredOnlyWithAStaticDefinitionAndRetained) {
  auto* reports = new StoreErrors;
  engine.SetErrorHandler(reports);
  ASSERT_NE(Guard("g1", 0x31), nullptr);
  LuaControlBase* named = engine.CreateNamedInstance(Utf8String("visitor"), Utf8String("Guard"));
  ASSERT_NE(named, nullptr);
  engine.SetControlActive(named, true);
  ControlInstance* record = Impl().InstanceOf(named);
  ASSERT_NE(record, nullptr);
  const std::uint32_t before = Impl().GetIndexTable()->ReferenceCount(record->GetIndex());
  ASSERT_TRUE(Run(R"(g1.unitWork._temp = {{"buddy", "actor"}}
                     g1.unitWork.buddy = visitor; r = tostring(g1.unitWork.buddy))"));
  EXPECT_EQ(Text("r"), "nil");
  EXPECT_EQ(reports->refused, (std::vector<std::string>{"unregistered visitor"}));
  EXPECT_EQ(Impl().GetIndexTable()->ReferenceCount(record->GetIndex()), before) << "nothing retained";

  // With a static definition the index is retained while the variable
  // holds it and released when it lets go.
  Impl().GetStaticInformation().AddDefinition(record->GetIndex(), Utf8String("/ctl/guard"));
  ASSERT_TRUE(Run("g1.unitWork.buddy = visitor; r = tostring(rawequal(g1.unitWork.buddy, visitor))"));
  EXPECT_EQ(Text("r"), "true");
  EXPECT_EQ(Impl().GetIndexTable()->ReferenceCount(record->GetIndex()), before + 1);
  ASSERT_TRUE(Run("g1.unitWork.buddy = nil"));
  EXPECT_EQ(Impl().GetIndexTable()->ReferenceCount(record->GetIndex()), before);
  EXPECT_EQ(reports->refused.size(), 1u);
}

TEST_F(EngineWorkTest, ReleasedControlsWorkGoesWithItAndLetsGoOfItsActors) {
  LuaControlBase* g1 = Guard("g1", 0x31);
  ASSERT_NE(g1, nullptr);
  ASSERT_NE(Guard("g2", 0x32), nullptr);
  ASSERT_TRUE(Run("g1:setup()"));
  ASSERT_TRUE(Run(R"(g1.unitWork._temp = {{"buddy", "actor"}}
                     g1.unitWork.buddy = g2; g1.work.hp = 77; g1.work.alarm = 1)"));
  ASSERT_EQ(CountRefs(Impl(), *work, Index(0x31), Index(0x32)), 1u);
  engine.ReleaseControl(g1);
  EXPECT_EQ(work->Holders().FindByIndex(Index(0x31)), nullptr) << "the holder goes with its control";
  ControlInstance* g2Record = Impl().FindByIndex(Index(0x32));
  ASSERT_NE(g2Record, nullptr);
  EXPECT_TRUE(!g2Record->HasWorkRefs() || g2Record->GetWorkRefs().empty())
      << "its actor variables let go of the controls they held";

  // A control made later under the same index starts with fresh work and
  // hears no timer of the old one.
  ASSERT_NE(Guard("g3", 0x31), nullptr);
  ASSERT_TRUE(Run("g3:setup(); r = g3.work.hp .. ',' .. tostring(g3.work.alarm)"));
  EXPECT_EQ(Text("r"), "0,nil");
  clock.Advance(3000);
  Step();
  EXPECT_EQ(Text("heard"), "<nil>");
  EXPECT_TRUE(errors->runtime.empty());
}

TEST_F(EngineWorkTest, RecordsNameTheHolderOfTheirWorkWhileItLives) {
  LuaControlBase* g1 = Guard("g1", 0x31);
  ASSERT_NE(g1, nullptr);
  ASSERT_NE(Guard("g2", 0x32), nullptr);
  EXPECT_EQ(Impl().FindByIndex(Index(0x31))->GetWorkHandle(), nullptr) << "no work used yet";
  ASSERT_TRUE(Run(R"(g1.unitWork._temp = {{"buddy", "actor"}}; g1.unitWork.buddy = g2)"));
  WorkHolder* holder = work->Holders().FindByIndex(Index(0x31));
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(Impl().FindByIndex(Index(0x31))->GetWorkHandle(), holder);
  EXPECT_EQ(CountRefs(Impl(), *work, Index(0x31), Index(0x32)), 1u);

  // A reload in place keeps the record and its work: the variable still
  // holds its control, counted once.
  ControlInstance* kept = Impl().FindByIndex(Index(0x31));
  ASSERT_TRUE(Run("g1:setup(); g1.work.hp = 41"));
  engine.ReloadAllScripts();
  for (int i = 0; i < kLoadSteps; ++i) Step();
  EXPECT_EQ(Impl().FindByIndex(Index(0x31)), kept);
  EXPECT_EQ(kept->GetWorkHandle(), holder);
  ASSERT_TRUE(Run("r = tostring(rawequal(g1.unitWork.buddy, g2)) .. ',' .. g1.work.hp"));
  EXPECT_EQ(Text("r"), "true,41");
  EXPECT_EQ(CountRefs(Impl(), *work, Index(0x31), Index(0x32)), 1u);

  // Carried across a rebuild of the state with the record's index: the
  // variable still holds its control, counted once.
  engine.ResetKeepingControls();
  // The new state runs the class module again, which needs the test's global.
  lua_pushcfunction(L(), &DefineScriptClassGlobal);
  lua_setglobal(L(), "defineClass");
  for (int i = 0; i < kLoadSteps; ++i) Step();
  ControlInstance* again = Impl().FindByIndex(Index(0x31));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetWorkHandle(), holder);
  EXPECT_EQ(work->Holders().FindByIndex(Index(0x31)), holder);
  ASSERT_TRUE(Run("r = tostring(rawequal(g1.unitWork.buddy, g2))"));
  EXPECT_EQ(Text("r"), "true");
  EXPECT_EQ(CountRefs(Impl(), *work, Index(0x31), Index(0x32)), 1u);

  // Reloading the one control keeps its work too.
  engine.ReloadControl(Utf8String("g1"));
  for (int i = 0; i < kLoadSteps; ++i) Step();
  g1 = engine.FindControl(Utf8String("g1"));
  ASSERT_NE(g1, nullptr);
  EXPECT_EQ(Impl().FindByIndex(Index(0x31))->GetWorkHandle(), holder);
  EXPECT_EQ(work->Holders().FindByIndex(Index(0x31)), holder);
  ASSERT_TRUE(Run("r = tostring(rawequal(g1.unitWork.buddy, g2))"));
  EXPECT_EQ(Text("r"), "true");
  EXPECT_EQ(CountRefs(Impl(), *work, Index(0x31), Index(0x32)), 1u);

  // Released, the record lets go of the handle before the holder goes and
  // the holder's variables let go of what they held.
  ControlInstance* record = Impl().FindByIndex(Index(0x31));
  engine.ReleaseControl(g1);
  EXPECT_EQ(record->GetWorkHandle(), nullptr);
  EXPECT_EQ(work->Holders().FindByIndex(Index(0x31)), nullptr);
  ControlInstance* g2Record = Impl().FindByIndex(Index(0x32));
  ASSERT_NE(g2Record, nullptr);
  EXPECT_TRUE(!g2Record->HasWorkRefs() || g2Record->GetWorkRefs().empty());
  EXPECT_TRUE(errors->runtime.empty());
}

TEST_F(EngineWorkTest, AReleasedNamedInstanceLeavesItsWorkToItsIndex) {
  LuaControlBase* named = engine.CreateNamedInstance(Utf8String("visitor"), Utf8String("Guard"));
  ASSERT_NE(named, nullptr);
  engine.SetControlActive(named, true);
  ControlInstance* record = Impl().InstanceOf(named);
  ASSERT_NE(record, nullptr);
  const IndividualIndex index = record->GetIndex();
  ASSERT_TRUE(Run("visitor:setup(); visitor.work.hp = 9"));
  WorkHolder* holder = work->Holders().FindByIndex(index);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(record->GetWorkHandle(), holder);
  engine.ReleaseControl(named);
  EXPECT_EQ(record->GetWorkHandle(), nullptr) << "the released record names no work";
  EXPECT_EQ(work->Holders().FindByIndex(index), holder) << "the work stays with the index";
  work->DropWork(index);
  EXPECT_EQ(work->Holders().FindByIndex(index), nullptr);
  EXPECT_TRUE(errors->runtime.empty());
}

TEST_F(EngineWorkTest, MemberVariablesKeepTentativeIdsAndReadHandles) {
  ASSERT_NE(Guard("g1", 0x31), nullptr);
  ASSERT_TRUE(Run(R"(g1.unitWork._save = {{"m", "member"}})"));
  Impl().GetHandlePool()->PushHandle(L(), nullptr, TentativeId{0x11223344u, 0x55667788u});
  lua_setglobal(L(), "handle");
  ASSERT_TRUE(Run(R"(before = tostring(g1.unitWork.m); g1.unitWork.m = handle
                     r = before .. ',' .. type(g1.unitWork.m) .. ',' .. tostring(g1.unitWork.m == handle))"));
  EXPECT_EQ(Text("r"), "nil,member,true") << "an id no control resolves reads as a new handle of it";
  WorkHolder* holder = work->Holders().FindByIndex(Index(0x31));
  ASSERT_NE(holder, nullptr);
  const WorkHandle handle(holder);
  std::uint32_t slot = 0;
  for (const auto& level : {Utf8String("UnitBaseClass")}) {
    auto* object = dynamic_cast<WorkObject*>(holder->FindWorkObject(Impl().Intern(level)));
    ASSERT_NE(object, nullptr);
    slot = object->ContextOf(kSaveArea).workSlot;
  }
  EXPECT_EQ(handle.Read64(WorkPlace{kSaveArea, slot, 0, 64}), 0x5566778811223344ull) << "low word first";
  ASSERT_TRUE(Run("g1.unitWork.m = nil; r = tostring(g1.unitWork.m)"));
  EXPECT_EQ(Text("r"), "nil");
}

// A tentative control over work memory its creator keeps: its holder
// borrows that operator; when the record's last holder goes the record
// returns to the pool (its serial free, its table's members dropped, its
// holder gone) and the operator lives on for the next record over it.
TEST_F(EngineWorkTest, TentativeControlsWorkInABorrowedOperatorAndReturnToThePool) {
  constexpr std::uint8_t kKind = 3;
  constexpr std::uint8_t kNobody = 255;
  std::unique_ptr<Memory::Operator> op = Memory::CreateWorkOperator();
  const auto make = [&](const char* global) {
    LuaControlBase* control =
        engine.CreateTentative(Utf8String("scout"), Utf8String("Soldier"), kKind, kNobody, op.get());
    ControlInstance* record = Impl().InstanceOf(control);
    LuaState state(L());
    EXPECT_TRUE(record != nullptr && Impl().PushInstanceTable(state, record));
    lua_setglobal(L(), global);
    return control;
  };
  LuaControlBase* first = make("scout");
  ASSERT_NE(first, nullptr);
  const IndividualIndex index = engine.GetIndividualIndex(first);
  ASSERT_NE(work->Holders().FindByIndex(index), nullptr);
  EXPECT_EQ(work->Holders().FindByIndex(index)->GetOperator(), op.get());
  ASSERT_TRUE(Run("rawset(scout, 'note', 1)"));
  EXPECT_EQ(make("again"), first) << "found by name while held";
  engine.ReleaseTentative(first);
  EXPECT_EQ(engine.GetIndividualIndex(first), index) << "one holder is left";
  engine.ReleaseTentative(first);
  EXPECT_EQ(engine.GetIndividualIndex(first) & 0xFFFFFu, 0u) << "pooled: its serial is free";
  EXPECT_EQ(work->Holders().FindByIndex(index), nullptr);
  ASSERT_TRUE(Run("r = tostring(rawget(scout, 'note'))"));
  EXPECT_EQ(Text("r"), "nil") << "a record from the pool starts like a new one";
  engine.ReleaseTentative(first);
  EXPECT_EQ(engine.GetIndividualIndex(first) & 0xFFFFFu, 0u) << "a pooled record is not released again";

  LuaControlBase* second = make("scout2");
  ASSERT_NE(second, nullptr);
  const IndividualIndex next = engine.GetIndividualIndex(second);
  EXPECT_NE(next & 0xFFFFFu, 0u);
  ASSERT_NE(work->Holders().FindByIndex(next), nullptr);
  EXPECT_EQ(work->Holders().FindByIndex(next)->GetOperator(), op.get());
  engine.ReleaseTentative(second);
  op.reset();
}

}  // namespace Component::Lua::GameEngine::Work::engine_work_test
