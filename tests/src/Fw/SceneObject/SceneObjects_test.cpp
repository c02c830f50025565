#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "SceneObjectDoubles.h"
#include "src/Common/FrameTicks.h"
#include "src/Common/TaskManager.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/CameraContainer.h"
#include "src/Fw/SceneObject/CharacterController.h"
#include "src/Fw/SceneObject/MatrixCamera.h"
#include "src/Fw/SceneObject/ModelFadeChannels.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/ModelObjectContainer.h"
#include "src/Fw/SceneObject/World.h"

namespace {

namespace Math = YORB::Ulka::Engine::Math;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;

using namespace YORB::Ulka::Engine::Fw::SceneObject::SceneObjectTest;
using SO::Actor;
using YORB::Ulka::Engine::Common::TaskManager;

// Logs every transform task it runs, with the priority it was linked at.
struct RunLog {
  std::vector<std::pair<std::string, int>> runs;
};

class LoggingActor : public Actor {
 public:
  LoggingActor(const char* name, SO::IActorContainer* container, RunLog* log)
      : Actor(name, 0, container), log_(log) {}
  void UpdateModelTransform(YORB::Ulka::Engine::Common::FrameTicks ticks) override {
    log_->runs.emplace_back(GetName(), GetTransformTask().GetPriority());
    Actor::UpdateModelTransform(ticks);
  }

 private:
  RunLog* log_;
};

class TestWorld : public SO::BaseWorld {
 public:
  TestWorld(SO::IDrawManager* draw, SO::IModelInstanceCreator* creator) {
    SetActorContainer(new SO::ActorContainer(this, draw, creator));
    SetCameraContainer(new SO::CameraContainer());
  }
  void Hook(SO::IViewHook* hook) { SetViewHook(hook); }
};

class SceneObjects : public ::testing::Test {
 protected:
  TaskManager tasks{TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  DrawManagerDouble draw;
  CreatorDouble creator;
  TestWorld world{&draw, &creator};
  SO::IActorContainer& actors = *world.GetActorContainer();
  RunLog log;

  LoggingActor* MakeActor(const char* name) {
    auto* actor = new LoggingActor(name, &actors, &log);
    actor->CreateAttachment();
    return actor;
  }
  void RunUpdate() {
    std::int64_t ticks = 10000;
    tasks.Run(100, 499, YORB::Ulka::Engine::Common::FrameTicks(ticks));
  }
  static std::vector<int> ModelPriorities(const Actor& actor) {
    std::vector<int> out;
    for (std::size_t i = 0; i < SO::ModelObject::kTaskCount; ++i) {
      const auto& task = actor.GetModelObject()->GetTask(i);
      if (task.IsLinked()) out.push_back(task.GetPriority());
    }
    return out;
  }
};

const Math::Vector kOrigin{0.0f, 0.0f, 0.0f, 1.0f};
const Math::Vector kNoRotation{0.0f, 0.0f, 0.0f, 0.0f};

TEST_F(SceneObjects, HierarchyRunsEachLevelFiftyPrioritiesAfterItsParent) {
  Actor* a = MakeActor("A");
  Actor* b = MakeActor("B");
  Actor* c = MakeActor("C");
  ASSERT_TRUE(b->AttachTo(a, -1, kOrigin, kNoRotation));
  ASSERT_TRUE(c->AttachTo(b, -1, kOrigin, kNoRotation));

  EXPECT_EQ(a->GetUpdateLevel(), 0);
  EXPECT_EQ(b->GetUpdateLevel(), 50);
  EXPECT_EQ(c->GetUpdateLevel(), 100);
  EXPECT_EQ(ModelPriorities(*a), (std::vector<int>{162, 188, 190, 192}));
  EXPECT_EQ(ModelPriorities(*b), (std::vector<int>{212, 238, 240, 242}));
  EXPECT_EQ(ModelPriorities(*c), (std::vector<int>{262, 288, 290, 292}));

  RunUpdate();
  const std::vector<std::pair<std::string, int>> expected = {{"A", 170}, {"B", 220}, {"C", 270}};
  EXPECT_EQ(log.runs, expected);

  // A later level change of the parent drags the children along at once.
  a->SetUpdateLevel(50);
  EXPECT_EQ(b->GetUpdateLevel(), 100);
  EXPECT_EQ(c->GetUpdateLevel(), 150);
  EXPECT_EQ(c->GetTransformTask().GetPriority(), 320);

  // The offset shifts one actor's tasks, not its children's.
  a->SetUpdatePriorityOffset(3);
  EXPECT_EQ(a->GetTransformTask().GetPriority(), 223);
  EXPECT_EQ(b->GetTransformTask().GetPriority(), 270);
  delete a;
  delete b;
  delete c;
}

TEST_F(SceneObjects, DeepNestingStopsBeforeAnyTaskLeavesTheFrame) {
  std::vector<Actor*> chain{MakeActor("0")};
  for (int depth = 1; depth <= 5; ++depth) {
    chain.push_back(MakeActor(std::to_string(depth).c_str()));
    ASSERT_TRUE(chain.back()->AttachTo(chain[chain.size() - 2], -1, kOrigin, kNoRotation)) << depth;
  }
  EXPECT_EQ(chain.back()->GetUpdateLevel(), 250);
  Actor* tooDeep = MakeActor("6");
  EXPECT_FALSE(tooDeep->AttachTo(chain.back(), -1, kOrigin, kNoRotation));
  EXPECT_EQ(tooDeep->GetAttachParent(), nullptr);
  EXPECT_EQ(tooDeep->GetUpdateLevel(), 0);
  chain.push_back(tooDeep);

  // The largest offset on the deepest actor still keeps every task in range.
  chain[5]->SetUpdatePriorityOffset(255);
  for (Actor* actor : chain) {
    EXPECT_LE(actor->GetTransformTask().GetPriority(), 549);
    for (int p : ModelPriorities(*actor)) EXPECT_LE(p, 549);
    EXPECT_TRUE(actor->GetTransformTask().IsLinked());
  }
  for (Actor* actor : chain) delete actor;
}

TEST_F(SceneObjects, ChildWorldMatrixFollowsTheParentsJoint) {
  Actor* a = MakeActor("A");
  Actor* b = MakeActor("B");
  creator.jointsToGive = {Translation(0.0f, 2.0f, 0.0f), Translation(5.0f, 0.0f, 0.0f)};
  creator.jointNamesToGive = {"root", "hand"};
  SO::ResourceNode* none = nullptr;
  ASSERT_TRUE(a->CreateModel(&none, 1, 0, true));
  a->SetPosition({10.0f, 0.0f, 0.0f, 1.0f});
  const std::int32_t hand = a->FindJoint("hand");
  ASSERT_EQ(hand, 1);
  ASSERT_TRUE(b->AttachTo(a, hand, {0.0f, 0.0f, 1.0f, 0.0f}, kNoRotation));

  RunUpdate();
  const Math::Matrix& m = b->GetModelObject()->GetWorldMatrix();
  // Offset (0,0,1), then the joint (5,0,0), then A at (10,0,0).
  EXPECT_FLOAT_EQ(m.m[3][0], 15.0f);
  EXPECT_FLOAT_EQ(m.m[3][1], 0.0f);
  EXPECT_FLOAT_EQ(m.m[3][2], 1.0f);

  // The joint moves; the child follows on the next frame.
  creator.last->joints[1] = Translation(0.0f, 0.0f, -4.0f);
  RunUpdate();
  const Math::Matrix& moved = b->GetModelObject()->GetWorldMatrix();
  EXPECT_FLOAT_EQ(moved.m[3][0], 10.0f);
  EXPECT_FLOAT_EQ(moved.m[3][2], -3.0f);
  Math::Vector position;
  b->GetPosition(position);
  EXPECT_FLOAT_EQ(position.x, 10.0f);
  delete b;
  delete a;
}

TEST_F(SceneObjects, DestroyingTheRootDetachesItsChildren) {
  Actor* a = MakeActor("A");
  Actor* b = MakeActor("B");
  Actor* c = MakeActor("C");
  ASSERT_TRUE(b->AttachTo(a, -1, kOrigin, kNoRotation));
  ASSERT_TRUE(c->AttachTo(a, -1, kOrigin, kNoRotation));
  EXPECT_EQ(a->GetChildCount(), 2);
  EXPECT_EQ(actors.GetActorCount(), 3);

  actors.DestroyActor(a);
  EXPECT_EQ(actors.GetActorCount(), 2);
  EXPECT_EQ(actors.FindActor("A"), nullptr);
  for (Actor* child : {b, c}) {
    EXPECT_EQ(child->GetAttachParent(), nullptr);
    EXPECT_EQ(child->GetUpdateLevel(), 0);
    EXPECT_EQ(child->GetTransformTask().GetPriority(), 170);
  }
  RunUpdate();  // nothing refers to A any more
  EXPECT_EQ(log.runs.size(), 2u);
}

TEST_F(SceneObjects, ContainerLookupsAndDestructionDeleteEachActorOnce) {
  Actor* first = MakeActor("twin");
  MakeActor("twin");
  EXPECT_EQ(actors.FindActor("twin"), first);
  EXPECT_EQ(actors.GetActor(-1), nullptr);
  EXPECT_EQ(actors.GetActor(actors.GetActorCount()), nullptr);
  EXPECT_EQ(actors.GetModelObjectContainer()->GetModelCount(), 2u);
  // The world's destructor deletes both actors (the fixture checks for leaks
  // through the sanitizer builds).
}

TEST_F(SceneObjects, ModelBuildShowsOnlyAfterTheFirstMatrixUpdate) {
  Actor* a = MakeActor("A");
  SO::ResourceNode* none = nullptr;
  ASSERT_TRUE(a->CreateModel(&none, 1, 0x5, false));
  ModelNodeDouble* node = creator.last;
  EXPECT_EQ(creator.builtName, "A");
  EXPECT_EQ(node->owner, a);
  EXPECT_EQ(node->drawMask, 0x5u);
  EXPECT_EQ(node->drawEnv, draw.GetDrawEnvironment());
  EXPECT_EQ(draw.nodes.size(), 1u);
  EXPECT_FALSE(node->visible);  // not posed yet
  EXPECT_TRUE(a->IsVisible());  // but asked for

  RunUpdate();
  EXPECT_TRUE(node->visible);
  EXPECT_GE(node->worldWrites, 1);

  a->ReleaseModel();
  EXPECT_FALSE(a->GetModelObject()->HasModel());
  EXPECT_TRUE(draw.nodes.empty());
  EXPECT_EQ(creator.aliveNodes, 0);
  delete a;
}

TEST_F(SceneObjects, ShowAtOnceAndARebuildReleaseTheEarlierModel) {
  Actor* a = MakeActor("A");
  SO::ModelObject* model = a->GetModelObject();
  SO::ResourceNode* none = nullptr;
  ASSERT_TRUE(model->CreateModel(&none, 1, false, 0, true));
  EXPECT_TRUE(creator.last->visible);
  // A second build straight on the model object: the first node goes.
  ASSERT_TRUE(model->CreateModel(&none, 1, false, 0, true));
  EXPECT_EQ(creator.aliveNodes, 1);
  EXPECT_EQ(draw.nodes.size(), 1u);
  EXPECT_EQ(creator.blocks.size(), 2u);
  EXPECT_NE(model->GetFixedBlock(), nullptr);

  // A failed build keeps no node.
  EXPECT_FALSE(model->CreateModel(&none, 0, false, 0, true));
  EXPECT_FALSE(model->HasModel());
  EXPECT_EQ(creator.aliveNodes, 0);
  EXPECT_EQ(creator.finishes, 3);
  delete a;
}

TEST_F(SceneObjects, TransformSettersRejectNonFiniteValues) {
  Actor* a = MakeActor("A");
  SO::ModelObject* model = a->GetModelObject();
  const Math::Matrix& fresh = model->GetWorldMatrix();
  EXPECT_FLOAT_EQ(fresh.m[0][0], 1.0f);
  model->SetPosition({std::numeric_limits<float>::infinity(), 0.0f, 0.0f, 1.0f});
  EXPECT_FLOAT_EQ(model->GetPosition().x, 0.0f);
  model->SetRotation({5.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_FLOAT_EQ(model->GetRotation().x, 0.0f);
  model->SetRotationUnchecked({5.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_FLOAT_EQ(model->GetRotation().x, 5.0f);
  model->SetWorldMatrix(Translation(1.0f, 2.0f, 3.0f));
  model->SetPosition({4.0f, 5.0f, 6.0f, 1.0f});
  EXPECT_FLOAT_EQ(model->GetWorldMatrix().m[3][0], 4.0f);
  model->SetPositionKeepMatrix({7.0f, 7.0f, 7.0f, 1.0f});
  EXPECT_FLOAT_EQ(model->GetWorldMatrix().m[3][0], 4.0f);
  delete a;
}

// Without a transform record the setters change nothing and the getters
// answer neutral values; with one, the point keeps w = 1 and the direction
// w = 0. Without a reference resource the forwarded look-ups answer nothing.
TEST(ActorTransform, RecordAccessorsAndTheirNeutralAnswers) {
  SO::Actor actor{"placed", 0, nullptr};
  auto same = [](const Math::Vector& a, const Math::Vector& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  };
  actor.SetTransformPoint(Math::Vector{5, 6, 7, 8});
  EXPECT_TRUE(same(actor.GetTransformPoint(), Math::Vector{0, 0, 0, 1}));
  EXPECT_TRUE(same(actor.GetTransformDirection(), Math::Vector{0, 0, 0, 0}));
  EXPECT_EQ(actor.GetTransformIndex(), -1);
  EXPECT_EQ(actor.GetAt(0), nullptr);
  EXPECT_EQ(actor.GetCount(), 0);

  SO::ActorTransform* record = actor.CreateTransformRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(actor.CreateTransformRecord(), record);  // one per actor
  record->index = 12;
  actor.SetTransformPoint(Math::Vector{5, 6, 7, 8});
  actor.SetTransformDirection(Math::Vector{1, 2, 3, 4});
  EXPECT_TRUE(same(actor.GetTransformPoint(), Math::Vector{5, 6, 7, 1}));
  EXPECT_TRUE(same(actor.GetTransformDirection(), Math::Vector{1, 2, 3, 0}));
  EXPECT_EQ(actor.GetTransformIndex(), 12);
}

TEST(ModelFadeChannels, ThreeChannelsSetOneByOneAndResetTogether) {
  SO::ModelFadeChannels fades;
  struct Case {
    const char* name;
    std::int32_t channel;
    float value;
    float read;  // what the channel reads afterwards
  };
  const Case cases[] = {{"first", 0, 0.25f, 0.25f},
                        {"last", 2, 0.0f, 0.0f},
                        {"below the range", -1, 0.5f, SO::ModelFadeChannels::kShown},
                        {"past the range", 3, 0.5f, SO::ModelFadeChannels::kShown}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fades.Set(c.channel, c.value);
    EXPECT_EQ(fades.Get(c.channel), c.read);
  }
  EXPECT_EQ(fades.Get(1), SO::ModelFadeChannels::kShown);  // untouched
  fades.Reset();
  for (std::int32_t i = 0; i < SO::ModelFadeChannels::kCount; ++i)
    EXPECT_EQ(fades.Get(i), SO::ModelFadeChannels::kShown);
}

TEST(CameraContainer, SelectsByIdThenLargestFlagThenLaterCamera) {
  SO::CameraContainer cameras;
  SO::ICamera* early = cameras.CreateCamera("early", 7);
  SO::ICamera* late = cameras.CreateCamera("late", 7);
  SO::ICamera* other = cameras.CreateCamera("other", 8);
  EXPECT_EQ(cameras.GetCameraById(7), late);  // equal flags: the later one
  early->SetFlag(2);
  EXPECT_EQ(cameras.GetCameraById(7), early);  // larger flag wins
  late->SetFlag(2);
  EXPECT_EQ(cameras.GetCameraById(7), late);
  cameras.MoveCameraToEnd("early");
  EXPECT_EQ(cameras.GetCameraById(7), early);
  EXPECT_EQ(cameras.GetCamera(2), early);
  EXPECT_EQ(cameras.FindCamera("other"), other);
  EXPECT_EQ(cameras.FindCamera("none"), nullptr);
  EXPECT_EQ(cameras.GetCameraById(9), nullptr);

  cameras.SetCurrentCameraId(8);
  other->SetMatrixA(Translation(1.0f, 2.0f, 3.0f));
  Math::Matrix view;
  cameras.GetViewMatrix(view);
  EXPECT_FLOAT_EQ(view.m[3][1], 2.0f);
  cameras.SetCurrentCameraId(42);
  cameras.GetViewMatrix(view);
  EXPECT_FLOAT_EQ(view.m[3][1], 0.0f);
  EXPECT_FLOAT_EQ(view.m[1][1], 1.0f);

  cameras.DestroyCamera(late);
  EXPECT_EQ(cameras.GetCameraCount(), 2);
}

TEST(MatrixCamera, WithoutContainerItIsNotRegistered) {
  SO::MatrixCamera camera("solo", nullptr, 3);
  EXPECT_FALSE(camera.IsChanged());
  EXPECT_FLOAT_EQ(camera.GetCameraValue(), 7.0f);
  camera.SetMatrixB(Identity());
  EXPECT_TRUE(camera.IsChanged());
}

TEST_F(SceneObjects, CameraTaskHandsTheCurrentViewToTheDrawManager) {
  SO::ICameraContainer* cameras = world.GetCameraContainer();
  SO::ICamera* camera = cameras->CreateCamera("main", 1);
  camera->SetMatrixA(Translation(0.0f, 0.0f, 9.0f));
  camera->SetMatrixB(Identity());
  cameras->SetCurrentCameraId(1);
  std::int64_t none = 0;
  tasks.Run(24, 24, YORB::Ulka::Engine::Common::FrameTicks(none));
  EXPECT_EQ(draw.views, 1);
  EXPECT_FLOAT_EQ(draw.view.m[3][2], 9.0f);
  cameras->SetCurrentCameraId(2);
  tasks.Run(24, 24, YORB::Ulka::Engine::Common::FrameTicks(none));
  EXPECT_FLOAT_EQ(draw.view.m[3][2], 0.0f);
}

// A view hook whose target can change between frames.
struct ViewTargetDouble : SO::IViewTarget {
  void OnViewCamera(std::int32_t id, std::int32_t reason) override { calls.emplace_back(id, reason); }
  std::vector<std::pair<std::int32_t, std::int32_t>> calls;
};
struct ViewHookDouble : SO::IViewHook {
  SO::IViewTarget* GetTarget() override { return target; }
  SO::IViewTarget* target = nullptr;
};

TEST_F(SceneObjects, CameraTaskTellsTheViewHooksTargetTheCurrentCamera) {
  std::int64_t none = 0;
  tasks.Run(24, 24, YORB::Ulka::Engine::Common::FrameTicks(none));  // no hook: nothing to tell
  EXPECT_EQ(world.GetViewHook(), nullptr);
  ViewHookDouble hook;
  ViewTargetDouble target;
  world.Hook(&hook);
  EXPECT_EQ(world.GetViewHook(), &hook);
  tasks.Run(24, 24, YORB::Ulka::Engine::Common::FrameTicks(none));  // a hook without a target: nothing either
  hook.target = &target;
  SO::ICamera* camera = world.GetCameraContainer()->CreateCamera("main", 4);
  world.GetCameraContainer()->SetCurrentCameraId(4);
  tasks.Run(24, 24, YORB::Ulka::Engine::Common::FrameTicks(none));
  tasks.Run(24, 24, YORB::Ulka::Engine::Common::FrameTicks(none));
  ASSERT_EQ(target.calls.size(), 2u);
  EXPECT_EQ(target.calls[0].first, 4);
  EXPECT_EQ(target.calls[0].second, SO::BaseWorld::kCameraTaskReason);
  EXPECT_EQ(draw.views, 4);  // the draw manager got every view first
  world.Hook(nullptr);
  world.GetCameraContainer()->DestroyCamera(camera);
}

}  // namespace

namespace {

// The placement calls of an actor reach its model, through the character
// controller's answer when the actor has one.
TEST_F(SceneObjects, PlacementCallsMoveTheModelThroughTheCharacterController) {
  Actor* actor = MakeActor("walker");
  ASSERT_NE(actor->GetModelObject(), nullptr);
  const Math::Vector a{1.0f, 2.0f, 3.0f, 1.0f}, b{4.0f, 5.0f, 6.0f, 1.0f};
  const auto modelAt = [&] {
    const Math::Vector p = actor->GetModelObject()->GetPosition();
    return std::vector<float>{p.x, p.y, p.z};
  };
  const struct Row {
    const char* call;
    std::function<void()> run;
    std::vector<float> expected;
  } withoutController[] = {
      {"MoveTo", [&] { actor->MoveTo(a); }, {1, 2, 3}},
      {"MoveToUnchecked", [&] { actor->MoveToUnchecked(b); }, {4, 5, 6}},
      {"SetPositionUnchecked", [&] { actor->SetPositionUnchecked(a); }, {1, 2, 3}},
      {"SnapToController (none: nothing)", [&] { actor->SnapToController(); }, {1, 2, 3}},
  };
  for (const Row& row : withoutController) {
    row.run();
    EXPECT_EQ(modelAt(), row.expected) << row.call;
  }

  SO::Controllers::ICollisionScene* noScene = nullptr;
  ASSERT_NE(actor->CreateCharacterController(nullptr, &noScene), nullptr);
  auto* character = static_cast<SO::Controllers::CharacterController*>(actor->GetCharacterController());
  actor->MoveTo(b);  // the controller lets the whole move through and keeps it pending
  EXPECT_EQ(modelAt(), (std::vector<float>{4, 5, 6}));
  actor->SnapToController();
  Math::Vector snapped{};
  character->SnapAndGetPosition(snapped);
  EXPECT_EQ(modelAt(), (std::vector<float>{snapped.x, snapped.y, snapped.z}));
}

}  // namespace
