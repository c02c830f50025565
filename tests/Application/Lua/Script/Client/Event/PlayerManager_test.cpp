// The local player's event executor on the real script engine, against a
// capturing fake server: the admission table, the server's answers with
// end reasons 0-5, cancel and abort paths, server-ordered functions on
// thread 202, the eight non-blocking threads, and the bytes of every
// packet sent. Scripts are written here; "askServer" and "hold" are the
// waits a bound method makes.

#include "Application/Lua/Script/Client/Event/PlayerManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Control/CommandEventRelationControlBase.h"
#include "Application/Lua/Script/Client/Event/EventPlayer.h"
#include "Application/Lua/Script/Common/NetworkParameterPacker.h"
#include "Application/Lua/Script/Common/NetworkParameterUnpacker.h"
#include "Component/source/Lua/EngineFixture.h"
#include "Component/source/Lua/ThreadAccess.h"
#include "tests/support/EventPlayerDouble.h"

namespace Application::Lua::Script::Client::Event::player_manager_test {
namespace {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

constexpr GE::IndividualIndex kPlayerIndex = 0xA0100001u;
constexpr GE::IndividualIndex kNpcIndex = 0xA0200001u;
constexpr GE::IndividualIndex kOtherNpcIndex = 0xA0200002u;

struct Packet301 {
  std::uint32_t first, second;
  std::uint8_t kind;
  std::string name;
  std::vector<std::uint8_t> block;
};
struct Packet302 {
  std::uint32_t actor;
  std::int32_t type;
  std::uint8_t result;
  std::vector<std::uint8_t> data;
};

std::uint32_t Word(const std::vector<std::uint8_t>& body, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, body.data() + at, 4);
  return value;
}

// The fake server's end of the zone channel: keeps every packet.
class CapturingServer : public Packet::ScriptPacketSink {
 public:
  bool SendZonePacket(const Application::Network::MessageRecord& record) override {
    std::vector<std::uint8_t> body(record.payload,
                                   record.payload + (record.size - Packet::kRecordHeaderSize));
    if (record.opcode == Packet::kEventStartOpcode) {
      starts.push_back({Word(body, 0), Word(body, 4), body[12],
                        std::string(reinterpret_cast<const char*>(body.data() + 13)),
                        std::vector<std::uint8_t>(body.begin() + 45, body.begin() + 109)});
    } else if (record.opcode == Packet::kEventFinishOpcode) {
      finishes.push_back({Word(body, 0), static_cast<std::int32_t>(Word(body, 8)), body[12],
                          std::vector<std::uint8_t>(body.begin() + 13, body.begin() + 77)});
    }
    return true;
  }
  // "kind:name" of each 301 since the last call.
  std::vector<std::string> TakeStarts() {
    std::vector<std::string> out;
    for (const Packet301& p : starts) out.push_back(std::to_string(p.kind) + ":" + p.name);
    starts.clear();
    return out;
  }
  std::vector<Packet301> starts;
  std::vector<Packet302> finishes;
};

class Actor : public GE::engine_fixture::TestControl {
 public:
  GE::LuaObject* CreateInstance() override { return new Actor; }
};

// An actor control whose relation answers what the test says.
class RelatedActor final : public Control::ActorBase {
 public:
  class Relation final : public Control::CommandEventRelationControlBase {
   public:
    explicit Relation(RelatedActor& actor) : actor_(actor) {}
    GE::Variant Check(GE::LuaGameEngine) const override {
      ++actor_.asked;
      return actor_.answer;
    }

   private:
    RelatedActor& actor_;
  };
  std::unique_ptr<Control::CommandEventRelationControlBase> CreateCommandEventRelation(Engine) override {
    return std::make_unique<Relation>(*this);
  }
  GE::Variant answer = GE::Variant::Nil();
  mutable int asked = 0;
};

PlayerManager* g_manager = nullptr;
bool g_holding = false;

// Waits until the flag the test holds is cleared.
class HoldChecker : public GE::ResumeCheckerInterface {
 public:
  void Check(std::int32_t& status, GE::LuaGameEngine, GE::LuaThreadRef) override {
    status = static_cast<std::int32_t>(g_holding ? GE::ResumeStatus::KeepWaiting : GE::ResumeStatus::Resume);
  }
};

// What a waiting bound method does: a call record, the checker, the switch
// back to the engine.
int WaitOn(lua_State* L, GE::ResumeCheckerInterface* checker) {
  {
    GE::LuaGameEngineImpl* engine = GE::LuaState(L).GetEngine();
    GE::LuaThread* thread = engine->GetThreadManager()->FindThread(GE::LuaState(L));
    if (thread == nullptr) {
      delete checker;
      return 0;
    }
    thread->PushCall(nullptr, engine->Intern(Utf8String("T")), engine->Intern(Utf8String("wait")),
                     engine->Intern(Utf8String("T:wait")), 0);
    GE::CurrentThread(thread, engine).Wait(checker);
    thread->SetWaitResultTypes({});
  }
  return GE::LuaThread::SuspendForWait(L);
}

// askServer(): waits on the running event's checker, as "_callServerOnCommand" does.
int AskServer(lua_State* L) {
  ClientOrderEventWaitingResumeChecker* checker = g_manager->TakeWaitChecker();
  if (checker == nullptr) return 0;
  g_manager->SetWaitChecker(checker);
  return WaitOn(L, checker);
}

int Hold(lua_State* L) {
  return WaitOn(L, new HoldChecker);
}

// startInner(name): a non-blocking talk on the second NPC, started from
// inside a script call (a hook), as a bound method may do.
int StartInner(lua_State* L) {
  const char* name = lua_tostring(L, 1);
  g_manager->ExecuteTalkEvent(std::make_shared<TalkNonBlock>(Utf8String(name != nullptr ? name : "")),
                              kOtherNpcIndex);
  return 0;
}

// The definition and context the three calls below repeat, from inside a
// script call of that same definition.
const Base* g_definition = nullptr;
EventContext g_context;

// beginAgain(): the definition's pre hook.
int BeginAgain(lua_State*) {
  g_definition->OnBegin(g_context);
  return 0;
}

// finishAgain(completed): the definition's post hook.
int FinishAgain(lua_State* L) {
  g_definition->OnFinish(g_context, lua_toboolean(L, 1) != 0);
  return 0;
}

// startAgain(n): the definition's thread function with the one value, on
// the player's thread 204.
int StartAgain(lua_State* L) {
  GE::ValueVector values;
  values.push_back(GE::Variant::Integer(static_cast<std::int64_t>(lua_tonumber(L, 1))));
  g_definition->Run(g_context, g_manager->GetThread(kFirstNonBlockThread), values, nullptr);
  return 0;
}

class PlayerManagerTest : public GE::engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_NE(nullptr, engine.DefineClass(new Actor, Utf8String("Actor"), Utf8String()));
    player_.control = Make("player", kPlayerIndex);
    Make("npc", kNpcIndex);
    Make("npc2", kOtherNpcIndex);
    player_.sink = &server_;
    player_.index = kPlayerIndex;
    manager_ = std::make_unique<PlayerManager>(engine, player_);
    g_manager = manager_.get();
    g_holding = true;
    Register("askServer", &AskServer);
    Register("hold", &Hold);
    Register("startInner", &StartInner);
    ASSERT_TRUE(Run(
        "log = {} function note(s) log[#log + 1] = s end "
        "function player:_onPreEvent(owner, name) note('pre:' .. name) end "
        "function player:_onPostEvent(owner, name, completed) note('post:' .. name .. ':' .. "
        "tostring(completed)) "
        "end "
        "function npc:_onEventCancel(p, name, interrupted) "
        "  note((p == player and 'cancel:' or 'cancel(player?):') .. name .. ':' .. tostring(interrupted)) "
        "end "
        "function player:_onCommandEvent(name, target, n) note('cmd:' .. name .. ':' .. tostring(n)) "
        "askServer() "
        "  note('resumed:' .. name) end "
        "function npc:_onTalkEvent(p, name) note('run:' .. name) askServer() note('resumed:' .. name) end "
        "function npc:_onTalkRequest(p, name) note('req:' .. name) hold() note('held:' .. name) end "
        "function npc:_serverFn(n) note('fn:' .. n) return n + 1, 'x' end "
        "function npc:_heldFn() note('heldfn') hold() end"));
  }
  void TearDown() override {
    manager_.reset();
    g_manager = nullptr;
    EngineTest::TearDown();
  }
  GE::LuaControlBase* Make(const char* name, GE::IndividualIndex index) {
    GE::LuaControlBase* control = engine.CreateInstance(Utf8String(name), Utf8String("Actor"), index);
    engine.SetControlActive(control, true);
    return control;
  }
  std::string Log() {
    Run("logText = table.concat(log, ' ') log = {}");
    return Text("logText");
  }
  static std::shared_ptr<const Base> TalkOf(const char* name, std::uint8_t priority) {
    return std::make_shared<TalkBlock>(Utf8String(name), priority);
  }
  bool Talk(const char* name, std::uint8_t priority, GE::IndividualIndex npc = kNpcIndex) {
    return manager_->ExecuteTalkEvent(TalkOf(name, priority), npc);
  }
  static Common::EventRequestParameters Pack(std::int32_t value) {
    std::uint8_t block[64];
    Common::NetworkParameterPacker packer(block, sizeof block);
    packer.AppendInteger(value);
    return Common::EventRequestParameters(GE::kInvalidIndividualIndex, block, sizeof block);
  }
  std::string RunningName() const {
    return manager_->GetRunning() != nullptr ? manager_->GetRunning()->GetName().GetBuffer() : "-";
  }
  std::string QueuedName() const {
    return manager_->GetQueued() != nullptr ? manager_->GetQueued()->GetName().GetBuffer() : "-";
  }

  CapturingServer server_;
  TestSupport::EventPlayerDouble player_;
  std::unique_ptr<PlayerManager> manager_;
};

TEST_F(PlayerManagerTest, AdmissionStartsQueuesAndRefusesByPriority) {
  struct Step {
    const char* what;
    const char* name;
    std::uint8_t priority;
    bool serverOrdered;
    bool accepted;
    const char* running;
    const char* queued;
    std::vector<std::string> packets;  // "code:name"
  };
  const Step steps[] = {
      {"nothing runs: start", "a", 5, false, true, "a", "-", {}},
      {"equal priority never preempts", "b", 5, false, false, "a", "-", {}},
      {"higher: queued and asked for", "c", 7, false, true, "a", "c", {"51:c"}},
      {"not above the queued one: refused", "d", 7, false, false, "a", "c", {}},
      {"a queued client event is replaced silently", "e", 9, false, true, "a", "e", {"51:e"}},
      {"server-ordered, higher: queued", "s", 10, true, true, "a", "s", {"51:s"}},
      {"a queued server-ordered event is refused to the server first",
       "f",
       11,
       false,
       true,
       "a",
       "f",
       {"76:s", "51:f"}},
      {"server-ordered and refused: the server hears it", "t", 3, true, false, "a", "f", {"76:t"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const bool accepted = step.serverOrdered ? manager_->ExecuteServerOrderedEvent(
                                                   TalkOf(step.name, step.priority), kNpcIndex, Pack(1))
                                             : Talk(step.name, step.priority);
    EXPECT_EQ(step.accepted, accepted);
    EXPECT_EQ(step.running, RunningName());
    EXPECT_EQ(step.queued, QueuedName());
    EXPECT_EQ(step.packets, server_.TakeStarts());
  }
  for (const Packet301& p : server_.starts) EXPECT_EQ(kPlayerIndex, p.first);
  EXPECT_EQ("pre:a run:a", Log());
  EXPECT_TRUE(manager_->CanExecute(6));
  EXPECT_FALSE(manager_->CanExecute(5));
}

TEST_F(PlayerManagerTest, TheStartRequestCarriesThePlayerTheOwnerAndTheName) {
  ASSERT_TRUE(Talk("a", 1));
  ASSERT_TRUE(Talk("queued", 2, kOtherNpcIndex));
  ASSERT_EQ(1u, server_.starts.size());
  const Packet301& p = server_.starts[0];
  EXPECT_EQ(kPlayerIndex, p.first);
  EXPECT_EQ(kOtherNpcIndex, p.second);
  EXPECT_EQ(51, p.kind);
  EXPECT_EQ("queued", p.name);
  EXPECT_EQ(Packet::kPackedBlockEndTag, p.block[0]) << "an empty parameter block";
}

TEST_F(PlayerManagerTest, ServerAnswersAboutTheRunningEvent) {
  struct Case {
    const char* name;
    std::uint8_t reason;
    const char* logAfterAnswer;
    const char* logAfterUpdate;
  };
  const Case cases[] = {
      {"0 ended: the waiting script resumes", kEnded, "post:a:true", "resumed:a"},
      {"1 cancelled: the waiting script is ended", kCancelled, "cancel:a:false post:a:false", ""},
      {"5 aborted: cancelled, its thread ended", kAborted, "cancel:a:false post:a:false", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Talk("a", 4));
    EXPECT_EQ("pre:a run:a", Log());
    ASSERT_NE(nullptr, manager_->GetRunning());
    EXPECT_TRUE(manager_->GetRunning()->IsWaitingForServer());
    manager_->OnServerAnswer(c.reason, kTalk, Utf8String("a"));
    EXPECT_EQ(c.logAfterAnswer, Log());
    engine.Update();
    EXPECT_EQ(c.logAfterUpdate, Log());
    EXPECT_EQ(nullptr, manager_->GetRunning());
    EXPECT_TRUE(errors->runtime.empty());
  }
  EXPECT_EQ((std::vector<std::uint16_t>{201, 201, 201}), player_.released);
  EXPECT_EQ((std::vector<bool>{false, false, false}), player_.blackouts);
}

// The engine keeps a hook's miss between events: a hook the script defines
// later (assigned, or stored raw in the class) or removes again is called
// at exactly the events that find it defined.
TEST_F(PlayerManagerTest, HooksDefinedOrRemovedBetweenEventsAreCalledWhileDefined) {
  ASSERT_TRUE(Run("player._onPreEvent = nil player._onPostEvent = nil"));
  struct Step {
    const char* name;
    const char* script;
    const char* logAtStart;
    const char* logAtEnd;
  };
  const Step steps[] = {
      {"no hooks", "", "run:a", "resumed:a"},
      {"the pre hook assigned", "function player:_onPreEvent(o, name) note('pre:' .. name) end",
       "pre:a run:a", "resumed:a"},
      {"the post hook stored raw in the class",
       "rawset(Actor, '_onPostEvent', function(self, o, name) note('post:' .. name) end)", "pre:a run:a",
       "post:a resumed:a"},
      {"the pre hook removed", "player._onPreEvent = nil", "run:a", "post:a resumed:a"},
      {"the pre hook assigned again after its misses",
       "function player:_onPreEvent(o, name) note('again:' .. name) end", "again:a run:a",
       "post:a resumed:a"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(Run(step.script));
    // The second event finds the misses the first one left.
    for (int event = 0; event < 2; ++event) {
      ASSERT_TRUE(Talk("a", 4));
      EXPECT_EQ(step.logAtStart, Log());
      manager_->OnServerAnswer(kEnded, kTalk, Utf8String("a"));
      engine.Update();
      EXPECT_EQ(step.logAtEnd, Log());
      EXPECT_EQ(nullptr, manager_->GetRunning());
    }
  }
  EXPECT_TRUE(errors->runtime.empty());
}

TEST_F(PlayerManagerTest, AnswersForAnotherNameOrAMismatchedKindByteDoNothing) {
  ASSERT_TRUE(Talk("a", 4));
  Log();
  manager_->OnServerAnswer(kEnded, kTalk, Utf8String("other"));
  manager_->OnServerAnswer(kPendingAccepted, kTalk, Utf8String("a"));
  manager_->OnServerAnswer(kEnded, StartCodeOf(kTalk), Utf8String("a"));
  manager_->OnServerAnswer(9, kTalk, Utf8String("a"));
  engine.Update();
  EXPECT_EQ("", Log());
  EXPECT_EQ("a", RunningName());
}

TEST_F(PlayerManagerTest, TheQueuedEventIsAcceptedRefusedOrPromotedWhenTheRunningOneEnds) {
  ASSERT_TRUE(Talk("a", 1));
  ASSERT_TRUE(Talk("b", 2));
  server_.TakeStarts();
  // Refused: the queued event goes.
  manager_->OnServerAnswer(kPendingRefused, StartCodeOf(kTalk), Utf8String("b"));
  EXPECT_EQ("-", QueuedName());

  // Accepted while "a" waits for the server: "b" starts once "a" ends.
  ASSERT_TRUE(Talk("b", 2));
  manager_->OnServerAnswer(kPendingAccepted, StartCodeOf(kTalk), Utf8String("b"));
  EXPECT_TRUE(manager_->IsPromoteWhenRunningEnds());
  Log();
  manager_->OnServerAnswer(kEnded, kTalk, Utf8String("a"));
  engine.Update();  // "a" resumes and finishes: promotion for the next frame
  EXPECT_TRUE(manager_->IsPromoteNextFrame());
  EXPECT_EQ("-", RunningName());
  manager_->Update();
  EXPECT_EQ("b", RunningName());
  EXPECT_EQ("-", QueuedName());
  EXPECT_EQ("post:a:true resumed:a pre:b run:b", Log());

  // Accepted while "b" runs without waiting: its thread is ended for the queued one.
  ASSERT_TRUE(manager_->ExecuteServerOrderedEvent(TalkOf("c", 3), kNpcIndex, Pack(2)));
  manager_->OnServerAnswer(kEnded, kTalk, Utf8String("b"));  // "b" no longer waits
  engine.Update();
  EXPECT_EQ("-", RunningName()) << "b resumed and finished";
  manager_->Update();
  EXPECT_EQ("-", RunningName()) << "c was not accepted yet";
  manager_->OnServerAnswer(kPendingAccepted, StartCodeOf(kTalk), Utf8String("c"));
  EXPECT_TRUE(manager_->IsPromoteNextFrame()) << "nothing runs: the next frame";
  manager_->Update();
  EXPECT_EQ("c", RunningName());
  ASSERT_FALSE(server_.starts.empty());
  EXPECT_EQ(1, server_.starts.back().kind) << "a server-ordered start sends the event's kind with its pack";
  EXPECT_EQ(0, server_.starts.back().block[0]) << "the pack's first value is an int";
}

TEST_F(PlayerManagerTest, AServerOrderedFunctionRunsOnThread202AndItsResultsGoBackPacked) {
  ASSERT_TRUE(manager_->ExecuteServerOrderedEvent(std::make_shared<NoticeBlock>(Utf8String("n"), 3),
                                                  kNpcIndex, Pack(7)));
  ASSERT_EQ(1u, server_.starts.size());
  EXPECT_EQ(kNpcIndex, server_.starts[0].second);
  EXPECT_EQ(5, server_.starts[0].kind);
  ASSERT_NE(nullptr, manager_->GetRunning());
  EXPECT_TRUE(manager_->GetRunning()->IsWaitingForServer());

  std::uint8_t block[64];
  Common::NetworkParameterPacker packer(block, sizeof block);
  packer.AppendInteger(41);
  manager_->StartServerOrderEventFunction(kNpcIndex, Utf8String("_serverFn"), block);
  EXPECT_EQ("pre:n fn:41", Log()) << "the event begins with its first function";
  ASSERT_EQ(1u, server_.finishes.size());
  const Packet302& finish = server_.finishes[0];
  EXPECT_EQ(kPlayerIndex, finish.actor);
  EXPECT_EQ(5, finish.type);
  EXPECT_EQ(0, finish.result);
  const std::vector<std::uint8_t> expected = {0, 0, 0, 0, 42, 2, 'x', 0, 10};
  EXPECT_EQ(expected, std::vector<std::uint8_t>(finish.data.begin(), finish.data.begin() + 9));
  EXPECT_FALSE(manager_->GetRunning()->IsServerFunctionRunning());

  manager_->OnServerAnswer(kEnded, kNotice, Utf8String("n"));
  EXPECT_EQ(nullptr, manager_->GetRunning()) << "a server-ordered event goes with the server's end";
  EXPECT_EQ("post:n:true", Log());
  EXPECT_EQ(std::vector<std::uint16_t>{202}, player_.released);
}

TEST_F(PlayerManagerTest, AServerFunctionThatCannotRunIsAnsweredWithResultOne) {
  std::uint8_t block[64];
  Common::NetworkParameterPacker packer(block, sizeof block);
  manager_->StartServerOrderEventFunction(kNpcIndex, Utf8String("_serverFn"), block);
  ASSERT_EQ(1u, server_.finishes.size()) << "no running event";
  EXPECT_EQ(1, server_.finishes[0].result);
  EXPECT_EQ(10, server_.finishes[0].data[0]) << "an empty block";

  ASSERT_TRUE(manager_->ExecuteServerOrderedEvent(std::make_shared<NoticeBlock>(Utf8String("n"), 3),
                                                  kNpcIndex, Pack(7)));
  packer.AppendActor(0xA0300009u);  // an actor without a control
  manager_->StartServerOrderEventFunction(kNpcIndex, Utf8String("_serverFn"), block);
  manager_->StartServerOrderEventFunction(0xA0300009u, Utf8String("_serverFn"), block);
  ASSERT_EQ(3u, server_.finishes.size());
  EXPECT_EQ(1, server_.finishes[2].result);
  EXPECT_EQ(5, server_.finishes[2].type);
  EXPECT_EQ("", Log());
}

TEST_F(PlayerManagerTest, TheServerCancelsARunningServerFunction) {
  ASSERT_TRUE(manager_->ExecuteServerOrderedEvent(std::make_shared<NoticeBlock>(Utf8String("n"), 3),
                                                  kNpcIndex, Pack(7)));
  std::uint8_t block[64];
  Common::NetworkParameterPacker packer(block, sizeof block);
  manager_->StartServerOrderEventFunction(kNpcIndex, Utf8String("_heldFn"), block);
  EXPECT_TRUE(manager_->GetRunning()->IsServerFunctionRunning());
  manager_->OnServerAnswer(kCancelRequested, kNotice, Utf8String("n"));
  EXPECT_EQ("pre:n heldfn cancel:n:true post:n:false", Log());
  engine.Update();  // thread 202 ends early: the server is told, result 1
  ASSERT_EQ(1u, server_.finishes.size());
  EXPECT_EQ(1, server_.finishes[0].result);
  EXPECT_FALSE(manager_->GetRunning()->IsServerFunctionRunning());

  // Aborted while a function runs: the server is not told again.
  manager_->StartServerOrderEventFunction(kNpcIndex, Utf8String("_heldFn"), block);
  manager_->OnServerAnswer(kAborted, kNotice, Utf8String("n"));
  engine.Update();
  EXPECT_EQ(1u, server_.finishes.size());
  EXPECT_EQ(nullptr, manager_->GetRunning());
}

TEST_F(PlayerManagerTest, EightNonBlockingThreadsAndANinthRefused) {
  for (int i = 0; i < 8; ++i) {
    const std::string name = "r" + std::to_string(i);
    EXPECT_TRUE(
        manager_->ExecuteTalkEvent(std::make_shared<TalkNonBlock>(Utf8String(name.c_str())), kNpcIndex))
        << i;
  }
  EXPECT_FALSE(manager_->ExecuteTalkEvent(std::make_shared<TalkNonBlock>(Utf8String("r8")), kNpcIndex));
  EXPECT_EQ(8u, manager_->GetNonBlockCount());
  EXPECT_TRUE(manager_->IsEventPlaying(Utf8String("r3")));
  // Non-blocking events never block a blocking one, and a level leaves them alone.
  EXPECT_TRUE(Talk("a", 1));
  manager_->CancelEventsUpTo(Utf8String("r3"), kTalk, 255);
  engine.Update();
  EXPECT_EQ(8u, manager_->GetNonBlockCount());
  manager_->CancelEvents(Utf8String("r3"), kTalk);
  engine.Update();
  EXPECT_EQ(7u, manager_->GetNonBlockCount());
  EXPECT_FALSE(manager_->IsEventPlaying(Utf8String("r3")));
  // A freed thread takes the next one.
  EXPECT_TRUE(manager_->ExecuteTalkEvent(std::make_shared<TalkNonBlock>(Utf8String("r9")), kNpcIndex));
  g_holding = false;
  engine.Update();
  EXPECT_EQ(0u, manager_->GetNonBlockCount());
}

TEST_F(PlayerManagerTest, AnEventWhoseFunctionTheScriptLacksEndsAtOnce) {
  ASSERT_TRUE(Talk("a", 1, kOtherNpcIndex));  // npc2 defines no "_onTalkEvent"
  EXPECT_EQ(nullptr, manager_->GetRunning());
  EXPECT_EQ("pre:a post:a:true", Log());
  EXPECT_TRUE(Talk("b", 1));
  EXPECT_EQ("b", RunningName());
}

TEST_F(PlayerManagerTest, APromotedEventThatCannotStartIsRefusedAndLeavesNothingRunning) {
  ASSERT_TRUE(Talk("a", 1));
  ASSERT_TRUE(Talk("gone", 2, 0xA0200077u));  // an owner without a control
  manager_->OnServerAnswer(kPendingAccepted, StartCodeOf(kTalk), Utf8String("gone"));
  manager_->OnServerAnswer(kEnded, kTalk, Utf8String("a"));
  engine.Update();
  manager_->Update();
  EXPECT_EQ("-", RunningName());
  EXPECT_EQ("-", QueuedName());
  // A command's refusal reaches its script.
  ASSERT_TRUE(Run("function player:_onCommandRejected(name) note('rejected:' .. name) end"));
  ASSERT_TRUE(Talk("b", 1));
  manager_->ExecuteCommandEvent(std::make_shared<CommandBlock>(Utf8String("c"), 2), kNpcIndex, {});
  Log();
  manager_->OnServerAnswer(kPendingAccepted, StartCodeOf(kCommand), Utf8String("c"));
  manager_->OnServerAnswer(kEnded, kTalk, Utf8String("b"));
  engine.Update();
  manager_->Update();
  EXPECT_EQ("c", RunningName()) << "a command runs on the player, which is there";
  EXPECT_EQ("post:b:true resumed:b cmd:c:nil", Log());
}

// A command queued behind a running event keeps its control arguments as
// the relations their controls give (the pointers may dangle by then) and
// asks them at its start: an answer takes the argument's place, nil refuses
// the command. A command started at once takes its arguments as they are.
TEST_F(PlayerManagerTest, AQueuedCommandAsksItsRelationsAtItsStart) {
  ASSERT_TRUE(
      Run("function player:_onCommandRejected(name) note('rejected:' .. name) end "
          "function player:_onCommandEvent(name, target, n) note('cmd:' .. name .. ':' .. tostring(target == "
          "npc) "
          ".. ':' .. tostring(n)) end"));
  struct Case {
    const char* name;
    bool answers;
    const char* log;
  };
  const Case cases[] = {
      {"answered", true, "post:b:true resumed:b cmd:c:true:5"},
      {"nil", false, "post:b:true resumed:b rejected:c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RelatedActor target;
    target.answer = c.answers ? GE::Variant::Control(engine.FindControl(kNpcIndex)) : GE::Variant::Nil();
    ASSERT_TRUE(Talk("b", 1));
    GE::ValueVector arguments;
    arguments.push_back(GE::Variant::Control(&target));
    arguments.push_back(GE::Variant::Integer(5));
    ASSERT_TRUE(manager_->ExecuteCommandEvent(std::make_shared<CommandBlock>(Utf8String("c"), 2), kNpcIndex,
                                              arguments));
    EXPECT_EQ(target.asked, 0) << "asked only at the start";
    Log();
    manager_->OnServerAnswer(kPendingAccepted, StartCodeOf(kCommand), Utf8String("c"));
    manager_->OnServerAnswer(kEnded, kTalk, Utf8String("b"));
    engine.Update();
    manager_->Update();
    EXPECT_EQ(target.asked, 1);
    EXPECT_EQ(c.log, Log());
    EXPECT_EQ("-", RunningName());
  }
  RelatedActor direct;
  GE::ValueVector arguments{GE::Variant::Control(engine.FindControl(kNpcIndex)), GE::Variant::Integer(6)};
  ASSERT_TRUE(manager_->ExecuteCommandEvent(std::make_shared<CommandBlock>(Utf8String("d"), 2), kNpcIndex,
                                            arguments));
  EXPECT_EQ("cmd:d:true:6", Log());
  EXPECT_EQ(direct.asked, 0);
}

TEST_F(PlayerManagerTest, CommandsCarryTheirArgumentsAndCancelTheirOwnEvents) {
  auto command = std::make_shared<CommandBlock>(Utf8String("jump"), 3);
  GE::ValueVector arguments;
  arguments.push_back(GE::Variant::Control(engine.FindControl(kNpcIndex)));
  arguments.push_back(GE::Variant::Integer(12));
  ASSERT_TRUE(manager_->ExecuteCommandEvent(command, kNpcIndex, arguments));
  EXPECT_EQ("cmd:jump:12", Log());
  EXPECT_TRUE(manager_->IsCommandPlaying(Utf8String("jump"), GE::kInvalidIndividualIndex));
  EXPECT_TRUE(manager_->IsCommandPlaying(Utf8String("jump"), kNpcIndex));
  EXPECT_FALSE(manager_->IsCommandPlaying(Utf8String("jump"), kOtherNpcIndex));
  EXPECT_FALSE(manager_->IsEventPlaying(Utf8String("jump"))) << "commands are not events";
  // Waiting for the server and not running a server function: the cancel asks the server.
  manager_->CancelEvents(Utf8String("jump"), kCommand);
  ASSERT_EQ(1u, server_.starts.size());
  EXPECT_EQ(100, server_.starts[0].kind);
  EXPECT_EQ("jump", server_.starts[0].name);
  EXPECT_EQ("jump", RunningName());
}

TEST_F(PlayerManagerTest, ARemovedActorEndsTheEventsItTakesPartIn) {
  ASSERT_TRUE(Run("function npc2:_onTalkRequest(p, name) hold() end"));
  ASSERT_TRUE(Talk("a", 1));
  ASSERT_TRUE(manager_->ExecuteTalkEvent(std::make_shared<TalkNonBlock>(Utf8String("r")), kNpcIndex));
  ASSERT_TRUE(manager_->ExecuteTalkEvent(std::make_shared<TalkNonBlock>(Utf8String("q")), kOtherNpcIndex));
  Log();
  manager_->OnActorRemoved(kNpcIndex);
  // The running event waits for the server: the server is asked to end it.
  ASSERT_EQ(1u, server_.starts.size());
  EXPECT_EQ(101, server_.starts[0].kind);
  engine.Update();
  EXPECT_EQ(nullptr, manager_->GetRunning());
  EXPECT_EQ(1u, manager_->GetNonBlockCount()) << "only the event of the other NPC is left";
  EXPECT_TRUE(manager_->IsEventPlaying(Utf8String("q")));
}

// A server-side event abandoned by the client gets no cancel callback, only
// its post callback with completed false; a command's callbacks take the
// command name and the flags.
TEST_F(PlayerManagerTest, CancelAndPostCallbacksCarryTheirReasonAndCompletedFlag) {
  ASSERT_TRUE(manager_->ExecuteServerOrderedEvent(std::make_shared<NoticeBlock>(Utf8String("n"), 3),
                                                  kNpcIndex, Pack(7)));
  std::uint8_t block[64];
  Common::NetworkParameterPacker packer(block, sizeof block);
  packer.AppendInteger(1);
  manager_->StartServerOrderEventFunction(kNpcIndex, Utf8String("_serverFn"), block);
  EXPECT_EQ("pre:n fn:1", Log());
  manager_->OnServerAnswer(kCancelled, kNotice, Utf8String("n"));
  EXPECT_EQ("post:n:false", Log()) << "abandoned by the client: no cancel callback";
  EXPECT_EQ(nullptr, manager_->GetRunning());

  ASSERT_TRUE(
      Run("function player:_onPreCommand(name, ...) note('precmd:' .. name .. ':' .. select('#', ...)) end "
          "function player:_onPostCommand(name, completed, ...) "
          "  note('postcmd:' .. name .. ':' .. tostring(completed) .. ':' .. select('#', ...)) end "
          "function player:_onCommandCancel(name, interrupted, ...) "
          "  note('cancelcmd:' .. name .. ':' .. tostring(interrupted) .. ':' .. select('#', ...)) end"));
  const auto command = std::make_shared<CommandBlock>(Utf8String("jump"), 3);
  ASSERT_TRUE(manager_->ExecuteCommandEvent(command, kNpcIndex, {}));
  manager_->OnServerAnswer(kCancelled, kCommand, Utf8String("jump"));
  engine.Update();
  EXPECT_EQ("precmd:jump:0 cmd:jump:nil cancelcmd:jump:false:0 postcmd:jump:false:0", Log());
  ASSERT_TRUE(manager_->ExecuteCommandEvent(command, kNpcIndex, {}));
  manager_->OnServerAnswer(kEnded, kCommand, Utf8String("jump"));
  engine.Update();
  EXPECT_EQ("precmd:jump:0 cmd:jump:nil postcmd:jump:true:0 resumed:jump", Log());
  EXPECT_TRUE(errors->runtime.empty());
}

// The cancel callback belongs to the owner: one whose owner control is gone
// calls nothing, not even a callback of that name on the player.
TEST_F(PlayerManagerTest, ACancelWithoutItsOwnerCallsNothing) {
  ASSERT_TRUE(Run("function player:_onEventCancel() note('player cancel') end"));
  ExecutionClientSideBlockEvent event(TalkOf("a", 1), 0xA0200077u, {});
  event.Cancel(EventContext{engine, player_.control, 0xA0200077u}, player_, kInterruptedByServer);
  EXPECT_EQ("", Log());
  EXPECT_TRUE(errors->runtime.empty());
}

// Starting a server-side event takes its participants afresh from its pack:
// one asked about while it was pending had emptied the list.
// Calls reuse their value lists: a start made inside a hook, whose thread
// waits with its native frames kept, and the outer event's own start each
// carry their own values.
TEST_F(PlayerManagerTest, EventsStartedInsideAHookCarryTheirOwnValues) {
  ASSERT_TRUE(
      Run("function player:_onPreEvent(owner, name) note('pre:' .. name) "
          "  if name == 'outer' then startInner('inner1') startInner('inner2') end "
          "  note('pre-end:' .. name) end "
          "function npc2:_onTalkRequest(p, name) note('req:' .. name .. ':' .. tostring(p == player)) "
          "  hold() note('held:' .. name) end"));
  ASSERT_TRUE(Talk("outer", 5));
  EXPECT_EQ("pre:outer req:inner1:true req:inner2:true pre-end:outer run:outer", Log());
  EXPECT_EQ(2u, manager_->GetNonBlockCount());
  g_holding = false;
  manager_->OnEventEnded(Utf8String("outer"));
  engine.Update();
  EXPECT_EQ("post:outer:true held:inner1 held:inner2 resumed:outer", Log());
  EXPECT_EQ(0u, manager_->GetNonBlockCount());
  EXPECT_EQ(nullptr, manager_->GetRunning());
}

// A definition keeps the value lists of its start and hooks from one event
// to the next: each call carries its own values whether it is made through
// the kept list or, from inside a call of the same kind, through a list of
// its own; a new name and fewer arguments leave nothing of the last event.
TEST_F(PlayerManagerTest, KeptValueListsCarryEachCallsOwnValues) {
  Register("beginAgain", &BeginAgain);
  Register("finishAgain", &FinishAgain);
  Register("startAgain", &StartAgain);
  ASSERT_TRUE(
      Run("depth = 0 "
          "function player:_onPreCommand(name, ...) note('pre:' .. name .. ':' .. select('#', ...)) "
          "  if depth == 0 then depth = 1 beginAgain() depth = 0 end end "
          "function player:_onPostCommand(name, completed, ...) "
          "  note('post:' .. name .. ':' .. tostring(completed) .. ':' .. select('#', ...)) "
          "  if completed and depth == 0 then depth = 1 finishAgain(false) depth = 0 end end "
          "function player:_onCommandEvent(name, ...) "
          "  note('cmd:' .. name .. ':' .. select('#', ...) .. ':' .. table.concat({...}, ',')) "
          "  if select('#', ...) == 2 and depth == 0 then depth = 1 startAgain(7) depth = 0 end end"));
  const auto command = std::make_shared<CommandBlock>(Utf8String("jump"), 3);
  g_definition = command.get();
  g_context = EventContext{engine, player_.control, kNpcIndex};
  struct Step {
    const char* name;
    const char* rename;
    GE::ValueVector arguments;
    const char* log;
  };
  const Step steps[] = {
      {"two values, every call repeated inside itself",
       nullptr,
       {GE::Variant::Integer(12), GE::Variant::String(Utf8String("x"))},
       "pre:jump:0 pre:jump:0 cmd:jump:2:12,x cmd:jump:1:7 post:jump:true:0 post:jump:false:0"},
      {"the same again",
       nullptr,
       {GE::Variant::Integer(12), GE::Variant::String(Utf8String("x"))},
       "pre:jump:0 pre:jump:0 cmd:jump:2:12,x cmd:jump:1:7 post:jump:true:0 post:jump:false:0"},
      {"a new name and no values",
       "leap",
       {},
       "pre:leap:0 pre:leap:0 cmd:leap:0: post:leap:true:0 post:leap:false:0"},
      {"one value",
       nullptr,
       {GE::Variant::Integer(5)},
       "pre:leap:0 pre:leap:0 cmd:leap:1:5 post:leap:true:0 post:leap:false:0"},
      {"the first name again",
       "jump",
       {},
       "pre:jump:0 pre:jump:0 cmd:jump:0: post:jump:true:0 post:jump:false:0"},
      {"a name of the same length differing in its last byte",
       "jumq",
       {},
       "pre:jumq:0 pre:jumq:0 cmd:jumq:0: post:jumq:true:0 post:jumq:false:0"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.rename != nullptr) command->name = Utf8String(step.rename);
    ASSERT_TRUE(manager_->ExecuteCommandEvent(command, kNpcIndex, step.arguments));
    EXPECT_EQ(step.log, Log());
    EXPECT_EQ(nullptr, manager_->GetRunning());
  }
  EXPECT_TRUE(errors->runtime.empty());
  g_definition = nullptr;
}

TEST_F(PlayerManagerTest, AServerSideStartRefillsItsParticipants) {
  std::uint8_t block[64];
  Common::NetworkParameterPacker packer(block, sizeof block);
  packer.AppendActor(kOtherNpcIndex);
  packer.AppendActor(0xA0300009u);
  ExecutionServerSideBlockEvent event(TalkOf("s", 2), kNpcIndex,
                                      Common::EventRequestParameters(GE::kInvalidIndividualIndex, block, 64));
  event.SetRelationActors({kOtherNpcIndex, 0xA0300009u});
  EXPECT_TRUE(event.Involves(0xA0300009u));
  EXPECT_FALSE(event.Involves(kOtherNpcIndex)) << "asking empties the list";
  ASSERT_TRUE(event.Start(EventContext{engine, player_.control, kNpcIndex}, *manager_, player_));
  EXPECT_TRUE(event.IsWaitingForServer());
  EXPECT_TRUE(event.Involves(kOtherNpcIndex));
  ASSERT_EQ(1u, server_.starts.size());
  EXPECT_EQ("s", server_.starts[0].name);
}

}  // namespace
}  // namespace Application::Lua::Script::Client::Event::player_manager_test
