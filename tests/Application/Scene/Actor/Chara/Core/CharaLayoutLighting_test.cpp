// The character's lighting over a written layout: two Attribute floors
// whose collision mesh carries "TalmereAttribute" words naming a surface
// kind and a draw-environment slot, a character of the scene world with its
// application character controller standing on them, its ground placement,
// the fade from one floor's draw environment to the other's, and the reset
// when the layout leaves.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application/Scene/Actor/BenchmarkWorld.h"
#include "Application/Scene/Actor/Chara/Core/CharaLayoutLighting.h"
#include "Application/Scene/Actor/Chara/Lighting/CharaGround.h"
#include "Application/Scene/Actor/Chara/Lighting/TalmereCharacterController.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "src/Common/FrameTicks.h"
#include "src/Dramo/CollisionMesh/CollisionMeshValidate.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Fw/SceneObject/CharacterProxy.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Lay/Default/External/Dramo/LayPhysicsManager.h"
#include "src/Lay/Default/External/Dramo/LayRigidBodyManipulator.h"
#include "src/Lay/Interfaces/ILayExternalObjectManager.h"
#include "src/Lay/Library/LayExternalObjectManager.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/Application/Scene/Cut/Proxy/PhysicsDouble.h"
#include "tests/src/Lay/Default/External/Dramo/PhysicsSceneDouble.h"
#include "tests/src/Lay/Parvel/WrittenLayout.h"
#include "tools/CollisionMesh/CollisionMeshFiles.h"

namespace ProxyTest = Application::Scene::Controllers::ProxyTest;
namespace PhysicsTesting = YORB::Ulka::Engine::Lay::Default::External::Dramo::PhysicsTesting;

namespace Application::Scene::Actor::Chara::Core::chara_layout_lighting_test {

using namespace Application::Scene::Actor::Chara::CharaTest;
using Application::Scene::Actor::BenchmarkWorld;
using Application::Scene::Actor::BenchmarkWorldSettings;
using Application::Scene::Actor::TalmereWorld;
using Application::Scene::Actor::Chara::Lighting::CharaLayoutHit;
using Application::Scene::Actor::Chara::Lighting::TalmereCharacterController;
using YORB::Ulka::Engine::Common::FrameTicks;
namespace CM = YORB::Ulka::Engine::Dramo::CollisionMesh;
namespace Dr = YORB::Ulka::Engine::Lay::Default::External::Dramo;
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace PE = YORB::Ulka::Engine::Lay::Parvel::External;
namespace R = YORB::Ulka::Engine::Dw::Renderer;
using Vector = YORB::Ulka::Engine::Math::Vector;

// One engine frame of 1/30 s: one frame unit.
constexpr std::int64_t kFrameTicks = YORB::Ulka::Engine::Common::kTicksPerMotionFrame;
constexpr std::uint16_t kFlagBit = 0x1000;

// Face 0 of the mesh: surface 20 in slot 3; face 1: surface 35 in slot 5
// with the flag; face 2: surface 1 (look through) in slot 3.
constexpr std::uint16_t kMeadowWord = 20 | (3 << 7);
constexpr std::uint16_t kCaveWord = 35 | (5 << 7) | kFlagBit;
constexpr std::uint16_t kLookThroughWord = 1 | (3 << 7);

Dr::ILayPhysicsScene* layoutScene = nullptr;
Dr::ILayPhysicsScene* LayoutScene() {
  return layoutScene;
}

struct Connector : PE::ILayExternalManagerConnector {
  Dr::LayPhysicsManager* physics = nullptr;
  PE::ILaySchedulerManager* GetSchedulerManager() override { return nullptr; }
  PE::ILayEffectManager* GetEffectManager() override { return nullptr; }
  PE::ILaySoundManager* GetSoundManager() override { return nullptr; }
  PE::ILayPhysicsManager* GetPhysicsManager() override { return physics; }
  PE::ILayDrawManager* GetDrawManager() override { return nullptr; }
};

CollisionMeshFiles::Bytes Words(const std::vector<std::uint16_t>& words) {
  CollisionMeshFiles::Bytes bytes;
  for (const std::uint16_t w : words) {
    bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(w >> 8));
  }
  return bytes;
}

std::array<float, 12> FogEntry(float base) {
  std::array<float, 12> e{};
  for (std::size_t i = 0; i < e.size(); ++i) e[i] = base + static_cast<float>(i);
  return e;
}

TEST(CharaLayoutLighting, TheFaceWordIsReadFromTheMeshsTalmereAttributeArray) {
  struct Row {
    const char* name;
    std::vector<CollisionMeshFiles::Attribute> attributes;
    std::uint32_t face;
    bool found;
    std::uint16_t word;
  };
  const std::vector<std::uint16_t> words{kMeadowWord, kCaveWord, 0xBEEF};
  const Row rows[] = {
      {"word of face 1", {{"TalmereAttribute", 2, Words(words), 0}}, 1, true, kCaveWord},
      {"both bytes, low first", {{"TalmereAttribute", 2, Words(words), 0}}, 2, true, 0xBEEF},
      {"after other arrays",
       {{"DrawEnv", 1, {1, 2, 3}, 0}, {"TalmereAttribute", 2, Words(words), 0}},
       0,
       true,
       kMeadowWord},
      {"a face past the array", {{"TalmereAttribute", 2, Words(words), 0}}, 3, false, 0},
      {"an array of bytes is no word array", {{"TalmereAttribute", 1, {1, 2, 3}, 0}}, 0, false, 0},
      {"no such array", {{"DrawEnv", 1, {1, 2, 3}, 0}}, 0, false, 0},
      {"no attribute table", {}, 0, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CollisionMeshFiles::MeshDescription description = CollisionMeshFiles::Terrain(2, 2);
    description.attributes = row.attributes;
    CollisionMeshFiles::Bytes bytes;
    ASSERT_TRUE(CollisionMeshFiles::WriteMesh(description, bytes));
    const CM::MeshView mesh = CM::ValidateMeshCollisionData(bytes.data(), bytes.size());
    ASSERT_TRUE(mesh.IsValid());
    std::uint16_t word = 0;
    EXPECT_EQ(Application::Scene::Actor::Chara::Lighting::ReadTalmereAttribute(&mesh, row.face, word),
              row.found);
    EXPECT_EQ(word, row.word);
  }
  std::uint16_t word = 7;
  EXPECT_FALSE(Application::Scene::Actor::Chara::Lighting::ReadTalmereAttribute(nullptr, 0, word));
  EXPECT_EQ(word, 7);
}

class CharaLayoutLightingWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(system_.IsCreated());
    layoutScene = &layoutPhysics_;
    physics_ = std::make_unique<Dr::LayPhysicsManager>(&LayoutScene);
    connector_.physics = physics_.get();

    LayoutFiles::LayoutWriter writer;
    LayoutFiles::DrawEnvDescription meadow;
    meadow.name = "meadow";
    meadow.hasFog = true;
    meadow.fogEntries = {FogEntry(100.0f)};
    LayoutFiles::DrawEnvDescription cave;
    cave.name = "cave";
    cave.hasFog = true;
    cave.fogEntries = {FogEntry(400.0f)};
    LayoutFiles::Settings settings;
    settings.drawEnvs = {{3, writer.AddDrawEnv(meadow)}, {5, writer.AddDrawEnv(cave)}};
    writer.AddSettings(settings);
    Place(writer, writer.AddBaseObject(11, "floor"), "meadowFloor");
    Place(writer, writer.AddBaseObject(11, "floor2"), "caveFloor");
    Place(writer, writer.AddBaseObject(11, "floor3"), "grating");
    layout_ = std::make_unique<LayoutTesting::WrittenLayout>(writer.Write());
    ASSERT_NE(layout_->Manager(), nullptr);
    // The layout's physics connects once the layout is set up (the test
    // makes the floors' bodies itself).
    if (YORB::Ulka::Engine::Lay::Parvel::API::GetLayExternalObjectManager() == nullptr)
      YORB::Ulka::Engine::Lay::Parvel::API::SetLayExternalObjectManager(new PE::LayExternalObjectManager());
    YORB::Ulka::Engine::Lay::Parvel::API::GetLayExternalObjectManager()->SetConnector(&connector_, false);
    // The environments' lights: one each.
    sun_.SetType(R::LightType::DIRECTIONAL);
    sun_.SetIntensity(1.0f);
    sun_.SetMinimumDistance(1.0f);
    moon_.SetType(R::LightType::DIRECTIONAL);
    moon_.SetIntensity(3.0f);
    moon_.SetMinimumDistance(4.0f);
    meadowLights_.AddLight(&sun_, false);
    caveLights_.AddLight(&moon_, false);
    Env("meadow")->SetLightSet(&meadowLights_);
    Env("cave")->SetLightSet(&caveLights_);

    CollisionMeshFiles::MeshDescription description = CollisionMeshFiles::Terrain(2, 2);
    description.attributes = {{"TalmereAttribute", 2, Words({kMeadowWord, kCaveWord, kLookThroughWord}), 0}};
    ASSERT_TRUE(CollisionMeshFiles::WriteMesh(description, meshBytes_));
    mesh_ = CM::ValidateMeshCollisionData(meshBytes_.data(), meshBytes_.size());
    ASSERT_TRUE(mesh_.IsValid());
    // Floors 1 thick with their tops at y = 0.
    bodies_.push_back(Body("meadowFloor", {0, -0.5f, 0, 1}, 0));
    bodies_.push_back(Body("caveFloor", {30, -0.5f, 0, 1}, 1));

    // The characters' collision scene: the ground plane y = 0.
    collision_.planes.push_back({ProxyTest::V(0, 1, 0), 0.0f});
    BenchmarkWorldSettings settings2;
    settings2.events = &sink_;
    settings2.registerActorCreators = [](TalmereActorFactory& factory) {
      Application::Scene::Actor::Chara::Core::RegisterCharaActorCreator(factory);
    };
    auto setup = BenchmarkWorld::MakeSetup(settings2);
    setup.collisionScene = &collision_;
    world_ = std::make_unique<TalmereWorld>(setup);
    const std::uint32_t kind = CharaActor::kActorKind;
    world_->DispatchPacket(12, kId, &kind, 4);
    chara_ = dynamic_cast<CharaActor*>(world_->GetTalmereActorContainer()->FindCharacter(kId));
    ASSERT_NE(chara_, nullptr);
  }
  void TearDown() override {
    world_.reset();
    for (Dr::LayRigidBodyManipulator* body : bodies_) body->Release();
    layout_.reset();
    YORB::Ulka::Engine::Lay::Parvel::API::GetLayExternalObjectManager()->SetConnector(nullptr, false);
    physics_.reset();
    layoutScene = nullptr;
  }
  static LayoutFiles::RecordRef Place(LayoutFiles::LayoutWriter& writer, LayoutFiles::RecordRef base,
                                      const char* name) {
    LayoutFiles::Instance instance;
    instance.name = name;
    instance.base = base;
    instance.wholeLife = true;
    return writer.AddInstance(instance);
  }
  R::DrawEnv* Env(const char* name) const {
    auto* object = layout_->Manager()->GetDrawEnvContainer()->FindByName(name);
    return object != nullptr ? object->GetDrawEnv() : nullptr;
  }
  Dr::LayRigidBodyManipulator* Body(const char* owner, Vector at, std::uint16_t face) {
    Dr::LayRigidBodyManipulator* body = physics_->CreateRigidBody();
    Dr::LayShapeDesc shape;
    shape.kind = 8;
    shape.values[0] = 10.0f;
    shape.values[1] = 0.5f;
    shape.values[2] = 10.0f;
    shape.mesh = &mesh_;
    EXPECT_TRUE(body->AddShape(shape));
    body->SetPosition(at);
    body->SetCollisionGroup(1);  // met by the probes' group 30
    body->SetUserObject(layout_->Manager()->FindInstanceObjectByName(owner));
    static_cast<PhysicsTesting::BodyDouble*>(body->GetBody())->face = face;
    return body;
  }
  // The character made ready, its body standing at `at`.
  TalmereCharacterController& ReadyAt(const Vector& at) {
    chara_->OnModelReady();
    TalmereCharacterController* controller = chara_->GetTalmereCharacterController();
    EXPECT_NE(controller, nullptr);
    chara_->SetPosition(at);
    return *controller;
  }
  void Step(TalmereCharacterController& controller) {
    const FrameTicks ticks(kFrameTicks);
    controller.Update(ticks);
  }
  std::int32_t LayoutId() const { return static_cast<std::int32_t>(layout_->Manager()->GetLayoutId()); }
  float FogValue(const TalmereCharacterController& controller) const {
    const R::DrawEnvFog* fog = controller.GetDrawEnv().GetFog(0);
    return fog != nullptr ? fog->colour.x : -1.0f;
  }

  LayoutTesting::LayoutSystemScope system_;
  PhysicsTesting::SceneDouble layoutPhysics_;
  std::unique_ptr<Dr::LayPhysicsManager> physics_;
  Connector connector_;
  std::unique_ptr<LayoutTesting::WrittenLayout> layout_;
  CollisionMeshFiles::Bytes meshBytes_;
  CM::MeshView mesh_;
  std::vector<Dr::LayRigidBodyManipulator*> bodies_;
  R::LightNode sun_;
  R::LightNode moon_;
  R::LightSet meadowLights_;
  R::LightSet caveLights_;
  ProxyTest::SceneDouble collision_;
  RecordingSink sink_;
  std::unique_ptr<TalmereWorld> world_;
  CharaActor* chara_ = nullptr;
};

TEST_F(CharaLayoutLightingWorld,
       ACharacterAboveTheMeadowFloorLandsOnItAndTakesItsSurfaceAndEnvironmentAtOnce) {
  ASSERT_NE(chara_->GetTalmereCharacterController(), nullptr) << "the world has a collision scene";
  ASSERT_NE(chara_->GetGround(), nullptr);
  TalmereCharacterController& controller = ReadyAt({2.0f, 5.0f, 2.0f, 1.0f});
  ASSERT_NE(controller.GetProxy()->GetBody(), nullptr) << "the set-up made the capsule";
  EXPECT_EQ(controller.GetProxy()->GetFlags() & 0x11u, 0u) << "the set-up turned the two switches off";
  EXPECT_EQ(TalmereCharacterController::GetLastMade(), &controller);

  Step(controller);
  const Application::Scene::Actor::Chara::Lighting::ProbeInfo& ground = controller.GetProbe(0);
  EXPECT_EQ(ground.name, "meadowFloor");
  EXPECT_EQ(ground.layoutId, LayoutId());
  EXPECT_NE(ground.instanceId, TalmereCharacterController::kNoId);
  EXPECT_EQ(ground.surfaceKind, 20);
  ASSERT_NE(controller.GetDrawEnvArea(), nullptr) << "slot 3 names the meadow";
  EXPECT_STREQ(controller.GetDrawEnvArea()->GetName(), "meadow");
  EXPECT_EQ(controller.GetSourceName(), "meadow");
  EXPECT_NE(controller.GetFlags() & TalmereCharacterController::kInRegion, 0) << "a layout is loaded";
  // The first environment is applied at once, lights included.
  EXPECT_FLOAT_EQ(controller.GetFadeFactor(), 1.0f);
  EXPECT_EQ(FogValue(controller), 100.0f);
  ASSERT_EQ(controller.GetLightSet().GetLightCount(), 1u);
  EXPECT_EQ(controller.GetLight(0).GetIntensity(), 1.0f);
  EXPECT_EQ(controller.GetLight(0).GetMinimumDistance(), 1.0f);
  EXPECT_EQ(chara_->GetModelObject()->GetDrawEnv(),
            reinterpret_cast<std::uintptr_t>(&controller.GetDrawEnv()));
  // The ground placement lands the character on the floor.
  chara_->SetOnGround({2.0f, 5.0f, 2.0f, 1.0f});
  Vector position{};
  chara_->GetPosition(position);
  EXPECT_FLOAT_EQ(position.y, 0.0f);
  EXPECT_TRUE(chara_->GetStateBit(CharaActor::kOnGround));
}

TEST_F(CharaLayoutLightingWorld, WalkingOntoTheCaveFloorFadesTheEnvironmentAndLightsOverSixtyFrameUnits) {
  TalmereCharacterController& controller = ReadyAt({2.0f, 0.0f, 2.0f, 1.0f});
  Step(controller);
  ASSERT_EQ(FogValue(controller), 100.0f);
  chara_->SetPosition({32.0f, 0.0f, 2.0f, 1.0f});
  // The next full update (every fourth step of a paired character) finds the cave.
  int steps = 0;
  while (controller.GetSourceName() != "cave" && steps < 4) {
    Step(controller);
    ++steps;
  }
  ASSERT_EQ(controller.GetSourceName(), "cave");
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(controller.GetProbe(0).surfaceKind, 35);
  EXPECT_EQ(controller.GetProbe(0).name, "caveFloor");
  float lastFog = FogValue(controller);
  float lastIntensity = controller.GetLight(0).GetIntensity();
  float lastSecond = controller.GetLight(0).GetMinimumDistance();
  EXPECT_LT(lastFog, 400.0f) << "a second environment fades";
  int frames = 1;
  while (controller.GetFadeFactor() < 1.0f && frames < 100) {
    Step(controller);
    ++frames;
    EXPECT_GE(FogValue(controller), lastFog);
    EXPECT_GE(controller.GetLight(0).GetIntensity(), lastIntensity);
    EXPECT_GE(controller.GetLight(0).GetMinimumDistance(), lastSecond) << "frame " << frames;
    lastFog = FogValue(controller);
    lastIntensity = controller.GetLight(0).GetIntensity();
    lastSecond = controller.GetLight(0).GetMinimumDistance();
  }
  // Sixty increments of a sixtieth; summed in floats the factor may stay a
  // hair below 1 after them, and the next step copies the target.
  EXPECT_GE(frames, 60);
  EXPECT_LE(frames, 61);
  EXPECT_EQ(FogValue(controller), 400.0f) << "exact at the end";
  EXPECT_EQ(controller.GetLight(0).GetIntensity(), 3.0f);
  EXPECT_EQ(controller.GetLight(0).GetMinimumDistance(), 4.0f);
}

TEST_F(CharaLayoutLightingWorld, ALookThroughFaceTakesTheEnvironmentOfTheFaceBelow) {
  // A grating (surface 1) two above the cave floor.
  bodies_.push_back(Body("grating", {32, 1.5f, 2, 1}, 2));
  TalmereCharacterController& controller = ReadyAt({32.0f, 3.0f, 2.0f, 1.0f});
  Step(controller);
  EXPECT_FLOAT_EQ(controller.GetFirstHitPosition().y, 2.0f) << "the grating's top";
  // The double ignores the second cast's query kind, so the grating
  // answers again: its slot 3 is the meadow.
  EXPECT_EQ(controller.GetSourceName(), "meadow");
}

TEST_F(CharaLayoutLightingWorld, TheLayoutLeavingResetsTheLightingBeforeItsEnvironmentsGo) {
  TalmereCharacterController& controller = ReadyAt({2.0f, 0.0f, 2.0f, 1.0f});
  Step(controller);
  ASSERT_NE(controller.GetSource(), nullptr);
  L::ILayoutWorld* world = YORB::Ulka::Engine::Lay::Parvel::API::GetLayoutWorld();
  ASSERT_TRUE(world->DestroyLayoutManager(layout_->Manager()));
  EXPECT_EQ(controller.GetSource(), nullptr);
  EXPECT_EQ(controller.GetDrawEnvArea(), nullptr);
  EXPECT_EQ(controller.GetAreaInUse(), nullptr);
  EXPECT_EQ(controller.GetProbe(0).layoutId, TalmereCharacterController::kNoId);
  EXPECT_EQ(chara_->GetModelObject()->GetDrawEnv(), 0u);
  EXPECT_EQ(Application::Scene::Actor::Chara::Core::GetCurrentWeatherId(), -1);
  // Without a layout the probes find nothing and the character keeps no environment.
  Step(controller);
  Step(controller);
  Step(controller);
  Step(controller);
  EXPECT_EQ(controller.GetProbe(0).name, "null");
  EXPECT_EQ(controller.GetSource(), nullptr);
}

// The ground test asks whether the character stands inside a map region at
// the time it is asked, not as the last full update (every few steps) found:
// once the layout has gone the ground answers no more, and a character stood
// somewhere keeps the height it was given instead of taking the ground there.
TEST_F(CharaLayoutLightingWorld, TheGroundAnswersOnlyInsideAMapRegionAtTheTimeItIsAsked) {
  TalmereCharacterController& controller = ReadyAt({2.0f, 0.0f, 2.0f, 1.0f});
  Step(controller);
  ASSERT_NE(controller.GetFlags() & TalmereCharacterController::kInRegion, 0) << "a layout is loaded";
  const Application::Scene::Actor::Chara::Lighting::CharaGround* ground = chara_->GetGround();
  ASSERT_NE(ground, nullptr);
  EXPECT_TRUE(ground->CanProbe({2.0f, 0.0f, 2.0f, 1.0f}));
  L::ILayoutWorld* world = YORB::Ulka::Engine::Lay::Parvel::API::GetLayoutWorld();
  ASSERT_TRUE(world->DestroyLayoutManager(layout_->Manager()));
  EXPECT_FALSE(ground->CanProbe({2.0f, 0.0f, 2.0f, 1.0f})) << "no layout, no region";
  EXPECT_EQ(controller.GetFlags() & TalmereCharacterController::kInRegion, 0);
  chara_->SetPosition({2.0f, 3.0f, 2.0f, 1.0f});
  chara_->SetOnGround({2.0f, 3.0f, 2.0f, 1.0f});
  Vector position{};
  chara_->GetPosition(position);
  EXPECT_FLOAT_EQ(position.y, 3.0f) << "it took ground outside a region";
  EXPECT_FALSE(chara_->GetStateBit(CharaActor::kOnGround));
}

}  // namespace Application::Scene::Actor::Chara::Core::chara_layout_lighting_test
