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
#include "src/Fw/World.h"
#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/MemorySpace.h"

namespace {

using namespace SceneObjectTest;
namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
using YORB::Ulka::Engine::Common::TaskManager;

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
