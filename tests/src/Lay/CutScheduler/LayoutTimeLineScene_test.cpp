// A layout time line end to end: a written schedule of five clips on the
// members of a unit (a BG chip drawn by the default model drawable over a
// real engine actor, a collision box, a sound emitter and an effect) run
// through a scheduler manipulator in each play mode, paused and resumed.
// The time line's owner binds the clips' actors by member id, and the
// animation clip plays the BG chip's motion on its model's motion controller.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"
#include "src/Fw/SceneObject/MotionController.h"
#include "src/Lay/CutScheduler/LayCutCharacterListener.h"
#include "src/Lay/CutScheduler/LaySchedulerManager.h"
#include "src/Lay/CutScheduler/LaySchedulerManipulator.h"
#include "src/Lay/Default/External/Dw/LayDefaultModelObject.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Library/LayoutUnitInfo.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"
#include "tests/src/Lay/CutScheduler/LayObjectDoubles.h"
#include "tests/src/Lay/Default/External/Dw/ModelWorld.h"
#include "tests/src/Lay/Parvel/WrittenLayout.h"
#include "tools/CutData/CharacterClipRecords.h"
#include "tools/CutData/CutDataFiles.h"
#include "tools/CutData/LayoutObjectClipRecords.h"

namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;

namespace M = YORB::Ulka::Engine::Math;

namespace LK = YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds;

namespace ClipHarness = YORB::Ulka::Engine::Cut::Plugins::ClipHarness;

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::LayoutTimeLineSceneTests {
namespace {

using namespace YORB::Ulka::Engine::Lay::Default::External::Cut::LayObjectDoubles;
using ClipHarness::Bytes;
using ClipHarness::kFrameTicks;
using ClipHarness::kRate;
namespace CutPlayer = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace P = YORB::Ulka::Engine::Cut::Plugins;
namespace Files = CutDataFiles;
namespace LayCut = YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler;
namespace LayListener = YORB::Ulka::Engine::Lay::Default::External::Cut::Listener;
namespace D = YORB::Ulka::Engine::Lay::Default::External::Dw;
namespace LApi = YORB::Ulka::Engine::Lay::Parvel::API;
namespace MW = YORB::Ulka::Engine::Lay::Default::External::Dw::LayModelWorld;

// Member ids of the unit, and the frames the clips start at.
constexpr std::uint32_t kChipId = 11;
constexpr std::uint32_t kCollisionId = 12;
constexpr std::uint32_t kSoundId = 13;
constexpr std::uint32_t kEffectId = 14;
constexpr std::int32_t kSetPosFrame = 1;
constexpr std::int32_t kSwitchFrame = 2;
constexpr std::int32_t kEffectFrame = 3;
constexpr std::int32_t kClipEndFrame = 8;
constexpr std::int32_t kBlockFrames = 12;
constexpr std::int16_t kFadeInFrames = 45;  // 1500 ms

Bytes MemberRecord(std::uint32_t id) {
  Bytes record(8, 0);
  Files::PutU32(record, 4, id);
  return record;
}

// The schedule: the chip is placed, then collision goes off, the sound and
// the chip's animation start, then the effect; all end at frame 8.
Bytes Schedule() {
  Files::CutFileWriter writer;
  writer.actorKinds = {{"LayUnitMemberActor", 0}};
  writer.clipClasses = {{"LaySetPosClip", 0},
                        {"LayCollisionOnOffClip", 0},
                        {"LaySEClip", 0},
                        {"LayVFXClip", 0},
                        {"LayAnimationClip", 0}};
  writer.writeTracks = false;
  writer.writePacks = false;
  writer.actors = {{0, 0, "chip", 0, 0, 0, 0, MemberRecord(kChipId)},
                   {0, 0, "wall", 0, 0, 0, 0, MemberRecord(kCollisionId)},
                   {0, 0, "bell", 0, 0, 0, 0, MemberRecord(kSoundId)},
                   {0, 0, "glow", 0, 0, 0, 0, MemberRecord(kEffectId)}};
  Files::Chara::SetPosClipSpec place;
  place.position = {1.0f, 2.0f, 3.0f};
  place.usePosition = {true, true, true};
  Files::Block block;
  block.name = "only";
  block.length = kBlockFrames * kFrameTicks;
  block.flags = 1;  // the end block
  const std::int32_t end = kClipEndFrame * kFrameTicks;
  namespace Own = Files::LayoutObjectClips;
  block.clips = {
      {0, 0, kSetPosFrame * kFrameTicks, -1, 0, 0, -1, Files::Chara::SetPosRecord(place)},
      {1, 1, kSwitchFrame * kFrameTicks, -1, 0, 0, -1, Own::CollisionOnOffRecord(false)},
      {2, 2, kSwitchFrame * kFrameTicks, -1, 0, 0, -1, Own::SeRecord(end, kFadeInFrames)},
      {3, 3, kEffectFrame * kFrameTicks, -1, 0, 0, -1, Own::VfxRecord(end, false, false)},
      {4, 0, kSwitchFrame * kFrameTicks, -1, 0, 0, -1, Own::AnimationRecord("sway", end)},
  };
  writer.blocks = {block};
  writer.instances = {Files::BlockInstance{}};
  return writer.Build();
}

// The BG chip's property: its one drawable.
class ChipProperty : public L::LayoutInstanceObjectPropertyBase {
 public:
  std::uint32_t GetType() const override { return 1; }
  L::ILayoutDrawable* GetTypeObject(std::uint32_t index) override { return index == 0 ? drawable : nullptr; }
  const L::ILayoutDrawable* GetTypeObject(std::uint32_t index) const override {
    return index == 0 ? drawable : nullptr;
  }
  std::uint32_t GetTypeObjectCount() const override { return 1; }
  L::ILayoutDrawable* drawable = nullptr;
};

// The time line's property (its play mode) over an instance owning the unit.
class TimeLineProperty : public LK::KindInstanceProperty<L::ITimeLineInstanceObjectProperty, 7> {
 public:
  explicit TimeLineProperty(std::uint8_t mode) : mode_(mode) {}
  LK::IKindSchedulerManipulator* GetScheduler() const override { return nullptr; }
  void SetScheduler(LK::IKindSchedulerManipulator*) override {}
  void ReleaseScheduler() override {}
  std::uint8_t GetInstanceByte() const override { return mode_; }

 private:
  std::uint8_t mode_;
};

class UnitOwner : public L::LayoutInstanceObject {
 public:
  L::ILayoutUnitInfo* GetUnitInfo() override { return unit; }
  L::ILayoutUnitInfo* unit = nullptr;
};

class TimeLineScene : public ::testing::Test {
 protected:
  void SetUp() override {
    player_ = std::make_unique<CutPlayer::CutScenePlayer>();
    ASSERT_TRUE(player_->Initialize(nullptr, 0));
    frameRate_.SetFrameRate(kRate);
    player_->SetFrameRateSource(&frameRate_);
    ASSERT_EQ(LApi::CreateLayoutSystem(nullptr, nullptr), 0);
    L::LayoutWorldConfig config;
    config.engineWorld = &world_;
    config.engineWorldObject = &second_;
    ASSERT_TRUE(LApi::GetLayoutWorld()->Initialize(&config));
    written_ = std::make_unique<LayoutTesting::WrittenLayout>(LayoutFiles::LayoutWriter().Write());
    ASSERT_NE(written_->Manager(), nullptr);

    manager_ = std::make_unique<LayCut::LaySchedulerManager>();
    manager_->RegistDefaultClips();
    manager_->RegistDefaultActors();
    auto* holders = new Sch::ClipListenerHolderContainer();
    auto* holder = new P::ClipListenerHolder();
    holder->character = &character_;
    holders->SetDefault(holder);
    manager_->SetClipListenerHolderContainer(holders);
    manager_->SetPlayer(player_.get());
    data_ = Schedule();
    node_ =
        manager_->CreateCutResource("TimeLine_1_Sch", data_.data(), static_cast<std::uint32_t>(data_.size()));
    ASSERT_NE(node_, nullptr);

    // The unit: the BG chip drawn by the default model drawable, placed in
    // the layout (its transform entries), and the three other members.
    sway_ = MW::MakeMotion("sway", 30.0f);
    chipBase_.motionName = "sway";
    chipBase_.motion = sway_;
    model_ = MW::MakeModelRoot("chip");
    chip_.base = &chipBase_;
    chip_.SetLayoutManager(written_->Manager());
    M::Matrix identity;
    identity.SetIdentity();
    ASSERT_TRUE(drawable_.SetupModel(model_, &chip_, identity));
    chipProperty_.drawable = &drawable_;
    chip_.property = &chipProperty_;
    wall_.base = &wallBase_;
    wall_.property = &collision_;
    bell_.base = &bellBase_;
    bell_.property = &sound_;
    bell_.SetVisible(false);
    glow_.base = &glowBase_;
    effect_.own = &own_;
    glow_.property = &effect_;
    glow_.SetVisible(false);
    unit_.CreateMemberTable();
    for (auto [id, object] : {std::pair<std::uint32_t, L::ILayoutInstanceObject*>{kChipId, &chip_},
                              {kCollisionId, &wall_},
                              {kSoundId, &bell_},
                              {kEffectId, &glow_}}) {
      unit_.AddInstanceObject(object);
      unit_.RegisterMember(id, object);
    }
    owner_.unit = &unit_;
  }
  void TearDown() override {
    manipulator_.reset();
    if (node_ != nullptr) manager_->UnloadCutResource(node_);
    player_->Finalize();
    manager_.reset();
    player_.reset();
    owner_.unit = nullptr;
    unit_.ReleaseAllInstanceObjects();
    unit_.DestroyMemberTable();
    for (PlacedObject* o : {&chip_, &wall_, &bell_, &glow_}) o->property = nullptr;
    drawable_.Release();
    written_.reset();
    LApi::DestroyLayoutSystem(nullptr);
    model_->Release();
    sway_->Release();
  }

  // The manipulator the time-line kind makes, owned by a property of `mode`.
  LayCut::LaySchedulerManipulator& Start(std::uint8_t mode) {
    property_ = std::make_unique<TimeLineProperty>(mode);
    property_->SetOwner(&owner_);
    manipulator_.reset(dynamic_cast<LayCut::LaySchedulerManipulator*>(manager_->CreateManipulator(node_)));
    EXPECT_NE(manipulator_, nullptr);
    manipulator_->SetOwner(property_.get());
    return *manipulator_;
  }
  // One frame of the cut player, then the manipulator's own step.
  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      std::int64_t ticks = kFrameTicks;
      player_->Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
      if (manipulator_ != nullptr) manipulator_->Update();
    }
  }
  std::int32_t Frame() const {
    return static_cast<std::int32_t>(manipulator_->GetCurrentTime() / kFrameTicks);
  }
  // Steps until the time line's clock reaches `frame` (at most a block's worth).
  void StepTo(std::int32_t frame) {
    for (int i = 0; i < 2 * kBlockFrames && Frame() < frame; ++i) Step();
  }
  bool ChipMoved() const {
    M::Vector t{};
    chip_.GetLocalTranslation(t);
    return t.x == 1.0f && t.y == 2.0f && t.z == 3.0f;
  }
  std::int32_t ChipHandle() const { return drawable_.GetAnimationHandle(0); }
  bool ChipAnimating() const {
    return drawable_.GetAnimationCount() == 1 && drawable_.IsAnimationPlaying(ChipHandle());
  }

  LayoutTesting::LayoutMemoryScope memory_;
  MW::ModelWorld world_;
  int second_ = 0;
  Sch::FixedFrameRate frameRate_;
  std::unique_ptr<CutPlayer::CutScenePlayer> player_;
  std::unique_ptr<LayoutTesting::WrittenLayout> written_;
  LayListener::LayCutCharacterListener character_;
  std::unique_ptr<LayCut::LaySchedulerManager> manager_;
  Bytes data_;
  L::ResourceNode* node_ = nullptr;

  YORB::Ulka::Engine::Dw::Animation::AnimationResourceNode* sway_ = nullptr;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceRoot* model_ = nullptr;
  MotionBase<1> chipBase_;
  MotionBase<9> wallBase_;
  MotionBase<6> bellBase_;
  MotionBase<15> glowBase_;
  PlacedObject chip_, wall_, bell_, glow_;
  D::LayDefaultModelObject drawable_;
  ChipProperty chipProperty_;
  CollisionPropertyDouble collision_;
  SoundPropertyDouble sound_;
  EffectDouble own_;
  VfxPropertyDouble effect_;
  L::LayoutUnitInfo unit_;
  UnitOwner owner_;
  std::unique_ptr<TimeLineProperty> property_;
  std::unique_ptr<LayCut::LaySchedulerManipulator> manipulator_;
};

TEST_F(TimeLineScene, PlayModeTwoRunsEveryClipOnceOnTheBoundMembers) {
  LayCut::LaySchedulerManipulator& m = Start(2);
  EXPECT_FALSE(m.IsLoop());
  StepTo(kSetPosFrame);
  EXPECT_TRUE(ChipMoved());
  EXPECT_TRUE(sound_.started.empty());
  StepTo(kSwitchFrame);
  EXPECT_EQ(collision_.switches, std::vector<bool>{false});
  EXPECT_EQ(sound_.started, std::vector<std::int32_t>{1500});
  EXPECT_TRUE(bell_.IsVisible());
  ASSERT_TRUE(ChipAnimating()) << "the chip's motion plays on its model's controller";
  YORB::Ulka::Engine::Fw::SceneObject::MotionController* controller = drawable_.GetController();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->GetFirstList().front().priority, 64);
  EXPECT_TRUE(own_.restarts.empty());
  StepTo(kEffectFrame);
  EXPECT_EQ(own_.restarts, std::vector<std::int32_t>{-1});
  EXPECT_TRUE(own_.visible);
  EXPECT_TRUE(glow_.IsVisible());
  // Past the clips' end: the sound stops, the effect and the animation go.
  StepTo(kClipEndFrame + 1);
  EXPECT_EQ(sound_.stopped, std::vector<std::uint32_t>{0u});
  EXPECT_FALSE(bell_.IsVisible());
  EXPECT_EQ(own_.kills, 1);
  EXPECT_FALSE(glow_.IsVisible());
  const std::int32_t handle = controller->GetPlayingCount() > 0 ? controller->GetPlayingMotion(0) : -1;
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(drawable_.GetAnimationCount(), 0u);
  // Once: the schedule's end does not replay it.
  Step(2 * kBlockFrames);
  EXPECT_EQ(sound_.started.size(), 1u);
  EXPECT_EQ(collision_.switches.size(), 1u);
}

TEST_F(TimeLineScene, PlayModeZeroBindsOnlyAndModeOneLoops) {
  LayCut::LaySchedulerManipulator& idle = Start(0);
  Step(kBlockFrames);
  EXPECT_FALSE(ChipMoved());
  EXPECT_TRUE(sound_.started.empty());
  EXPECT_EQ(idle.GetState(), static_cast<std::int32_t>(Sch::ScheduleState::kReady));
  // Bound already: a play request runs the clips on the members.
  idle.Play(0, -1);
  Step(kSwitchFrame + 2);
  EXPECT_TRUE(ChipMoved());
  EXPECT_EQ(sound_.started, std::vector<std::int32_t>{1500});

  sound_.started.clear();
  LayCut::LaySchedulerManipulator& looping = Start(1);
  EXPECT_TRUE(looping.IsLoop());
  Step(3 * kBlockFrames);
  EXPECT_GE(sound_.started.size(), 2u) << "each pass enters the sound clip again";
  EXPECT_GE(own_.restarts.size(), 2u);
}

// A member without its property holds a mode-2 time line back until it has
// one; a pause stops the clock and the clips with it.
TEST_F(TimeLineScene, AMemberNotReadyHoldsTheTimeLineAndAPauseStopsIt) {
  bell_.property = nullptr;
  LayCut::LaySchedulerManipulator& m = Start(2);
  Step(5);
  EXPECT_NE(m.GetFlags() & LayCut::LaySchedulerManipulator::kWaitingBit, 0);
  EXPECT_FALSE(ChipMoved());
  bell_.property = &sound_;
  StepTo(kSetPosFrame);
  EXPECT_TRUE(ChipMoved());
  EXPECT_TRUE(sound_.started.empty());
  m.Pause();
  Step(6);
  EXPECT_TRUE(sound_.started.empty()) << "paused before the sound's frame";
  EXPECT_FALSE(ChipAnimating());
  m.Resume();
  StepTo(kSwitchFrame);
  EXPECT_EQ(sound_.started, std::vector<std::int32_t>{1500});
  EXPECT_TRUE(ChipAnimating());
}

// A time line with an end time before the clips' end is rewound there: the
// sound and the effect are left as the clips' exits leave them.
TEST_F(TimeLineScene, AnEndTimeRewindsTheTimeLineToReady) {
  LayCut::LaySchedulerManipulator& m = Start(0);
  m.Play(0, (kEffectFrame + 2) * kFrameTicks);
  Step(kEffectFrame + 4);
  EXPECT_EQ(m.GetState(), static_cast<std::int32_t>(Sch::ScheduleState::kReady));
  EXPECT_EQ(m.GetCurrentTime(), 0);
  EXPECT_EQ(sound_.started.size(), 1u);
  EXPECT_EQ(own_.restarts.size(), 1u);
}

// A member the unit does not hold leaves its actor unbound: its clip does
// nothing and the others play.
TEST_F(TimeLineScene, AMemberMissingFromItsUnitLeavesOnlyItsClipIdle) {
  unit_.UnregisterMember(kSoundId);
  Start(2);
  StepTo(kEffectFrame);
  EXPECT_TRUE(ChipMoved());
  EXPECT_EQ(collision_.switches, std::vector<bool>{false});
  EXPECT_TRUE(ChipAnimating());
  EXPECT_EQ(own_.restarts, std::vector<std::int32_t>{-1});
  StepTo(kClipEndFrame + 1);
  EXPECT_TRUE(sound_.started.empty());
  EXPECT_TRUE(sound_.stopped.empty());
  EXPECT_FALSE(bell_.IsVisible());
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Lay::Default::External::Cut::LayoutTimeLineSceneTests
