// The program's world with its own physics scene: a written layout's floors
// become bodies of the world's physics library scene (through the layout's
// physics face of the world's physics), the layout ray cast meets their
// collision meshes, and a character of that world gets its application
// character controller, whose probes read the floors' face words through
// the same scene.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/BenchmarkWorld.h"
#include "Application/Scene/Actor/Chara/Core/CharaLayoutLighting.h"
#include "Application/Scene/Actor/Chara/Lighting/TalmereCharacterController.h"
#include "Application/Scene/Actor/Map/Cut/MapCutWind.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Actor/TalmereWorldPhysics.h"
#include "src/Common/FrameTicks.h"
#include "src/Dramo/CollisionMesh/CollisionMeshValidate.h"
#include "src/Dramo/Controller/ChainInstance.h"
#include "src/Dramo/Controller/PhysicsInstance.h"
#include "src/Dramo/Controller/WorldPhysics.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/ResourceLoader/HierarchyDataContainer.h"
#include "src/Dw/ResourceLoader/SkeletonData.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Dw/SceneGraph/Skeleton.h"
#include "src/Fw/Base/CharacterPhysics.h"
#include "src/Fw/SceneObject/CharacterProxy.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/ModelObjectContainer.h"
#include "src/Fw/SceneObject/PhysicsController.h"
#include "src/Fw/SceneObject/PhysicsResourceNode.h"
#include "src/Lay/Default/External/Dramo/LayPhysicsManager.h"
#include "src/Lay/Default/External/Dramo/LayRigidBodyManipulator.h"
#include "src/Lay/Default/External/Dramo/LayoutRaycast.h"
#include "src/Lay/Interfaces/ILayExternalObjectManager.h"
#include "src/Lay/Library/LayExternalObjectManager.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/src/Lay/Parvel/WrittenLayout.h"
#include "tools/CollisionMesh/CollisionMeshFiles.h"
#include "tools/DrfData/ChainBuilder.h"
#include "tools/PhysicsKit/PhysicsKit.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace Application::Scene::Actor::Chara::Core::chara_world_physics_test {

using namespace Application::Scene::Actor::Chara::CharaTest;
using Application::Scene::Actor::BenchmarkWorld;
using Application::Scene::Actor::BenchmarkWorldSettings;
using Application::Scene::Actor::TalmereWorld;
using Application::Scene::Actor::TalmereWorldPhysics;
using Application::Scene::Actor::Chara::Lighting::TalmereCharacterController;
using YORB::Ulka::Engine::Common::FrameTicks;
namespace CM = YORB::Ulka::Engine::Dramo::CollisionMesh;
namespace Dr = YORB::Ulka::Engine::Lay::Default::External::Dramo;
namespace PE = YORB::Ulka::Engine::Lay::Parvel::External;
namespace Fc = YORB::Ulka::Engine::Fw::SceneObject::Controllers;
using Vector = YORB::Ulka::Engine::Math::Vector;

constexpr std::int64_t kFrameTicks = YORB::Ulka::Engine::Common::kTicksPerMotionFrame;
// Surface 20 in draw-environment slot 3; surface 35 in slot 5.
constexpr std::uint16_t kMeadowWord = 20 | (3 << 7);
constexpr std::uint16_t kCaveWord = 35 | (5 << 7);
constexpr std::uint32_t kProbeGroup = 30;
constexpr std::uint32_t kFloorGroup = 1;

TalmereWorld* currentWorld = nullptr;
Dr::ILayPhysicsScene* WorldScene() {
  return currentWorld != nullptr ? dynamic_cast<Dr::ILayPhysicsScene*>(currentWorld->GetPhysicsScene())
                                 : nullptr;
}

struct Connector : PE::ILayExternalManagerConnector {
  Dr::LayPhysicsManager* physics = nullptr;
  PE::ILaySchedulerManager* GetSchedulerManager() override { return nullptr; }
  PE::ILayEffectManager* GetEffectManager() override { return nullptr; }
  PE::ILaySoundManager* GetSoundManager() override { return nullptr; }
  PE::ILayPhysicsManager* GetPhysicsManager() override { return physics; }
  PE::ILayDrawManager* GetDrawManager() override { return nullptr; }
};

// A flat square [-10, 10] in x and z at height 0, two triangles carrying
// the same face word.
CollisionMeshFiles::Bytes FlatFloor(std::uint16_t word) {
  CollisionMeshFiles::MeshDescription d;
  d.resolution = 2;
  d.vertices = {{-10.0f, 0.0f, -10.0f}, {10.0f, 0.0f, -10.0f}, {-10.0f, 0.0f, 10.0f}, {10.0f, 0.0f, 10.0f}};
  d.triangles = {{{0, 3, 1}}, {{0, 2, 3}}};
  CollisionMeshFiles::Bytes words;
  for (int t = 0; t < 2; ++t) {
    words.push_back(static_cast<std::uint8_t>(word & 0xFF));
    words.push_back(static_cast<std::uint8_t>(word >> 8));
  }
  d.attributes = {{"TalmereAttribute", 2, words, 0}};
  CollisionMeshFiles::Bytes bytes;
  EXPECT_TRUE(CollisionMeshFiles::WriteMesh(d, bytes));
  return bytes;
}

class CharaWorldPhysics : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(system_.IsCreated());
    BenchmarkWorldSettings settings;
    settings.events = &sink_;
    settings.registerActorCreators = [](TalmereActorFactory& factory) {
      Application::Scene::Actor::Chara::Core::RegisterCharaActorCreator(factory);
    };
    // The program's set-up: no collision scene handed in.
    world_ = std::make_unique<TalmereWorld>(BenchmarkWorld::MakeSetup(settings));
    currentWorld = world_.get();
    physics_ = std::make_unique<Dr::LayPhysicsManager>(&WorldScene);
    connector_.physics = physics_.get();

    LayoutFiles::LayoutWriter writer;
    LayoutFiles::DrawEnvDescription meadow;
    meadow.name = "meadow";
    LayoutFiles::DrawEnvDescription cave;
    cave.name = "cave";
    LayoutFiles::Settings layoutSettings;
    layoutSettings.drawEnvs = {{3, writer.AddDrawEnv(meadow)}, {5, writer.AddDrawEnv(cave)}};
    writer.AddSettings(layoutSettings);
    Place(writer, writer.AddBaseObject(11, "floor"), "meadowFloor");
    Place(writer, writer.AddBaseObject(11, "floor2"), "caveFloor");
    layout_ = std::make_unique<LayoutTesting::WrittenLayout>(writer.Write());
    ASSERT_NE(layout_->Manager(), nullptr);
    if (YORB::Ulka::Engine::Lay::Parvel::API::GetLayExternalObjectManager() == nullptr)
      YORB::Ulka::Engine::Lay::Parvel::API::SetLayExternalObjectManager(new PE::LayExternalObjectManager());
    YORB::Ulka::Engine::Lay::Parvel::API::GetLayExternalObjectManager()->SetConnector(&connector_, false);

    meadowBytes_ = FlatFloor(kMeadowWord);
    caveBytes_ = FlatFloor(kCaveWord);
    meadowMesh_ = CM::ValidateMeshCollisionData(meadowBytes_.data(), meadowBytes_.size());
    caveMesh_ = CM::ValidateMeshCollisionData(caveBytes_.data(), caveBytes_.size());
    ASSERT_TRUE(meadowMesh_.IsValid());
    ASSERT_TRUE(caveMesh_.IsValid());
  }
  void TearDown() override {
    // The layouts' bodies go before the world that holds their scene.
    for (Dr::LayRigidBodyManipulator* body : bodies_) body->Release();
    bodies_.clear();
    layout_.reset();
    YORB::Ulka::Engine::Lay::Parvel::API::GetLayExternalObjectManager()->SetConnector(nullptr, false);
    physics_.reset();
    world_.reset();
    currentWorld = nullptr;
  }
  static void Place(LayoutFiles::LayoutWriter& writer, LayoutFiles::RecordRef base, const char* name) {
    LayoutFiles::Instance instance;
    instance.name = name;
    instance.base = base;
    instance.wholeLife = true;
    writer.AddInstance(instance);
  }
  Dr::LayRigidBodyManipulator* Floor(const char* owner, const CM::MeshView& mesh, Vector at) {
    Dr::LayRigidBodyManipulator* body = physics_->CreateRigidBody();
    EXPECT_NE(body, nullptr) << "the world's physics makes the layout's bodies";
    if (body == nullptr) return nullptr;
    Dr::LayShapeDesc shape;
    shape.kind = 8;
    shape.values[0] = shape.values[1] = shape.values[2] = 1.0f;
    shape.mesh = &mesh;
    EXPECT_TRUE(body->AddShape(shape));
    body->SetPosition(at);
    body->SetCollisionGroup(kFloorGroup);
    body->SetUserObject(layout_->Manager()->FindInstanceObjectByName(owner));
    bodies_.push_back(body);
    return body;
  }
  // One frame of the world's physics task: the scene takes in the new bodies.
  void PhysicsFrame() {
    const FrameTicks ticks(kFrameTicks);
    world_->GetPhysics()->UpdateModelsPhysics(ticks);
  }
  std::uint32_t LayoutId() const { return layout_->Manager()->GetLayoutId(); }

  LayoutTesting::LayoutSystemScope system_;
  RecordingSink sink_;
  std::unique_ptr<TalmereWorld> world_;
  std::unique_ptr<Dr::LayPhysicsManager> physics_;
  Connector connector_;
  std::unique_ptr<LayoutTesting::WrittenLayout> layout_;
  CollisionMeshFiles::Bytes meadowBytes_;
  CollisionMeshFiles::Bytes caveBytes_;
  CM::MeshView meadowMesh_;
  CM::MeshView caveMesh_;
  std::vector<Dr::LayRigidBodyManipulator*> bodies_;
};

TEST_F(CharaWorldPhysics, TheProgramWorldHasALayoutPhysicsSceneAndACharacterCollisionScene) {
  auto* physics = dynamic_cast<TalmereWorldPhysics*>(world_->GetPhysics());
  ASSERT_NE(physics, nullptr);
  ASSERT_NE(WorldScene(), nullptr) << "the layout system finds the layout's face on the world's physics";
  ASSERT_NE(world_->GetCollisionSceneHolder(), nullptr);
  Fc::ICollisionScene* characters = *world_->GetCollisionSceneHolder();
  ASSERT_EQ(characters, physics->GetCollisionScene());
  // The scene takes the world's group table and gravity.
  for (std::uint32_t group : {1u, 6u, 7u, 16u, 30u, 31u})
    EXPECT_EQ(characters->GetCollisionMask(group), physics->GetCollisionMask(group)) << group;
  EXPECT_EQ(characters->GetGravity().y, Application::Scene::World::WorldPhysics::kGravityY);

  // Without the switch the world keeps the group table alone.
  BenchmarkWorldSettings settings;
  auto setup = BenchmarkWorld::MakeSetup(settings);
  setup.rigidPhysics = false;
  TalmereWorld plain(setup);
  EXPECT_EQ(dynamic_cast<Dr::ILayPhysicsScene*>(plain.GetPhysicsScene()), nullptr);
  EXPECT_EQ(*plain.GetCollisionSceneHolder(), nullptr);
}

TEST_F(CharaWorldPhysics, TheLayoutRayCastMeetsTheFloorsMeshesInTheWorldsScene) {
  Floor("meadowFloor", meadowMesh_, {0, 0, 0, 1});
  Floor("caveFloor", caveMesh_, {30, -2.0f, 0, 1});
  PhysicsFrame();
  const std::uint32_t mask = world_->GetPhysics()->GetCollisionMask(kProbeGroup);
  ASSERT_NE(mask & (1u << kFloorGroup), 0u);
  struct Row {
    const char* name;
    Vector from;
    Vector to;
    bool hit;
    double y;
  };
  const Row rows[] = {
      {"straight down onto the meadow", {2, 5, 3, 1}, {2, -5, 3, 1}, true, 0.0},
      {"slanted onto the meadow", {-4, 4, 1, 1}, {-2, -4, 1, 1}, true, 0.0},
      {"onto the lower cave floor", {31, 5, 1, 1}, {31, -9, 1, 1}, true, -2.0},
      {"ending above the floor", {2, 5, 3, 1}, {2, 1, 3, 1}, false, 0.0},
      {"between the floors", {15, 5, 0, 1}, {15, -9, 0, 1}, false, 0.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Dr::LayoutRaycastHit hit;
    Dr::LayoutRaycastQuery query;
    query.start = row.from;
    query.end = row.to;
    query.mask = mask;
    query.layoutId = LayoutId();
    Dr::RaycastLayout(query, hit);
    ASSERT_EQ(hit.GetHitBody() != nullptr, row.hit);
    if (!row.hit) continue;
    // Where the segment crosses the floor's plane, in double precision.
    const double t = (double{row.from.y} - row.y) / (double{row.from.y} - row.to.y);
    EXPECT_NEAR(hit.position.x, row.from.x + t * (double{row.to.x} - row.from.x), 1e-4);
    EXPECT_NEAR(hit.position.y, row.y, 1e-4);
    EXPECT_NEAR(hit.position.z, row.from.z + t * (double{row.to.z} - row.from.z), 1e-4);
    EXPECT_NEAR(hit.normal.y, 1.0, 1e-5);
    EXPECT_LT(hit.face, 2u);
  }
  // A group the probes do not meet is not hit.
  Dr::LayoutRaycastHit hit;
  EXPECT_FALSE(Dr::RaycastLayoutSimple({2, 5, 3, 1}, {2, -5, 3, 1}, 1u << 2, LayoutId(), hit));
  EXPECT_EQ(hit.GetHitBody(), nullptr);
  // A floor released by its layout leaves the scene.
  auto* physics = dynamic_cast<TalmereWorldPhysics*>(world_->GetPhysics());
  ASSERT_EQ(physics->GetLayoutScene().GetBodyCount(), 2u);
  bodies_.back()->Release();
  bodies_.pop_back();
  EXPECT_EQ(physics->GetLayoutScene().GetBodyCount(), 1u);
}

// A layout body whose shape comes from a physics data node (what the attribute
// kind places): the world builds the data's shape in its scene, so the layout
// ray meets it; data it cannot read gives no shape.
TEST_F(CharaWorldPhysics, ALayoutBodyOfPhysicsDataGetsTheDatasShapeInTheWorldsScene) {
  namespace P = Corvane::Tools::PhysicsKit;
  const P::CollisionBox& floor = P::HallCollisionBoxes()[0];
  const DrfFiles::Bytes native = DrfFiles::WriteDrf(P::CollisionBoxDescription(floor));
  const DrfFiles::Bytes foreign = DrfFiles::WriteDrf(P::CollisionBoxDescription(floor), true);
  const std::vector<std::uint8_t> notData(256, 0x5A);
  // A sloping ground as a collision mesh block inside physics data: 4 x 4
  // quads of 2 m on the plane y = 2 + x / 4 - z / 10.
  const auto slopeHeight = [](double x, double z) { return 2.0 + 0.25 * x - 0.1 * z; };
  CollisionMeshFiles::MeshDescription slope;
  slope.resolution = 2;
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 4; ++i)
      slope.vertices.push_back({2.0f * i, static_cast<float>(slopeHeight(2.0 * i, 2.0 * j)), 2.0f * j});
  for (std::uint16_t j = 0; j < 4; ++j)
    for (std::uint16_t i = 0; i < 4; ++i) {
      const auto v = static_cast<std::uint16_t>(j * 5 + i);
      slope.triangles.push_back({v, static_cast<std::uint16_t>(v + 5), static_cast<std::uint16_t>(v + 1)});
      slope.triangles.push_back({static_cast<std::uint16_t>(v + 1), static_cast<std::uint16_t>(v + 5),
                                 static_cast<std::uint16_t>(v + 6)});
    }
  DrfFiles::ShapeDesc meshShape;
  meshShape.type = 10;
  ASSERT_TRUE(CollisionMeshFiles::WriteMesh(slope, meshShape.meshBlock));
  DrfFiles::EntryDesc meshEntry;
  meshEntry.type = 1;
  meshEntry.name = "ground";
  meshEntry.activeAtStart = 1;
  meshEntry.shapes = {meshShape};
  DrfFiles::DrfDesc meshDesc;
  meshDesc.entries = {meshEntry};
  const DrfFiles::Bytes ground = DrfFiles::WriteDrf(meshDesc);
  auto* nativeNode = new Fc::PhysicsResourceNode("floor", Fc::PhysicsResourceNode::kTypeCode, native.data(),
                                                 static_cast<std::uint32_t>(native.size()));
  auto* foreignNode = new Fc::PhysicsResourceNode("floor2", Fc::PhysicsResourceNode::kTypeCode,
                                                  foreign.data(), static_cast<std::uint32_t>(foreign.size()));
  auto* junkNode = new Fc::PhysicsResourceNode("junk", Fc::PhysicsResourceNode::kTypeCode, notData.data(),
                                               static_cast<std::uint32_t>(notData.size()));
  auto* groundNode = new Fc::PhysicsResourceNode("ground", Fc::PhysicsResourceNode::kTypeCode, ground.data(),
                                                 static_cast<std::uint32_t>(ground.size()));
  for (auto* node : {nativeNode, foreignNode, junkNode, groundNode}) node->AddRef();
  const auto place = [&](Fc::PhysicsResourceNode* node, const char* owner, Vector at) {
    Dr::LayRigidBodyManipulator* body = physics_->CreateRigidBody();
    EXPECT_NE(body, nullptr);
    if (body == nullptr) return false;
    bodies_.push_back(body);
    Dr::LayShapeDesc shape;
    shape.kind = 9;
    shape.margin = 2000.0f;
    shape.values[0] = shape.values[1] = shape.values[2] = 1.0f;
    shape.resource = static_cast<const YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode*>(node);
    const bool made = body->AddShape(shape);
    body->SetPosition(at);
    body->SetCollisionGroup(kFloorGroup);
    body->SetUserObject(layout_->Manager()->FindInstanceObjectByName(owner));
    return made;
  };
  EXPECT_TRUE(place(nativeNode, "meadowFloor", {0, 3.0f, 0, 1}));
  EXPECT_TRUE(place(foreignNode, "caveFloor", {100, -1.5f, 0, 1})) << "a foreign-order image is read too";
  EXPECT_FALSE(place(junkNode, "caveFloor", {200, 0, 0, 1})) << "bytes that are no physics data";
  EXPECT_TRUE(place(groundNode, "meadowFloor", {300, 0, 0, 1})) << "a mesh in physics data";
  PhysicsFrame();
  const std::uint32_t mask = world_->GetPhysics()->GetCollisionMask(kProbeGroup);
  struct Row {
    const char* name;
    Vector from;
    Vector to;
    bool hit;
    double y;
  };
  // The floor's top is the body's height (the box's centre half its height below).
  const double top = double{floor.centre[1]} + floor.halfExtents[1];
  const Row rows[] = {
      {"down onto the raised floor", {5, 10, 20, 1}, {5, -10, 20, 1}, true, 3.0 + top},
      {"down onto the lowered floor", {110, 10, -30, 1}, {110, -10, -30, 1}, true, -1.5 + top},
      {"beside the floor", {40, 10, 0, 1}, {40, -10, 0, 1}, false, 0.0},
      {"where the unreadable data lies", {200, 10, 0, 1}, {200, -10, 0, 1}, false, 0.0},
      {"down onto the slope", {302, 10, 5, 1}, {302, -10, 5, 1}, true, slopeHeight(2, 5)},
      {"down onto the slope's far corner",
       {307.5, 10, 7.5, 1},
       {307.5, -10, 7.5, 1},
       true,
       slopeHeight(7.5, 7.5)},
      {"down onto the slope's near corner", {301, 10, 1, 1}, {301, -10, 1, 1}, true, slopeHeight(1, 1)},
      {"beyond the slope", {309, 10, 4, 1}, {309, -10, 4, 1}, false, 0.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Dr::LayoutRaycastHit hit;
    Dr::LayoutRaycastQuery query;
    query.start = row.from;
    query.end = row.to;
    query.mask = mask;
    query.layoutId = LayoutId();
    Dr::RaycastLayout(query, hit);
    ASSERT_EQ(hit.GetHitBody() != nullptr, row.hit);
    if (row.hit) EXPECT_NEAR(hit.position.y, row.y, 1e-4);
  }
  for (Dr::LayRigidBodyManipulator* body : bodies_) body->Release();
  bodies_.clear();
  for (auto* node : {nativeNode, foreignNode, junkNode, groundNode}) node->Release();
}

TEST_F(CharaWorldPhysics, ACharacterOfTheProgramWorldGetsItsControllerAndProbesTheRealFloors) {
  Floor("meadowFloor", meadowMesh_, {0, 0, 0, 1});
  Floor("caveFloor", caveMesh_, {30, 0, 0, 1});
  PhysicsFrame();
  const std::uint32_t kind = CharaActor::kActorKind;
  world_->DispatchPacket(12, kId, &kind, 4);
  auto* chara = dynamic_cast<CharaActor*>(world_->GetTalmereActorContainer()->FindCharacter(kId));
  ASSERT_NE(chara, nullptr);
  TalmereCharacterController* controller = chara->GetTalmereCharacterController();
  ASSERT_NE(controller, nullptr) << "the world's physics gives characters their controller";
  chara->OnModelReady();
  ASSERT_NE(controller->GetProxy()->GetBody(), nullptr) << "the capsule is a body of the world's scene";
  // The collision controller applies its request (on) after the model: the
  // capsule leaves the group that collides with nothing.
  using Collision = Application::Scene::Actor::Chara::Core::CharaCollisionController;
  EXPECT_EQ(controller->GetCollisionGroup(), Collision::kGroupCharacter);
  EXPECT_TRUE(controller->IsGravityEnabled());
  chara->SetCollisionEnabled(false);
  chara->GetCollision().Update();
  EXPECT_EQ(controller->GetCollisionGroup(), TalmereCharacterController::kCapsuleGroup);
  EXPECT_FALSE(controller->IsGravityEnabled());
  chara->SetCollisionEnabled(true);
  world_->GetTalmereActorContainer()->OnScenePacket(
      Application::Scene::Actor::TalmereActorContainer::kPacketFocus, kId, nullptr, 0);
  chara->GetCollision().Update();
  EXPECT_EQ(controller->GetCollisionGroup(), Collision::kGroupPlayer) << "the player's own character";
  chara->SetPosition({2.0f, 0.0f, 2.0f, 1.0f});
  PhysicsFrame();
  const FrameTicks ticks(kFrameTicks);
  controller->Update(ticks);
  EXPECT_EQ(controller->GetProbe(0).name, "meadowFloor");
  EXPECT_EQ(controller->GetProbe(0).surfaceKind, 20);
  EXPECT_EQ(controller->GetProbe(0).layoutId, static_cast<std::int32_t>(LayoutId()));
  EXPECT_EQ(controller->GetSourceName(), "meadow");

  chara->SetPosition({31.0f, 0.0f, 2.0f, 1.0f});
  for (int step = 0; step < 4 && controller->GetSourceName() != "cave"; ++step) {
    PhysicsFrame();
    controller->Update(ticks);
  }
  EXPECT_EQ(controller->GetProbe(0).name, "caveFloor");
  EXPECT_EQ(controller->GetProbe(0).surfaceKind, 35);
  EXPECT_EQ(controller->GetSourceName(), "cave");
  // The character (and its body) go before the world's scene.
  world_->GetTalmereActorContainer()->ReleaseActor(chara);
  world_->GetTalmereActorContainer()->FlushReleasedActors();
}

// A built model node as far as the chains need it: the sample character's
// skeleton (from a skeleton file through the engine's skeleton) and the
// node's world matrix.
class SkeletonNode final : public YORB::Ulka::Engine::Fw::SceneObject::IModelNode {
 public:
  using Matrix = YORB::Ulka::Engine::Math::Matrix;
  explicit SkeletonNode(const std::vector<DrfFiles::SkeletonBoneDesc>& bones) {
    SceneGraphFiles::SkeletonFileWriter writer;
    for (const auto& b : bones) {
      SceneGraphFiles::SkeletonRecord r;
      r.name = b.name;
      r.parent = -1;
      DrfFiles::Vec3 base{};
      for (std::size_t p = 0; p < bones.size(); ++p)
        if (bones[p].name == b.parent) {
          r.parent = static_cast<std::int32_t>(p);
          r.parentName = b.parent;
          base = bones[p].position;
        }
      for (int k = 0; k < 3; ++k)
        r.translation[k] = b.position[static_cast<std::size_t>(k)] - base[static_cast<std::size_t>(k)];
      writer.Add(r);
    }
    file_ = writer.Build();
    namespace RL = YORB::Ulka::Engine::Dw::ResourceLoader;
    const bool read = RL::ReadSkeletonData(file_.data(), file_.size(), &container_);
    RL::IHierarchyData* sources[] = {&container_};
    built_ = read && skeleton_.Build(1, sources);
    if (built_) skeleton_.UpdateAll();
    world_.SetIdentity();
  }
  bool IsBuilt() const { return built_; }
  YORB::Ulka::Engine::Dw::SceneGraph::Skeleton& Joints() { return skeleton_; }
  Vector At(const char* joint) const {
    const Matrix& m = skeleton_.GetMatrixBlock(skeleton_.FindJoint(joint))->world;
    return Vector{m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
  }

  void AddRef() override {}
  void Release() override {}
  void SetWorldMatrix(const Matrix& m) override { world_ = m; }
  void SetVisible(bool) override {}
  bool IsVisible() const override { return true; }
  bool IsEmpty() const override { return false; }
  void SetEmpty() override {}
  std::int32_t GetJointCount() const override { return skeleton_.GetJointCount(); }
  std::int32_t FindJoint(const char* name, bool) const override { return skeleton_.FindJoint(name); }
  void GetJointWorldMatrix(Matrix& out, std::int32_t) const override { out.SetIdentity(); }
  void GetJointBindMatrix(Matrix& out, std::int32_t) const override { out.SetIdentity(); }
  void GetJointMatrix(Matrix& out, std::int32_t) const override { out.SetIdentity(); }
  void SetJointMatrix(std::int32_t, const Matrix&, bool) override {}
  void SetDrawEnvWord(std::uintptr_t) override {}
  std::uintptr_t GetDrawEnvWord() const override { return 0; }
  void SetDrawMask(std::uint32_t) override {}
  void SetOwnerActor(YORB::Ulka::Engine::Fw::SceneObject::Actor*) override {}
  void SetParentNode(IModelNode*) override {}
  YORB::Ulka::Engine::Dw::SceneGraph::Skeleton* GetJointSkeleton() const override {
    return built_ ? const_cast<YORB::Ulka::Engine::Dw::SceneGraph::Skeleton*>(&skeleton_) : nullptr;
  }
  bool GetInstanceMatrix(Matrix& out) const override {
    out = world_;
    return true;
  }

 private:
  SceneGraphFiles::Bytes file_;
  YORB::Ulka::Engine::Dw::ResourceLoader::HierarchyDataContainer container_;
  YORB::Ulka::Engine::Dw::SceneGraph::Skeleton skeleton_;
  Matrix world_;
  bool built_ = false;
};

struct CapeRun {
  Vector rest;
  Vector pin;
  Vector pinAfter;
  Vector tip;
  double meanTipX = 0.0;  // over the second half of the run
  bool setUp = false;
  // Through the world's chain wind: the wind forces set, and the strength
  // read back.
  std::size_t windForcesSet = 0;
  bool windRead = false;
  float windGot = 0.0f;
};

// The sample data's cape file on the sample skeleton through a model's
// physics controller made over the world's services, its wind force's
// strength set to `wind` (through the world's chain wind when `chains` is
// given), stepped for `frames` frames of 1/60 s.
CapeRun RunCape(Fc::IPhysicsServices& services, float wind, int frames,
                YORB::Ulka::Engine::Dramo::Controller::WorldPhysics* chains = nullptr) {
  namespace R = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
  namespace PK = Corvane::Tools::PhysicsKit;
  namespace Ctl = YORB::Ulka::Engine::Dramo::Controller;
  CapeRun run;
  const auto files = PK::WritePhysicsKit();
  const PK::PhysicsFile* cape = PK::FindFile(files, PK::kCapeFile);
  if (cape == nullptr) return run;
  SkeletonNode node(DrfFiles::SampleCharacterSkeleton());
  if (!node.IsBuilt()) return run;
  std::unique_ptr<Fc::IPhysicsInstance> owned = services.CreateInstance();
  auto* instance = static_cast<Ctl::PhysicsInstance*>(owned.get());
  Fc::PhysicsController controller(nullptr, services.GetPhysicsModel(&node), std::move(owned));
  R::ResourceNode* root = new R::ResourceRoot(R::ResourceUid::Set(1, 0, 0, 0), 0);
  root->AddRef();
  root->AddChild(new Fc::PhysicsResourceNode("phb", Fc::PhysicsResourceNode::kTypeCode, cape->bytes.data(),
                                             static_cast<std::uint32_t>(cape->bytes.size())));
  const std::int32_t entry = controller.Setup(root, nullptr) ? controller.FindEntry(PK::kCapeEntry) : -1;
  if (instance != nullptr && entry >= 0) {
    run.setUp = true;
    auto* cape = static_cast<Ctl::Misc::ChainInstance*>(instance->GetSubInstance(entry));
    if (chains != nullptr) {
      run.windForcesSet = Application::Scene::Actor::Map::Cut::SetChainWindStrength(*chains, wind);
      run.windRead = Application::Scene::Actor::Map::Cut::ChainWindStrength(*chains, run.windGot);
    } else {
      for (std::size_t f = 0; f < cape->GetGroup().GetForces().Size(); ++f) {
        auto* force = cape->GetGroup().GetForces()[f];
        if (force->GetKind() == YORB::Ulka::Engine::Dramo::ClothDynamics::kWindForce)
          force->SetMagnitude(wind);
      }
    }
    run.rest = node.At("CapeL3");
    run.pin = node.At("CapeL0");
    int counted = 0;
    for (int frame = 0; frame < frames; ++frame) {
      instance->SetStepCount(1.0f);
      instance->Step(1.0f / 60.0f);
      if (frame >= frames / 2) {
        run.meanTipX += node.At("CapeL3").x;
        ++counted;
      }
    }
    run.meanTipX /= counted > 0 ? counted : 1;
    run.tip = node.At("CapeL3");
    run.pinAfter = node.At("CapeL0");
  }
  controller.Release();
  root->Release();
  return run;
}

// The program world gives its model objects physics services: a model's
// physics controller gets an instance of the world's chain physics and a
// view of its node's skeleton, so the sample data's cape hangs under
// gravity away from its rest pose and the wind pushes it further along the
// wind the stronger the wind force is.
TEST(CharaChainPhysics, TheProgramWorldsModelsGetChainInstancesAndTheCapeMovesUnderGravityAndWind) {
  BenchmarkWorldSettings settings;
  auto setup = BenchmarkWorld::MakeSetup(settings);
  setup.rigidPhysics = true;
  TalmereWorld world(setup);
  auto* physics = dynamic_cast<TalmereWorldPhysics*>(world.GetPhysics());
  ASSERT_NE(physics, nullptr);
  auto* models = world.GetActorContainer()->GetModelObjectContainer();
  ASSERT_NE(models, nullptr);
  Fc::IPhysicsServices* services = models->GetPhysicsServices();
  ASSERT_EQ(services, physics->GetPhysicsServices());

  {
    const auto bones = DrfFiles::SampleCharacterSkeleton();
    SkeletonNode node(bones);
    ASSERT_TRUE(node.IsBuilt());
    Fc::IPhysicsModel* view = services->GetPhysicsModel(&node);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(services->GetPhysicsModel(&node), view) << "one view per node";
    ASSERT_NE(view->GetSkeleton(), nullptr);
    EXPECT_EQ(view->GetSkeleton()->GetJointCount(), static_cast<std::int32_t>(bones.size()));
    EXPECT_EQ(view->GetSkeleton()->FindJoint("CapeL3"), node.Joints().FindJoint("CapeL3"));
    auto instance = services->CreateInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(physics->GetChainPhysics().GetInstanceCount(), 1u);
  }
  EXPECT_EQ(physics->GetChainPhysics().GetInstanceCount(), 0u);

  const CapeRun still = RunCape(*services, 0.0f, 240);
  const CapeRun breeze = RunCape(*services, 1.0f, 240);
  const CapeRun gale = RunCape(*services, 4.0f, 240);
  ASSERT_TRUE(still.setUp && breeze.setUp && gale.setUp);
  const double moved = std::sqrt(double(still.tip.x - still.rest.x) * (still.tip.x - still.rest.x) +
                                 double(still.tip.y - still.rest.y) * (still.tip.y - still.rest.y) +
                                 double(still.tip.z - still.rest.z) * (still.tip.z - still.rest.z));
  EXPECT_GT(moved, 0.01) << "the cape's tip left its rest position";
  // The rest pose slants backwards; gravity swings the tip toward the
  // vertical below its pinned root.
  EXPECT_LT(std::fabs(double(still.tip.z) - still.pin.z), std::fabs(double(still.rest.z) - still.pin.z));
  EXPECT_NEAR(still.pinAfter.y, still.pin.y, 1e-4) << "the pinned root stays with the body";
  // The sample wind blows along +x.
  EXPECT_GT(breeze.meanTipX, still.meanTipX + 0.005);
  EXPECT_GT(gale.meanTipX, breeze.meanTipX + 0.005);
}

// The scene world's chain wind reaches the cape: the strength the layouts'
// wind asks for is set on the cape's wind force (and read back as the state
// report reads it), and the gust's strength swings the tip further along the
// wind than the calm's. Without any chain there is nothing to set.
TEST(CharaChainPhysics, TheWorldsChainWindStrengthReachesTheCape) {
  namespace MC = Application::Scene::Actor::Map::Cut;
  BenchmarkWorldSettings settings;
  auto setup = BenchmarkWorld::MakeSetup(settings);
  setup.rigidPhysics = true;
  TalmereWorld world(setup);
  auto* physics = dynamic_cast<TalmereWorldPhysics*>(world.GetPhysics());
  ASSERT_NE(physics, nullptr);
  Fc::IPhysicsServices* services = world.GetActorContainer()->GetModelObjectContainer()->GetPhysicsServices();
  ASSERT_NE(services, nullptr);
  float none = -1.0f;
  EXPECT_EQ(MC::SetChainWindStrength(physics->GetChainPhysics(), 4.0f), 0u);
  EXPECT_FALSE(MC::ChainWindStrength(physics->GetChainPhysics(), none));
  const CapeRun calm = RunCape(*services, 1.0f, 240, &physics->GetChainPhysics());
  const CapeRun gust = RunCape(*services, 4.5f, 240, &physics->GetChainPhysics());
  ASSERT_TRUE(calm.setUp && gust.setUp);
  for (const CapeRun* run : {&calm, &gust}) {
    EXPECT_GE(run->windForcesSet, 1u);
    EXPECT_TRUE(run->windRead);
  }
  EXPECT_FLOAT_EQ(calm.windGot, 1.0f);
  EXPECT_FLOAT_EQ(gust.windGot, 4.5f);
  EXPECT_GT(gust.meanTipX, calm.meanTipX + 0.005) << "the gust does not push the cape further";
}

// The physics clips and effects reach the character's chains: its switch
// table finds the instance of its model's physics controller.
TEST(CharaChainPhysics, TheSwitchTableFindsTheInstanceOfTheModelsPhysicsController) {
  // The chain world outlives the character whose instance it registers.
  YORB::Ulka::Engine::Dramo::Controller::WorldPhysics chains;
  chains.SetUp();
  Harness h;
  ASSERT_NE(h.chara, nullptr);
  Application::Scene::Actor::Chara::Core::ICharaPhysicsSource* source =
      h.chara->GetPhysicsSwitches().GetPhysicsSource();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->GetPhysicsInstance(), nullptr) << "no physics controller yet";
  ASSERT_NE(h.chara->GetModelObject(), nullptr);
  h.container.GetModelObjectContainer()->SetPhysicsServices(&chains);
  ASSERT_NE(h.chara->CreatePhysicsController(), nullptr);
  const auto* controller = h.chara->GetModelObject()->GetPhysicsController();
  ASSERT_NE(controller->GetPhysicsInstance(), nullptr);
  EXPECT_EQ(source->GetPhysicsInstance(), controller->GetPhysicsInstance());
  EXPECT_EQ(chains.GetInstanceCount(), 1u);
}

}  // namespace Application::Scene::Actor::Chara::Core::chara_world_physics_test
