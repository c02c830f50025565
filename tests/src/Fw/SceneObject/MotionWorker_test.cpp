#include <gtest/gtest.h>

#include <vector>

#include "ControllerDoubles.h"
#include "src/Common/FrameTicks.h"
#include "src/Common/TaskManager.h"
#include "src/Dw/Device/ImmediateRenderDevice.h"
#include "src/Dw/DeviceFixture.h"
#include "src/Dw/Threading/FrameArena.h"
#include "src/Dw/Threading/RenderTasks.h"
#include "src/Dw/Threading/ThreadedRenderDevice.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/MotionController.h"

namespace {

namespace A = YORB::Ulka::Engine::Dw::Animation;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;

using namespace YORB::Ulka::Engine::Fw::SceneObject::ControllerTest;
namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
using YORB::Ulka::Engine::Common::TaskManager;

// The motion task over a real render interface: the immediate back end runs
// the update at once, the parallel back end hands it to a worker that the
// wait task joins.
class MotionWorkerTest : public RI::DeviceFixture {
 protected:
  void SetUp() override {
    RI::DeviceFixture::SetUp();
    controller = actor.GetModelObject()->CreateMotionController(&skeleton);
    file = MakeMotion(100);
    motion = controller->CreateMotion(file);
    ASSERT_EQ(motion, 0);
    controller->PlayMotion(motion, 1);
  }
  void TearDown() override {
    cache_->SetBackEnd(new RI::ImmediateRenderDevice(device_));
    controller->DestroyAllMotions();
    file->Release();
    RI::DeviceFixture::TearDown();
  }
  float Frame() const { return controller->GetMotion(motion)->GetFrame(); }

  TaskManager tasks{TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  SO::Actor actor{"m", 0, nullptr};
  SkeletonDouble skeleton;
  SO::MotionController* controller = nullptr;
  A::AnimationResourceNode* file = nullptr;
  std::int32_t motion = -1;
};

TEST_F(MotionWorkerTest, WithoutWorkersTheMotionTaskUpdatesAtOnce) {
  ASSERT_FALSE(RI::RenderTasks::IsParallel());
  YORB::Ulka::Engine::Common::FrameTicks ticks(10000);  // one motion frame
  controller->RunMotionTask(ticks);                     // just started: not advanced
  controller->RunMotionTask(ticks);
  EXPECT_FLOAT_EQ(Frame(), 1.0f);  // before the wait task
  controller->Wait(ticks);
  EXPECT_FLOAT_EQ(Frame(), 1.0f);
}

TEST_F(MotionWorkerTest, WithWorkersTheUpdateIsAFrameTaskJoinedByTheWaitTask) {
  cache_->SetBackEnd(new RI::ParallelRenderDevice(device_, 2, 1, false));
  ASSERT_TRUE(RI::RenderTasks::IsParallel());
  RI::FrameArena* arena = RI::FrameArena::GetInstance();
  ASSERT_NE(arena, nullptr);
  YORB::Ulka::Engine::Common::FrameTicks ticks(10000);
  for (int frame = 1; frame <= 4; ++frame) {
    const std::size_t before = arena->Used(arena->CurrentIndex());
    controller->RunMotionTask(ticks);
    // The task came from the frame's pool, not from the heap.
    EXPECT_GT(arena->Used(arena->CurrentIndex()), before);
    ticks = YORB::Ulka::Engine::Common::FrameTicks(
        0);  // the frame's counter moves on: the task kept its own copy
    controller->Wait(ticks);
    ticks = YORB::Ulka::Engine::Common::FrameTicks(10000);
    EXPECT_FLOAT_EQ(Frame(), static_cast<float>(frame - 1)) << "frame " << frame;
  }
  EXPECT_GE(skeleton.updates, 1);
}

TEST_F(MotionWorkerTest, AControllerDestroyedBeforeTheWaitTaskJoinsItsWorkerFirst) {
  cache_->SetBackEnd(new RI::ParallelRenderDevice(device_, 2, 1, false));
  SkeletonDouble other;
  std::vector<A::AnimationResourceNode*> files;
  {
    SO::MotionController lone(nullptr, &other);
    files.push_back(MakeMotion(50));
    const std::int32_t m = lone.CreateMotion(files.back());
    ASSERT_EQ(m, 0);
    lone.PlayMotion(m, 1);
    YORB::Ulka::Engine::Common::FrameTicks ticks(10000);
    lone.RunMotionTask(ticks);
    lone.RunMotionTask(ticks);
    // Going out of scope here without the wait task must not leave a worker
    // running on freed memory (AddressSanitizer and ThreadSanitizer builds).
  }
  for (auto* f : files) f->Release();
  RI::RenderTasks::WaitAll();
}

}  // namespace
