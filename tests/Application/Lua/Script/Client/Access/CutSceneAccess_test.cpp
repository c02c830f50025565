// The cut-scene, fade and input-lock facade over the real element
// container: what reaches the cut manager and game manager elements, the
// user control's four lock counts and their release, the player's hold.

#include "Application/Lua/Script/Client/Access/CutSceneAccess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Application/Main/Element/CutManagerElement.h"
#include "Application/Main/Element/CutSceneScript.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/ElementTestSupport.h"
#include "Application/Main/Element/SystemElements.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"

namespace Application::Lua::Script::Client::cut_scene_access_test {
namespace {

using Main::Element::CutManagerElement;
using Main::Element::ElementKind;
using Main::Element::TalmereElementContainer;
using Main::Element::TestSupport::RecordingSender;
using Main::Element::TestSupport::RoutedEventsInstalled;
using Main::Element::TestSupport::SentPacket;
using Yorb::Misc::Utf8String;
using Group = CutSceneAccess::CommandGroup;

constexpr std::uint16_t kEvent = Main::Element::TalmereElement::kPacketFirstEvent;
constexpr std::uint32_t kPlayerId = 0x00012345;
constexpr std::uint32_t kOtherId = 0x00012346;

// Takes the cut events so that the element waits for an answer.
class CutScriptDouble : public Main::Element::CutSceneScript {
 public:
  void OnCutText(const char*) override {}
  void OnCutActorIds(const std::uint32_t*, std::size_t) override {}
  void OnCutValues(const std::uint32_t (&)[kValueCount]) override {}
  void OnCutValuePair(std::uint32_t, std::uint32_t) override {}
  void OnCutEvent(const std::uint32_t (&)[kEventValueCount]) override { ++events; }
  void OnCutFinished(std::uint32_t, std::uint32_t) override {}
  void PlayNamedCut(const char*, std::int32_t) override {}
  void StartDebugCut() override {}
  int events = 0;
};

class HoldReleaseDouble : public CutSceneHoldRelease {
 public:
  void ReleaseCutSceneHold(Main::Element::TalmereElement& character) override {
    released.push_back(character.GetId());
  }
  std::vector<std::uint32_t> released;
};

struct Fade {
  float alpha;
  std::int32_t frames;
};

class CutSceneAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cut_ = dynamic_cast<CutManagerElement*>(
        container_.CreateElementWithId(ElementKind::kCutManager, Main::Element::kCutManagerId));
    game_ = dynamic_cast<Main::Element::GameManagerElement*>(
        container_.CreateElementWithId(ElementKind::kGameManager, Main::Element::kGameManagerId));
    ASSERT_NE(nullptr, cut_);
    ASSERT_NE(nullptr, game_);
    cut_->SetScript(&script_);
    access_.SetHoldRelease(&holds_);
    sender_.packets.clear();
  }
  std::vector<SentPacket> Take(std::uint32_t id) {
    std::vector<SentPacket> events;
    for (const SentPacket& packet : sender_.packets)
      if (packet.id == id && packet.type >= kEvent) events.push_back(packet);
    sender_.packets.clear();
    return events;
  }
  std::vector<Fade> TakeFades() {
    std::vector<Fade> fades;
    for (const SentPacket& packet : Take(Main::Element::kGameManagerId)) {
      if (packet.type != kEvent + Main::Element::GameManagerElement::kFadeEvent) continue;
      Fade fade{};
      std::memcpy(&fade.alpha, packet.payload.data() + 12, 4);
      std::memcpy(&fade.frames, packet.payload.data() + 16, 4);
      fades.push_back(fade);
    }
    return fades;
  }
  void ReportPlaying() {
    // The actor's report that a cut runs keeps the element playing.
    std::uint8_t report[44] = {};
    std::strncpy(reinterpret_cast<char*>(report), "cut_a", 31);
    const std::uint32_t state = CutManagerElement::kReportRunning;
    std::memcpy(report + 32, &state, 4);
    container_.OnMainPacket(CutManagerElement::kPlayReport + TalmereElementContainer::kFirstEventType,
                            Main::Element::kCutManagerId, report, sizeof report);
  }
  std::vector<std::int32_t> Counts() const {
    return {access_.GetPlayerControlLockCount(), access_.GetTargetCursorControlLockCount(),
            access_.GetLockonControlLockCount(), access_.GetCameraControlLockCount()};
  }

  RoutedEventsInstalled events_;
  RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
  CutManagerElement* cut_ = nullptr;
  Main::Element::GameManagerElement* game_ = nullptr;
  CutScriptDouble script_;
  HoldReleaseDouble holds_;
  CutSceneAccess access_{&container_};
};

TEST_F(CutSceneAccessTest, PlayAndReplayReachTheCutManagerWithTheirLists) {
  const std::int32_t integers[] = {5, -1};
  const Utf8String texts[] = {Utf8String("a"), Utf8String("bc")};
  EXPECT_EQ(0, access_.Play(Utf8String("cut_a"), integers, texts));
  std::vector<SentPacket> sent = Take(Main::Element::kCutManagerId);
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ(kEvent + CutManagerElement::kPlay, sent[0].type);
  Main::Element::CutPlayRequest request;
  ASSERT_EQ(sizeof request, sent[0].payload.size());
  std::memcpy(&request, sent[0].payload.data(), sizeof request);
  EXPECT_STREQ("cut_a", request.name);
  ASSERT_EQ(2u, request.valueCount);
  EXPECT_EQ(5u, request.values[0]);
  EXPECT_EQ(0xFFFFFFFFu, request.values[1]);
  ASSERT_EQ(2u, request.nameCount);
  EXPECT_STREQ("bc", request.names[1]);

  // Only an idle element plays and only a paused one replays.
  EXPECT_EQ(CutManagerElement::kPlayRequested, access_.Play(Utf8String("cut_b"), {}, {}));
  EXPECT_FALSE(access_.Replay(integers, texts));
  EXPECT_TRUE(Take(Main::Element::kCutManagerId).empty());
}

TEST_F(CutSceneAccessTest, StopAndSkipFadeOnlyWhileACutPlaysButAlwaysSendTheEnd) {
  struct Case {
    const char* name;
    bool playing;
    bool skip;
    std::int32_t fadeFrames;  // -1: no fade
  };
  const Case cases[] = {
      {"stop while idle", false, false, -1},
      {"skip while idle", false, true, -1},
      {"stop while playing", true, false, 15},
      {"skip while playing", true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.playing) {
      ASSERT_EQ(0, access_.Play(Utf8String("cut_a"), {}, {}));
      ReportPlaying();
    }
    sender_.packets.clear();
    if (c.skip)
      access_.Skip();
    else
      access_.Stop();
    std::vector<SentPacket> sent;
    std::vector<Fade> fades;
    for (const SentPacket& packet : sender_.packets) {
      if (packet.id == Main::Element::kCutManagerId) sent.push_back(packet);
      if (packet.id == Main::Element::kGameManagerId) {
        Fade fade{};
        std::memcpy(&fade.alpha, packet.payload.data() + 12, 4);
        std::memcpy(&fade.frames, packet.payload.data() + 16, 4);
        fades.push_back(fade);
      }
    }
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(kEvent + CutManagerElement::kStop, sent[0].type);
    EXPECT_EQ(0u, sent[0].Word(0)) << "end kind";
    EXPECT_EQ(c.skip ? 1 : 0, cut_->GetStopMode());
    if (c.fadeFrames < 0) {
      EXPECT_TRUE(fades.empty());
      EXPECT_EQ(CutManagerElement::kIdle, cut_->GetPlayingState());
    } else {
      ASSERT_EQ(1u, fades.size());
      EXPECT_EQ(1.0f, fades[0].alpha);
      EXPECT_EQ(c.fadeFrames, fades[0].frames);
      EXPECT_EQ(CutManagerElement::kStopRequested, cut_->GetPlayingState());
      // The actor's report of the end makes the element idle again.
      std::uint8_t report[44] = {};
      container_.OnMainPacket(CutManagerElement::kPlayReport + TalmereElementContainer::kFirstEventType,
                              Main::Element::kCutManagerId, report, sizeof report);
    }
  }
}

TEST_F(CutSceneAccessTest, AnswersGoToTheOldestOpenRequestAndNothingWithoutOne) {
  access_.AnswerInteger(7);
  EXPECT_TRUE(Take(Main::Element::kCutManagerId).empty()) << "no request pending";

  struct Case {
    const char* name;
    void (*answer)(const CutSceneAccess&);
    std::uint32_t code;
  };
  const Case cases[] = {
      {"integer", [](const CutSceneAccess& a) { a.AnswerInteger(-2); }, CutManagerElement::kReplyValue},
      {"text", [](const CutSceneAccess& a) { a.AnswerText(Utf8String("yes")); },
       CutManagerElement::kReplyText},
      {"nothing", [](const CutSceneAccess& a) { a.AnswerNothing(); }, CutManagerElement::kReplyCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Main::Element::CutEventRecord record;
    record.values[0] = 41;
    record.values[6] = 9;
    container_.OnMainPacket(CutManagerElement::kCutEvent + TalmereElementContainer::kFirstEventType,
                            Main::Element::kCutManagerId, &record, sizeof record);
    container_.Update();
    sender_.packets.clear();
    c.answer(access_);
    std::vector<SentPacket> sent = Take(Main::Element::kCutManagerId);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(kEvent + CutManagerElement::kReply, sent[0].type);
    EXPECT_EQ(41u, sent[0].Word(0));
    EXPECT_EQ(c.code, sent[0].Word(4));
    EXPECT_EQ(9u, sent[0].Word(40));
    if (c.code == CutManagerElement::kReplyValue) EXPECT_EQ(0xFFFFFFFEu, sent[0].Word(8));
    if (c.code == CutManagerElement::kReplyText)
      EXPECT_STREQ("yes", reinterpret_cast<const char*>(sent[0].payload.data() + 8));
  }
}

TEST_F(CutSceneAccessTest, EachGroupLocksAndUnlocksItsOwnCount) {
  const Group groups[] = {Group::Player, Group::TargetCursor, Group::Lockon, Group::Camera};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(1, access_.Lock(groups[i]));
    EXPECT_EQ(2, access_.Lock(groups[i]));
    std::vector<std::int32_t> expected(4, 0);
    expected[i] = 2;
    EXPECT_EQ(expected, Counts());
    EXPECT_EQ(1, access_.Unlock(groups[i]));
    EXPECT_EQ(0, access_.Unlock(groups[i]));
  }
  // The named forms are the same groups.
  access_.LockPlayerControl();
  access_.LockTargetCursorControl();
  access_.LockLockonControl();
  access_.LockLockonControl();
  access_.LockCameraControl();
  EXPECT_EQ((std::vector<std::int32_t>{1, 1, 2, 1}), Counts());
}

TEST_F(CutSceneAccessTest, LockAllThenUnlockAllLeavesEveryCountAsItWas) {
  access_.LockPlayerControl();
  access_.LockCameraControl();
  access_.LockCameraControl();
  EXPECT_EQ(3, access_.LockAllCommandGroups()) << "the camera group's answer";
  EXPECT_EQ((std::vector<std::int32_t>{2, 1, 1, 3}), Counts());
  EXPECT_EQ(2, access_.UnlockAllCommandGroups());
  EXPECT_EQ((std::vector<std::int32_t>{1, 0, 0, 2}), Counts());
}

TEST_F(CutSceneAccessTest, ReleaseAllUnlocksEachGroupDownToZeroAndNoFurther) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> before;
  };
  const Case cases[] = {
      {"all at zero", {0, 0, 0, 0}},
      {"two, zero, one, zero", {2, 0, 1, 0}},
      {"one below zero stays", {-1, 3, 0, 1}},
  };
  const Group groups[] = {Group::Player, Group::TargetCursor, Group::Lockon, Group::Camera};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = 0; i < 4; ++i) {
      while (access_.GetLockCount(groups[i]) < c.before[i]) access_.Lock(groups[i]);
      while (access_.GetLockCount(groups[i]) > c.before[i]) access_.Unlock(groups[i]);
    }
    ASSERT_EQ(c.before, Counts());
    access_.ReleaseAllCommandGroups();
    std::vector<std::int32_t> expected;
    for (const std::int32_t count : c.before) expected.push_back(count > 0 ? 0 : count);
    EXPECT_EQ(expected, Counts());
    for (std::size_t i = 0; i < 4; ++i)
      while (access_.GetLockCount(groups[i]) < 0) access_.Lock(groups[i]);
  }
}

TEST_F(CutSceneAccessTest, ThePlayersHoldIsReleasedOnlyForTheOwnPlayersElement) {
  access_.ReleasePlayerHold(kPlayerId);
  EXPECT_TRUE(holds_.released.empty()) << "no own player";
  container_.SetControlledCharacter(kPlayerId);
  access_.ReleasePlayerHold(kPlayerId);
  EXPECT_TRUE(holds_.released.empty()) << "own player without a character element";
  ASSERT_NE(nullptr, container_.CreateElementWithId(ElementKind::kChara, kPlayerId));
  ASSERT_NE(nullptr, container_.CreateElementWithId(ElementKind::kChara, kOtherId));
  access_.ReleasePlayerHold(kOtherId);
  EXPECT_TRUE(holds_.released.empty()) << "another character";
  access_.ReleasePlayerHold(kPlayerId);
  EXPECT_EQ(std::vector<std::uint32_t>{kPlayerId}, holds_.released);
}

TEST_F(CutSceneAccessTest, FadesAreBlackWithTheirAlphaAndFramesAndZeroFramesClearsAtOnce) {
  access_.FadeOut(15);
  EXPECT_TRUE(access_.IsFading());
  access_.FadeIn(0);
  EXPECT_FALSE(access_.IsFading()) << "a fade over 0 frames is done at once";
  std::vector<Fade> fades = TakeFades();
  ASSERT_EQ(2u, fades.size());
  EXPECT_EQ(1.0f, fades[0].alpha);
  EXPECT_EQ(15, fades[0].frames);
  EXPECT_EQ(0.0f, fades[1].alpha);
  EXPECT_EQ(0, fades[1].frames);
}

TEST(CutSceneAccessFrames, SecondsBecomeWholeFramesTruncatedTowardZero) {
  struct Case {
    float seconds;
    std::int32_t frames;
  };
  const Case cases[] = {
      {0.5f, 15},
      {0.01f, 0},
      {1.0f, 30},
      {-0.5f, -15},
      {-0.01f, 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {1e30f, std::numeric_limits<std::int32_t>::max()},
      {-1e30f, std::numeric_limits<std::int32_t>::min()},
  };
  for (const Case& c : cases) EXPECT_EQ(c.frames, CutSceneAccess::FramesOfSeconds(c.seconds)) << c.seconds;
}

TEST_F(CutSceneAccessTest, TheLoadingScreenShowsAtOnceOncePerCall) {
  container_.CreateManagers();
  access_.ShowLoadingScreen();
  EXPECT_TRUE(container_.IsLoadingOpen());
  EXPECT_FALSE(container_.IsLoadingAnimated());
  access_.ShowLoadingScreen();
  EXPECT_EQ(1, container_.HideLoading(false, false)) << "two shows, one hide";
  container_.Shutdown();
}

TEST(CutSceneAccessWithoutContainer, EveryOperationIsHarmless) {
  const CutSceneAccess access(nullptr);
  EXPECT_EQ(CutSceneAccess::kNoCutManager, access.Play(Utf8String("x"), {}, {}));
  EXPECT_FALSE(access.Replay({}, {}));
  access.Stop();
  access.ReleaseAllCommandGroups();
  EXPECT_EQ(0, access.LockAllCommandGroups());
  EXPECT_FALSE(access.IsFading());
  access.ShowLoadingScreen();
}

}  // namespace
}  // namespace Application::Lua::Script::Client::cut_scene_access_test
