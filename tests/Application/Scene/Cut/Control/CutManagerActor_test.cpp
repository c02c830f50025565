#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/Application/Scene/Cut/Control/CutManagerHarness.h"

namespace {

namespace Actor = Application::Scene::Actor;
namespace CutPlayer = YORB::Ulka::Engine::Cut::CutScenePlayer;

using namespace Application::Scene::Cut::Scheduler::CutManagerHarness;

constexpr const char kMap[] = "man0l000";

CutManagerActor::ProxyList ProxiesOf(const Event& event) {
  CutManagerActor::ProxyList list;
  std::memcpy(&list, event.payload.data(), std::min(event.payload.size(), sizeof list));
  return list;
}

std::uint8_t StateOf(const Event& event) {
  return event.payload.empty() ? 0xFF : event.payload[0];
}

TEST(CutManagerActorTest, PlaysACutOfTwoEmptyBlocksEndToEnd) {
  Harness h;
  h.AddCut(kMap, TwoBlockCut());
  h.actor->SetBlockCount(0);
  ASSERT_TRUE(h.actor->RequestCut(CutRequest::ForName(kMap)));
  EXPECT_EQ(h.files.paths, (std::vector<std::string>{"/client/cut/man0l000/man0l000.bin"}));
  EXPECT_TRUE(h.actor->IsPlaying());
  EXPECT_STREQ(h.actor->GetCutName(), kMap);
  // Loading: nothing plays until the file is there.
  h.Frame(3);
  EXPECT_EQ(h.player.GetCutSceneObjectCount(), 0);
  h.files.Complete();
  ASSERT_NE(h.actor->GetBuiltInControl()->GetHandle(), nullptr);
  EXPECT_EQ(h.player.GetCutSceneObjectCount(), 1);
  EXPECT_EQ(h.actor->GetCutSceneManager()->GetCutSceneObjectContainer()->GetHandles().size(), 1u);
  EXPECT_FLOAT_EQ(h.actor->GetBuiltInControl()->GetHandle()->GetCutFrameRate(), 30.0f);
  // The loading block ends after its three frames: the block counter rises.
  int frames = 0;
  while (h.actor->GetBlockCount() == 0 && frames < 20) {
    h.Frame();
    ++frames;
  }
  EXPECT_GE(frames, 3);
  EXPECT_LE(frames, 5);
  EXPECT_TRUE(h.actor->IsPlaying());
  h.RunToEnd();
  EXPECT_FALSE(h.actor->IsPlaying());
  EXPECT_EQ(h.sink.Codes(), "6 9 4 6");
  EXPECT_EQ(StateOf(h.sink.Of(6).front()), 1);
  EXPECT_EQ(StateOf(h.sink.Of(6).back()), 0);
  const CutManagerActor::EndReport report = EndReportOf(h.sink.Of(4).front());
  EXPECT_STREQ(report.name, kMap);
  EXPECT_EQ(report.endKind, CutManagerActor::kReportEnded);
  EXPECT_EQ(report.count, 1u);
  // Torn down: no cut left with the player, the name back to "*", the load
  // deleted at the end of the frame.
  EXPECT_EQ(h.player.GetCutSceneObjectCount(), 0);
  EXPECT_EQ(h.actor->GetBuiltInControl()->GetHandle(), nullptr);
  EXPECT_TRUE(h.actor->GetCutSceneManager()->GetCutSceneObjectContainer()->GetHandles().empty());
  EXPECT_EQ(h.actor->GetCutName()[0], '*');
  EXPECT_EQ(h.actor->GetDeferredLoaderCount(), 0u);
  EXPECT_EQ(h.files.cancelled, 1);
  // The next cut follows.
  h.AddCut("man0l010", TwoBlockCut());
  EXPECT_TRUE(h.actor->RequestCut(CutRequest::ForName("man0l010")));
}

TEST(CutManagerActorTest, WhatTheCutChangedIsRestoredAtItsEnd) {
  Harness h;
  h.AddCut(kMap, TwoBlockCut());
  h.actor->RequestCut(CutRequest::ForName(kMap));
  EXPECT_EQ(h.mode.calls,
            (std::vector<std::string>{"ResetGraphics", "BeginBackground", "EnterCamera", "HoldMusic"}));
  h.files.Complete();
  h.actor->SetCubeFar0(100.0f);
  h.actor->SetCubeNear1(3.0f);
  EXPECT_FLOAT_EQ(h.mode.distances[1], 100.0f);
  h.actor->SetCubeFar0(-1.0f);  // a negative distance restores the saved one
  EXPECT_FLOAT_EQ(h.mode.distances[1], 4960.0f);
  h.actor->SetCutWeather(false);
  h.actor->SetCharacterFlag1(false);
  h.mode.calls.clear();
  h.RunToEnd();
  EXPECT_EQ(h.mode.calls,
            (std::vector<std::string>{"Flag1.1on", "WeatherOn", "Flag2.1on", "AllowMusic", "EndBackground",
                                      "RestoreVolumes", "LeaveCamera", "ApplyGraphics"}));
  EXPECT_FLOAT_EQ(h.mode.distances[2], 1.0f);
  EXPECT_TRUE(h.actor->GetCharacterFlag1());
  EXPECT_TRUE(h.actor->GetCutWeather());
}

// How a cut ends, driven through element events: the events sent and the
// end kind of the report.
struct EndCase {
  const char* name;
  std::function<void(Harness&)> drive;
  const char* codes;
  std::uint32_t endKind;
};

void ToPlaying(Harness& h) {
  h.AddCut(kMap, TwoBlockCut(3 * kFrameTicks, 30 * kFrameTicks));
  const CutRequest request = CutRequest::ForName(kMap);
  h.Request(request);
  h.files.Complete();
  h.Frame(2);
}

class CutEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(CutEndTest, ReportsTheEndOnce) {
  Harness h;
  GetParam().drive(h);
  h.RunToEnd();
  EXPECT_FALSE(h.actor->IsCutActive());
  EXPECT_EQ(h.sink.Codes(), GetParam().codes);
  const std::vector<Event> reports = h.sink.Of(4);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(EndReportOf(reports[0]).endKind, GetParam().endKind);
  EXPECT_EQ(h.player.GetCutSceneObjectCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    ElementEvents, CutEndTest,
    ::testing::Values(
        // Stop answers false while the cut plays: the end comes from the
        // stopped schedule (2), reported as a plain end.
        EndCase{"SkipWithPayload2WhilePlaying",
                [](Harness& h) {
                  ToPlaying(h);
                  h.Skip(2);
                  EXPECT_TRUE(h.actor->IsCutActive());
                  EXPECT_EQ(h.actor->GetEndReason(), CutManagerActor::kEndNone);
                  h.Frame();
                },
                "6 9 4 6", CutManagerActor::kReportEnded},
        // Nothing to stop: the skip itself ends the cut.
        EndCase{"SkipBeforeTheFileArrives",
                [](Harness& h) {
                  h.AddCut(kMap, TwoBlockCut());
                  h.Request(CutRequest::ForName(kMap));
                  h.Skip(2);
                },
                "6 4 6", CutManagerActor::kReportSkipped},
        EndCase{"SkipWithAnotherPayloadBeforeTheFileArrives",
                [](Harness& h) {
                  h.AddCut(kMap, TwoBlockCut());
                  h.Request(CutRequest::ForName(kMap));
                  h.Skip(7);
                },
                "6 4 6", CutManagerActor::kReportEnded},
        // The schedule ends, then a skip comes in the same frame: the first
        // reason (ended) is reported.
        EndCase{"TwoEndReasonsInOneFrame",
                [](Harness& h) {
                  h.AddCut(kMap, TwoBlockCut(kFrameTicks, kFrameTicks));
                  h.Request(CutRequest::ForName(kMap));
                  h.files.Complete();
                  for (int i = 0; i < 20 && h.actor->GetEndReason() == CutManagerActor::kEndNone; ++i) {
                    std::int64_t ticks = kFrameTicks;
                    h.player.Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
                  }
                  ASSERT_EQ(h.actor->GetEndReason(), CutManagerActor::kEndFinished);
                  h.Skip(2);
                  EXPECT_EQ(h.actor->GetEndReason(), CutManagerActor::kEndFinished);
                },
                "6 9 4 6", CutManagerActor::kReportEnded},
        // A request while a cut is active changes nothing.
        EndCase{"RequestWhileActive",
                [](Harness& h) {
                  ToPlaying(h);
                  h.AddCut("man0l010", TwoBlockCut());
                  EXPECT_FALSE(h.actor->RequestCut(CutRequest::ForName("man0l010")));
                  EXPECT_EQ(h.files.paths.size(), 1u);
                  EXPECT_STREQ(h.actor->GetCutName(), kMap);
                },
                "6 9 4 6", CutManagerActor::kReportEnded}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST(CutManagerActorTest, RegistersComeFromTheRequestWithTheCountsClamped) {
  Harness h;
  h.AddCut(kMap, TwoBlockCut());
  CutRequest request = CutRequest::ForName(kMap);
  request.AddNumber(5);
  request.AddNumber(6);
  request.AddString("alpha");
  h.Request(request);
  h.files.Complete();
  auto* control = h.actor->GetActiveControl();
  EXPECT_EQ(control->GetNumberRegister(0), 5);
  EXPECT_EQ(control->GetNumberRegister(1), 6);
  EXPECT_EQ(control->GetNumberRegister(2), -1);
  EXPECT_STREQ(control->GetStringRegister(0), "alpha");
  EXPECT_STREQ(control->GetStringRegister(1), "");
  // The end report carries the result register's value.
  h.actor->SetResultRegister(1);
  h.RunToEnd();
  EXPECT_EQ(EndReportOf(h.sink.Of(4).front()).value, 6u);

  // Counts beyond the record: every register the record holds, no more.
  Harness big;
  big.AddCut(kMap, TwoBlockCut());
  CutRequest wild = CutRequest::ForName(kMap);
  wild.numberCount = 0xFFFFFFFFu;
  wild.stringCount = 200;
  for (std::uint32_t i = 0; i < CutRequest::kNumberLimit; ++i) wild.numbers[i] = 100 + i;
  for (auto& text : wild.strings) std::memset(text, 'x', sizeof text);  // no terminator
  big.Request(wild);
  big.files.Complete();
  EXPECT_EQ(big.actor->GetActiveControl()->GetNumberRegister(7), 107);
  EXPECT_EQ(std::strlen(big.actor->GetActiveControl()->GetStringRegister(4)), 31u);
}

TEST(CutManagerActorTest, AResultGoesOutOnceAndTheAnswerLetsTheCutGoOn) {
  Harness h;
  ToPlaying(h);
  h.actor->GetActiveControl()->SetNumberRegister(3, 42);
  h.actor->ReturnResult(3);
  h.actor->ReturnResult(3);
  ASSERT_EQ(h.sink.Of(4).size(), 1u);
  EXPECT_EQ(EndReportOf(h.sink.Of(4)[0]).endKind, CutManagerActor::kReportReturned);
  EXPECT_EQ(EndReportOf(h.sink.Of(4)[0]).value, 42u);
  CutRequest other = CutRequest::ForName("man0l999");
  other.AddNumber(1);
  h.Event(CutManagerActor::kEventRegisters, &other, sizeof other);
  EXPECT_EQ(h.actor->GetActiveControl()->GetNumberRegister(0), -1);  // another cut's name: nothing
  CutRequest answer = CutRequest::ForName(kMap);
  answer.AddNumber(9);
  h.Event(CutManagerActor::kEventRegisters, &answer, sizeof answer);
  EXPECT_EQ(h.actor->GetActiveControl()->GetNumberRegister(0), 9);
  // The cut goes on and ends as usual.
  h.RunToEnd();
  EXPECT_EQ(h.sink.Of(4).size(), 2u);
}

TEST(CutManagerActorTest, ProxiesGoOutAsValuesAfterTheSetUp) {
  Harness h;
  for (int i = 0; i < 14; ++i) h.actor->AddProxy(1000 + i);
  h.AddCut(kMap, TwoBlockCut());
  h.Request(CutRequest::ForName(kMap));
  h.files.Complete();
  const std::vector<Event> lists = h.sink.Of(CutManagerActor::kEventProxies);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].payload.size(), 64u);
  const CutManagerActor::ProxyList first = ProxiesOf(lists[0]);
  const CutManagerActor::ProxyList second = ProxiesOf(lists[1]);
  EXPECT_EQ(first.kind, 1u);
  EXPECT_EQ(first.total, 14u);
  EXPECT_EQ(first.first, 0u);
  EXPECT_EQ(first.count, 12u);
  EXPECT_EQ(first.ids[11], 1011);
  EXPECT_EQ(second.first, 12u);
  EXPECT_EQ(second.count, 2u);
  EXPECT_EQ(second.ids[1], 1013);
  h.RunToEnd();
  EXPECT_TRUE(h.actor->GetProxies().empty());
}

TEST(CutManagerActorTest, ThePreparedCutPlaysWithoutALoad) {
  Harness h;
  // Idle: "-1" names no cut, so the check asks the element.
  char check[32] = "-1";
  EXPECT_TRUE(h.actor->CheckCut(check));
  ASSERT_EQ(h.sink.Of(CutManagerActor::kEventCheck).size(), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(h.sink.Of(5)[0].payload.data()), "-1");
  EXPECT_FALSE(h.actor->RequestCut(CutRequest::ForName("-1")));
  EXPECT_TRUE(h.files.paths.empty());
  EXPECT_EQ(h.sink.Of(CutManagerActor::kEventProxies).size(), 1u);
  EXPECT_STREQ(h.actor->GetCutName(), "-1");
  EXPECT_FALSE(h.actor->IsCutActive());
  EXPECT_TRUE(h.actor->CheckCut("-1"));      // the same name: plays
  EXPECT_FALSE(h.actor->CheckCut("other"));  // a cut is requested
}

class Waiting : public Application::Scene::Actor::CutWaitingClip {
 public:
  void SetValue(std::uint32_t v) override { value = static_cast<std::int64_t>(v); }
  void SetWaitMode(std::int32_t mode) override { waitMode = mode; }
  std::int64_t value = -1;
  std::int32_t waitMode = 1;
};

TEST(CutManagerActorTest, AnAnswerReachesOnlyALiveWaitingClipByItsToken) {
  Harness h;
  Waiting question;
  Waiting message;
  const std::uint32_t questionToken = h.actor->RegisterWaitingClip(&question);
  const std::uint32_t messageToken = h.actor->RegisterWaitingClip(&message);
  EXPECT_NE(questionToken, 0u);
  EXPECT_NE(questionToken, messageToken);
  CutManagerActor::ClipAnswer answer;
  answer.contentKind = CutManagerActor::kContentQuestion;
  answer.value = 77;
  answer.clipToken = questionToken;
  h.Event(CutManagerActor::kEventAnswer, &answer, sizeof answer);
  EXPECT_EQ(question.value, 77);
  EXPECT_EQ(question.waitMode, 0);
  // A message's answer only ends the wait.
  answer.contentKind = 1;
  answer.clipToken = messageToken;
  h.Event(CutManagerActor::kEventAnswer, &answer, sizeof answer);
  EXPECT_EQ(message.value, -1);
  EXPECT_EQ(message.waitMode, 0);
  // A clip that went away, a token never given, a short payload: nothing.
  Waiting gone;
  const std::uint32_t goneToken = h.actor->RegisterWaitingClip(&gone);
  h.actor->UnregisterWaitingClip(goneToken);
  answer.clipToken = goneToken;
  h.Event(CutManagerActor::kEventAnswer, &answer, sizeof answer);
  answer.clipToken = 0xDEADBEEF;
  h.Event(CutManagerActor::kEventAnswer, &answer, sizeof answer);
  h.Event(CutManagerActor::kEventAnswer, &answer, 8);
  EXPECT_EQ(gone.waitMode, 1);
}

class NamedActors : public ModeRecorder {
 public:
  Actor::TalmereActor* CreateActor(std::int32_t kind, const char* name) override {
    actors.push_back(std::make_unique<Actor::TalmereActor>(name, kind, nullptr, 0xC2000000u + next++));
    return actors.back().get();
  }
  void ReleaseActor(Actor::TalmereActor* actor) override { released.emplace_back(actor->GetName()); }
  void DetachFromCut(Actor::TalmereActor* actor) override { detached.emplace_back(actor->GetName()); }
  std::vector<std::unique_ptr<Actor::TalmereActor>> actors;
  std::vector<std::string> released;
  std::vector<std::string> detached;
  std::uint32_t next = 1;
};

TEST(CutManagerActorTest, TheCutsOwnCharactersAreReportedAndReleasedWithTheCut) {
  NamedActors world;
  Harness h;
  Actor::CutManagerServices services;
  services.files = &h.files;
  services.mode = &world;
  services.player = &h.player;
  h.actor = std::make_unique<CutManagerActor>(services);
  h.actor->SetEventSink(&h.sink);
  ToPlaying(h);
  Actor::TalmereActor* main = h.actor->CreateNumberedCutCharacter("10000", 5, "abc");
  ASSERT_NE(main, nullptr);
  h.actor->CreateNumberedCutCharacter("20", 6, nullptr);
  EXPECT_EQ(h.actor->GetMainCutActor(), main);
  const std::vector<Event> reports = h.sink.Of(CutManagerActor::kEventCutActor);
  ASSERT_EQ(reports.size(), 2u);
  CutManagerActor::CutActorReport first;
  std::memcpy(&first, reports[0].payload.data(), sizeof first);
  EXPECT_EQ(first.number, 10000u);
  EXPECT_EQ(first.actorId, main->GetId());
  EXPECT_EQ(first.value, 5u);
  // A queued release goes at the next tick (once), and the main cut actor
  // with it.
  h.actor->QueueRelease("10000");
  h.actor->QueueRelease("10000");
  EXPECT_EQ(h.actor->GetMainCutActor(), nullptr);
  h.Frame();
  EXPECT_EQ(world.released, (std::vector<std::string>{"10000"}));
  h.RunToEnd();
  EXPECT_EQ(world.detached, (std::vector<std::string>{"20"}));
  EXPECT_EQ(world.released, (std::vector<std::string>{"10000", "20"}));
  EXPECT_TRUE(h.actor->GetParticipants().empty());
}

TEST(CutManagerActorTest, RefusesANameThatIsNotPlainWithAMessage) {
  for (const char* name : {"../etc", "a/b", "a\\b", "a.b", "", "x y", "\x01", "cut?", "%s%s"}) {
    SCOPED_TRACE(name);
    Harness h;
    EXPECT_FALSE(h.actor->RequestCut(CutRequest::ForName(name)));
    EXPECT_TRUE(h.files.paths.empty());
    EXPECT_TRUE(h.sink.events.empty());
    EXPECT_FALSE(h.actor->IsCutActive());
    ASSERT_EQ(Harness::Messages().size(), 1u);
    EXPECT_NE(Harness::Messages()[0].find("refused"), std::string::npos);
  }
  // A name that fills the field without a terminator is cut at 31 bytes.
  Harness h;
  CutRequest full;
  std::memset(full.name, 'a', sizeof full.name);
  h.Request(full);
  ASSERT_EQ(h.files.paths.size(), 1u);
  EXPECT_EQ(h.files.paths[0], "/client/cut/" + std::string(31, 'a') + "/" + std::string(31, 'a') + ".bin");
}

// A cut that cannot be had ends at the next tick with an end report instead
// of leaving the actor active for ever.
struct FailCase {
  const char* name;
  const Bytes* file;  // null: no file at the path
  bool fails;         // the read fails
};

const Bytes g_garbage(64, 0x5A);
const Bytes g_empty;
const Bytes g_cut = TwoBlockCut();

class FailedCutTest : public ::testing::TestWithParam<FailCase> {};

TEST_P(FailedCutTest, EndsAtOnceWithAnEndReport) {
  Harness h;
  if (GetParam().file != nullptr) h.AddCut(kMap, *GetParam().file);
  ASSERT_TRUE(h.actor->RequestCut(CutRequest::ForName(kMap)));
  if (GetParam().fails) {
    h.files.Fail();
  } else {
    h.files.Complete();
  }
  h.Frame();
  EXPECT_FALSE(h.actor->IsCutActive());
  EXPECT_EQ(h.sink.Codes(), "6 4 6");
  EXPECT_EQ(EndReportOf(h.sink.Of(4)[0]).endKind, CutManagerActor::kReportEnded);
  ASSERT_EQ(Harness::Messages().size(), 1u);
  EXPECT_NE(Harness::Messages()[0].find("man0l000"), std::string::npos);
  EXPECT_EQ(h.player.GetCutSceneObjectCount(), 0);
  // And the next map can follow.
  h.AddCut("man0l010", TwoBlockCut());
  EXPECT_TRUE(h.actor->RequestCut(CutRequest::ForName("man0l010")));
}

INSTANTIATE_TEST_SUITE_P(
    CutManagerActorTest, FailedCutTest,
    ::testing::Values(FailCase{"NoSuchFile", nullptr, false}, FailCase{"ReadFails", &g_cut, true},
                      FailCase{"DataBuildsNoCut", &g_garbage, false}, FailCase{"EmptyFile", &g_empty, false}),
    [](const ::testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

TEST(CutManagerActorTest, ALateReadOfATornDownCutIsIgnored) {
  Harness h;
  h.AddCut(kMap, TwoBlockCut());
  h.Request(CutRequest::ForName(kMap));
  h.Skip(2);  // ends before the file is there
  h.Frame();
  ASSERT_FALSE(h.actor->IsCutActive());
  EXPECT_EQ(h.files.cancelled, 1);
  h.files.Complete();  // the cancelled read tells nobody
  EXPECT_EQ(h.player.GetCutSceneObjectCount(), 0);
}

TEST(CutManagerActorTest, CameraRequestsRunInTheCameraTaskByClipKind) {
  Harness h;
  h.actor->QueueCameraRequest(nullptr, 1, nullptr);  // not a camera clip: skipped
  EXPECT_EQ(h.actor->GetCameraRequestCount(), 1u);
  h.actor->ApplyCameraRequests();
  EXPECT_EQ(h.actor->GetCameraRequestCount(), 0u);
  EXPECT_TRUE(h.mode.calls.empty());
}

TEST(CutManagerActorTest, ExternalEndReportsWithoutTearDown) {
  Harness h;
  Application::Scene::Cut::CutScenePlayer::CutScenePlayerControl* builtIn = h.actor->GetBuiltInControl();
  h.actor->BeginExternalEnd(builtIn, true);
  EXPECT_TRUE(h.actor->IsCutActive());
  EXPECT_TRUE(h.actor->IsExternalEnd());
  h.actor->CheckExternalEnd();  // nothing held: ends
  EXPECT_FALSE(h.actor->IsExternalEnd());
  h.Frame();
  EXPECT_FALSE(h.actor->IsCutActive());
}

TEST(CutManagerActorTest, TheCutsTimerFollowsTheTimeBase) {
  Harness h;
  ToPlaying(h);
  CutPlayer::CutSceneObject* cut = h.actor->GetBuiltInControl()->GetHandle();
  ASSERT_NE(cut, nullptr);
  const std::int64_t before = cut->GetTime();
  Harness::Clock() = 5000;
  h.actor->SetTimeBase(before + 2 * kFrameTicks);
  Harness::Clock() = 5000 + 500;  // half a second later: 150000 ticks further
  h.Frame();
  // One frame of its own plus the catch-up to the time base.
  EXPECT_NEAR(static_cast<double>(cut->GetTime() - before), 2 * kFrameTicks + 150000 + kFrameTicks,
              kFrameTicks);
  // A time base behind the timer holds nothing back.
  const std::int64_t now = cut->GetTime();
  h.actor->SetTimeBase(0);
  h.Frame();
  EXPECT_EQ(cut->GetTime() - now, kFrameTicks);
}

TEST(CutManagerActorTest, AnActorDestroyedWhileItsCutPlaysLeavesNoCut) {
  Harness h;
  ToPlaying(h);
  ASSERT_EQ(h.player.GetCutSceneObjectCount(), 1);
  h.actor.reset();
  EXPECT_EQ(h.player.GetCutSceneObjectCount(), 0);
  std::int64_t ticks = kFrameTicks;
  h.player.Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
}

TEST(CutManagerActorTest, LightModeAndTheProxyActorTakeTheLeastForm) {
  Harness h;
  h.actor->SetLightMode(0);
  h.actor->SetLightMode(1);
  h.actor->SetLightMode(2);
  h.actor->SetLightMode(3);
  EXPECT_EQ(h.mode.calls, (std::vector<std::string>{"LightMode1", "LightMode2"}));
  EXPECT_EQ(h.actor->CreateActorForProxy("hero", 0), nullptr);  // no character can be made here
}

TEST(CutManagerActorTest, IsTheCutManagerOfTheBenchmark) {
  Harness h;
  Application::Scene::Actor::CutManagerInterface& manager = *h.actor;
  h.AddCut(kMap, TwoBlockCut());
  manager.SetBlockCount(0);
  EXPECT_TRUE(manager.RequestCut(CutRequest::ForName(kMap)));
  EXPECT_TRUE(manager.IsPlaying());
  manager.Control(Application::Scene::Actor::CutManagerInterface::kControlStop);
  h.Frame();
  EXPECT_FALSE(manager.IsPlaying());
  EXPECT_EQ(EndReportOf(h.sink.Of(4)[0]).endKind, CutManagerActor::kReportSkipped);
  EXPECT_EQ(h.actor->GetKind(), 13);
  EXPECT_EQ(h.actor->GetId(), 0xC0000005u);
}

}  // namespace
