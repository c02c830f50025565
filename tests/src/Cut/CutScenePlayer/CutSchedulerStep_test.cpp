#include <gtest/gtest.h>

#include "PlayerFixture.h"

namespace {

using namespace YORB::Ulka::Engine::Cut::CutScenePlayer::PlayerTest;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;

// Two blocks: "first" (one log clip) and "second".
CutDataFiles::CutFileWriter TwoBlocks() {
  CutDataFiles::CutFileWriter writer = BaseWriter();
  CutDataFiles::Block first = MakeBlock("first", 300000);
  first.clips = {LogClipRecord(0, 0, {300000, 0, 0})};
  writer.blocks = {first, MakeBlock("second", 300000)};
  CutDataFiles::BlockInstance a;
  a.block = 0;
  a.connections = {CutDataFiles::Connection{1, 0, {}}};
  CutDataFiles::BlockInstance b;
  b.block = 1;
  writer.instances = {a, b};
  return writer;
}

class CutSchedulerStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    player_ = Player::CutScenePlayer::GetGlobalInstance();
    ASSERT_NE(player_, nullptr);
    ASSERT_TRUE(player_->Initialize(nullptr, 0));
    rate_.SetFrameRate(kRate);
    player_->SetFrameRateSource(&rate_);
    player_->GetClipFactory()->Regist("LogClip", &Sch::CreateClip<LogClip>);
  }
  void TearDown() override {
    player_->Finalize();
    Player::CutScenePlayer::DeleteGlobalInstance();
  }
  void Update() {
    std::int64_t ticks = kFrame;
    player_->Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
  }

  Sch::FixedFrameRate rate_;
  Player::CutScenePlayer* player_ = nullptr;
};

TEST_F(CutSchedulerStepTest, TheProcessWideStepNeverAdvancesACut) {
  Held<Sch::CutDataResourceNode> node = TestSupport::MakeCutSceneNode(TwoBlocks().Build());
  Player::CutSceneObject* cut = player_->CreateCutSceneObject(node.Get(), 1);
  ASSERT_NE(cut, nullptr);
  cut->Play();
  Update();
  Update();
  const std::int64_t time = cut->GetTime();
  const std::size_t events = Log().size();
  // The framework's pre-step and the player's update both run every frame:
  // only the update moves the cut, so it advances once a frame.
  for (int i = 0; i < 3; ++i) Player::CutSchedulerStep();
  EXPECT_EQ(cut->GetTime(), time);
  EXPECT_EQ(Log().size(), events);
  Update();
  EXPECT_EQ(cut->GetTime(), time + kFrame);
}

TEST_F(CutSchedulerStepTest, TheStepEmptiesTheDeferredList) {
  static int runs = 0;
  runs = 0;
  player_->AddDeferredWork({[](std::intptr_t) { ++runs; }, 1});
  player_->AddDeferredWork({[](std::intptr_t) { ++runs; }, 2});
  EXPECT_EQ(player_->GetDeferredWorkCount(), 2u);
  Player::CutSchedulerStep();
  EXPECT_EQ(player_->GetDeferredWorkCount(), 0u);
  EXPECT_EQ(runs, 0);  // emptied, not run
}

TEST_F(CutSchedulerStepTest, ASkipRequestLeavesTheBlockAndKeepsPlaying) {
  Held<Sch::CutDataResourceNode> node = TestSupport::MakeCutSceneNode(TwoBlocks().Build());
  Player::CutSceneObject* cut = player_->CreateCutSceneObject(node.Get(), 1);
  ASSERT_NE(cut, nullptr);
  cut->Play();
  Update();
  ASSERT_EQ(cut->GetCurrentBlockIndex(), 0);
  cut->GetScheduler()->RequestSkip();
  // The play request is untouched: read as "request 2" it would be a play request.
  EXPECT_EQ(cut->GetScheduler()->GetRequest(), Sch::ScheduleRequest::kNone);
  EXPECT_EQ(cut->GetScheduler()->GetSkipRequest(), Sch::SkipRequest::kBlock);
  for (int i = 0; i < 3; ++i) Update();
  EXPECT_EQ(cut->GetCurrentBlockIndex(), 1);
  EXPECT_EQ(cut->GetScheduler()->GetState(), Sch::ScheduleState::kPlaying);
}

TEST_F(CutSchedulerStepTest, DataReferencesStayInsideTheCutData) {
  const Bytes bytes = TwoBlocks().Build();
  Held<Sch::CutDataResourceNode> node = TestSupport::MakeCutSceneNode(bytes);
  Player::CutSceneObject* cut = player_->CreateCutSceneObject(node.Get(), 1);
  ASSERT_NE(cut, nullptr);
  Sch::Scheduler* scheduler = cut->GetScheduler();
  struct Case {
    const char* name;
    std::size_t offset;
    std::size_t size;
    bool made;
  };
  const Case cases[] = {
      {"the whole data", 0, bytes.size(), true},
      {"a part", 16, 32, true},
      {"empty", 16, 0, false},
      {"past the end", bytes.size() - 4, 8, false},
      {"offset past the end", bytes.size() + 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YORB::Ulka::Engine::Memory::Alternative::IHandle* part = scheduler->CreateDataReference(c.offset, c.size);
    EXPECT_EQ(part != nullptr, c.made);
    if (part != nullptr) {
      EXPECT_EQ(part->Size(), c.size);
      EXPECT_EQ(std::memcmp(part->Address(), bytes.data() + c.offset, c.size), 0);
      scheduler->ReleaseDataReference(part);
    }
  }
  EXPECT_EQ(scheduler->GetFirstBlockLength(), 300000);
  EXPECT_EQ(scheduler->GetName(), nullptr);
}

}  // namespace
