// The NPC control on the real engine: event conditions and their lookups,
// talkable/emotable/pushable, background scheduler waits (two threads on one
// key both resumed, a cancelled one leaving nothing behind), reaction trigger
// boxes and trigger-box pushes, map markers with texts.

#include "Application/Lua/Script/Client/Control/Npc/NpcBase.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Application/Lua/Script/Client/Control/Npc/NpcElementOperations.h"
#include "Component/source/Lua/EngineFixture.h"
#include "Component/source/Lua/LuaThreadManager.h"

namespace Application::Lua::Script::Client::Control::npc_base_test {
namespace {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

constexpr GE::IndividualIndex kNpcIndex = 0xA0200001u;
constexpr GE::IndividualIndex kVisitorIndex = 0xA0300001u;

class NpcElementsDouble : public NpcElementOperations {
 public:
  void BindMapObject(IndividualIndex index, std::int32_t first, std::int32_t second) override {
    if (mapObject) return;
    mapObject = true;
    binds.push_back(std::to_string(index == kNpcIndex) + ":" + std::to_string(first) + "," +
                    std::to_string(second));
  }
  bool IsMapObject(IndividualIndex) const override { return mapObject; }
  void SetPushCircle(IndividualIndex, const Text& name, float, float) override {
    areas.emplace_back(name.GetBuffer());
  }
  void SetPushFan(IndividualIndex, const Text& name, float, float, float, float) override {
    areas.emplace_back(name.GetBuffer());
  }
  bool IsPushing(IndividualIndex, const Text&) const override { return pushing; }
  void RunBgScheduler(IndividualIndex, std::uint32_t key, std::int32_t milliseconds) override {
    runs.push_back({key, milliseconds});
  }
  bool mapObject = false;
  bool pushing = false;
  std::vector<std::string> binds;
  std::vector<std::string> areas;
  std::vector<std::pair<std::uint32_t, std::int32_t>> runs;
};

class NpcTest : public GE::engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_NE(nullptr,
              engine.DefineClass(new NpcBase(nullptr, &elements_), Utf8String("NpcBaseClass"), Utf8String()));
    npc_ = dynamic_cast<NpcBase*>(
        engine.CreateInstance(Utf8String("npc"), Utf8String("NpcBaseClass"), kNpcIndex));
    ASSERT_NE(nullptr, npc_);
    engine.SetControlActive(npc_, true);
    ASSERT_NE(nullptr,
              engine.DefineClass(new GE::engine_fixture::TestControl, Utf8String("Plain"), Utf8String()));
    visitor_ = AddControl("visitor");
    ASSERT_NE(nullptr,
              engine.CreateInstance(Utf8String("walker"), Utf8String("NpcBaseClass"), kVisitorIndex));
    ASSERT_TRUE(
        Run("log = {} function note(s) log[#log + 1] = s end "
            "function npc:waitFor(tag, code) self:_waitForBgSchedulerFinished(code) note(tag) end "
            "function npc:_onReaction(who, name) note(name .. ':' .. tostring(who == walker)) end"));
  }
  std::string Log() {
    Run("logText = table.concat(log, ' ') log = {}");
    return Text("logText");
  }
  GE::LuaThreadHandle Wait(const char* tag, const char* code, std::uint16_t thread) {
    const std::string name = std::string("_w") + tag;
    EXPECT_TRUE(Run("function npc:" + name + "() self:waitFor('" + tag + "', '" + code + "') end"));
    GE::ThreadStartOptions options;
    options.threadId = thread;
    options.kind = 1;
    GE::LuaThreadHandle handle = engine.KickFunction(npc_, options);
    GE::FunctionKickValueList values({}, {});
    handle.KickFunction(npc_, Utf8String(name.c_str()), values);
    return handle;
  }
  std::string Eval(const std::string& expression) {
    Run("probe = tostring(" + expression + ")");
    return Text("probe");
  }

  NpcElementsDouble elements_;
  NpcBase* npc_ = nullptr;
  GE::LuaControlBase* visitor_ = nullptr;
};

TEST_F(NpcTest, KeysAreTheCodesFirstFourBytesLeastSignificantFirst) {
  EXPECT_EQ(0x64636261u, NpcBase::KeyOfCode(Utf8String("abcd")));
  EXPECT_EQ(0x64636261u, NpcBase::KeyOfCode(Utf8String("abcdef")));
  EXPECT_EQ(0x00006261u, NpcBase::KeyOfCode(Utf8String("ab"))) << "a short code's missing bytes are 0";
  EXPECT_EQ(0u, NpcBase::KeyOfCode(Utf8String("")));
}

TEST_F(NpcTest, TwoWaitsOnOneSchedulerKeyAreBothResumed) {
  ASSERT_TRUE(Run("npc:_runBgScheduler('sc01') npc:_runBgSchedulerFromMidstream('sc02', 500)"));
  const std::uint32_t key = NpcBase::KeyOfCode(Utf8String("sc01"));
  ASSERT_EQ(2u, elements_.runs.size());
  EXPECT_EQ(key, elements_.runs[0].first);
  EXPECT_EQ(500, elements_.runs[1].second);
  Wait("a", "sc01", 60);
  Wait("b", "sc01", 61);
  GE::LuaThreadHandle cancelled = Wait("c", "sc01", 62);
  EXPECT_EQ(3u, npc_->GetBgSchedulerWaitCount(key));
  cancelled.Cancel();
  EXPECT_EQ(2u, npc_->GetBgSchedulerWaitCount(key)) << "a cancelled thread's checker leaves the map";
  engine.Update();
  EXPECT_EQ("", Log());
  npc_->OnBgSchedulerFinished(key);
  EXPECT_FALSE(npc_->IsBgSchedulerPending(key));
  engine.Update();
  EXPECT_EQ("a b", Log());
  // Finished before anybody waits: a later wait returns at once.
  npc_->OnBgSchedulerFinished(NpcBase::KeyOfCode(Utf8String("sc02")));
  Wait("d", "sc02", 63);
  Wait("e", "none", 64);
  EXPECT_EQ("d e", Log());
  EXPECT_TRUE(errors->runtime.empty());
}

TEST_F(NpcTest, ReactionsAnswerEnteringAndLeavingByTheirFlag) {
  ASSERT_TRUE(
      Run("npc:_setReactionTriggerBox('in', 11, 12, 'box1', nil) "
          "npc:_setReactionTriggerBox('out', 13, 14, 'box1', true) "
          "npc:_setReactionTriggerBox('other', 15, 16, 'box2', false)"));
  EXPECT_EQ(std::vector<std::string>{"1:11,12"}, elements_.binds) << "bound once, with the first pair";
  const std::uint32_t key = NpcBase::KeyOfCode(Utf8String("box1"));
  npc_->OnReactionTriggerEnter(engine, key, kVisitorIndex);
  npc_->OnReactionTriggerLeave(engine, key, kVisitorIndex);
  npc_->OnReactionTriggerEnter(engine, key, 0xA0300099u);  // no control: nothing
  npc_->OnReactionTriggerLeave(engine, NpcBase::KeyOfCode(Utf8String("box2")), kVisitorIndex);
  EXPECT_EQ("in:true out:true", Log());
  // The element's notice names the character by its control.
  Actor::NpcActorRole& role = *npc_;
  role.OnReactionTriggerEnter(engine, engine.FindControl(kVisitorIndex), static_cast<std::int32_t>(key));
  EXPECT_EQ("in:true", Log());
}

TEST_F(NpcTest, TriggerBoxPushesRecordPresenceAndFireOnTheirCrossing) {
  npc_->AddPushTriggerBox(Utf8String("door"), 3, 0, false, 77, 1, 2);
  npc_->AddPushTriggerBox(Utf8String("exit"), 3, 1, true, 77, 1, 2);
  npc_->AddPushCircle(Utf8String("near"), 2, 0, false, 1.0f, 2.0f);
  EXPECT_EQ(std::vector<std::string>{"1:1,2"}, elements_.binds);
  EXPECT_EQ(std::vector<std::string>{"near"}, elements_.areas);
  EXPECT_EQ(nullptr, npc_->FindTriggerPushToFire(77, 1)) << "disabled";
  npc_->SetEventStatus("door", Event::kPush, 1);
  npc_->SetEventStatus("exit", Event::kPush, 1);
  npc_->SetTriggerPushInside(77, 1);
  auto entering = npc_->FindTriggerPushToFire(77, 1);
  ASSERT_NE(nullptr, entering);
  EXPECT_STREQ("door", entering->name.GetBuffer());
  EXPECT_TRUE(entering->IsBlocking());
  auto leaving = npc_->FindTriggerPushToFire(77, 0);
  ASSERT_NE(nullptr, leaving);
  EXPECT_STREQ("exit", leaving->name.GetBuffer());
  EXPECT_EQ("true", Eval("npc:_isPushing('door', nil)")) << "a trigger-box push answers its presence";
  EXPECT_EQ("false", Eval("npc:_isPushing('near', nil)"));
  elements_.pushing = true;
  EXPECT_EQ("true", Eval("npc:_isPushing('near', nil)"));
  EXPECT_EQ("false", Eval("npc:_isPushing('nothing', nil)"));
  EXPECT_EQ(nullptr, npc_->FindAreaPushToFire(Utf8String("near"), 1)) << "disabled";
  npc_->SetEventStatus("near", Event::kPush, 1);
  EXPECT_NE(nullptr, npc_->FindAreaPushToFire(Utf8String("near"), 1));
  EXPECT_EQ(nullptr, npc_->FindAreaPushToFire(Utf8String("near"), 0)) << "fires on entering only";
}

TEST_F(NpcTest, TalkablesAndTheEventsToExecute) {
  struct Case {
    const char* name;
    const char* expression;
    const char* expected;
  };
  EXPECT_EQ("false", Eval("npc:_isTalkable(nil)")) << "no talk events";
  npc_->AddTalkEvent(Utf8String("first"), 1, 0);
  npc_->AddTalkEvent(Utf8String("second"), 2, 1);
  const Case disabled[] = {
      {"only disabled: nil is true", "npc:_isTalkable(nil)", "true"},
      {"only disabled: a control is false", "npc:_isTalkable(visitor)", "false"},
  };
  for (const Case& c : disabled) EXPECT_EQ(c.expected, Eval(c.expression)) << c.name;
  EXPECT_EQ(nullptr, npc_->FindTalkEventToExecute());
  npc_->SetEventStatus("first", Event::kTalk, 1);
  EXPECT_EQ("true", Eval("npc:_isTalkable(visitor)"));
  npc_->SetEventStatus("second", Event::kTalk, 1);
  EXPECT_STREQ("second", npc_->FindTalkEventToExecute()->name.GetBuffer()) << "the later enabled one";
  npc_->SetEventStatus("second", Event::kTalk, 0);
  EXPECT_STREQ("first", npc_->FindTalkEventToExecute()->name.GetBuffer());

  npc_->AddEmoteEvent(Utf8String("wave"), 1, 0, 12);
  npc_->AddEmoteEvent(Utf8String("any"), 1, 0, Event::Emote::kEveryEmote);
  npc_->SetEventStatus("wave", Event::kEmote, 1);
  EXPECT_STREQ("wave", npc_->FindEmoteEventToExecute(12)->name.GetBuffer());
  EXPECT_STREQ("wave", npc_->FindEmoteEventToExecute(12 + 65536)->name.GetBuffer()) << "16-bit compare";
  EXPECT_EQ(nullptr, npc_->FindEmoteEventToExecute(13));
  npc_->SetEventStatus("any", Event::kEmote, 1);
  EXPECT_STREQ("any", npc_->FindEmoteEventToExecute(13)->name.GetBuffer());
  npc_->AddNoticeEvent(Utf8String("n"), 1, 0);
  npc_->AddNoticeEvent(Utf8String("n"), 2, 0);
  EXPECT_EQ(1, npc_->FindNoticeEvent(Utf8String("n"))->GetPriority()) << "the first of a name";
  npc_->SetEventStatus("n", Event::kNotice, 1);
  EXPECT_EQ(0, npc_->FindNoticeEvent(Utf8String("n"))->enabled) << "notices have no status command";
}

// The status command's name is a view of the payload, not terminated where
// it ends: it switches the first event whose whole name it is, nothing else.
TEST_F(NpcTest, AnEventStatusSwitchesTheFirstEventNamedByItsWholeView) {
  npc_->AddTalkEvent(Utf8String("door"), 1, 0);
  npc_->AddTalkEvent(Utf8String("doorway"), 1, 0);
  npc_->AddTalkEvent(Utf8String("door"), 1, 0);
  npc_->AddTalkEvent(Utf8String(""), 1, 0);
  const auto door = npc_->FindTalkEvent(Utf8String("door"));
  const auto doorway = npc_->FindTalkEvent(Utf8String("doorway"));
  const auto unnamed = npc_->FindTalkEvent(Utf8String(""));
  const std::string_view payload = "doorwayX";
  struct Case {
    const char* name;
    std::string_view view;
    const Event::Talk* switched;
  };
  const Case cases[] = {
      {"a prefix of a longer buffer: the first of the name", payload.substr(0, 4), door.get()},
      {"a longer name in the same buffer", payload.substr(0, 7), doorway.get()},
      {"the whole buffer names nothing", payload, nullptr},
      {"a shorter prefix names nothing", payload.substr(0, 3), nullptr},
      {"an empty view names the unnamed event", payload.substr(0, 0), unnamed.get()},
  };
  for (const Case& c : cases) {
    for (std::string_view name : {"door", "doorway", ""}) npc_->SetEventStatus(name, Event::kTalk, 0);
    npc_->SetEventStatus(c.view, Event::kTalk, 1);
    // One event at most is enabled, so the one to execute is it.
    EXPECT_EQ(c.switched, npc_->FindTalkEventToExecute().get()) << c.name;
  }
}

TEST_F(NpcTest, MapObjectBindingKeepsTheFirst) {
  EXPECT_EQ("false", Eval("npc:_isMapObj()"));
  ASSERT_TRUE(Run("npc:_initAsMapObj(4, 5) npc:_initAsMapObj(6, 7)"));
  EXPECT_EQ("true", Eval("npc:_isMapObj()"));
  EXPECT_EQ(std::vector<std::string>{"1:4,5"}, elements_.binds);
}

}  // namespace
}  // namespace Application::Lua::Script::Client::Control::npc_base_test
