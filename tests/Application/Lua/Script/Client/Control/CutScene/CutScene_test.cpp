// The cut-scene control on the real engine against the real cut manager
// element: "_play" and "_replay" send their lists and return (ended, value)
// at the end notice; every waiting call resumes, a killed thread's wait
// leaves nothing behind; the clips' callbacks and the open-UI answers.

#include "Application/Lua/Script/Client/Control/CutScene/CutScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Access/CutSceneAccess.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Main/Element/CutManagerElement.h"
#include "Application/Main/Element/CutSceneScript.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Lua/EngineFixture.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"
#include "yorb/Misc/AnyType.h"

namespace Application::Lua::Script::Client::Control::cut_scene_test {
namespace {

namespace GE = Component::Lua::GameEngine;
using Main::Element::CutManagerElement;
using Main::Element::TestSupport::SentPacket;
using Yorb::Misc::Utf8String;

constexpr std::uint16_t kEvent = Main::Element::TalmereElement::kPacketFirstEvent;

class CutScriptDouble : public Main::Element::CutSceneScript {
 public:
  void OnCutText(const char*) override {}
  void OnCutActorIds(const std::uint32_t*, std::size_t) override {}
  void OnCutValues(const std::uint32_t (&)[kValueCount]) override {}
  void OnCutValuePair(std::uint32_t, std::uint32_t) override {}
  void OnCutEvent(const std::uint32_t (&)[kEventValueCount]) override {}
  void OnCutFinished(std::uint32_t, std::uint32_t) override {}
  void PlayNamedCut(const char*, std::int32_t) override {}
  void StartDebugCut() override {}
};

class CutSceneTest : public GE::engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    element_ = dynamic_cast<CutManagerElement*>(container_.CreateElementWithId(
        Main::Element::ElementKind::kCutManager, Main::Element::kCutManagerId));
    ASSERT_NE(nullptr, element_);
    element_->SetScript(&script_);
    core_ = std::make_unique<CoreWork>(engine, container_, nullptr, CoreWork::Services{});
    auto* holder = new Yorb::Misc::AnyType::Holder<CoreWork*>(core_.get());
    engine.SetUserData(holder);
    holder->Release();
    services_.access = &access_;
    services_.controls = &list_;
    ASSERT_NE(nullptr, engine.DefineClass(new CutScene(&services_), Utf8String("CutScene"), Utf8String()));
    auto* prototype = dynamic_cast<CutScene*>(engine.GetControlByName(Utf8String("CutScene")));
    ASSERT_NE(nullptr, prototype);
    GE::FunctionKickValueList none({}, {});
    cut_ = dynamic_cast<CutScene*>(
        prototype->CreateActor(engine, Utf8String("cut"), Utf8String("CutScene"), none, 0));
    ASSERT_NE(nullptr, cut_);
    engine.SetControlActive(cut_, true);
    ASSERT_TRUE(Run(
        "log = {} function note(s) log[#log + 1] = s end "
        "function cut:run(tag, ...) local ended, value = self:_play(...) note(tag .. '=' .. tostring(ended) "
        ".. "
        "':' .. value) end "
        "function cut:again(tag, ...) local ended, value = self:_replay(...) note(tag .. '=' .. "
        "tostring(ended) .. "
        "':' .. value) end "
        "function cut:_onFinalizeClip(kind, v) note('fin:' .. kind .. ':' .. (type(v) == 'table' and #v or "
        "v)) end "
        "function cut:_onInitializationClip(kind, v) note('init:' .. kind .. ':' .. (type(v) == 'table' and "
        "table.concat(v, ',') or v)) end "
        "function cut:_onShowUIClip(...) note('show:' .. table.concat({...}, ',')) end "
        "function cut:_onOpenUIClip(name, p1, p2, ...) local a = {...} "
        "  for i = 1, #a do a[i] = tostring(a[i]) end note('open:' .. name .. ':' .. table.concat(a, ',')) "
        "  return answer end"));
    sender_.packets.clear();
  }
  void TearDown() override {
    engine.Destroy();
    core_.reset();
  }
  // Starts the script function on a thread of its own.
  GE::LuaThreadHandle Start(const char* function, std::uint16_t thread, const std::string& arguments) {
    const std::string text =
        "function cut:_go" + std::to_string(thread) + "() self:" + function + "(" + arguments + ") end";
    EXPECT_TRUE(Run(text));
    GE::ThreadStartOptions options;
    options.threadId = thread;
    options.kind = 1;
    GE::LuaThreadHandle handle = engine.KickFunction(cut_, options);
    GE::FunctionKickValueList values({}, {});
    handle.KickFunction(cut_, Utf8String(("_go" + std::to_string(thread)).c_str()), values);
    return handle;
  }
  std::string Log() {
    Run("logText = table.concat(log, ' ') log = {}");
    return Text("logText");
  }
  std::vector<SentPacket> TakeCutEvents() {
    std::vector<SentPacket> events;
    for (const SentPacket& packet : sender_.packets)
      if (packet.id == Main::Element::kCutManagerId && packet.type >= kEvent) events.push_back(packet);
    sender_.packets.clear();
    return events;
  }
  void ReportEnd(std::uint32_t kind, std::uint32_t value) {
    std::uint8_t report[44] = {};
    std::strncpy(reinterpret_cast<char*>(report), "cut_a", 31);
    std::memcpy(report + 32, &kind, 4);
    std::memcpy(report + 40, &value, 4);
    container_.OnMainPacket(
        CutManagerElement::kPlayReport + Main::Element::TalmereElementContainer::kFirstEventType,
        Main::Element::kCutManagerId, report, sizeof report);
  }

  Main::Element::TestSupport::RoutedEventsInstalled routed_;
  Main::Element::TestSupport::RecordingSender sender_;
  Misc::SystemConfig config_;
  Main::Element::TalmereElementContainer container_{&sender_, config_, nullptr};
  CutManagerElement* element_ = nullptr;
  CutScriptDouble script_;
  std::unique_ptr<CoreWork> core_;
  CutSceneAccess access_{&container_};
  CutSceneControlList list_;
  CutSceneServices services_;
  CutScene* cut_ = nullptr;
};

TEST_F(CutSceneTest, PlaySendsItsListsAndReturnsEndedAndValueAtTheEnd) {
  ASSERT_TRUE(Run("cut:_setFilename('cut_a')"));
  Start("run", 50, "'p', true, false, true, 7, 'a', 3");
  std::vector<SentPacket> events = TakeCutEvents();
  ASSERT_EQ(1u, events.size());
  Main::Element::CutPlayRequest request;
  ASSERT_EQ(sizeof request, events[0].payload.size());
  std::memcpy(&request, events[0].payload.data(), sizeof request);
  EXPECT_STREQ("cut_a", request.name);
  ASSERT_EQ(2u, request.valueCount);
  EXPECT_EQ(5u, request.values[0]) << "the Booleans' mask";
  EXPECT_EQ(7u, request.values[1]);
  ASSERT_EQ(1u, request.nameCount);
  EXPECT_STREQ("a", request.names[0]);
  EXPECT_TRUE(cut_->IsPlaying());
  EXPECT_EQ(cut_, list_.FindPlaying());

  cut_->OnInitializationClip(engine, std::vector<std::int32_t>{3, 9});
  EXPECT_EQ("init:Personage:3,9", Log());
  cut_->OnEndCut(engine, true, 42);
  EXPECT_EQ("fin:Personage:2", Log()) << "an ended cut runs the finalisation";
  engine.Update();
  EXPECT_EQ("p=true:42", Log());
  EXPECT_FALSE(cut_->IsPlaying());
  EXPECT_FALSE(cut_->IsPending());
  EXPECT_TRUE(errors->runtime.empty());
}

TEST_F(CutSceneTest, AStoppedCutIsPendingAndReplayReturnsAgain) {
  ASSERT_TRUE(Run("cut:_setFilename('cut_a')"));
  Start("run", 50, "'p'");
  ReportEnd(CutManagerElement::kReportPaused, 9);  // the element reports the stop to the control
  // The element forwards no end to a control it does not know: the control is told here.
  cut_->OnEndCut(engine, false, 9);
  engine.Update();
  EXPECT_EQ("p=false:9", Log()) << "no finalisation for a stopped cut";
  EXPECT_TRUE(cut_->IsPending());
  EXPECT_EQ(cut_, list_.FindPending());
  TakeCutEvents();
  Start("again", 51, "'r', 4, true");
  std::vector<SentPacket> events = TakeCutEvents();
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(kEvent + CutManagerElement::kReplay, events[0].type);
  Main::Element::CutPlayRequest request;
  std::memcpy(&request, events[0].payload.data(), sizeof request);
  EXPECT_EQ(1u, request.valueCount);
  EXPECT_EQ(4u, request.values[0]);
  cut_->OnEndCut(engine, true, 1);
  engine.Update();
  EXPECT_EQ("fin:Personage:0 r=true:1", Log());
}

TEST_F(CutSceneTest, EveryWaitingPlayResumesAndAKilledThreadLeavesNoWaitBehind) {
  Start("run", 50, "'first'");
  Start("run", 51, "'second'");
  GE::LuaThreadHandle third = Start("run", 52, "'third'");
  EXPECT_EQ(3u, cut_->GetWaitingPlayCount());
  third.Cancel();  // the thread's checker is deleted now
  EXPECT_EQ(2u, cut_->GetWaitingPlayCount());
  engine.Update();
  cut_->OnEndCut(engine, false, 3);
  engine.Update();
  EXPECT_EQ("first=false:3 second=false:3", Log());
  // An end notice with nothing waiting finds no call and resumes nothing.
  cut_->OnEndCut(engine, false, 4);
  engine.Update();
  EXPECT_EQ("", Log());
  EXPECT_TRUE(cut_->IsPending());
}

TEST_F(CutSceneTest, OpenUIClipsPassTheirValuesAndTheAnswerGoesToTheOldestRequest) {
  struct Case {
    const char* name;
    const char* answer;
    std::uint32_t code;  // 99: no reply
  };
  const Case cases[] = {
      {"an integer", "5", CutManagerElement::kReplyValue},
      {"a text", "'yes'", CutManagerElement::kReplyText},
      {"nil", "nil", CutManagerElement::kReplyCancel},
      {"a number with a fraction is ignored", "2.5", 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Run(std::string("answer = ") + c.answer));
    Main::Element::CutEventRecord record;
    record.values[0] = 11;
    container_.OnMainPacket(
        CutManagerElement::kCutEvent + Main::Element::TalmereElementContainer::kFirstEventType,
        Main::Element::kCutManagerId, &record, sizeof record);
    container_.Update();
    sender_.packets.clear();
    cut_->OnOpenUIClip(engine, CutScene::kAskWidget, 1, 2, 3, {6, 10}, {Utf8String("t")});
    EXPECT_EQ("open:Ask:false,true,true,10,t", Log());
    std::vector<SentPacket> events = TakeCutEvents();
    if (c.code == 99) {
      EXPECT_TRUE(events.empty());
      access_.AnswerNothing();
      continue;
    }
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(kEvent + CutManagerElement::kReply, events[0].type);
    EXPECT_EQ(c.code, events[0].Word(4));
  }
  cut_->OnShowUIClip(engine, CutScene::kMessageWidget, 1, 2, {3}, {Utf8String("x")});
  cut_->OnShowUIClip(engine, 9, 1, 2, {}, {});
  EXPECT_EQ("show:Message,1,2,3,x", Log()) << "a widget kind without a name calls nothing";
  // The element's actor implementation carries the notices as values.
  Actor::CutSceneRole& role = *cut_;
  const std::uint32_t show[5] = {2, 7, 8, 9, 10};
  role.OnShowUIClip(engine, show);
  role.OnInitializationClip(engine, std::vector<std::uint32_t>{4});
  EXPECT_EQ("show:Caption,7,8,9,10 init:Personage:4", Log());
}

TEST_F(CutSceneTest, SkipAndFinalisationOfAPendingCut) {
  Start("run", 50, "'p'");
  ReportEnd(CutManagerElement::kReportRunning, 0);
  TakeCutEvents();
  ASSERT_TRUE(Run("cut:_skip()"));
  std::vector<SentPacket> events = TakeCutEvents();
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(kEvent + CutManagerElement::kStop, events[0].type);
  EXPECT_EQ(1, element_->GetStopMode());
  cut_->OnPreviewSetupClip(engine, Utf8String("setup"));
  EXPECT_EQ("init:PreviewSetupClip:setup", Log());
  // Released while a call waits: the finalisation runs, and the list lets it go.
  list_.NotifyAll(engine, 201);
  EXPECT_EQ("fin:PreviewSetupClip:setup fin:Personage:0", Log());
  EXPECT_EQ(0u, list_.GetCount());
}

}  // namespace
}  // namespace Application::Lua::Script::Client::Control::cut_scene_test
