#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/Dramo/Controller/ChainInstance.h"
#include "src/Dramo/Controller/DrfInstanceReader.h"
#include "src/Dramo/Controller/RigidShapeReader.h"
#include "src/Dramo/Controller/WorldPhysics.h"
#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/World/PhysicsScene.h"
#include "tests/src/Dramo/Controller/ControllerFixtures.h"

namespace YORB::Ulka::Engine::Dramo::Controller {
namespace {

DrfFiles::EntryDesc Weight(const std::string& name) {
  DrfFiles::EntryDesc e;
  e.type = 2;
  e.name = name;
  return e;
}

// Three entries onto {A, free, B}: the free slot takes the first, the other two
// are appended; the search never goes back.
TEST(DrfInstanceReader, FreeSlotsAreReusedInOrder) {
  DrfFiles::DrfDesc first;
  first.entries = {Weight("A"), Weight("gone"), Weight("B")};
  DrfFiles::Bytes a = DrfFiles::WriteDrf(first);
  PhysicsInstance instance(nullptr);
  ASSERT_TRUE(AddDrfToInstance(&instance, a.data(), a.size(), nullptr, nullptr));
  instance.ReleaseEntry(1);
  EXPECT_EQ(instance.GetEntryName(1), std::string());
  DrfFiles::DrfDesc second;
  second.entries = {Weight("x"), Weight("y"), Weight("z")};
  DrfFiles::Bytes b = DrfFiles::WriteDrf(second);
  ASSERT_TRUE(AddDrfToInstance(&instance, b.data(), b.size(), nullptr, nullptr));
  ASSERT_EQ(instance.GetEntryCount(), 5);
  const char* expected[] = {"A", "x", "B", "y", "z"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(instance.GetEntryName(i), expected[i]) << i;
  EXPECT_EQ(instance.FindEntry("z"), 4);
}

// The system's flag bits as the chains read them.
TEST(WorldPhysics, FlagBitsTable) {
  struct Case {
    const char* name;
    std::uint32_t flags;
    std::uint64_t steps;
    std::size_t forces;
  } cases[] = {
      {"none", 0, 3, 1},
      {"chains do not step", PhysicsSystem::kChainsOff, 0, 1},
      {"no default gravity", PhysicsSystem::kNoDefaultGravity, 3, 0},
      {"models step (world leaves them)", WorldPhysics::kModelsStep, 3, 1},
  };
  for (const Case& k : cases) {
    WorldPhysics world;
    world.SetUp();
    world.SetFlags(k.flags);
    Testing::FakeSkeleton skeleton;
    Testing::AddHairSkeleton(skeleton);
    DrfFiles::DrfDesc desc;
    desc.entries = {Testing::HairEntry("hair", true)};
    DrfFiles::Bytes image = DrfFiles::WriteDrf(desc);
    std::unique_ptr<Fw::SceneObject::Controllers::IPhysicsInstance> face = world.CreateInstance();
    auto* instance = static_cast<PhysicsInstance*>(face.get());
    instance->SetJointProxy(&skeleton);
    ASSERT_TRUE(AddDrfToInstance(instance, image.data(), image.size(), nullptr, nullptr)) << k.name;
    auto* chain = static_cast<Misc::ChainInstance*>(instance->GetSubInstance(0));
    for (int f = 0; f < 3; ++f) {
      instance->SetStepCount(1.0f);
      instance->Step(1.0f / 60.0f);
    }
    EXPECT_EQ(chain->GetGroupStepCount(), k.steps) << k.name;
    EXPECT_EQ(chain->GetGroup().GetForces().Size(), k.forces) << k.name;
    EXPECT_EQ(world.GetFlagWord(), k.flags) << k.name;
    face.reset();
    EXPECT_EQ(world.GetInstanceCount(), 0u) << k.name;
  }
}

TEST(WorldPhysics, SetUpRulesAndTearDown) {
  WorldPhysics world;
  world.SetUp();
  ASSERT_NE(world.GetScene(), nullptr);
  EXPECT_NE(world.GetClothManager(0), nullptr);
  EXPECT_NE(world.GetClothManager(1), nullptr);
  std::uint32_t mask = 0;
  world.GetScene()->GetCollisionMask(mask, 1);
  EXPECT_EQ(mask, ~((1u << 1) | (1u << 2) | (1u << 5) | (1u << 10)));
  world.GetScene()->GetCollisionMask(mask, 3);
  EXPECT_EQ(mask, ~0u);
  world.TearDown();
  EXPECT_EQ(world.GetScene(), nullptr);
  world.Update(1.0f / 60.0f);  // nothing left to step
}

// The rigid reader: the first active rigid-body entry with a shape reference.
TEST(RigidShapeReader, FirstActiveShapeTable) {
  auto shape = [](std::uint32_t type, DrfFiles::Vec3 size) {
    DrfFiles::ShapeDesc s;
    s.type = type;
    s.size = size;
    s.position = {0, 1, 0};
    return s;
  };
  auto body = [](bool active, std::vector<DrfFiles::ShapeDesc> shapes) {
    DrfFiles::EntryDesc e;
    e.type = 1;
    e.name = "body";
    e.activeAtStart = active ? 1 : 0;
    e.shapes = std::move(shapes);
    return e;
  };
  struct Case {
    const char* name;
    std::vector<DrfFiles::EntryDesc> entries;
    bool made;
    float density;  // of the shape made
  } cases[] = {
      {"sphere", {body(true, {shape(1, {0.5f, 0, 0})})}, true, 2000.0f},
      {"only entry inactive", {body(false, {shape(1, {0.5f, 0, 0})})}, false, 0},
      {"entry without shapes passed over",
       {body(true, {}), body(true, {shape(2, {1, 1, 1})})},
       true,
       2000.0f},
      {"ellipsoid first gives none", {body(true, {shape(5, {1, 1, 1}), shape(1, {0.5f, 0, 0})})}, false, 0},
      {"capsule", {body(true, {shape(3, {0.2f, 1, 0})})}, true, 2000.0f},
      {"cylinder", {body(true, {shape(4, {0.2f, 1, 0})})}, true, 2000.0f},
      {"plane keeps the default", {body(true, {shape(7, {0, 0, 0})})}, true, 5000.0f},
  };
  for (const Case& k : cases) {
    RigidDynamics::PhysicsScene scene;
    scene.Initialize();
    RigidDynamics::RigidBody* rigid = scene.CreateRigidBody();
    ASSERT_NE(rigid, nullptr);
    DrfFiles::DrfDesc desc;
    desc.entries = k.entries;
    DrfFiles::Bytes image = DrfFiles::WriteDrf(desc);
    RigidDynamics::Shape* made =
        CreateRigidShapeFromDrf(rigid, image.data(), image.size(), {1, 1, 1, 0}, nullptr);
    EXPECT_EQ(made != nullptr, k.made) << k.name;
    if (made != nullptr) EXPECT_EQ(made->GetDensity(), k.density) << k.name;
    scene.Finalize();
  }
  RigidDynamics::PhysicsScene scene;
  scene.Initialize();
  DrfFiles::Bytes junk(16, 0xff);
  EXPECT_EQ(CreateRigidShapeFromDrf(scene.CreateRigidBody(), junk.data(), junk.size(), {1, 1, 1, 0}, nullptr),
            nullptr);
  scene.Finalize();
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::Controller
