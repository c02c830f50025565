#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "SceneObjectDoubles.h"
#include "src/Common/TaskManager.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/VfxActor.h"
#include "src/Fw/SceneObject/VfxContainer.h"
#include "src/Fw/SceneObject/World.h"
#include "tests/src/UlkaVfx/Vek/EffectDoubles.h"

namespace SceneObjectTest = YORB::Ulka::Engine::Fw::SceneObject::SceneObjectTest;
namespace CorvaneTestDoubles = YORB::Ulka::Engine::UlkaVfx::Vek::CorvaneTestDoubles;

namespace YORB::Ulka::Engine::Fw::SceneObject::VfxContainerTests {

namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace ISO = YORB::Ulka::Engine::Common::ISceneObject;
namespace VI = YORB::Ulka::Engine::Vfx::IVfxObject;
namespace EM = YORB::Ulka::Engine::Math;
using CorvaneTestDoubles::NeutralEffect;
using SceneObjectTest::CreatorDouble;
using SceneObjectTest::DrawManagerDouble;
using SceneObjectTest::Translation;
using YORB::Ulka::Engine::Common::TaskManager;

// Counts what the effects tell it; it never touches the effect.
class CountingListener : public ISO::IEffectListener {
 public:
  void OnEffectStarted(ISO::IEffect*) override { ++started; }
  void OnEffectEnded(ISO::IEffect*) override { ++ended; }
  void OnEffectReleased(ISO::IEffect*) override { ++released; }
  int started = 0;
  int ended = 0;
  int released = 0;
};

TEST(VfxContainer, AddingListensStartsAndAppendsButNotNull) {
  SO::VfxContainer effects(nullptr);
  NeutralEffect a;
  NeutralEffect b;
  effects.AddEffect(nullptr);
  EXPECT_EQ(effects.GetEffectCount(), 0);
  effects.AddEffect(&a);
  effects.AddEffect(&b);
  EXPECT_EQ(effects.GetEffectCount(), 2);
  EXPECT_EQ(effects.GetEffect(0), &a);
  EXPECT_EQ(effects.GetEffect(1), &b);
  EXPECT_EQ(effects.GetEffect(2), nullptr);
  EXPECT_EQ(a.plays.load(), 1);
  EXPECT_TRUE(a.IsListening(&effects));
  effects.SetWorldMatrix(Translation(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(a.matrices, 1);
  EXPECT_FLOAT_EQ(b.lastMatrix.m[3][2], 3.0f);
  effects.RemoveAllEffects();
  EXPECT_EQ(effects.GetEffectCount(), 0);
  EXPECT_FALSE(a.IsListening(&effects));
  EXPECT_FALSE(b.IsListening(&effects));
}

TEST(VfxContainer, RemovingAnAbsentEffectChangesNothing) {
  SO::VfxContainer effects(nullptr);
  NeutralEffect held;
  NeutralEffect stranger;
  effects.AddEffect(&held);
  effects.RemoveEffect(&stranger);
  effects.RemoveEffect(nullptr);
  effects.RemoveEffectAt(1);
  effects.RemoveEffectAt(-1);
  EXPECT_EQ(effects.GetEffectCount(), 1);
  EXPECT_EQ(held.removals.load(), 0);
  EXPECT_EQ(stranger.removals.load(), 0);
  effects.RemoveEffect(&held);
  EXPECT_EQ(effects.GetEffectCount(), 0);
  EXPECT_EQ(held.removals.load(), 1);
  EXPECT_FALSE(held.IsListening(&effects));
}

TEST(VfxContainer, RemovingByIndexMovesTheLaterEntriesDown) {
  SO::VfxContainer effects(nullptr);
  NeutralEffect a, b, c;
  effects.AddEffect(&a);
  effects.AddEffect(&b);
  effects.AddEffect(&c);
  effects.RemoveEffectAt(0);
  ASSERT_EQ(effects.GetEffectCount(), 2);
  EXPECT_EQ(effects.GetEffect(0), &b);
  EXPECT_EQ(effects.GetEffect(1), &c);
  EXPECT_FALSE(a.IsListening(&effects));
}

TEST(VfxContainer, AnEffectGoingAwayLeavesWithoutBeingAskedToUnlisten) {
  std::atomic<int> destroyed{0};
  SO::VfxContainer effects(nullptr);
  auto* going = new NeutralEffect(&destroyed);
  NeutralEffect staying;
  effects.AddEffect(going);
  effects.AddEffect(&staying);
  delete going;  // reports its release to the container
  EXPECT_EQ(destroyed.load(), 1);
  ASSERT_EQ(effects.GetEffectCount(), 1);
  EXPECT_EQ(effects.GetEffect(0), &staying);
}

TEST(VfxContainer, AnEndedEffectIsDeletedAndLaterListenersAreNotTold) {
  std::atomic<int> destroyed{0};
  SO::VfxContainer effects(nullptr);
  CountingListener before;
  CountingListener after;
  auto* effect = new NeutralEffect(&destroyed);
  effect->AddListener(&before);
  effects.AddEffect(effect);
  effect->AddListener(&after);
  effect->ReportStarted();
  effect->ReportLoopEnd();  // the container ignores both
  EXPECT_EQ(effects.GetEffectCount(), 1);
  effect->ReportEnded();
  EXPECT_EQ(destroyed.load(), 1);
  EXPECT_EQ(effects.GetEffectCount(), 0);
  EXPECT_EQ(before.ended, 1);
  EXPECT_EQ(before.released, 1);
  // Told of the release while the container deleted the effect, but the
  // ended report stopped at the container.
  EXPECT_EQ(after.ended, 0);
  EXPECT_EQ(after.released, 1);
}

TEST(VfxContainer, DestroyingTheContainerUnlistensFromEveryEffect) {
  NeutralEffect a;
  {
    SO::VfxContainer effects(nullptr);
    effects.AddEffect(&a);
  }
  EXPECT_EQ(a.GetListenerCount(), 0u);
}

// The effects engine reports from its own threads while the scene thread
// adds and removes effects: every effect the other thread ends is deleted
// exactly once, and the list stays whole (run under the thread sanitizer).
TEST(VfxContainer, EffectsEndOnAnotherThreadWhileTheSceneThreadChangesTheList) {
  constexpr int kEffects = 400;
  std::atomic<int> destroyed{0};
  SO::VfxContainer effects(nullptr);
  std::vector<NeutralEffect*> made;
  for (int i = 0; i < kEffects; ++i) made.push_back(new NeutralEffect(&destroyed));
  // Effects at even positions are handed to the other thread once added;
  // odd ones the scene thread removes again and deletes itself.
  std::vector<std::atomic<NeutralEffect*>> handed(kEffects / 2);
  for (auto& slot : handed) slot.store(nullptr);
  std::thread effectThread([&] {
    for (auto& slot : handed) {
      NeutralEffect* effect = nullptr;
      while ((effect = slot.load(std::memory_order_acquire)) == nullptr) std::this_thread::yield();
      effect->ReportStarted();
      effect->ReportEnded();  // the container deletes it
    }
  });
  for (int i = 0; i < kEffects; ++i) {
    effects.AddEffect(made[i]);
    if (i % 2 == 0) {
      handed[i / 2].store(made[i], std::memory_order_release);
    } else {
      effects.RemoveEffect(made[i]);
      delete made[i];
    }
  }
  effectThread.join();
  EXPECT_EQ(destroyed.load(), kEffects);
  EXPECT_EQ(effects.GetEffectCount(), 0);
}

TEST(VfxActor, JointsAndPlacementComeFromTheOwner) {
  TaskManager tasks(TaskManager::kDefaultPriorityCount, nullptr, nullptr);
  DrawManagerDouble draw;
  CreatorDouble creator;
  creator.jointsToGive = {Translation(0.0f, 1.0f, 0.0f)};
  creator.jointNamesToGive = {"head"};
  SO::ActorContainer actors(nullptr, &draw, &creator);
  SO::Actor* actor = actors.CreateActor("hero", 1);
  actor->CreateComponents();
  SO::VfxActor* vfx = actor->GetVfxActor();
  ASSERT_NE(vfx, nullptr);
  EXPECT_EQ(actor->CreateVfxActor(), vfx);
  EXPECT_EQ(vfx->GetOwner(), actor);
  ISO::IVfxActor& engineSide = *vfx;
  VI::IActor& effectSide = *vfx;
  EXPECT_STREQ(engineSide.GetName(), "hero");
  // A null name is answered without asking the owner, which (without a
  // model) would answer -1.
  EXPECT_EQ(engineSide.FindJoint(nullptr), 0);
  EXPECT_EQ(engineSide.FindJoint("head"), -1);
  EM::Matrix m{};
  EXPECT_FLOAT_EQ(effectSide.GetWorldMatrix()->m[0][0], 1.0f);  // no model: the identity
  EXPECT_FLOAT_EQ(effectSide.GetWorldMatrix()->m[3][0], 0.0f);

  SO::ResourceNode* none = nullptr;
  ASSERT_TRUE(actor->CreateModel(&none, 1, 0, true));
  actor->SetPosition({3.0f, 0.0f, 0.0f, 1.0f});
  EXPECT_EQ(engineSide.FindJoint("head"), 0);
  EXPECT_EQ(effectSide.FindJoint("head", 4), 0);
  EXPECT_EQ(engineSide.GetJointCount(), 1);
  EXPECT_FLOAT_EQ(effectSide.GetWorldMatrix()->m[3][0], 3.0f);
  engineSide.SetJointMatrixB(0, Translation(0.0f, 2.0f, 0.0f));
  EXPECT_EQ(engineSide.GetJointMatrixA(&m, 0), &m);
  EXPECT_FLOAT_EQ(m.m[3][1], 2.0f);
  EXPECT_EQ(effectSide.GetJointWorldMatrix(&m, 0), &m);
  EM::Matrix expected{};
  actor->GetJointWorldMatrix(expected, 0);  // the effect side gets the owner's answer
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(m.m[r][c], expected.m[r][c]);
}

TEST(VfxActor, WithoutOwnerTheNeutralAnswersStay) {
  auto* vfx = new (SO::VfxActor::kMemoryCategory) SO::VfxActor("loose");
  ASSERT_NE(vfx, nullptr);
  EM::Matrix m{};
  m.m[1][0] = 4.0f;
  vfx->GetJointWorldMatrix(&m, 2);
  EXPECT_FLOAT_EQ(m.m[1][0], 0.0f);
  EXPECT_FLOAT_EQ(m.m[1][1], 1.0f);
  EXPECT_EQ(vfx->FindJoint("x"), 0);
  EXPECT_EQ(vfx->GetJointCount(), 0);
  vfx->SetJointMatrixA(0, Translation(1.0f, 1.0f, 1.0f));  // nobody to tell
  delete vfx;
}

TEST(VfxContainer, ReleasingTheActorModelRemovesEveryEffect) {
  TaskManager tasks(TaskManager::kDefaultPriorityCount, nullptr, nullptr);
  DrawManagerDouble draw;
  CreatorDouble creator;
  SO::ActorContainer actors(nullptr, &draw, &creator);
  SO::Actor* actor = actors.CreateActor("hero", 1);
  actor->CreateComponents();
  SO::ResourceNode* none = nullptr;
  ASSERT_TRUE(actor->CreateModel(&none, 1, 0, true));
  NeutralEffect a;
  NeutralEffect b;
  actor->GetVfxContainer()->AddEffect(&a);
  actor->GetVfxContainer()->AddEffect(&b);
  actor->ReleaseModel();
  EXPECT_EQ(actor->GetVfxContainer()->GetEffectCount(), 0);
  EXPECT_EQ(a.GetListenerCount(), 0u);
  actor->GetVfxContainer()->AddEffect(&a);
  actor->GetModelObject()->ReleaseModel();  // the model object's release does the same
  EXPECT_EQ(actor->GetVfxContainer()->GetEffectCount(), 0);
  EXPECT_EQ(a.GetListenerCount(), 0u);
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::VfxContainerTests
