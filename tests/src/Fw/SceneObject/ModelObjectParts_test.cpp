#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ControllerDoubles.h"
#include "SceneObjectDoubles.h"
#include "src/Common/FrameTicks.h"
#include "src/Common/TaskManager.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Fw/Base/PhysicsConnection.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/CharacterController.h"
#include "src/Fw/SceneObject/CharacterProxy.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/ModelObjectContainer.h"
#include "src/Fw/SceneObject/MotionController.h"
#include "src/Fw/SceneObject/PhysicsController.h"
#include "src/Fw/SceneObject/PhysicsResourceNode.h"
#include "src/Fw/SceneObject/SoundController.h"
#include "src/Fw/SceneObject/World.h"

namespace ControllerTest = YORB::Ulka::Engine::Fw::SceneObject::ControllerTest;

namespace {

namespace Math = YORB::Ulka::Engine::Math;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;

using namespace YORB::Ulka::Engine::Fw::SceneObject::SceneObjectTest;
namespace C = YORB::Ulka::Engine::Fw::SceneObject::Controllers;
namespace Phy = YORB::Ulka::Engine::Fw::Framework::Physics;
namespace A = YORB::Ulka::Engine::Dw::Animation;
using YORB::Ulka::Engine::Common::TaskManager;

class TestWorld : public SO::BaseWorld {
 public:
  TestWorld(SO::IDrawManager* draw, SO::IModelInstanceCreator* creator) {
    SetActorContainer(new SO::ActorContainer(this, draw, creator));
  }
};

// Counts what the model object asks of the physics library.
class InstanceDouble : public C::IPhysicsInstance {
 public:
  void SetJointProxy(C::IJointObjectProxy*) override {}
  void SetMeshProxy(C::IMeshProxy*) override {}
  void SetOwner(void*) override {}
  void SetUserWords(std::uint32_t, std::uint32_t) override {}
  bool GetEntryKinds(const void*, std::uint32_t, std::vector<std::uint32_t>& kinds) const override {
    kinds.clear();
    return true;
  }
  std::size_t GetEntryWorkSize(std::uint32_t) const override { return 0; }
  bool AddEntries(const void*, std::uint32_t, const void*, C::SetupArena&) override {
    ++adds;
    return true;
  }
  void ReleaseEntries() override {}
  std::int32_t GetEntryCount() const override { return 0; }
  const char* GetEntryName(std::int32_t) const override { return nullptr; }
  std::int32_t FindEntry(const char*) const override { return -1; }
  void FadeIn(std::int32_t, float, std::int32_t) override {}
  void FadeOut(std::int32_t, float, std::int32_t) override {}
  void SetChainParameter(float) override {}
  void SetScale(float) override {}
  float GetScale() const override { return 1.0f; }
  void SetStepCount(float steps) override { stepCounts.push_back(steps); }
  void Step(float seconds) override { stepTimes.push_back(seconds); }

  int adds = 0;
  std::vector<float> stepCounts;
  std::vector<float> stepTimes;
};

class PhysicsServicesDouble : public C::IPhysicsServices {
 public:
  std::unique_ptr<C::IPhysicsInstance> CreateInstance() override {
    auto instance = std::make_unique<InstanceDouble>();
    last = instance.get();
    ++made;
    return instance;
  }
  C::IPhysicsModel* GetPhysicsModel(const void*) override { return nullptr; }
  InstanceDouble* last = nullptr;
  int made = 0;
};

class ModelObjectParts : public ::testing::Test {
 protected:
  void SetUp() override {
    world.GetActorContainer()->GetModelObjectContainer()->SetPhysicsServices(&physics);
    actor = new SO::Actor("A", 0, world.GetActorContainer());
    model = actor->GetModelObject();
  }
  void TearDown() override { delete actor; }
  ModelNodeDouble* Build(bool showAtOnce = true) {
    SO::ResourceNode* none = nullptr;
    EXPECT_TRUE(model->CreateModel(&none, 1, false, 0, showAtOnce));
    return creator.last;
  }

  TaskManager tasks{TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  DrawManagerDouble draw;
  CreatorDouble creator;
  TestWorld world{&draw, &creator};
  PhysicsServicesDouble physics;
  SO::Actor* actor = nullptr;
  SO::ModelObject* model = nullptr;
};

TEST_F(ModelObjectParts, MasksAddressPartsAndMeshesByIndexBits) {
  EXPECT_EQ(model->GetPartMask(), -1);  // no node
  EXPECT_EQ(model->GetMeshMask(), -1);
  EXPECT_FALSE(model->SetPartMask(1));
  EXPECT_FALSE(model->SetMeshMask(1));
  creator.prepare = [](ModelNodeDouble& n) {
    n.parts.assign({std::vector<ModelNodeDouble::PartState>(3), std::vector<ModelNodeDouble::PartState>(2)});
  };
  ModelNodeDouble* node = Build();
  EXPECT_EQ(model->GetPartMask(), 0b111);  // all shown
  ASSERT_TRUE(model->SetPartMask(0b101));
  EXPECT_TRUE(node->Part(0, 0).shown);
  EXPECT_FALSE(node->Part(0, 1).shown);
  EXPECT_TRUE(node->Part(0, 2).shown);
  EXPECT_TRUE(node->Part(1, 0).shown);
  EXPECT_FALSE(node->Part(1, 1).shown);
  EXPECT_EQ(model->GetPartMask(), 0b101);

  EXPECT_EQ(model->GetMeshMask(), 0);
  ASSERT_TRUE(model->SetMeshMask(0b10));
  EXPECT_FALSE(node->Part(0, 0).meshFlag);
  EXPECT_TRUE(node->Part(1, 0).meshFlag);
  EXPECT_TRUE(node->Part(1, 1).meshFlag);
  EXPECT_EQ(model->GetMeshMask(), 0b10);
  node->Part(1, 1).meshFlag = false;  // one part without the flag: the mesh does not count
  EXPECT_EQ(model->GetMeshMask(), 0);
}

TEST_F(ModelObjectParts, TheTypedResourceIsFoundUnderTheFirstReferenceOnly) {
  namespace R = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
  EXPECT_EQ(model->FindTypedResource(), nullptr);  // no references
  ASSERT_NE(actor->CreateReferenceResource(), nullptr);
  EXPECT_EQ(model->FindTypedResource(), nullptr);  // none yet
  auto* first = new R::ResourceRoot(R::ResourceUid::FromText("first"), 0);
  auto* holder = new R::ResourceRoot(R::ResourceUid::FromText("holder"), 0);
  auto* typed = new R::DefaultResourceNode("w", SO::ModelObject::kTypedResourceType, "x", 1);
  auto* elsewhere = new R::DefaultResourceNode("e", SO::ModelObject::kTypedResourceType, "x", 1);
  first->AddChild(holder);
  holder->AddChild(typed);  // depth first below the first reference
  auto* second = new R::ResourceRoot(R::ResourceUid::FromText("second"), 0);
  second->AddChild(elsewhere);
  actor->Insert(second, 0);
  actor->Insert(first, 0);  // first at index 0
  EXPECT_EQ(model->FindTypedResource(), typed);
  EXPECT_EQ(model->GetNodeSubobject(), nullptr);  // no node
}

TEST_F(ModelObjectParts, NodeWordsAndFades) {
  EXPECT_TRUE(model->IsNodeEnabled());
  EXPECT_FALSE(model->IsFading());
  EXPECT_FLOAT_EQ(model->GetFadeProgress(), 0.0f);
  EXPECT_EQ(model->GetFadeMode(), 0u);
  ModelNodeDouble* node = Build();
  node->flagWord = 0x1;
  model->SetNodeEnabled(false);
  EXPECT_EQ(node->flagWord, 0x201u);
  EXPECT_FALSE(model->IsNodeEnabled());
  model->SetNodeEnabled(true);
  EXPECT_EQ(node->flagWord, 0x1u);
  model->SetNodeSwitch(true);
  EXPECT_EQ(node->switchByte, 0x2);
  model->SetNodeSwitch(false);
  EXPECT_EQ(node->switchByte, 0x0);

  model->StartFade(2.0f, 3);
  EXPECT_EQ(model->GetFadeMode(), 3u);
  EXPECT_TRUE(model->IsFading());
  EXPECT_FLOAT_EQ(model->GetFadeProgress(), 0.0f);
  node->fadeElapsed = 0.5f;
  EXPECT_FLOAT_EQ(model->GetFadeProgress(), 0.25f);
  model->StartFade(1.0f, 1);  // over a running fade
  EXPECT_EQ(model->GetFadeRestart(), 1u);
  EXPECT_EQ(model->GetFadeMode(), 1u);
  node->fadeElapsed = 1.0f;
  EXPECT_FALSE(model->IsFading());
  EXPECT_FLOAT_EQ(model->GetFadeProgress(), 1.0f);
}

TEST_F(ModelObjectParts, ParametersAreStoredAndHandedToTheNode) {
  const Math::Vector ones{1, 1, 1, 1};
  EXPECT_FLOAT_EQ(model->GetParameterC().y, 0.0f);  // (1, 0, 1, 1)
  EXPECT_FLOAT_EQ(model->GetParameterA().x, ones.x);
  EXPECT_FLOAT_EQ(model->GetNodeScalar(), 1.0f);
  EXPECT_FLOAT_EQ(model->GetNodeVector().w, 1.0f);
  model->SetParameterB(Math::Vector{2, 3, 4, 5});  // no node: stored only
  EXPECT_FLOAT_EQ(model->GetParameterB().y, 3.0f);
  model->SetColorFactor(0, ~0u, 0.5f);  // no node: nothing to reach, nothing kept

  ModelNodeDouble* node = Build();
  EXPECT_TRUE(node->colorFactors.empty());
  EXPECT_EQ(node->lightEnv, &model->GetLightEnv());
  model->SetParameterA(Math::Vector{7, 8, 9, 10});
  EXPECT_FLOAT_EQ(node->parameters[0].z, 9.0f);
  model->SetParameterC(Math::Vector{0, 0, 0, 1});
  EXPECT_FLOAT_EQ(node->parameters[2].w, 1.0f);
  model->SetNodeScalar(0.25f);
  EXPECT_FLOAT_EQ(model->GetNodeScalar(), 0.25f);
  node->vector = Math::Vector{0, 0, 0, 9};
  model->SetNodeVector(Math::Vector{1, 2, 3, 4});  // the node's w stays
  EXPECT_FLOAT_EQ(model->GetNodeVector().z, 3.0f);
  EXPECT_FLOAT_EQ(model->GetNodeVector().w, 9.0f);
  model->SetPartColor(Math::Vector{1, 0, 0, 1}, 0x6);
  model->SetPartScalar(0.5f, 0x1);
  ASSERT_EQ(node->colours.size(), 1u);
  EXPECT_EQ(node->colours[0].second, 0x6u);
  ASSERT_EQ(node->partScalars.size(), 1u);
  EXPECT_FLOAT_EQ(node->partScalars[0].first, 0.5f);
  model->SetColorFactor(2, 0x5u, 0.25f);
  ASSERT_EQ(node->colorFactors.size(), 1u);
  EXPECT_EQ(node->colorFactors[0].index, 2);
  EXPECT_EQ(node->colorFactors[0].mask, 0x5u);
  EXPECT_FLOAT_EQ(node->colorFactors[0].value, 0.25f);

  // Addresses kept whole on 64-bit.
  int environment = 0;
  const auto address = reinterpret_cast<std::uintptr_t>(&environment);
  model->SetDrawParameter(address);
  model->SetLightSet(address + 16);
  EXPECT_EQ(node->drawParameter, address);
  EXPECT_EQ(node->lightSet, address + 16);
  EXPECT_EQ(model->GetDrawParameter(), address);
  EXPECT_EQ(model->GetLightSet(), address + 16);
  EXPECT_EQ(model->QueryOption(3), 0);
  EXPECT_EQ(model->GetOptionObject(), nullptr);
}

TEST_F(ModelObjectParts, BoundingBoxesFollowTheWorldMatrix) {
  Math::Vector min, max;
  model->GetBoundingBox(min, max);  // no node: the unit box
  EXPECT_FLOAT_EQ(min.x, -1.0f);
  EXPECT_FLOAT_EQ(max.z, 1.0f);

  creator.prepare = [](ModelNodeDouble& n) {
    n.hasBounds = true;
    n.boundsMin = Math::Vector{-1, 0, -2, 1};
    n.boundsMax = Math::Vector{1, 4, 2, 1};
  };
  ModelNodeDouble* node = Build();
  // The build has the node take its box from what it built; an update
  // recomputes it again.
  EXPECT_EQ(node->boundsRecomputed, 1);
  model->UpdateBoundingBox();
  EXPECT_EQ(node->boundsRecomputed, 2);
  model->SetPosition(Math::Vector{10, 0, 0, 1});
  model->SetRotation(Math::Vector{0, 1.5707964f, 0, 0});  // a quarter turn about y: x and z swap
  model->GetWorldBoundingBox(min, max);
  EXPECT_NEAR(min.x, 8.0f, 1e-5f);
  EXPECT_NEAR(max.x, 12.0f, 1e-5f);
  EXPECT_NEAR(min.z, -1.0f, 1e-5f);
  EXPECT_NEAR(max.z, 1.0f, 1e-5f);
  EXPECT_NEAR(max.y, 4.0f, 1e-5f);

  // Update gives the node the box centre in the world.
  model->Update();
  EXPECT_NEAR(node->centre.x, 10.0f, 1e-5f);
  EXPECT_NEAR(node->centre.y, 2.0f, 1e-5f);

  // A given matrix is scaled by the uniform scale for the box.
  Math::Matrix given = Identity();
  given.m[3][1] = 5.0f;
  model->SetWorldMatrix(given);
  model->SetUniformScale(2.0f);
  model->GetWorldBoundingBox(min, max);
  EXPECT_NEAR(min.x, -2.0f, 1e-5f);
  EXPECT_NEAR(max.y, 13.0f, 1e-5f);
}

TEST_F(ModelObjectParts, TheWorldBoxCoversEveryInstanceSlot) {
  creator.prepare = [](ModelNodeDouble& n) {
    n.hasBounds = true;
    n.boundsMin = Math::Vector{-1, -1, -1, 1};
    n.boundsMax = Math::Vector{1, 1, 1, 1};
  };
  ModelNodeDouble* node = Build();
  model->SetPosition(Math::Vector{100, 0, 0, 1});
  auto at = [](float x, float y, float z, float scale) {
    Math::Matrix m = Identity();
    m.m[0][0] = m.m[1][1] = m.m[2][2] = scale;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
  };
  // Boxes worked out by hand: each slot's unit box moved by the slot, then by
  // the object's position (100, 0, 0).
  const struct {
    const char* name;
    std::vector<Math::Matrix> slots;
    bool readable;
    float minX, maxX, minY, maxY, maxZ;
  } cases[] = {
      {"no array: the box around the object", {}, true, 99, 101, -1, 1, 1},
      {"one slot", {at(5, 0, 0, 1)}, true, 104, 106, -1, 1, 1},
      {"two slots: their union", {at(-10, 0, 0, 1), at(0, 20, 3, 2)}, true, 89, 102, -1, 22, 5},
      {"slots that cannot be read: the object's box", {at(5, 0, 0, 1)}, false, 99, 101, -1, 1, 1},
  };
  for (const auto& c : cases) {
    node->slots = c.slots;
    node->slotReadable = c.readable;
    Math::Vector min, max;
    model->GetWorldBoundingBox(min, max);
    EXPECT_NEAR(min.x, c.minX, 1e-4f) << c.name;
    EXPECT_NEAR(max.x, c.maxX, 1e-4f) << c.name;
    EXPECT_NEAR(min.y, c.minY, 1e-4f) << c.name;
    EXPECT_NEAR(max.y, c.maxY, 1e-4f) << c.name;
    EXPECT_NEAR(max.z, c.maxZ, 1e-4f) << c.name;
  }
}

TEST_F(ModelObjectParts, BlendStatesReachTheNode) {
  ModelNodeDouble* node = Build();
  model->SetBlendSourceState(2);
  EXPECT_EQ(node->fadeSource, 2u);
  model->SetBlendSourceState(0x7);  // only the mode's two bits
  EXPECT_EQ(node->fadeSource, 3u);
  model->SetStateAtOnce(1);
  EXPECT_EQ(model->GetBlendState(), 1u);
  EXPECT_FLOAT_EQ(node->fadeDuration, 0.0f);
  EXPECT_FALSE(model->IsFading());  // taken at once
  EXPECT_FLOAT_EQ(model->GetFadeProgress(), 1.0f);
  model->StartFade(30.0f, 2);
  EXPECT_EQ(model->GetBlendState(), 2u);
  EXPECT_TRUE(model->IsFading());
}

TEST_F(ModelObjectParts, SoundAndPhysicsControllersAreMadeOnceAndPhysicsGoesWithTheModel) {
  C::SoundController* sound = model->CreateSoundController();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(model->CreateSoundController(), sound);
  EXPECT_EQ(sound->GetModel(), model);

  // A physics resource among the build's nodes brings a physics controller.
  std::uint32_t kinds[1] = {C::IPhysicsInstance::kIk};
  auto* data = new C::PhysicsResourceNode("phb", C::PhysicsResourceNode::kTypeCode, kinds, sizeof kinds);
  data->AddRef();
  SO::ResourceNode* nodes[1] = {data};
  ASSERT_TRUE(model->CreateModel(nodes, 1, false, 0, true));
  C::PhysicsController* controller = model->GetPhysicsController();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(physics.made, 1);
  EXPECT_EQ(physics.last->adds, 1);
  EXPECT_EQ(model->CreatePhysicsController(nullptr), controller);  // made once
  EXPECT_EQ(physics.made, 1);
  EXPECT_EQ(controller->GetModelActor(), actor);

  model->ReleaseModel();
  EXPECT_EQ(model->GetPhysicsController(), nullptr);
  EXPECT_EQ(model->GetSoundController(), sound);  // the sound controller stays
  data->Release();
}

TEST_F(ModelObjectParts, PhysicsStepRunsInSixtyHertzStepsWhileMotionsPlay) {
  ControllerTest::SkeletonDouble skeleton;
  SO::MotionController* motion = model->CreateMotionController(&skeleton);
  A::AnimationResourceNode* file = ControllerTest::MakeMotion(30);
  const std::int32_t m = motion->CreateMotion(file);
  ASSERT_EQ(m, 0);
  Build();
  ASSERT_NE(model->CreatePhysicsController(nullptr), nullptr);
  InstanceDouble* instance = physics.last;
  YORB::Ulka::Engine::Common::FrameTicks ticks(10000);  // 1/30 s
  model->PhysicsStep(ticks);
  EXPECT_TRUE(instance->stepTimes.empty());  // nothing plays yet

  motion->PlayMotion(m, 1);
  model->GetPhysicsController()->SetControllerScale(2.0f);
  model->PhysicsStep(ticks);
  ASSERT_EQ(instance->stepCounts.size(), 1u);
  EXPECT_NEAR(instance->stepCounts[0], 2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(instance->stepTimes[0], 2.0f * 0.01666666753590107f);
  YORB::Ulka::Engine::Common::FrameTicks none(0);
  model->PhysicsStep(none);  // no time: no step
  EXPECT_EQ(instance->stepTimes.size(), 1u);
  model->SetUpdateEnabled(false);
  model->PhysicsStep(ticks);
  EXPECT_EQ(instance->stepTimes.size(), 1u);
  motion->DestroyAllMotions();
  file->Release();
}

TEST_F(ModelObjectParts, ReleasingTheModelRenewsOrDropsTheMotionController) {
  ControllerTest::SkeletonDouble skeleton;
  SO::MotionController* motion = model->CreateMotionController(&skeleton);
  A::AnimationResourceNode* file = ControllerTest::MakeMotion(30);
  ASSERT_EQ(motion->CreateMotion(file), 0);
  Build();
  model->ReleaseModel();  // motion not enabled: a fresh controller at once
  ASSERT_NE(model->GetMotionController(), nullptr);
  EXPECT_EQ(model->GetMotionController()->GetMotion(0), nullptr);  // the motions went

  model->EnableMotion();
  model->ReleaseModel();
  EXPECT_EQ(model->GetMotionController(), nullptr);
  // The next build makes one, over the node's skeleton.
  creator.prepare = [&skeleton](ModelNodeDouble& n) { n.motionSkeleton = &skeleton; };
  Build();
  EXPECT_NE(model->GetMotionController(), nullptr);
  file->Release();
}

TEST_F(ModelObjectParts, TheMatrixTaskPosesTheSkeletonWhileMotionsRun) {
  ControllerTest::SkeletonDouble skeleton;
  SO::MotionController* motion = model->CreateMotionController(&skeleton);
  A::AnimationResourceNode* file = ControllerTest::MakeMotion(30);
  const std::int32_t m = motion->CreateMotion(file);
  ModelNodeDouble* node = Build(false);
  model->UpdateMatrix();  // immediate render interface: runs here
  EXPECT_EQ(node->skeletonUpdates, 1);
  EXPECT_FALSE(node->skinning);
  EXPECT_TRUE(node->visible);  // deferred visibility applied
  motion->PlayMotion(m, 1);
  model->UpdateMatrix();
  EXPECT_TRUE(node->skinning);
  motion->SetUpdateEnabled(false);
  model->UpdateMatrix();
  EXPECT_EQ(node->skeletonUpdates, 2);
  model->WaitUpdateMatrix();
  motion->DestroyAllMotions();
  file->Release();
}

TEST_F(ModelObjectParts, RootMoveNeedsTheRootMoveBit) {
  ControllerTest::SkeletonDouble skeleton;
  SO::MotionController* motion = model->CreateMotionController(&skeleton);
  motion->SetRootMode(SO::MotionController::kRootMarkOnly);
  A::AnimationResourceNode* file = ControllerTest::MakeMotion(30);
  const std::int32_t m = motion->CreateMotion(file);  // sets the root-move bit
  motion->PlayMotion(m, 1);
  Build();
  YORB::Ulka::Engine::Common::FrameTicks ticks(10000);
  const int before = skeleton.drivenCalls;
  model->SetRootMoveEnabled(false);
  model->RootMove(ticks);
  EXPECT_EQ(skeleton.drivenCalls, before);
  model->SetRootMoveEnabled(true);
  model->RootMove(ticks);
  EXPECT_EQ(skeleton.drivenCalls, before + 1);
  motion->DestroyAllMotions();
  file->Release();
}

// ------------------------------------------------ the character's capsule

// One body that remembers its capsule; no obstacles.
class OpenScene : public C::ICollisionScene {
 public:
  class Body : public C::IRigidBody {
   public:
    void AddSphereShape(float r, const Math::Vector& c) override { Add(kSphere, r, 0.0f, c); }
    void AddCapsuleShape(float r, float h, const Math::Vector& c) override { Add(kCapsule, r, h, c); }
    std::int32_t GetShapeCount() const override { return kind != 0 ? 1 : 0; }
    std::uint32_t GetShapeKind(std::int32_t) const override { return kind; }
    std::uint32_t GetShapeCollisionGroup(std::int32_t) const override { return group; }
    void SetCollisionGroup(std::uint32_t g) override { group = g; }
    Math::Vector GetPosition() const override { return position; }
    void SetPosition(const Math::Vector& p) override { position = p; }
    Math::Matrix GetMatrix() const override { return Translation(position.x, position.y, position.z); }
    float GetMargin() const override { return 0.01f; }
    C::ContactBuffer CollectContacts(const Math::Vector&, std::uint32_t) override {
      return std::make_shared<const std::vector<C::Contact>>();
    }
    void SetUserPointer(void*) override {}

    void Add(std::uint32_t k, float r, float h, const Math::Vector& c) {
      kind = k;
      radius = r;
      height = h;
      centre = c;
    }
    std::uint32_t kind = 0;
    std::uint32_t group = 0;
    float radius = 0.0f;
    float height = 0.0f;
    Math::Vector centre{0, 0, 0, 0};
    Math::Vector position{0, 0, 0, 1};
  };
  Math::Vector GetGravity() const override { return Math::Vector{0, -9.8f, 0, 0}; }
  std::uint32_t GetCollisionMask(std::uint32_t) const override { return ~0u; }
  bool Raycast(C::RayHit&, const Math::Vector&, const Math::Vector&, std::uint32_t, float) override {
    return false;
  }
  std::unique_ptr<C::IRigidBody> CreateRigidBody() override {
    auto body = std::make_unique<Body>();
    last = body.get();
    return body;
  }
  Body* last = nullptr;
};

// Records what the physics debug view is asked to draw.
class DebugRendererDouble : public Phy::IPhysicsDebugDraw {
 public:
  void SetColour(float r, float g, float b, float a) override { colours.push_back({r, g, b, a}); }
  void DrawSphere(const Math::Matrix& m, float r) override { shapes.push_back({1, m, r, 0.0f}); }
  void DrawCapsule(const Math::Matrix& m, float r, float h) override { shapes.push_back({2, m, r, h}); }
  void DrawLineWorld(const Math::Vector& a, const Math::Vector& b) override { lines.push_back({a, b}); }
  struct Shape {
    int kind;
    Math::Matrix matrix;
    float radius, height;
  };
  std::vector<Math::Vector> colours;
  std::vector<Shape> shapes;
  std::vector<std::pair<Math::Vector, Math::Vector>> lines;
};

TEST_F(ModelObjectParts, TheCapsuleFromBoundsStandsOnTheActorAndFillsTheModel) {
  OpenScene scene;
  C::ICollisionScene* holder = &scene;
  C::CharacterController* character = actor->CreateCharacterController(nullptr, &holder);
  ASSERT_NE(character, nullptr);
  creator.prepare = [](ModelNodeDouble& n) {
    n.hasBounds = true;
    n.boundsMin = Math::Vector{-0.5f, 0.0f, -0.25f, 1.0f};
    n.boundsMax = Math::Vector{0.5f, 2.0f, 0.25f, 1.0f};
  };
  SO::ResourceNode* none = nullptr;
  ASSERT_TRUE(actor->CreateModel(&none, 1, 0, true));
  // Building a model through the actor deletes the controller made for the
  // previous one.
  EXPECT_EQ(actor->GetCharacterController(), nullptr);
  character = actor->CreateCharacterController(nullptr, &holder);
  ASSERT_NE(character, nullptr);

  // Size (1, 2, 0.5): radius 0.8 x 0.5 x 1, height 2 x 0.9.
  ASSERT_TRUE(character->CreateCapsuleFromBounds(0.8f, 0.9f));
  ASSERT_NE(scene.last, nullptr);
  EXPECT_EQ(scene.last->kind, C::IRigidBody::kCapsule);
  EXPECT_FLOAT_EQ(scene.last->radius, 0.4f);
  EXPECT_FLOAT_EQ(scene.last->height, 1.8f - 0.8f);
  EXPECT_FLOAT_EQ(scene.last->centre.y, 0.5f + 0.4f);  // the capsule's foot on the position
  EXPECT_EQ(scene.last->group, C::CharacterController::kDefaultShapeGroup);
  EXPECT_TRUE(character->CreateDefaultShape());
  EXPECT_FLOAT_EQ(scene.last->radius, 0.4f);
  EXPECT_FLOAT_EQ(scene.last->height, 1.2f);

  // A model so flat that the capsule would have no straight part.
  actor->ReleaseModel();
  EXPECT_EQ(actor->GetCharacterController(), character);  // releasing alone keeps it
  creator.prepare = [](ModelNodeDouble& n) {
    n.hasBounds = true;
    n.boundsMin = Math::Vector{-2.0f, 0.0f, -1.0f, 1.0f};
    n.boundsMax = Math::Vector{2.0f, 0.5f, 1.0f, 1.0f};
  };
  ASSERT_TRUE(model->CreateModel(&none, 1, false, 0, true));  // straight on the model: the controller stays
  ASSERT_TRUE(character->CreateCapsuleFromBounds(1.0f, 1.0f));
  EXPECT_FLOAT_EQ(scene.last->height, C::CharacterController::kMinCylinderHeight);
}

TEST_F(ModelObjectParts, TheDebugViewDrawsTheShapeWhereTheBodyIsAndTheContactNormals) {
  OpenScene scene;
  C::ICollisionScene* holder = &scene;
  C::CharacterProxy proxy(&holder);
  DebugRendererDouble renderer;
  proxy.DrawDebug(renderer);  // no shape: nothing
  EXPECT_TRUE(renderer.shapes.empty());
  ASSERT_TRUE(proxy.CreateCapsuleShape(0.5f, 1.0f, Math::Vector{0, 1.0f, 0, 0}));
  scene.last->position = Math::Vector{3, 0, 4, 1};
  proxy.DrawDebug(renderer);
  ASSERT_EQ(renderer.shapes.size(), 1u);
  EXPECT_EQ(renderer.shapes[0].kind, 2);
  EXPECT_FLOAT_EQ(renderer.shapes[0].matrix.m[3][0], 3.0f);
  EXPECT_FLOAT_EQ(renderer.shapes[0].matrix.m[3][1], 1.0f);
  EXPECT_FLOAT_EQ(renderer.shapes[0].matrix.m[3][2], 4.0f);
  EXPECT_FLOAT_EQ(renderer.shapes[0].radius, 0.5f);
  EXPECT_FLOAT_EQ(renderer.shapes[0].height, 1.0f);
  ASSERT_FALSE(renderer.colours.empty());
  EXPECT_NEAR(renderer.colours[0].x, 192.0f / 255.0f, 1e-4f);
  EXPECT_NEAR(renderer.colours[0].z, 32.0f / 255.0f, 1e-4f);
  EXPECT_NEAR(renderer.colours[0].w, 128.0f / 255.0f, 1e-4f);

  ASSERT_TRUE(proxy.CreateSphereShape(0.25f, Math::Vector{0, 0.25f, 0, 0}));
  renderer.shapes.clear();
  proxy.DrawDebug(renderer);
  ASSERT_EQ(renderer.shapes.size(), 1u);
  EXPECT_EQ(renderer.shapes[0].kind, 1);
  EXPECT_FLOAT_EQ(renderer.shapes[0].matrix.m[3][1], 0.25f);
}

}  // namespace
