#include "Application/Lua/Script/Client/Control/Global.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Application/Lua/Script/Client/Control/CreateScriptActor.h"
#include "Component/source/Lua/EngineFixture.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/ThreadAccess.h"

namespace Application::Lua::Script::Client::Control::Global_test {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

// A control class whose actors are made through the shared creation routine
// under client indexes from 0xA0F00100 on.
class MakingActor : public ActorBase {
 public:
  GE::LuaObject* CreateInstance() override { return new MakingActor; }
  GE::LuaControlBase* CreateActor(Engine engine, const Text& instanceName, const Text& className,
                                  GE::FunctionKickValueList& values, std::uint16_t) override {
    return CreateScriptActor(engine, instanceName, className, 0xA0F00100u + next++, values, nullptr);
  }
  int next = 0;
};

class PlainActor : public ActorBase {
 public:
  GE::LuaObject* CreateInstance() override { return new PlainActor; }
};

class GlobalTest : public GE::engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto tests = std::make_shared<Global::KindTests>();
    (*tests)[Utf8String("CharaBaseClass")] = [](GE::LuaControlBase* c) {
      return dynamic_cast<PlainActor*>(c) != nullptr;
    };
    engine.DefineClass(new ActorBase, Utf8String("ActorBaseClass"), Utf8String(""));
    engine.DefineClass(new MakingActor, Utf8String("Maker"), Utf8String(""));
    engine.DefineClass(new PlainActor, Utf8String("Plain"), Utf8String(""));
    global = new Global(tests);
    engine.AddGlobalControl(Utf8String("global"), global);
    engine.SetControlActive(global, true);
    ASSERT_TRUE(Run("function Maker:_onInit() initCount = (initCount or 0) + 1 end"));
  }

  // Starts the script function body on a thread of the global control.
  GE::LuaThreadHandle RunOnThread(const std::string& body, std::uint16_t threadId = 50) {
    EXPECT_TRUE(Run("function global:run" + std::to_string(threadId) + "() " + body + " end"));
    GE::ThreadStartOptions options;
    options.threadId = threadId;
    options.kind = 1;
    GE::LuaThreadHandle handle = engine.KickFunction(global, options);
    GE::FunctionKickValueList values({}, {});
    handle.KickFunction(global, Utf8String(("run" + std::to_string(threadId)).c_str()), values);
    return handle;
  }

  Global* global = nullptr;
};

TEST_F(GlobalTest, AnswersNilAtOnceWhenNothingWillCome) {
  struct Case {
    const char* name;
    const char* call;
  };
  const Case cases[] = {
      {"static actor of an unknown name", "global:_getStaticActor('noSuchActor')"},
      {"static actor number out of range", "global:_getStaticActor(0)"},
      {"a class whose control makes no actor", "global:_createActor('made', 'Plain')"},
      {"a name that is no class", "global:_createActor('made', 'NoSuchClass')"},
      {"static actor number without a definition", "global:_getStaticActor(77)"},
  };
  std::uint16_t threadId = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Run("answered = nil result = 1"));
    GE::LuaThreadHandle thread =
        RunOnThread(std::string("result = tostring(") + c.call + ") answered = 1", threadId++);
    // One update runs the thread if it has not run yet; a wait would keep it.
    engine.Update();
    EXPECT_EQ(Text("answered"), "1") << "answered within the call, without a wait";
    EXPECT_EQ(Text("result"), "nil");
    EXPECT_FALSE(thread.IsBusy());
    EXPECT_TRUE(global->GetPendingInitializations().empty());
  }
  ASSERT_TRUE(Run("exists = tostring(global:_isExistStaticActor('noSuchActor'))"));
  EXPECT_EQ(Text("exists"), "false");
}

TEST_F(GlobalTest, CreateActorWaitsUntilTheNewActorIsActive) {
  GE::LuaThreadHandle first = RunOnThread("a = global:_createActor('alpha', 'Maker') doneA = 1", 50);
  GE::LuaThreadHandle second = RunOnThread("b = global:_createActor(nil, 'Maker') doneB = 1", 51);
  EXPECT_EQ(Text("doneA"), "<nil>");
  EXPECT_EQ(Text("doneB"), "<nil>");
  // Two threads of one owner keep separate entries.
  ASSERT_EQ(global->GetPendingInitializations().size(), 2u);
  for (int i = 0; i < 5 && (first.IsBusy() || second.IsBusy()); ++i) engine.Update();
  EXPECT_EQ(Text("doneA"), "1");
  EXPECT_EQ(Text("doneB"), "1");
  EXPECT_TRUE(global->GetPendingInitializations().empty());
  ASSERT_TRUE(
      Run("same = tostring(a == global:_getActorByName('alpha')) anonymous = tostring(b ~= nil)\n"
          "again = global:_createActor('alpha', 'Maker', true) reused = tostring(again == a)"));
  EXPECT_EQ(Text("same"), "true");
  EXPECT_EQ(Text("anonymous"), "true");
  EXPECT_EQ(Text("reused"), "true") << "a ready actor is reused at once";
}

TEST_F(GlobalTest, TheValuesAfterReuseReachTheNewActorsOnInit) {
  ASSERT_TRUE(
      // Each value as kind=value; a control is named by its instance name.
      Run("function Maker:_onInit(...) local n = select('#', ...) local parts = {}\n"
          "  for i = 1, n do local v = select(i, ...)\n"
          "    if v == global then parts[#parts + 1] = 'control=global'\n"
          "    else parts[#parts + 1] = type(v) .. '=' .. tostring(v) end end\n"
          "  initArgs = table.concat(parts, ',') end"));
  struct Case {
    const char* name;
    const char* call;
    const char* seen;
  };
  const Case cases[] = {
      {"numbers, text and a Boolean", "global:_createActor('v1', 'Maker', false, 7, 'seven', true, 2.5)",
       "number=7,string=seven,boolean=true,number=2.5"},
      {"a nil reuse flag", "global:_createActor('v2', 'Maker', nil, 'only')", "string=only"},
      {"a control", "global:_createActor('v3', 'Maker', false, global)", "control=global"},
      {"none", "global:_createActor('v4', 'Maker')", ""},
  };
  std::uint16_t threadId = 60;
  for (const Case& c : cases) {
    ASSERT_TRUE(Run("initArgs = nil"));
    GE::LuaThreadHandle thread = RunOnThread(std::string("made = ") + c.call, threadId++);
    for (int i = 0; i < 5 && thread.IsBusy(); ++i) engine.Update();
    EXPECT_EQ(Text("initArgs"), c.seen) << c.name;
  }
}

TEST_F(GlobalTest, AVanishedActorEndsTheWaitAndItsEntry) {
  GE::LuaThreadHandle thread = RunOnThread("a = global:_createActor('gone', 'Maker') doneA = 1", 52);
  ASSERT_EQ(global->GetPendingInitializations().size(), 1u);
  GE::LuaControlBase* made = engine.FindControl(0xA0F00100u);
  ASSERT_NE(made, nullptr);
  engine.ReleaseControl(made);
  for (int i = 0; i < 3 && thread.IsBusy(); ++i) engine.Update();
  EXPECT_FALSE(thread.IsBusy());
  EXPECT_EQ(Text("doneA"), "<nil>") << "the thread ended early";
  EXPECT_TRUE(global->GetPendingInitializations().empty());
}

TEST_F(GlobalTest, AStaticActorWhoseScriptCannotLoadIsNil) {
  engine.AddStaticDefinition(GE::KindCode(GE::kClientIndexKind) | 6u, Utf8String("/script/Missing"));
  GE::LuaThreadHandle thread = RunOnThread("s = tostring(global:_getStaticActor(6)) doneS = 1", 53);
  for (int i = 0; i < 3 && thread.IsBusy(); ++i) engine.Update();
  EXPECT_EQ(Text("doneS"), "1");
  EXPECT_EQ(Text("s"), "nil");
}

TEST_F(GlobalTest, MakesAStaticActorOnDemand) {
  // Number 5's definition names the class "Plain", which is loaded.
  const GE::IndividualIndex index = GE::KindCode(GE::kClientIndexKind) | 5u;
  engine.AddStaticDefinition(index, Utf8String("/script/Plain"));
  ASSERT_TRUE(
      Run("function Plain:_onInit() plainInits = (plainInits or 0) + 1 end\n"
          "before = tostring(global:_isExistStaticActor(5))"));
  GE::LuaThreadHandle thread =
      RunOnThread("first = global:_getStaticActor(5) second = global:_getStaticActor('Plain')");
  for (int i = 0; i < 3 && thread.IsBusy(); ++i) engine.Update();
  ASSERT_TRUE(
      Run("same = tostring(first ~= nil and first == second)\n"
          "after = tostring(global:_isExistStaticActor(5))"));
  EXPECT_EQ(Text("before"), "false");
  EXPECT_EQ(Text("same"), "true");
  EXPECT_EQ(Text("after"), "true");
  EXPECT_EQ(Number("plainInits"), 1) << "made once";
  EXPECT_NE(engine.FindControl(index), nullptr);
}

TEST_F(GlobalTest, TestsInstancesAndNames) {
  ASSERT_TRUE(
      Run("n = tostring(global:_isInstanceOf(5, 'ActorBaseClass'))\n"
          "g = tostring(global:_isInstanceOf(global, 'ActorBaseClass'))\n"
          "c = tostring(global:_isInstanceOf(global, 'CharaBaseClass'))\n"
          "p = tostring(global:_isInstanceOf(global, 'PlayerBaseClass'))\n"
          "classByName = tostring(global:_getActorByName('Maker'))\n"
          "free = tostring(global:_canCreateActorByName('Maker'))\n"));
  EXPECT_EQ(Text("n"), "false");
  EXPECT_EQ(Text("g"), "true");
  EXPECT_EQ(Text("c"), "false") << "the wiring's test for the fixed name decides";
  EXPECT_EQ(Text("p"), "false") << "a fixed name without a test";
  EXPECT_EQ(Text("classByName"), "nil");
  EXPECT_EQ(Text("free"), "true") << "a class name counts as free";
}

}  // namespace Application::Lua::Script::Client::Control::Global_test
