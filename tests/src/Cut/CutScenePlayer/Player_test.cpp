#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "PlayerFixture.h"
#include "src/Common/FrameTicks.h"
#include "src/Cut/CutScenePlayer/CutSceneService.h"
#include "src/Cut/Scheduler/ActorContainer.h"
#include "src/Cut/Scheduler/ClipIterator.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/CutFixture.h"
#include "src/Cut/Scheduler/IfClip.h"
#include "src/Cut/Scheduler/ProxyActor.h"
#include "src/Cut/Scheduler/RegisterClips.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Dw/SceneGraph/FakeHandle.h"

namespace SceneGraphTest = YORB::Ulka::Engine::Dw::SceneGraph::SceneGraphTest;

namespace {

using namespace YORB::Ulka::Engine::Cut::CutScenePlayer::PlayerTest;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;
using CutDataFiles::Clip;
using CutDataFiles::CutFileWriter;
using Events = std::vector<Event>;

// One end block of ten frames: A from 0 for 3 frames, B from 2 for 1, C at 5 of length 0.
CutFileWriter ThreeClips() {
  CutFileWriter writer = BaseWriter();
  CutDataFiles::Block block = MakeBlock("main", 10 * kFrame, 1);
  block.clips = {LogClipRecord(0, 0, {3 * kFrame}), LogClipRecord(0, 2 * kFrame, {kFrame}),
                 LogClipRecord(0, 5 * kFrame, {0})};
  writer.blocks = {block};
  writer.instances = {CutDataFiles::BlockInstance{}};
  return writer;
}

TEST_F(PlayerFixture, TicksPerFrameFollowTheWorldsRate) {
  std::int64_t none = 0;
  player_->Update(YORB::Ulka::Engine::Common::FrameTicks(none));
  EXPECT_EQ(Sch::GetTicksPerFrame(), 10010);
  frameRate_.SetFrameRate(30.0f);
  player_->Update(YORB::Ulka::Engine::Common::FrameTicks(none));
  EXPECT_EQ(Sch::GetTicksPerFrame(), 10000);
  frameRate_.SetFrameRate(kRate);
  player_->Update(YORB::Ulka::Engine::Common::FrameTicks(none));
}

TEST_F(PlayerFixture, ClipsEnterIdleExitAndFinishInOrderWithTheirLocalTimes) {
  Player::CutSceneObject* cut = Create(ThreeClips());
  ASSERT_NE(cut, nullptr);
  RecordingListener listener;
  ASSERT_TRUE(cut->AddListener(&listener));
  cut->Play();
  Frames(12);
  const Events expected = {{"enter", 0, 0},      {"idle", 0, 0},     {"idle", 0, 10010}, {"idle", 0, 20020},
                           {"enter", 1, 0},      {"idle", 1, 0},     {"idle", 0, 30030}, {"exit", 0, 30030},
                           {"finish", 0, 30030}, {"idle", 1, 10010}, {"exit", 1, 10010}, {"finish", 1, 10010},
                           {"enter", 2, 0},      {"idle", 2, 0},     {"exit", 2, 0},     {"finish", 2, 0}};
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"start 0", "end 10"}));
  EXPECT_EQ(cut->GetState(), static_cast<int>(Sch::ScheduleState::kStopped));
  ASSERT_GE(listener.frames.size(), 3u);
  EXPECT_EQ(listener.frames[0], 0u);
  EXPECT_EQ(listener.frames[1], 1u);
}

TEST_F(PlayerFixture, ClipsWrittenOutOfOrderStillStartOnTheirFrame) {
  // ThreeClips' A, B and C (0, 1, 2) written in another order; `order`
  // lists them in record order, which is also their position among all clips.
  struct Case {
    const char* name;
    std::vector<int> order;
  };
  const Case cases[] = {
      {"in order", {0, 1, 2}},
      {"reversed", {2, 1, 0}},
      {"the last clip first", {2, 0, 1}},
      {"the first clip last", {1, 2, 0}},
  };
  // ThreeClips' run, by clip letter.
  const Events byLetter = {{"enter", 0, 0},      {"idle", 0, 0},     {"idle", 0, 10010}, {"idle", 0, 20020},
                           {"enter", 1, 0},      {"idle", 1, 0},     {"idle", 0, 30030}, {"exit", 0, 30030},
                           {"finish", 0, 30030}, {"idle", 1, 10010}, {"exit", 1, 10010}, {"finish", 1, 10010},
                           {"enter", 2, 0},      {"idle", 2, 0},     {"exit", 2, 0},     {"finish", 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log().clear();
    CutFileWriter writer = ThreeClips();
    const std::vector<Clip> written = writer.blocks[0].clips;
    std::vector<int> positionOf(c.order.size());
    for (std::size_t i = 0; i < c.order.size(); ++i) {
      writer.blocks[0].clips[i] = written[static_cast<std::size_t>(c.order[i])];
      positionOf[static_cast<std::size_t>(c.order[i])] = static_cast<int>(i);
    }
    Events expected = byLetter;
    for (Event& e : expected) e.clip = positionOf[static_cast<std::size_t>(e.clip)];
    Player::CutSceneObject* cut = Create(writer);
    ASSERT_NE(cut, nullptr);
    cut->Play();
    Frames(12);
    // Every clip is entered on its own frame (local time 0), not when a clip
    // written before it is due.
    EXPECT_EQ(Log(), expected);
    player_->ReleaseCutSceneObject(cut);
  }
}

TEST_F(PlayerFixture, ClipsThatStartTogetherAreEnteredInTheOrderWritten) {
  CutFileWriter writer = BaseWriter();
  CutDataFiles::Block block = MakeBlock("main", 4 * kFrame, 1);
  // Written: two clips at frame 2 around one at frame 0.
  block.clips = {LogClipRecord(0, 2 * kFrame, {0}), LogClipRecord(0, 0, {0}),
                 LogClipRecord(0, 2 * kFrame, {0})};
  writer.blocks = {block};
  writer.instances = {CutDataFiles::BlockInstance{}};
  Player::CutSceneObject* cut = Create(writer);
  ASSERT_NE(cut, nullptr);
  cut->Play();
  Frames(6);
  std::vector<int> entered;
  for (const Event& e : Log()) {
    if (e.what == "enter") entered.push_back(e.clip);
  }
  EXPECT_EQ(entered, (std::vector<int>{1, 0, 2}));
}

TEST_F(PlayerFixture, OneLargeStepKeepsTheOrderOfStartsAndEnds) {
  CutFileWriter writer = ThreeClips();
  writer.blocks[0].clips[0].start = kFrame;  // A from frame 1 to 4
  Player::CutSceneObject* cut = Create(writer);
  ASSERT_NE(cut, nullptr);
  cut->Play();
  Frames(1);  // the first update after the start does not advance time
  cut->SetSpeed(10.0f);
  Frames(1);
  // A ends (frame 4) before C starts (frame 5): it is idled, exited and
  // finished before C is entered; B likewise.
  const Events expected = {{"enter", 0, 90090}, {"enter", 1, 80080},  {"idle", 0, 90090},
                           {"exit", 0, 90090},  {"finish", 0, 90090}, {"idle", 1, 80080},
                           {"exit", 1, 80080},  {"finish", 1, 80080}, {"enter", 2, 50050},
                           {"idle", 2, 50050},  {"exit", 2, 50050},   {"finish", 2, 50050}};
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(cut->GetState(), static_cast<int>(Sch::ScheduleState::kStopped));
}

TEST_F(PlayerFixture, NoTicksTouchNoScheduler) {
  Player::CutSceneObject* cut = Create(ThreeClips());
  RecordingListener listener;
  cut->AddListener(&listener);
  cut->Play();
  std::int64_t none = 0;
  player_->Update(YORB::Ulka::Engine::Common::FrameTicks(none));
  EXPECT_TRUE(listener.events.empty());
  EXPECT_TRUE(Log().empty());
}

TEST_F(PlayerFixture, AHoldingClipFreezesTheFrameUntilItLetsGo) {
  CutFileWriter writer = BaseWriter();
  CutDataFiles::Block block = MakeBlock("main", 10 * kFrame, 1);
  block.clips = {LogClipRecord(0, kFrame, {0, 1, 3}), LogClipRecord(0, 2 * kFrame, {0})};
  writer.blocks = {block};
  writer.instances = {CutDataFiles::BlockInstance{}};
  Player::CutSceneObject* cut = Create(writer);
  RecordingListener listener;
  cut->AddListener(&listener);
  cut->Play();
  Frames(4);
  const Events expected = {{"enter", 0, 0},    {"idle", 0, 0},       {"idle", 0, 10010}, {"idle", 0, 20020},
                           {"exit", 0, 20020}, {"finish", 0, 20020}, {"enter", 1, 0},    {"idle", 1, 0},
                           {"exit", 1, 0},     {"finish", 1, 0}};
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(listener.frames, (std::vector<std::uint32_t>{0, 1, 1, 2}));
  EXPECT_EQ(cut->GetHoldOffset(), kFrame);
}

TEST_F(PlayerFixture, HoldModeTwoRunsPastTheEndUntilCleared) {
  CutFileWriter writer = BaseWriter();
  CutDataFiles::Block block = MakeBlock("main", 10 * kFrame, 1);
  block.clips = {LogClipRecord(0, 0, {kFrame, 2, 4})};
  writer.blocks = {block};
  writer.instances = {CutDataFiles::BlockInstance{}};
  Player::CutSceneObject* cut = Create(writer);
  cut->Play();
  Frames(5);
  const Events expected = {{"enter", 0, 0},    {"idle", 0, 0},     {"idle", 0, 10010},  {"idle", 0, 20020},
                           {"idle", 0, 30030}, {"exit", 0, 30030}, {"finish", 0, 30030}};
  EXPECT_EQ(Log(), expected);
}

// FINISH_CLIP_DATA after the header: the position of the clip it asks to
// finish, and when: 0 on entry, n on its n-th idle.
struct FINISH_CLIP_DATA {
  std::uint8_t bytes[24];
};

class FinishOtherClip : public Sch::BaseClipImpl<FINISH_CLIP_DATA> {
 public:
  using BaseClipImpl::BaseClipImpl;
  std::int32_t GetEndFrame() const override { return GetStartFrame() + 100 * kFrame; }
  void OnEnter(const Sch::ClipParameter& p) override {
    ClipBase::OnEnter(p);
    idles_ = 0;
    if (Field(20) == 0) FinishTarget(p);
  }
  void OnIdle(const Sch::ClipParameter& p) override {
    ClipBase::OnIdle(p);
    if (++idles_ == Field(20)) FinishTarget(p);
  }

 private:
  std::int32_t Field(std::size_t at) const { return Sch::CutData::I32(data_ + at); }
  void FinishTarget(const Sch::ClipParameter& p) {
    if (Sch::ClipBase* target = p.scheduler->GetClip(Field(16))) target->SetFinishRequest(true);
  }
  std::int32_t idles_ = 0;
};

// A running action clip that another clip asks to finish after the idle pass
// looked at it leaves in the same update; any other kind at its next idle.
TEST_F(PlayerFixture, AFinishRequestMadeAfterTheIdlePassEndsAnActionClipInTheSameUpdate) {
  constexpr std::uint8_t kLogClass = 0;
  constexpr std::uint8_t kActionClass = 5;
  constexpr std::uint8_t kFinishClass = 6;
  player_->GetClipFactory()->Regist("ActionClip", &Sch::CreateClip<LogClip>);
  player_->GetClipFactory()->Regist("FinishOther", &Sch::CreateClip<FinishOtherClip>);
  struct Case {
    const char* name;
    std::uint8_t targetClass;
    std::int32_t finisherStart;
    std::int32_t when;
    int finishedAfterUpdate;  // the update after which clip 0 is finished
  };
  // Update n runs block time n - 1 frames; the first update enters and idles.
  const Case cases[] = {
      {"action clip, asked on a later clip's second idle", kActionClass, 0, 2, 2},
      {"action clip, asked by a clip entered later", kActionClass, 2 * kFrame, 0, 3},
      {"action clip, asked by a clip entered with it", kActionClass, 0, 0, 1},
      {"other kind, asked on a later clip's second idle", kLogClass, 0, 2, 3},
      {"other kind, asked by a clip entered later", kLogClass, 2 * kFrame, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CutFileWriter writer = BaseWriter();
    writer.clipClasses.push_back({"ActionClip", 0});
    writer.clipClasses.push_back({"FinishOther", 0});
    CutDataFiles::Block block = MakeBlock("main", 20 * kFrame, 1);
    Clip finisher;
    finisher.clipClass = kFinishClass;
    finisher.start = c.finisherStart;
    finisher.record = Int32(0);
    const Bytes when = Int32(c.when);
    finisher.record.insert(finisher.record.end(), when.begin(), when.end());
    block.clips = {LogClipRecord(c.targetClass, 0, {10 * kFrame}), finisher};
    writer.blocks = {block};
    writer.instances = {CutDataFiles::BlockInstance{}};
    Player::CutSceneObject* cut = Create(writer);
    ASSERT_NE(cut, nullptr);
    cut->Play();
    Sch::Scheduler* scheduler = cut->GetScheduler();
    const Sch::ClipBase* target = scheduler->GetClip(0);
    ASSERT_NE(target, nullptr);
    int finishedAfter = 0;
    for (int update = 1; update <= 6 && finishedAfter == 0; ++update) {
      std::int64_t ticks = kFrame;
      player_->Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
      if (target->GetState() == static_cast<std::int32_t>(Sch::ClipState::kFinished)) finishedAfter = update;
    }
    EXPECT_EQ(finishedAfter, c.finishedAfterUpdate);
    EXPECT_EQ(scheduler->GetRunningCount(), 1u);
    cut->Stop();
  }
}

// Block 0 ("choose", two frames) holds a number clip N (position 0) that a
// get-register clip fills from register 0 on entry. Instance 0 goes to
// instance 1 ("five") when N is 5, else to instance 2 ("other").
CutFileWriter Branching() {
  CutFileWriter writer = BaseWriter();
  CutDataFiles::Block choose = MakeBlock("choose", 2 * kFrame);
  Clip number;
  number.clipClass = 1;
  number.record = Int32(0);
  Clip get;
  get.clipClass = 2;
  get.record = {0, 0, 0, 0};  // value clip 0, register 0
  choose.clips = {number, get};
  writer.blocks = {choose, MakeBlock("five", kFrame, 1), MakeBlock("other", kFrame, 1)};
  CutDataFiles::Condition isFive;
  isFive.op = 1;
  isFive.clip = 0;
  isFive.number = 5;
  writer.instances = {{0, {{1, 0, {isFive}}, {2, 0, {}}}}, {1, {}}, {2, {}}};
  return writer;
}

TEST_F(PlayerFixture, RegistersChooseTheNextBlockThroughConnections) {
  for (const std::int32_t value : {5, 7}) {
    Player::CutSceneObject* cut = Create(Branching());
    ASSERT_NE(cut, nullptr);
    RecordingListener listener;
    cut->AddListener(&listener);
    cut->GetScheduleRegister()->SetNumber(0, value);
    cut->Play();
    Frames(6);
    const std::string next = value == 5 ? "block 1/1" : "block 2/2";
    EXPECT_EQ(listener.events, (std::vector<std::string>{"start 0", next, "end 3"})) << value;
    player_->ReleaseCutSceneObject(cut);
  }
}

TEST_F(PlayerFixture, AListenerMayChooseAnotherBlock) {
  Player::CutSceneObject* cut = Create(Branching());
  RecordingListener first;
  RecordingListener second;
  second.choose = 1;
  cut->AddListener(&first);
  cut->AddListener(&second);
  cut->Play();
  Frames(6);
  EXPECT_EQ(first.events[1], "block 1/1");
}

TEST_F(PlayerFixture, AWaitingListenerHoldsTheWholeCut) {
  Player::CutSceneObject* cut = Create(ThreeClips());
  RecordingListener listener;
  listener.wait = true;
  cut->AddListener(&listener);
  cut->Play();
  Frames(3);
  EXPECT_TRUE(Log().empty());
  EXPECT_TRUE(listener.frames.empty());
}

// "start" (ten seconds), "middle" (skippable), "late", "end" (end block):
// each instance goes on to the next.
CutFileWriter FourBlocks() {
  CutFileWriter writer = BaseWriter();
  CutDataFiles::Block start = MakeBlock("start", 300 * kFrame);
  start.clips = {LogClipRecord(0, 0, {300 * kFrame}), LogClipRecord(0, 100 * kFrame, {kFrame}, 4)};
  writer.blocks = {start, MakeBlock("middle", 10 * kFrame, 2), MakeBlock("late", 10 * kFrame),
                   MakeBlock("end", 200 * kFrame, 1)};
  writer.instances = {{0, {{1, 0, {}}}}, {1, {{2, 0, {}}}}, {2, {{3, 0, {}}}}, {3, {}}};
  return writer;
}

TEST_F(PlayerFixture, SkipJumpsToTheEndBlockAndEndsOnTheNextUpdate) {
  Player::CutSceneObject* cut = Create(FourBlocks());
  RecordingListener listener;
  cut->AddListener(&listener);
  cut->Play();
  Frames(2);
  cut->Skip();
  cut->SkipBlock();  // the first request stays
  EXPECT_TRUE(cut->IsSkipping());
  Frames(1);
  EXPECT_EQ(cut->GetCurrentBlockIndex(), 3);
  EXPECT_EQ(cut->GetState(), static_cast<int>(Sch::ScheduleState::kPlaying));
  Frames(1);
  EXPECT_EQ(cut->GetState(), static_cast<int>(Sch::ScheduleState::kStopped));
  EXPECT_EQ(listener.events[1], "block 3/3");
  EXPECT_EQ(listener.events.back().substr(0, 3), "end");
  EXPECT_FALSE(cut->IsSkipping());
  // The running clip of the first block was exited when the skip began; the
  // skip-flagged clip never entered.
  for (const Event& e : Log()) EXPECT_NE(e.clip, 1);
}

TEST_F(PlayerFixture, SkipBlockPassesOverSkippableBlocksAtOneHundredTwentyEightFramesAnUpdate) {
  Player::CutSceneObject* cut = Create(FourBlocks());
  RecordingListener listener;
  cut->AddListener(&listener);
  cut->Play();
  Frames(1);
  cut->SkipBlock();
  Frames(3);  // 300 frames of "start" take three updates of 128
  ASSERT_GE(listener.events.size(), 2u);
  EXPECT_EQ(listener.events[1], "block 2/2");
  EXPECT_EQ(cut->GetCurrentBlockIndex(), 2);
  EXPECT_FALSE(cut->IsSkipping());
  EXPECT_EQ(cut->GetState(), static_cast<int>(Sch::ScheduleState::kPlaying));
}

TEST_F(PlayerFixture, JumpToBlockFastForwardsUntilTheNamedBlockStarts) {
  Player::CutSceneObject* cut = Create(FourBlocks());
  RecordingListener listener;
  cut->AddListener(&listener);
  cut->Play();
  Frames(1);
  {
    std::string name = "late";
    cut->JumpToBlock(name.c_str());
  }  // the request keeps its own copy of the name
  Frames(4);
  EXPECT_EQ(cut->GetCurrentBlockIndex(), 2);
  EXPECT_FALSE(cut->IsSkipping());
  EXPECT_EQ(listener.events[1], "block 1/1");
  EXPECT_EQ(listener.events[2], "block 2/2");
}

TEST_F(PlayerFixture, JumpToAMissingBlockRunsToTheEnd) {
  Player::CutSceneObject* cut = Create(FourBlocks());
  cut->Play();
  Frames(1);
  cut->JumpToBlock("nowhere");
  Frames(10);
  EXPECT_EQ(cut->GetState(), static_cast<int>(Sch::ScheduleState::kStopped));
}

TEST_F(PlayerFixture, ASeekTargetRunsTheClipsBeforeItInOneUpdate) {
  Player::CutSceneObject* cut = Create(ThreeClips());
  cut->SetSeekTarget(5 * kFrame);
  cut->Play();
  Frames(1);
  ASSERT_FALSE(Log().empty());
  // A and B entered and ended while fast-forwarding; C entered at the target.
  EXPECT_TRUE(Log().front().fastForwarding);
  const Events tail = {{"enter", 2, 0}, {"idle", 2, 0}, {"exit", 2, 0}, {"finish", 2, 0}};
  ASSERT_GE(Log().size(), tail.size());
  EXPECT_EQ(Events(Log().end() - 4, Log().end()), tail);
  EXPECT_EQ(cut->GetPlayTime(), 0);
}

TEST_F(PlayerFixture, SeekRestartsTheRunningOrderAtTheNewTime) {
  Player::CutSceneObject* cut = Create(ThreeClips());
  cut->Play();
  Frames(4);
  Log().clear();
  cut->GetScheduler()->Seek(kFrame);
  Frames(1);
  // The timer steps back so that the next step lands on the seek time.
  EXPECT_EQ(cut->GetTime(), kFrame);
  const Events expected = {{"enter", 0, 10010}, {"idle", 0, 10010}};
  EXPECT_EQ(Log(), expected);
}

TEST_F(PlayerFixture, PauseAndPlayResumeWithoutASecondStart) {
  Player::CutSceneObject* cut = Create(ThreeClips());
  RecordingListener listener;
  cut->AddListener(&listener);
  cut->Play();
  Frames(2);
  cut->Pause();
  Frames(3);
  EXPECT_EQ(cut->GetState(), static_cast<int>(Sch::ScheduleState::kPaused));
  EXPECT_EQ(listener.frames.size(), 2u);
  cut->Play();
  Frames(1);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"start 0"}));
  EXPECT_EQ(listener.frames.back(), 2u);
}

TEST_F(PlayerFixture, StopThenPlayResetsAndStartsAgain) {
  Player::CutSceneObject* cut = Create(ThreeClips());
  RecordingListener listener;
  cut->AddListener(&listener);
  cut->Stop();
  Frames(1);
  EXPECT_TRUE(listener.events.empty());  // never started: no notification
  cut->Play();
  Frames(2);
  cut->Stop();
  Frames(1);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"start 0", "stopped 1", "end 1"}));
  const std::size_t before = Log().size();
  Frames(2);
  EXPECT_EQ(Log().size(), before);  // a stopped cut's clips hear nothing
  cut->Play();
  Frames(1);
  EXPECT_EQ(listener.events.back(), "start 0");
  // The reset exited A, which was still running.
  EXPECT_EQ(Log()[before], (Event{"exit", 0, 10010}));
}

TEST_F(PlayerFixture, TheLoopFlagRestartsAStoppedCut) {
  auto* preview = new Sch::PreviewParameter();
  preview->loop = 1;
  player_->SetPreviewParameter(preview);
  Player::CutSceneObject* cut = Create(ThreeClips());
  RecordingListener listener;
  cut->AddListener(&listener);
  cut->Play();
  Frames(13);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"start 0", "end 10", "start 0"}));
}

TEST_F(PlayerFixture, ListenersAreCalledFromASnapshot) {
  Player::CutSceneObject* cut = Create(ThreeClips());
  RecordingListener leaving;
  RecordingListener staying;
  leaving.removeOnEnd = cut;
  cut->AddListener(&leaving);
  EXPECT_FALSE(cut->AddListener(&leaving));
  cut->AddListener(&staying);
  cut->Play();
  Frames(12);
  EXPECT_EQ(staying.events.back(), "end 10");
  EXPECT_EQ(leaving.events.back(), "end 10");
  EXPECT_FALSE(cut->RemoveListener(&leaving));
}

// Up to eight listeners are copied on the stack, more into a list: either
// way every listener hears every notice, one that leaves during a notice is
// still told that notice, and the last of them may choose the next block or
// hold the cut.
TEST_F(PlayerFixture, ListenersAreCalledFromASnapshotHoweverManyThereAre) {
  for (const std::size_t count : {std::size_t{1}, std::size_t{8}, std::size_t{9}, std::size_t{12}}) {
    SCOPED_TRACE(count);
    std::vector<RecordingListener> listeners(count);
    Player::CutSceneObject* cut = Create(ThreeClips());
    listeners.front().removeOnEnd = cut;
    for (RecordingListener& listener : listeners) ASSERT_TRUE(cut->AddListener(&listener));
    cut->Play();
    Frames(12);
    for (const RecordingListener& listener : listeners) {
      ASSERT_FALSE(listener.events.empty());
      EXPECT_EQ(listener.events.back(), "end 10");
      // The one that left hears no later frame.
      if (&listener != &listeners.front()) EXPECT_EQ(listener.frames, listeners.back().frames);
    }
    EXPECT_FALSE(cut->RemoveListener(&listeners.front()));
    player_->ReleaseCutSceneObject(cut);

    std::vector<RecordingListener> choosers(count);
    choosers.back().choose = 1;
    cut = Create(Branching());
    for (RecordingListener& listener : choosers) cut->AddListener(&listener);
    cut->Play();
    Frames(6);
    ASSERT_GE(choosers.front().events.size(), 2u);
    EXPECT_EQ(choosers.front().events[1], "block 1/1");
    player_->ReleaseCutSceneObject(cut);

    std::vector<RecordingListener> waiters(count);
    waiters.back().wait = true;
    cut = Create(ThreeClips());
    for (RecordingListener& listener : waiters) cut->AddListener(&listener);
    Log().clear();
    cut->Play();
    Frames(3);
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(waiters.front().frames.empty());
    player_->ReleaseCutSceneObject(cut);
  }
}

TEST_F(PlayerFixture, ReleaseDestroysTheCutAndInvalidatesTheHandle) {
  Player::CutSceneObject* cut = Create(ThreeClips());
  RecordingListener listener;
  cut->AddListener(&listener);
  cut->Play();
  Frames(2);
  EXPECT_EQ(player_->GetCutSceneObjectCount(), 1);
  EXPECT_EQ(player_->GetCutSceneObject(0), cut);
  EXPECT_EQ(player_->GetCutSceneObject(1), nullptr);
  player_->ReleaseCutSceneObject(cut);
  EXPECT_EQ(player_->GetCutSceneObjectCount(), 0);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"start 0", "stopped 1", "end 1", "released"}));
  player_->ReleaseCutSceneObject(nullptr);
}

TEST_F(PlayerFixture, AnInvalidHandleAnswersItsDefaults) {
  Sch::FixedFrameRate unused;
  Player::CutSceneObject handle(nullptr, nullptr);
  EXPECT_FALSE(handle.IsValid());
  EXPECT_EQ(handle.GetSpeed(), 1.0f);
  EXPECT_EQ(handle.GetStepTicks(), 1000);
  EXPECT_EQ(handle.GetState(), 0);
  EXPECT_EQ(handle.GetScheduleRegister(), nullptr);
  EXPECT_STREQ(handle.GetCurrentBlockName(), "");
  RecordingListener listener;
  EXPECT_FALSE(handle.AddListener(&listener));
}

// CallLocked's function records the scheduler it was given.
void RecordScheduler(Sch::Scheduler* scheduler, std::intptr_t seen) {
  reinterpret_cast<std::vector<Sch::Scheduler*>*>(seen)->push_back(scheduler);
}

TEST_F(PlayerFixture, CallLockedRunsTheFunctionOnlyOnALiveSchedule) {
  std::vector<Sch::Scheduler*> seen;
  const auto record = reinterpret_cast<std::intptr_t>(&seen);
  Player::CutSceneObject* cut = Create(ThreeClips());
  ASSERT_NE(cut, nullptr);
  cut->CallLocked(&RecordScheduler, record);
  cut->CallLocked(nullptr, record);
  EXPECT_EQ(seen, std::vector<Sch::Scheduler*>{cut->GetScheduler()});

  // An invalid handle has no scheduler to hand over: the function is not called.
  seen.clear();
  Player::CutSceneObject invalid(nullptr, nullptr);
  invalid.CallLocked(&RecordScheduler, record);
  EXPECT_TRUE(seen.empty());
}

TEST_F(PlayerFixture, AHandleDestroyedDirectlyReleasesItsCut) {
  Player::CutSceneObject* cut = Create(ThreeClips());
  cut->Play();
  Frames(1);
  delete cut;
  EXPECT_EQ(player_->GetCutSceneObjectCount(), 0);
  Frames(2);  // nothing left to update
}

TEST_F(PlayerFixture, TheBumpBlockIsSizedExactlyAndUnknownKindsTakeNothing) {
  CutFileWriter writer = BaseWriter();
  CutDataFiles::Block block = MakeBlock("main", kFrame, 1);
  Clip unknown;
  unknown.clipClass = 3;
  block.clips = {unknown};
  writer.blocks = {block};
  writer.instances = {CutDataFiles::BlockInstance{}};
  writer.actors = {{0, 0, "common", 0, 0, 0, 0, {}}, {1, 0, "proxy", 0, 0, 0, 0, Bytes(12, 0)}};
  Player::CutSceneObject* cut = Create(writer);
  ASSERT_NE(cut, nullptr);
  Sch::Scheduler* scheduler = cut->GetScheduler();
  const std::size_t pointer = sizeof(void*);
  const std::size_t expected = sizeof(Sch::ResourceReference) + sizeof(Sch::ActorContainer) + 2 * pointer +
                               sizeof(Sch::CommonActor) + sizeof(Sch::ProxyActor) +
                               2 * (sizeof(Sch::ClipContainer) + pointer) + sizeof(Sch::EnteredMarks);
  EXPECT_EQ(scheduler->GetBumpBlock().GetSize(), expected);
  EXPECT_TRUE(scheduler->GetBumpBlock().IsFull());
  EXPECT_EQ(scheduler->GetAllClips()->GetCount(), 1u);
  EXPECT_EQ(scheduler->GetAllClips()->Get(0), nullptr);
  cut->Play();
  Frames(3);
  EXPECT_EQ(cut->GetState(), static_cast<int>(Sch::ScheduleState::kStopped));
}

TEST_F(PlayerFixture, FiveClipsAddAnEightByteMarkArray) {
  CutFileWriter writer = BaseWriter();
  CutDataFiles::Block block = MakeBlock("main", kFrame, 1);
  for (int i = 0; i < 5; ++i) block.clips.push_back(LogClipRecord(0, 0, {0}));
  writer.blocks = {block};
  writer.instances = {CutDataFiles::BlockInstance{}};
  Player::CutSceneObject* cut = Create(writer);
  ASSERT_NE(cut, nullptr);
  const std::size_t pointer = sizeof(void*);
  // The writer always writes the actor chunk: an empty actor container.
  const std::size_t expected = sizeof(Sch::ResourceReference) + sizeof(Sch::ActorContainer) +
                               5 * sizeof(LogClip) + 2 * (sizeof(Sch::ClipContainer) + 5 * pointer) +
                               sizeof(Sch::EnteredMarks) + 8;
  EXPECT_EQ(cut->GetScheduler()->GetBumpBlock().GetSize(), expected);
}

TEST_F(PlayerFixture, ACreatorThatMisreportsItsSizeFailsTheBuild) {
  player_->GetClipFactory()->Unregist("LogClip");
  player_->GetClipFactory()->Regist("LogClip", &LyingCreator);
  EXPECT_EQ(Create(ThreeClips()), nullptr);
  EXPECT_EQ(player_->GetCutSceneObjectCount(), 0);
}

TEST_F(PlayerFixture, OnceClipsAreNotReplayedWhenTheirBlockRunsAgainUntilAReset) {
  CutFileWriter writer = BaseWriter();
  CutDataFiles::Block block = MakeBlock("loop", 2 * kFrame);
  block.clips = {LogClipRecord(0, 0, {0}, Sch::ClipBase::kOnceFlag), LogClipRecord(0, 0, {0})};
  writer.blocks = {block};
  CutDataFiles::Condition never;
  never.op = 1;
  never.clip = 5;  // no such clip: the loop connection never holds, the fallback 0 is taken
  writer.instances = {{0, {{0, 0, {never}}}}};
  Player::CutSceneObject* cut = Create(writer);
  cut->Play();
  Frames(7);
  int once = 0;
  int every = 0;
  for (const Event& e : Log()) {
    if (e.what != "enter") continue;
    (e.clip == 0 ? once : every) += 1;
  }
  EXPECT_EQ(once, 1);
  EXPECT_EQ(every, 4);  // updates 1, 3, 5 and 7
  cut->Reset();
  cut->Play();
  Frames(2);
  once = 0;
  for (const Event& e : Log())
    if (e.what == "enter" && e.clip == 0) ++once;
  EXPECT_EQ(once, 2);
}

TEST_F(PlayerFixture, ClipsAndActorsFollowTheCutDataWhenItMoves) {
  CutFileWriter writer = ThreeClips();
  writer.actors = {{0, 0, "common", 2, 0, 0, 77, {}}};
  SceneGraphTest::FakeHandle handle(writer.Build());
  Sch::CutSceneResourceNodeFactory factory;
  Held<Sch::CutDataResourceNode> node(dynamic_cast<Sch::CutDataResourceNode*>(factory.CreateFromHandle(
      Sch::kTypeCutScene, "moving", &handle, static_cast<std::uint32_t>(handle.Size()), nullptr)));
  ASSERT_TRUE(node);
  Player::CutSceneObject* cut = player_->CreateCutSceneObject(node.Get(), 1);
  ASSERT_NE(cut, nullptr);
  cut->Play();
  Frames(3);
  handle.Move();  // the old bytes are scribbled over
  Frames(9);
  Sch::Scheduler* scheduler = cut->GetScheduler();
  const auto* base = static_cast<const std::uint8_t*>(handle.Address());
  for (std::uint32_t i = 0; i < 3; ++i) {
    const std::uint8_t* data = scheduler->GetClip(i)->GetData();
    EXPECT_GE(data, base);
    EXPECT_LT(data, base + handle.Size());
  }
  EXPECT_EQ(scheduler->FindActorByGameId(77), scheduler->GetActor(0));
  EXPECT_STREQ(scheduler->GetActor(0)->GetName(), "common");
  EXPECT_STREQ(cut->GetCurrentBlockName(), "main");
  // The same story as without the move.
  EXPECT_EQ(Log().size(), 16u);
  EXPECT_EQ(Log().back(), (Event{"finish", 2, 0}));
  EXPECT_EQ(cut->GetState(), static_cast<int>(Sch::ScheduleState::kStopped));
  player_->ReleaseCutSceneObject(cut);
}

// N (a number clip), an If clip over track group 0 (track 1 when N is 5,
// else track 2), then A on track 1 and B on track 2 one frame later.
CutFileWriter IfCut(std::int32_t number) {
  CutFileWriter writer = BaseWriter();
  writer.clipClasses.push_back({"IfClip", 0});
  writer.writeTracks = true;
  writer.tracks = {{-1, 0, {}}, {0, 0, {}}, {0, 0, {}}};
  CutDataFiles::Block block = MakeBlock("main", 4 * kFrame, 1);
  Clip value;
  value.clipClass = 1;
  value.record = Int32(number);
  Clip branch;
  branch.clipClass = 5;
  branch.record = CutTest::IfRecord(0, {{1, 0, {CutTest::NumberCondition(1, 0, 5)}}, {2, 0, {}}});
  Clip a = LogClipRecord(0, kFrame, {0});
  a.track = 1;
  Clip b = LogClipRecord(0, kFrame, {0});
  b.track = 2;
  block.clips = {value, branch, a, b};
  writer.blocks = {block};
  writer.instances = {CutDataFiles::BlockInstance{}};
  return writer;
}

TEST_F(PlayerFixture, AnIfClipChoosesTheTrackThatPlays) {
  for (const std::int32_t number : {5, 7}) {
    Log().clear();
    Player::CutSceneObject* cut = Create(IfCut(number));
    ASSERT_NE(cut, nullptr);
    cut->Play();
    Frames(3);
    std::vector<int> entered;
    for (const Event& e : Log())
      if (e.what == "enter") entered.push_back(e.clip);
    EXPECT_EQ(entered, (std::vector<int>{number == 5 ? 2 : 3})) << number;
    const auto* branch = dynamic_cast<const Sch::IfClip*>(cut->GetScheduler()->GetClip(1));
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->GetBranches().GetBranchCount(), 2u);
    player_->ReleaseCutSceneObject(cut);
  }
}

TEST(CutSceneResourceNodeFactory, RegistersTheThreeCutTypes) {
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceFactory registry;
  Sch::CutSceneResourceNodeFactory::RegisterFactories(registry);
  EXPECT_EQ(registry.Size(), 3u);
  for (const std::uint32_t type : {Sch::kTypeCutScene, Sch::kTypeActionCurve, Sch::kTypeMotionCurve})
    EXPECT_NE(dynamic_cast<Sch::CutSceneResourceNodeFactory*>(registry.Find(type)), nullptr);
  CutDataFiles::CutFileWriter writer(CutDataFiles::ChunkUnit::k8);
  writer.actorKinds = {{"LayerActor", 0}};
  writer.clipClasses = {{"MotionClip", 0}};
  writer.blocks = {MakeBlock("", kFrame)};
  const Bytes bytes = writer.Build();
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node = nullptr;
  ASSERT_TRUE(registry.Find(Sch::kTypeActionCurve)
                  ->Create(&node, Sch::kTypeActionCurve, "acc", bytes.data(),
                           static_cast<std::uint32_t>(bytes.size()), nullptr));
  Held<Sch::CutDataResourceNode> held(dynamic_cast<Sch::AccResourceNode*>(node));
  EXPECT_TRUE(held);
}

TEST_F(PlayerFixture, TheClipIteratorYieldsTheClipsOfOneClass) {
  Player::CutSceneObject* cut = Create(Branching());
  Sch::ClipIterator it;
  cut->InitClipIterator(it, "GetNumberRegisterClip");
  ASSERT_TRUE(it.IsValid());
  EXPECT_EQ(it.Get()->GetClipIndex(), 1);
  it.Next();
  EXPECT_FALSE(it.IsValid());
  cut->InitClipIterator(it, "NoSuchClass");
  EXPECT_FALSE(it.IsValid());
}

TEST_F(PlayerFixture, ACalculateRegisterClipKeepsSixteenBitsAndWritesThirtyTwo) {
  CutFileWriter writer = BaseWriter();
  CutDataFiles::Block block = MakeBlock("main", kFrame, 1);
  Clip calc;
  calc.clipClass = 4;
  calc.record = {3, 2, 0, 0, 0, 0, 0, 0};  // register 3 = constant (mode 2)
  Bytes constant = Int32(70000);
  calc.record.insert(calc.record.end(), constant.begin(), constant.end());
  block.clips = {calc};
  writer.blocks = {block};
  writer.instances = {CutDataFiles::BlockInstance{}};
  Player::CutSceneObject* cut = Create(writer);
  cut->Play();
  Frames(1);
  EXPECT_EQ(cut->GetScheduleRegister()->GetNumber(3), 70000);
  EXPECT_EQ(cut->GetScheduler()->GetClip(0)->GetValue16(), 4464);
}

}  // namespace

namespace {

TEST(CutSceneService, DrivesTheGlobalPlayer) {
  YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneService service;
  namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;
  service.EnsurePlayer();
  Player::CutScenePlayer* player = Player::CutScenePlayer::GetGlobalInstance();
  ASSERT_NE(player, nullptr);
  service.Initialize(nullptr, 5);
  EXPECT_EQ(player->GetSchedulerParameter()->GetValue(), 5);
  EXPECT_NE(player->GetClipFactory()->Find("IfClip"), nullptr);
  EXPECT_NE(player->GetActorFactory()->Find("ProxyActor"), nullptr);
  const YORB::Ulka::Engine::Common::FrameTicks ticks(10010);
  service.Update(ticks);
  service.Update(YORB::Ulka::Engine::Common::FrameTicks());  // no time: the player is left alone
  service.Finalize();
  service.Finalize();  // harmless
  service.DeletePlayer();
  service.DeletePlayer();
}

}  // namespace
