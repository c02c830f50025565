#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "SceneObjectDoubles.h"
#include "src/Common/TaskManager.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/CameraContainer.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/ReferenceResource.h"
#include "src/Fw/SceneObject/ResourceSceneGraph.h"
#include "src/Fw/SceneObject/World.h"
#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/MemorySpace.h"

namespace {

using namespace YORB::Ulka::Engine::Fw::SceneObject::SceneObjectTest;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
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

namespace {

// An application graph that knows answers; the engine's own knows none.
class AnsweringGraph : public SO::ResourceSceneGraph {
 public:
  std::int32_t QueryGraphCount(std::uintptr_t argument) override {
    return static_cast<std::int32_t>(argument);
  }
  std::int32_t QueryGraph(std::uintptr_t a, std::uintptr_t b, std::uintptr_t c, std::uintptr_t d) override {
    return static_cast<std::int32_t>(a + b + c + d);
  }
};

TEST(ReferenceResource, GraphQueriesPassOnlyPositiveAnswersAndListenerRoomIsBounded) {
  AnsweringGraph answering;
  SO::ResourceSceneGraph engine;
  SO::ReferenceResource withAnswers(&answering), withEngine(&engine), withoutGraph(nullptr);
  const struct Row {
    const char* name;
    SO::ReferenceResource& references;
    std::uintptr_t argument;
    std::int32_t count;
  } rows[] = {
      {"positive answer passes", withAnswers, 7, 7},
      {"negative answer is 0", withAnswers, static_cast<std::uintptr_t>(-3), 0},
      {"the engine's graph answers 0", withEngine, 7, 0},
      {"no graph answers 0", withoutGraph, 7, 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.references.QueryGraphCount(row.argument), row.count) << row.name;
    EXPECT_EQ(row.references.QueryGraph(row.argument, 0, 0, 0), row.count) << row.name;
  }
  withAnswers.ReserveListeners(40);
  EXPECT_GE(withAnswers.GetListenerCapacity(), 40u);
  EXPECT_THROW(withAnswers.ReserveListeners(SO::ReferenceResource::kMaximumListeners + 1), std::length_error);
}

}  // namespace

namespace {

namespace SO = YORB::Ulka::Engine::Fw::SceneObject;

// A listener manager that can make no listener until it is started.
class LateListeners : public SO::IListenerManager {
 public:
  std::int32_t CreateListener(std::int32_t, std::int32_t) override {
    ++creates;
    return started ? 7 : 0;
  }
  void ReleaseListener(std::int32_t id) override { released = id; }
  void Configure(std::int32_t, std::int32_t) override {}
  void EnableListener(std::int32_t id, bool on) override {
    enabledId = id;
    enabled = on;
  }
  void SetListenerMatrix(std::int32_t id, const YORB::Ulka::Engine::Math::Matrix&) override { matrixId = id; }
  std::int32_t Update() override { return started ? 1 : 0; }

  bool started = false;
  int creates = 0;
  std::int32_t released = -1;
  std::int32_t enabledId = -1;
  std::int32_t matrixId = -1;
  bool enabled = false;
};

// The world is made before the sound system starts: the container asks for
// its listener again once the manager can make one, and then drives it.
TEST(CameraContainerListener, AnEnabledListenerIsAskedForAgainUntilItIsMade) {
  LateListeners listeners;
  {
    SO::CameraContainer cameras(&listeners);
    cameras.SetListenerEnabled(true);
    EXPECT_EQ(cameras.UpdateListener(), 0);
    EXPECT_EQ(listeners.matrixId, -1) << "no listener to move yet";
    listeners.started = true;
    EXPECT_EQ(cameras.UpdateListener(), 1);
    EXPECT_EQ(cameras.GetListener(), 7);
    EXPECT_EQ(listeners.matrixId, 7);
    EXPECT_TRUE(listeners.enabled);
    const int creates = listeners.creates;
    cameras.UpdateListener();
    EXPECT_EQ(listeners.creates, creates) << "made once";
  }
  EXPECT_EQ(listeners.released, 7);
}

}  // namespace
