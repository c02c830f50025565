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
#include "Application/Scene/Actor/Chara/CharaLayoutLighting.h"
#include "Application/Scene/Actor/Chara/TalmereCharacterController.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Actor/TalmereWorldPhysics.h"
#include "src/Common/FrameTicks.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Fw/Base/CharacterPhysics.h"
#include "src/Fw/SceneObject/CharacterProxy.h"
#include "src/Lay/Default/External/CollisionMesh/CollisionMeshValidate.h"
#include "src/Lay/Default/External/Dramo/LayPhysicsManager.h"
#include "src/Lay/Default/External/Dramo/LayRigidBodyManipulator.h"
#include "src/Lay/Default/External/Dramo/LayoutRaycast.h"
#include "src/Lay/Library/LayExternalObjectManager.h"
#include "src/Lay/Parvel/ILayExternalObjectManager.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/src/Lay/Parvel/WrittenLayout.h"
#include "tools/CollisionMesh/CollisionMeshFiles.h"

namespace chara_world_physics_test {

using namespace CharaTest;
using Application::Scene::Actor::BenchmarkWorld;
using Application::Scene::Actor::BenchmarkWorldSettings;
using Application::Scene::Actor::TalmereWorld;
using Application::Scene::Actor::TalmereWorldPhysics;
using Application::Scene::Controllers::TalmereCharacterController;
using YORB::Ulka::Engine::Common::FrameTicks;
namespace C = Application::Scene::Controllers;
namespace CM = YORB::Ulka::Engine::Lay::Default::External::CollisionMesh;
namespace Dr = YORB::Ulka::Engine::Lay::Default::External::Dramo;
namespace PE = YORB::Ulka::Engine::Lay::Parvel::External;
namespace Fc = YORB::Ulka::Engine::Fw::SceneObject::Controllers;
using Vector = YORB::Ulka::Engine::Math::Vector;

constexpr std::int64_t kFrameTicks = 10000;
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
      Application::Scene::Actor::Chara::RegisterCharaActorCreator(factory);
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
    if (LayoutTesting::LayApi::GetLayExternalObjectManager() == nullptr)
      LayoutTesting::LayApi::SetLayExternalObjectManager(new PE::LayExternalObjectManager());
    LayoutTesting::LayApi::GetLayExternalObjectManager()->SetConnector(&connector_, false);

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
    LayoutTesting::LayApi::GetLayExternalObjectManager()->SetConnector(nullptr, false);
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
    world_->GetPhysics()->UpdateModelsPhysics(&ticks);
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
  using Collision = Application::Scene::Actor::Chara::CharaCollisionController;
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
  controller->Update(&ticks);
  EXPECT_EQ(controller->GetProbe(0).name, "meadowFloor");
  EXPECT_EQ(controller->GetProbe(0).surfaceKind, 20);
  EXPECT_EQ(controller->GetProbe(0).layoutId, static_cast<std::int32_t>(LayoutId()));
  EXPECT_EQ(controller->GetSourceName(), "meadow");

  chara->SetPosition({31.0f, 0.0f, 2.0f, 1.0f});
  for (int step = 0; step < 4 && controller->GetSourceName() != "cave"; ++step) {
    PhysicsFrame();
    controller->Update(&ticks);
  }
  EXPECT_EQ(controller->GetProbe(0).name, "caveFloor");
  EXPECT_EQ(controller->GetProbe(0).surfaceKind, 35);
  EXPECT_EQ(controller->GetSourceName(), "cave");
  // The character (and its body) go before the world's scene.
  world_->GetTalmereActorContainer()->ReleaseActor(chara);
  world_->GetTalmereActorContainer()->FlushReleasedActors();
}

}  // namespace chara_world_physics_test
