#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ControllerDoubles.h"
#include "src/Common/FrameTicks.h"
#include "src/Common/TaskManager.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/MotionController.h"

namespace {

namespace A = YORB::Ulka::Engine::Dw::Animation;
namespace Math = YORB::Ulka::Engine::Math;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;

using namespace YORB::Ulka::Engine::Fw::SceneObject::ControllerTest;
using YORB::Ulka::Engine::Common::TaskManager;

class MotionControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller = actor.GetModelObject()->CreateMotionController(&skeleton);
    controller->SetRootMode(SO::MotionController::kRootMoves);
  }
  void TearDown() override {
    actor.GetModelObject()->GetMotionController()->DestroyAllMotions();
    for (auto* n : files) n->Release();
  }
  std::int32_t Create(float endFrame = 30.0f) {
    files.push_back(MakeMotion(endFrame));
    return controller->CreateMotion(files.back());
  }
  // The motions holding the root slots, in slot order (-1 for a free slot).
  std::vector<std::int32_t> Slots() const {
    std::vector<std::int32_t> out;
    for (std::size_t i = 0; i < SO::MotionController::kRootSlotCount; ++i)
      out.push_back(controller->GetRootSlotMotion(i));
    return out;
  }

  TaskManager tasks{TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  SO::Actor actor{"m", 0, nullptr};
  SkeletonDouble skeleton;
  SO::MotionController* controller = nullptr;
  std::vector<A::AnimationResourceNode*> files;
};

TEST_F(MotionControllerTest, TasksAndDefaults) {
  EXPECT_EQ(controller->GetTask(0).GetPriority(), 184);
  EXPECT_STREQ(controller->GetTask(0).GetName(), "UPDATE_MODEL_MOTION");
  EXPECT_EQ(controller->GetTask(1).GetPriority(), 186);
  EXPECT_EQ(controller->GetFlags(), 3u);
  EXPECT_EQ(actor.GetModelObject()->CreateMotionController(&skeleton), controller);  // one per model
  actor.SetUpdateLevel(50);
  EXPECT_EQ(controller->GetTask(0).GetPriority(), 234);
  EXPECT_EQ(controller->GetTask(1).GetPriority(), 236);
}

TEST_F(MotionControllerTest, CreationNeedsAnAnimationAndASkeleton) {
  auto* root = new YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceRoot(
      YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid::Set(1, 0, 0, 0), 0);
  root->AddRef();
  EXPECT_EQ(controller->CreateMotion(root), -1);  // nothing to play below it
  files.push_back(MakeMotion(10));
  root->AddChild(files.back());
  EXPECT_EQ(controller->CreateMotion(root), 0);  // found in the subtree
  EXPECT_TRUE(actor.GetModelObject()->GetState() & SO::ModelObject::kRootMoveEnabled);
  root->Release();

  SO::MotionController bare(nullptr, nullptr);
  files.push_back(MakeMotion(10));
  EXPECT_EQ(bare.CreateMotion(files.back()), -1);  // no skeleton yet
}

TEST_F(MotionControllerTest, ADestroyedMotionsIndexIsReused) {
  EXPECT_EQ(Create(), 0);
  EXPECT_EQ(Create(), 1);
  EXPECT_EQ(Create(), 2);
  controller->PlayMotion(0, 5);
  controller->DestroyMotion(0);
  EXPECT_EQ(controller->GetMotion(0), nullptr);
  EXPECT_EQ(controller->GetPlayingCount(), 0);
  EXPECT_EQ(Create(), 0);
  EXPECT_EQ(Create(), 3);
}

TEST_F(MotionControllerTest, RootSlotsFollowPriorityAndTheLastIsGivenAwayFirst) {
  std::vector<std::int32_t> m;
  for (int i = 0; i < 10; ++i) m.push_back(Create());
  // Priorities: lower values come first.
  const std::uint8_t priority[10] = {50, 20, 80, 10, 60, 70, 30, 40, 90, 5};
  for (int i = 0; i < 3; ++i) controller->PlayMotion(m[i], priority[i]);
  EXPECT_EQ(Slots(), (std::vector<std::int32_t>{1, 0, 2, -1, -1, -1, -1, -1}));
  for (int i = 3; i < 8; ++i) controller->PlayMotion(m[i], priority[i]);
  // Ordered by priority: 10, 20, 30, 40, 50, 60, 70, 80.
  EXPECT_EQ(Slots(), (std::vector<std::int32_t>{3, 1, 6, 7, 0, 4, 5, 2}));
  // A ninth of lower priority than all holders gets none.
  controller->PlayMotion(m[8], priority[8]);
  EXPECT_EQ(Slots(), (std::vector<std::int32_t>{3, 1, 6, 7, 0, 4, 5, 2}));
  EXPECT_EQ(controller->GetPlayingCount(), 9);
  // A tenth of the highest priority takes the last holder's slot.
  controller->PlayMotion(m[9], priority[9]);
  EXPECT_EQ(Slots(), (std::vector<std::int32_t>{9, 3, 1, 6, 7, 0, 4, 5}));
  // Stopping frees the slot and moves it to the end.
  controller->StopMotion(m[6]);
  EXPECT_EQ(Slots(), (std::vector<std::int32_t>{9, 3, 1, 7, 0, 4, 5, -1}));
  EXPECT_EQ(controller->GetPlayingCount(), 9);
  controller->PlayMotion(m[6], 35);
  EXPECT_EQ(Slots(), (std::vector<std::int32_t>{9, 3, 1, 6, 7, 0, 4, 5}));
}

TEST_F(MotionControllerTest, PlayingAPlayingMotionRestartsIt) {
  const std::int32_t a = Create();
  const std::int32_t b = Create();
  controller->PlayMotion(a, 10);
  controller->PlayMotion(b, 20);
  controller->PlayMotion(a, 30);
  ASSERT_EQ(controller->GetPlayingCount(), 2);
  EXPECT_EQ(controller->GetPlayingMotion(0), b);
  EXPECT_EQ(controller->GetPlayingMotion(1), a);
  EXPECT_EQ(Slots()[0], b);
  EXPECT_EQ(Slots()[1], a);
  EXPECT_EQ(Slots()[2], -1);
  EXPECT_TRUE(controller->GetMotion(a)->IsStarted());
  EXPECT_TRUE(controller->GetFlags() & SO::MotionController::kSkeletonUpdatePending);
}

TEST_F(MotionControllerTest, WithRootMotionOffNoSlotIsHeld) {
  controller->SetRootMode(SO::MotionController::kRootOff);
  controller->PlayMotion(Create(), 1);
  EXPECT_EQ(Slots()[0], -1);
  YORB::Ulka::Engine::Common::FrameTicks ticks(10000);
  controller->RootMove(ticks);
  EXPECT_FALSE(skeleton.driven);  // only clears the root joint's mark
  EXPECT_EQ(skeleton.drivenCalls, 1);
  EXPECT_EQ(skeleton.rootMoves, 0);
  controller->SetRootMode(SO::MotionController::kRootMarkOnly);
  controller->RootMove(ticks);
  EXPECT_TRUE(skeleton.driven);
}

TEST_F(MotionControllerTest, UpdateAdvancesByTheElapsedFramesAfterTheStartFrame) {
  const std::int32_t a = Create(100);
  controller->PlayMotion(a, 1);
  YORB::Ulka::Engine::Common::FrameTicks ticks(10000);  // one motion frame
  controller->Update(ticks);
  EXPECT_FLOAT_EQ(controller->GetMotion(a)->GetFrame(), 0.0f);  // just started: not advanced
  controller->Update(ticks);
  EXPECT_FLOAT_EQ(controller->GetMotion(a)->GetFrame(), 1.0f);
  controller->SetSpeed(0.5f);
  controller->Update(ticks);
  EXPECT_FLOAT_EQ(controller->GetMotion(a)->GetFrame(), 1.5f);
  controller->GetMotion(a)->SetEnabled(false);
  controller->Update(ticks);
  EXPECT_FLOAT_EQ(controller->GetMotion(a)->GetFrame(), 1.5f);
  EXPECT_GE(skeleton.updates, 1);
}

// A motion's own rate multiplies its advance until it is reset to the default.
TEST_F(MotionControllerTest, AMotionsRateScalesItsAdvanceUntilReset) {
  const std::int32_t a = Create(100);
  controller->PlayMotion(a, 1);
  auto* motion = static_cast<SO::MotionLayerController*>(controller->GetMotion(a));
  YORB::Ulka::Engine::Common::FrameTicks ticks(10000);  // one motion frame
  controller->Update(ticks);
  controller->Update(ticks);
  ASSERT_FLOAT_EQ(motion->GetFrame(), 1.0f);
  motion->SetLayerSpeed(2.0f);
  controller->Update(ticks);
  EXPECT_FLOAT_EQ(motion->GetFrame(), 3.0f);
  motion->ResetLayerSpeed();
  EXPECT_FLOAT_EQ(motion->GetLayerSpeed(), SO::MotionLayerController::kDefaultLayerSpeed);
  controller->Update(ticks);
  EXPECT_FLOAT_EQ(motion->GetFrame(), 4.0f);
}

TEST_F(MotionControllerTest, RootMoveFollowsTheRootCurve) {
  const std::int32_t a = Create(30);  // root x: 0.1 a frame
  controller->PlayMotion(a, 1);
  YORB::Ulka::Engine::Common::FrameTicks ticks(10000);
  controller->Update(ticks);
  controller->Update(ticks);
  controller->RootMove(ticks);
  EXPECT_TRUE(skeleton.driven);
  EXPECT_EQ(skeleton.rootMoves, 1);
  controller->Update(ticks);
  controller->RootMove(ticks);
  EXPECT_NEAR(skeleton.translation.x, 0.1f, 1e-3f);  // one frame's movement
}

// The root translation turned onto a direction in the model's frame: the
// motion moves 0.1 a frame along x; the expected turn is worked in double
// precision from the angle of the direction.
TEST_F(MotionControllerTest, TheRootDirectionTurnsTheRootTranslation) {
  struct Case {
    const char* name;
    float x, z;
    double scaleX, scaleZ;
  };
  const Case cases[] = {
      {"forward leaves it", 0.0f, 1.0f, 1.0, 1.0},
      {"right", 1.0f, 0.0f, 1.0, 1.0},
      {"back", 0.0f, -2.0f, 1.0, 1.0},
      {"a diagonal, not unit", -3.0f, 4.0f, 1.0, 1.0},
      {"scaled translation too", 1.0f, 1.0f, 2.5, 2.5},
      {"no horizontal part leaves it", 0.0f, 0.0f, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t a = Create(30);
    controller->SetRootDirection(Math::Vector{c.x, 0.0f, c.z, 0.0f});
    controller->SetRootTranslationScale(
        Math::Vector{static_cast<float>(c.scaleX), 1.0f, static_cast<float>(c.scaleZ), 1.0f});
    controller->PlayMotion(a, 1);
    YORB::Ulka::Engine::Common::FrameTicks ticks(10000);
    controller->Update(ticks);
    controller->Update(ticks);
    controller->RootMove(ticks);
    controller->Update(ticks);
    controller->RootMove(ticks);
    const double tx = 0.1 * c.scaleX;  // one frame along x, scaled
    const double angle = (c.x == 0.0f && c.z == 0.0f) ? 0.0 : std::atan2(double{c.x}, double{c.z});
    EXPECT_NEAR(skeleton.translation.x, tx * std::cos(angle), 1e-3);
    EXPECT_NEAR(skeleton.translation.z, -tx * std::sin(angle), 1e-3);
    controller->DestroyMotion(a);
  }
}

TEST_F(MotionControllerTest, LayerKeysAndEndMarks) {
  const std::int32_t a = Create(5);
  controller->GetMotion(a)->SetLoop(false);
  controller->PlayMotion(a, 1);
  EXPECT_FALSE(controller->IsAllPlayingDone());
  YORB::Ulka::Engine::Common::FrameTicks ticks(100000);  // ten motion frames
  controller->Update(ticks);
  controller->Update(ticks);
  EXPECT_TRUE(controller->GetMotion(a)->IsEnded());
  EXPECT_TRUE(controller->IsAllPlayingDone());
  controller->SetLayerKeyNow(a, 3, 7, 2, true);
  auto* layer = static_cast<SO::MotionLayerController*>(controller->GetMotion(a));
  ASSERT_NE(layer->GetKey(3), nullptr);
  EXPECT_FLOAT_EQ(layer->GetKey(3)->time, layer->GetFrame());
  controller->SetLayerKey(a, 300, 1, 0, 0, false);  // keys are numbered by a byte
  EXPECT_EQ(layer->GetKey(300), nullptr);
  controller->ClearPlayList();
  EXPECT_EQ(controller->GetPlayingCount(), 0);
  EXPECT_TRUE(controller->IsAllPlayingDone());
}

}  // namespace
