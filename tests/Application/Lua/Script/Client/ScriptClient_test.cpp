#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/ClientScripts.h"
#include "Application/Lua/Script/Client/Core/EngineServices.h"
#include "Application/Lua/Script/Client/InitializeWaitingActorContainer.h"
#include "Application/Lua/Script/Client/ScriptClient.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/RunLevelStore.h"
#include "Component/source/Lua/ScriptGlobals.h"
#include "tests/Application/Lua/Script/Client/ClientTestSupport.h"
#include "tools/ClientScripts/ClientScriptWriters.h"

namespace Application::Lua::Script::Client::script_client_test {

using TestSupport::ClientFixture;
using Yorb::Misc::Utf8String;
namespace GE = Component::Lua::GameEngine;

constexpr int kLoadSteps = 200;

// A command that answers ready from a given update on and counts its runs.
class CountingCommand : public Command::CommandUpdaterBase {
 public:
  CountingCommand(int& runs, const bool& ready) : runs_(runs), ready_(ready) {}
  std::unique_ptr<CommandUpdaterBase> Clone() const override {
    return std::make_unique<CountingCommand>(runs_, ready_);
  }
  Readiness CheckReady(GE::LuaGameEngine) override { return ready_ ? Readiness::kReady : Readiness::kNotYet; }
  void Update(GE::LuaGameEngine) override { ++runs_; }
  bool IsValid() const override { return true; }

 private:
  int& runs_;
  const bool& ready_;
};

class ScriptClientTest : public ClientFixture {
 protected:
  void StartLoaded() {
    WriteAllModules();
    WriteModule("/System/SystemBaseClass", "systemBaseRuns = (systemBaseRuns or 0) + 1\n");
    Start();
    Step(kLoadSteps);
  }
  // The built-in ProgDebugBaseClass text declares its start-up method's run
  // level; the declaration goes to the store, the table stays empty.
  void ExpectProgDebugRunLevel() {
    const GE::RunLevelStore* store = GE::RunLevelsOf(L());
    ASSERT_NE(store, nullptr);
    const GE::RunLevelEntry* entry = store->Find("ProgDebugBaseClass:_onInit");
    ASSERT_NE(entry, nullptr) << "the built-in ProgDebugBaseClass text ran";
    EXPECT_EQ(entry->level, "master");
    EXPECT_EQ(entry->isOverride, 1);
    EXPECT_EQ("true", Eval("next(_lge_runlevels) == nil"));
  }
};

TEST_F(ScriptClientTest, StartUpRunsTheModulesTheBuiltInTextAndTheStaticTable) {
  WriteStaticTable(
      Tools::ClientScripts::WriteSaneStaticActorTable({{7, "/Static/Gate"}, {9, "/Static/Bell"}}));
  StartLoaded();
  EXPECT_EQ("1", Eval("systemBaseRuns"));
  ExpectProgDebugRunLevel();  // the built-in text ran after /System/SystemBaseClass
  EXPECT_EQ("function", Eval("type(ActorBaseClass._callSuperClassFunc)"))
      << "the embedded /prog/ActorBaseClass ran";
  const GE::IndividualIndex gate = Engine().GetStaticIndex(Utf8String("Gate"));
  EXPECT_NE(GE::kInvalidIndividualIndex, gate);
  EXPECT_EQ(7u, gate & GE::kIndexSerialMask);
  EXPECT_TRUE(EngineServices::IsClientIndex(Engine(), gate));
  EXPECT_NE(GE::kInvalidIndividualIndex, Engine().GetStaticIndex(Utf8String("Bell")));
  EXPECT_TRUE(errors_.reports.empty());
}

TEST_F(ScriptClientTest, ScriptsGetNoFileOrProcessAccessAndNoDebugSetters) {
  StartLoaded();
  struct Case {
    const char* expression;
    const char* expected;
  };
  const Case cases[] = {
      {"io", "<nil>"},
      {"_io", "<nil>"},
      {"os", "<nil>"},
      {"_os.execute", "<nil>"},
      {"_os.remove", "<nil>"},
      {"_os.getenv", "<nil>"},
      {"type(_os.time)", "function"},
      {"type(_os.clock)", "function"},
      {"type(_os.date)", "function"},
      {"type(_os.difftime)", "function"},
      {"_debug.getregistry", "<nil>"},
      {"_debug.setmetatable", "<nil>"},
      {"_debug.setupvalue", "<nil>"},
      {"type(_debug.traceback)", "function"},
      {"type(_string.format)", "function"},
      {"type(_math.floor)", "function"},
      {"type(_table.insert)", "function"},
      {"_debug.setlocal", "<nil>"},
      {"_debug.setfenv", "<nil>"},
      {"debug", "<nil>"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, Eval(c.expression)) << c.expression;
  // A reload in place keeps the state and so the restriction; a reset
  // rebuilds the state and its standard libraries, and the restriction comes
  // back with it. The controls stay through both.
  const struct {
    const char* name;
    void (GE::LuaGameEngine::*reload)();
  } reloads[] = {{"a reload in place", &GE::LuaGameEngine::ReloadAllScripts},
                 {"a reset", &GE::LuaGameEngine::ResetKeepingControls}};
  for (const auto& reload : reloads) {
    (Engine().*reload.reload)();
    for (const Case& c : cases)
      EXPECT_EQ(c.expected, Eval(c.expression)) << reload.name << ": " << c.expression;
    EXPECT_EQ("true", Eval("math ~= nil and global ~= nil")) << reload.name;
  }
}

TEST_F(ScriptClientTest, ClassKindsAndWorkSizesFollowTheClassTable) {
  StartLoaded();
  GE::LuaGameEngineImpl& impl = *Engine().GetImpl();
  struct Sizes {
    const char* name;
    std::int32_t save, temporary, sync;
  };
  for (const Sizes& s : {Sizes{"PlayerBaseClass", 256, 18432, 4352}, Sizes{"CharaBaseClass", 256, 256, 6144},
                         Sizes{"DebugBaseClass", 32768, 32768, 0}, Sizes{"WidgetBaseClass", 0, 384, 0},
                         Sizes{"NormalItemBaseClass", 0, 0, 64}}) {
    const auto* sizes = impl.FindClassSizes(Utf8String(s.name));
    ASSERT_NE(nullptr, sizes) << s.name;
    EXPECT_EQ(s.save, sizes->save) << s.name;
    EXPECT_EQ(s.temporary, sizes->temporary) << s.name;
    EXPECT_EQ(s.sync, sizes->sync) << s.name;
  }
  const auto* desktopSizes = impl.FindClassSizes(Utf8String("DesktopWidget"));
  EXPECT_TRUE(desktopSizes == nullptr || desktopSizes->save == -1) << "a final class keeps its sizes unset";

  EXPECT_NE(nullptr,
            Engine().CreateInstance(Utf8String("visitor"), Utf8String("Player"), GE::KindCode(3) | 1));
  EXPECT_TRUE(Engine().DefineScriptClass(Utf8String("Guest"), Utf8String("Player")));
  EXPECT_FALSE(Engine().DefineScriptClass(Utf8String("Panel"), Utf8String("DesktopWidget")));
  EXPECT_EQ(nullptr,
            Engine().CreateInstance(Utf8String("w"), Utf8String("WidgetBaseClass"), GE::KindCode(3) | 2));
  EXPECT_EQ(".le.lpb", std::string(ModuleExtension().GetBuffer())) << "this host is little-endian";
  EXPECT_LT(HostByteOrder(), 0);
}

TEST_F(ScriptClientTest, TheModuleListenerCountsModulesThatFailToLoad) {
  // Two modules missing: the listener still reaches its count (and frees
  // itself, which the leak checker sees), and start-up goes on.
  WriteAllModules();
  std::filesystem::remove(root_.Path() + TestSupport::StoredModulePath("/Quest/QuestBaseClass"));
  std::filesystem::remove(root_.Path() + TestSupport::StoredModulePath("/World/OtherArea"));
  Start();
  Step(kLoadSteps);
  ExpectProgDebugRunLevel();
}

TEST_F(ScriptClientTest, AMalformedStaticTableRegistersNothingAndSaysSo) {
  WriteStaticTable({0, 0, 0, 9, 0, 0, 0, 1, 'x', 0});
  StartLoaded();
  EXPECT_EQ(GE::kInvalidIndividualIndex, Engine().GetStaticIndex(Utf8String("x")));
  bool said = false;
  for (const auto& line : log_.lines) {
    said |= line.row == 31 && line.sender == "<debug>" && line.text.find("static actor table refused") == 0;
  }
  EXPECT_TRUE(said);
}

TEST_F(ScriptClientTest, TheCommandQueueRunsAtMost32ReadyCommandsAnUpdateAndStopsAtOneNotReady) {
  StartLoaded();
  int runs = 0;
  bool ready = true;
  bool blockerReady = false;
  int blockerRuns = 0;
  for (int i = 0; i < 40; ++i)
    client_->GetCommandQueue().push_back(std::make_unique<CountingCommand>(runs, ready));
  client_->GetCommandQueue().push_back(std::make_unique<CountingCommand>(blockerRuns, blockerReady));
  client_->GetCommandQueue().push_back(std::make_unique<CountingCommand>(runs, ready));
  client_->Update();
  EXPECT_EQ(32, runs);
  client_->Update();
  EXPECT_EQ(40, runs) << "the command that is not ready holds back the one behind it";
  client_->Update();
  EXPECT_EQ(40, runs);
  blockerReady = true;
  client_->Update();
  EXPECT_EQ(1, blockerRuns);
  EXPECT_EQ(41, runs);
}

// A work-update job that is done from a given update on and counts its
// tries.
class CountingJob : public WorkUpdateJob {
 public:
  CountingJob(int& done, const bool& ready) : done_(done), ready_(ready) {}
  bool Process(GE::LuaGameEngine) override {
    if (ready_) ++done_;
    return ready_;
  }

 private:
  int& done_;
  const bool& ready_;
};

// Each queue is worked on its own: at most 32 items an update, oldest
// first, and an item that cannot run yet holds back only its own queue.
TEST_F(ScriptClientTest, AWaitingItemHoldsBackOnlyItsOwnQueue) {
  StartLoaded();
  struct Case {
    const char* name;
    bool commandWaits;
  };
  for (const Case c : {Case{"a waiting command", true}, Case{"a waiting work update", false}}) {
    SCOPED_TRACE(c.name);
    int commands = 0;
    int jobs = 0;
    int blockedRuns = 0;
    const bool ready = true;
    bool blockerReady = false;
    if (c.commandWaits) {
      client_->GetCommandQueue().push_back(std::make_unique<CountingCommand>(blockedRuns, blockerReady));
    } else {
      client_->GetWorkUpdateQueue().push_back(std::make_unique<CountingJob>(blockedRuns, blockerReady));
    }
    for (int i = 0; i < 40; ++i) {
      client_->GetCommandQueue().push_back(std::make_unique<CountingCommand>(commands, ready));
      client_->GetWorkUpdateQueue().push_back(std::make_unique<CountingJob>(jobs, ready));
    }
    client_->Update();
    EXPECT_EQ(c.commandWaits ? 0 : 32, commands);
    EXPECT_EQ(c.commandWaits ? 32 : 0, jobs);
    client_->Update();
    EXPECT_EQ(c.commandWaits ? 0 : 40, commands) << "the other queue's 40 ready items took two updates";
    EXPECT_EQ(c.commandWaits ? 40 : 0, jobs);
    blockerReady = true;
    client_->Update();
    EXPECT_EQ(1, blockedRuns);
    EXPECT_EQ(c.commandWaits ? 31 : 40, commands) << "the waiting item runs first, then 31 behind it";
    EXPECT_EQ(c.commandWaits ? 40 : 31, jobs);
    client_->Update();
    EXPECT_EQ(40, commands);
    EXPECT_EQ(40, jobs);
    EXPECT_TRUE(client_->GetCommandQueue().empty());
    EXPECT_TRUE(client_->GetWorkUpdateQueue().empty());
  }
}

TEST_F(ScriptClientTest, UpdateDoesNothingWhileSuspendedOrWithAPendingError) {
  StartLoaded();
  int runs = 0;
  const bool ready = true;
  client_->GetCommandQueue().push_back(std::make_unique<CountingCommand>(runs, ready));
  client_->SetResetting(true);
  client_->Update();
  EXPECT_EQ(0, runs);
  client_->SetResetting(false);
  Run("error('stop here')");
  ASSERT_TRUE(client_->MustPause());
  client_->Update();
  EXPECT_EQ(0, runs);
}

// An attachment that takes every script packet and counts them.
class PacketCount : public ScriptClient::Attachment {
 public:
  explicit PacketCount(int& packets) : packets_(packets) {}
  void OnStart(ScriptClient&) override {}
  bool OnPacket(std::uint16_t, std::uint32_t, std::uint32_t, std::span<const std::uint8_t>) override {
    ++packets_;
    return true;
  }

 private:
  int& packets_;
};

TEST_F(ScriptClientTest, ScriptPacketsAreTakenOnlyWhileNeitherSuspendedNorPaused) {
  int packets = 0;
  client_->Attach(std::make_unique<PacketCount>(packets));
  StartLoaded();
  const std::vector<std::uint8_t> body(8, 0);
  const auto sendBoth = [&] {
    client_->TakeScriptPacket(326, 0x4444u, body);
    client_->TakePlayerScriptPacket(380, 0x4444u, 0x1001u, body);
  };
  sendBoth();
  EXPECT_EQ(2, packets);
  client_->SetResetting(true);
  sendBoth();
  EXPECT_EQ(2, packets) << "suspended";
  client_->SetResetting(false);
  Run("error('stop here')");
  ASSERT_TRUE(client_->MustPause());
  sendBoth();
  EXPECT_EQ(2, packets) << "paused";
}

TEST_F(ScriptClientTest, WithoutAStartThereIsNoEngineNoLinkAndNothingToStop) {
  EXPECT_EQ(nullptr, client_->CreateNullActorImpl());
  EXPECT_FALSE(client_->MustPause());
  EXPECT_TRUE(client_->KeepsActor(0x5FF80002u));
  EXPECT_FALSE(client_->KeepsActor(0x12345u));
  client_->Stop();
  client_->Update();
  EXPECT_FALSE(client_->GetEngine().IsValid());
}

TEST_F(ScriptClientTest, AStopBeforeEveryModuleRanLeavesNothingBehind) {
  // The leak checker sees a module listener the stop did not free.
  WriteAllModules();
  Start();
  Step(3);
  client_->Stop();
  EXPECT_FALSE(client_->GetEngine().IsValid());
}

TEST_F(ScriptClientTest, AStartAfterAStopBuildsAFreshEngine) {
  StartLoaded();
  Run("leftover = 1");
  client_->Stop();
  EXPECT_FALSE(client_->GetEngine().IsValid());
  EXPECT_EQ(nullptr, client_->GetCoreWork());
  Start();
  Step(kLoadSteps);
  EXPECT_EQ("<nil>", Eval("leftover"));
  EXPECT_NE(nullptr, client_->CreateNullActorImpl());
}

}  // namespace Application::Lua::Script::Client::script_client_test
