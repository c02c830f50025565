#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneObjectDoubles.h"
#include "src/Common/TaskManager.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Fw/Actor.h"
#include "src/Fw/CameraContainer.h"
#include "src/Fw/ModelObject.h"
#include "src/Fw/ReferenceResource.h"
#include "src/Fw/VfxActor.h"
#include "src/Fw/VfxContainer.h"
#include "src/Fw/World.h"
#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/MemorySpace.h"

namespace {

using namespace SceneObjectTest;
namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
using YORB::Ulka::Engine::Common::TaskManager;

class EffectDouble : public SO::IEffect {
 public:
  void Start() override { ++starts; }
  void SetMatrix(const Math::Matrix& m) override { matrix = m; }
  void AddListener(SO::IEffectListener* l) override { listeners.push_back(l); }
  void RemoveListener(SO::IEffectListener* l) override { std::erase(listeners, l); }
  int starts = 0;
  Math::Matrix matrix = Identity();
  std::vector<SO::IEffectListener*> listeners;
};

struct Discarded : YORB::Ulka::Engine::Memory::Object {
  explicit Discarded(bool* gone) : gone_(gone) {}
  ~Discarded() override { *gone_ = true; }
  bool* gone_;
};

TEST(VfxContainer, ListensStartsForwardsAndForgets) {
  SO::VfxContainer effects(nullptr);
  EffectDouble a, b;
  effects.AddEffect(nullptr);
  effects.AddEffect(&a);
  effects.AddEffect(&b);
  EXPECT_EQ(effects.GetEffectCount(), 2);
  EXPECT_EQ(a.starts, 1);
  ASSERT_EQ(a.listeners.size(), 1u);

  effects.SetWorldMatrix(Translation(1.0f, 2.0f, 3.0f));
  EXPECT_FLOAT_EQ(b.matrix.m[3][2], 3.0f);

  // An effect that detaches itself leaves without being asked to unlisten.
  effects.OnEffectDetached(&a);
  EXPECT_EQ(effects.GetEffectCount(), 1);
  EXPECT_EQ(a.listeners.size(), 1u);
  EffectDouble stranger;
  effects.RemoveEffect(&stranger);
  EXPECT_EQ(effects.GetEffectCount(), 1);

  bool gone = false;
  effects.OnEffectDiscard(new Discarded(&gone));
  EXPECT_TRUE(gone);

  effects.RemoveAllEffects();
  EXPECT_EQ(effects.GetEffectCount(), 0);
  EXPECT_TRUE(b.listeners.empty());
}

class Listener : public SO::IReferenceResourceListener {
 public:
  void OnReferenceResourceReleased(SO::IReferenceResource*) override { ++released; }
  int released = 0;
};

TEST(ReferenceResource, HoldsReferencesAndFindsInSubtrees) {
  Listener listener;
  Res::ResourceNode* parent = new Res::ResourceNode("parent");
  Res::ResourceNode* child = new Res::ResourceNode("child");
  child->SetResourceId(Res::ResourceUid::FromText("child"));
  child->SetType(Res::MakeTypeCode("tex"));
  parent->AddRef();
  parent->AddChild(child);
  {
    SO::ReferenceResource references(nullptr);
    EXPECT_TRUE(references.AddListener(&listener));
    EXPECT_FALSE(references.AddListener(&listener));
    EXPECT_EQ(references.Find(Res::MakeTypeCode("tex"), Res::ResourceUid::FromText("child")), nullptr);
    references.Insert(parent, 0);
    references.Insert(parent, 5);
    EXPECT_EQ(parent->GetReferenceCount(), 3u);
    EXPECT_EQ(references.Find(Res::MakeTypeCode("tex"), Res::ResourceUid::FromText("child")), child);
    EXPECT_EQ(references.Find(Res::MakeTypeCode("mdl"), Res::ResourceUid::FromText("child")), nullptr);
    references.Remove(parent);  // both entries and both references
    EXPECT_EQ(references.GetCount(), 0);
    EXPECT_EQ(parent->GetReferenceCount(), 1u);
    references.Insert(parent, 0);
  }
  EXPECT_EQ(listener.released, 1);
  EXPECT_EQ(parent->GetReferenceCount(), 1u);
  parent->Release();
}

// A rebuild on the same model object must neither leak the first fixed block
// nor leave the first node alive.
TEST(ModelObjectMemory, RebuildsAndReleasesLeaveNoBlockBehind) {
  using namespace YORB::Ulka::Engine::Memory;
  TaskManager tasks(TaskManager::kDefaultPriorityCount, nullptr, nullptr);
  MemorySpace* space = MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, "SceneObjectSpace");
  ASSERT_NE(space, nullptr);
  ASSERT_TRUE(CurrentSpaceStack::Push(space));
  {
    DrawManagerDouble draw;
    CreatorDouble creator;
    SO::BaseWorld* world = nullptr;
    struct World : SO::BaseWorld {
      World(SO::IDrawManager* d, SO::IModelInstanceCreator* c) {
        SetActorContainer(new SO::ActorContainer(this, d, c));
        SetCameraContainer(new SO::CameraContainer());
      }
    };
    world = new World(&draw, &creator);
    SO::Actor* actor = world->GetActorContainer()->CreateActor("A", 1);
    ASSERT_NE(actor, nullptr);
    SO::ResourceNode* none = nullptr;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(actor->GetModelObject()->CreateModel(&none, 1, false, 0, true));
    EXPECT_EQ(creator.aliveNodes, 1);
    actor->CreateVfxContainer();
    EXPECT_EQ(actor->CreateVfxContainer(), nullptr);
    actor->CreateReferenceResource();
    delete world;  // deletes the actor, its model and every block
    EXPECT_EQ(creator.aliveNodes, 0);
  }
  ASSERT_TRUE(CurrentSpaceStack::Pop());
  EXPECT_FALSE(space->HasLiveBlocks());
  MemorySpace::Destroy(space);
}

}  // namespace

namespace {

TEST(VfxActor, ForwardsJointsToItsOwner) {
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
  EXPECT_STREQ(vfx->GetName(), "hero");
  EXPECT_EQ(vfx->FindJoint(nullptr), 0);
  EXPECT_EQ(vfx->FindJoint("head"), -1);  // no model yet
  Math::Matrix m;
  vfx->GetJointWorldMatrix(&m, 0);
  EXPECT_FLOAT_EQ(m.m[3][1], 0.0f);

  SO::ResourceNode* none = nullptr;
  ASSERT_TRUE(actor->CreateModel(&none, 1, 0, true));
  actor->SetPosition({3.0f, 0.0f, 0.0f, 1.0f});
  EXPECT_EQ(vfx->FindJoint("head"), 0);
  EXPECT_EQ(vfx->GetJointCount(), 1);
  vfx->GetWorldMatrix(m);
  EXPECT_FLOAT_EQ(m.m[3][0], 3.0f);
  vfx->SetJointMatrix(0, Translation(0.0f, 2.0f, 0.0f));
  EXPECT_FLOAT_EQ(vfx->GetJointMatrix(&m, 0)->m[3][1], 2.0f);
  EXPECT_NE(actor->GetVfxContainer(), nullptr);
  EXPECT_NE(actor->GetReferenceResource(), nullptr);
}

}  // namespace
