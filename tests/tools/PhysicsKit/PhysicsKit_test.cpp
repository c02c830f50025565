#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "src/Dramo/Cloth/ChainObject.h"
#include "src/Dramo/Cloth/ClothGroup.h"
#include "src/Dramo/Controller/ChainInstance.h"
#include "src/Dramo/Controller/DrfInstanceReader.h"
#include "src/Dramo/Controller/PhysicsInstance.h"
#include "src/Dramo/Controller/RigidShapeReader.h"
#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/World/PhysicsScene.h"
#include "tests/src/Dramo/Cloth/FakeSkeleton.h"
#include "tools/DrfData/ChainBuilder.h"
#include "tools/PhysicsKit/PhysicsKit.h"
#include "tools/PhysicsKit/PhysicsKitCheck.h"
#include "tools/SceneKit/KitCatalog.h"

namespace {

namespace P = Corvane::Tools::PhysicsKit;
namespace Dramo = YORB::Ulka::Engine::Dramo;
namespace Cloth = Dramo::ClothDynamics;
using Dramo::Controller::Misc::ChainInstance;
using Vector = YORB::Ulka::Engine::Math::Vector;

// The sample character's skeleton (local = own rest position minus the parent's).
void BuildSkeleton(Dramo::Testing::FakeSkeleton& s) {
  const auto bones = DrfFiles::SampleCharacterSkeleton();
  for (const auto& b : bones) {
    const std::int32_t parent = s.FindJoint(b.parent.empty() ? nullptr : b.parent.c_str());
    DrfFiles::Vec3 base{};
    for (const auto& p : bones)
      if (p.name == b.parent) base = p.position;
    s.Add(b.name, parent, {b.position[0] - base[0], b.position[1] - base[1], b.position[2] - base[2], 1});
  }
}

// One character: a skeleton, its physics instance and its own copy of the
// written file (the reader works in the image it is given).
struct Character {
  explicit Character(std::uint32_t fileId) : instance(nullptr) {
    BuildSkeleton(skeleton);
    image = P::FindFile(P::WritePhysicsKit(), fileId)->bytes;
    instance.SetJointProxy(&skeleton);
    added = Dramo::Controller::AddDrfToInstance(&instance, image.data(), image.size(), nullptr, nullptr);
  }
  ChainInstance* Chains() { return static_cast<ChainInstance*>(instance.GetSubInstance(0)); }
  Cloth::IForce* Force(std::uint32_t kind) {
    const auto& forces = Chains()->GetGroup().GetForces();
    for (std::size_t i = 0; i < forces.Size(); ++i)
      if (forces[i]->GetKind() == kind) return forces[i];
    return nullptr;
  }
  void Frames(int n) {
    for (int f = 0; f < n; ++f) {
      instance.SetStepCount(1.0f);
      instance.Step(1.0f / 60.0f);
    }
  }
  float TipX(const char* bone) { return skeleton.WorldPosition(skeleton.FindJoint(bone)).x; }

  Dramo::Testing::FakeSkeleton skeleton;
  std::vector<std::uint8_t> image;
  Dramo::Controller::PhysicsInstance instance;
  bool added = false;
};

TEST(PhysicsKit, ChainFilesHoldTheirEntriesForcesAndColliders) {
  struct Case {
    std::uint32_t file;
    const char* entry;
    std::size_t chains;
    std::size_t collisions;  // each chain with each collider of its entry
  } cases[] = {{P::kCapeFile, P::kCapeEntry, 2, 6}, {P::kHairFile, P::kHairEntry, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Character character(c.file);
    ASSERT_TRUE(character.added);
    EXPECT_EQ(character.instance.FindEntry(c.entry), 0);
    ASSERT_NE(character.Chains(), nullptr);
    EXPECT_EQ(character.Chains()->GetChainCount(), c.chains);
    EXPECT_EQ(character.Chains()->GetGroup().GetCollisions().Size(), c.collisions);
    // The file's gravity and wind, and the default gravity.
    EXPECT_EQ(character.Chains()->GetGroup().GetForces().Size(), 3u);
    EXPECT_NE(character.Force(Cloth::kWindForce), nullptr);
  }
}

// The cape hangs from its pinned roots; when the wind's gust arrives (its
// strength from calm to the written one), the hem swings away from the
// calm twin's along the wind (+x).
TEST(PhysicsKit, CapeSwingsUnderAGust) {
  Character calm(P::kCapeFile), gust(P::kCapeFile);
  ASSERT_TRUE(calm.added && gust.added);
  calm.Force(Cloth::kWindForce)->SetMagnitude(0.0f);
  gust.Force(Cloth::kWindForce)->SetMagnitude(0.0f);
  calm.Frames(60);
  gust.Frames(60);
  const float restTip = calm.TipX("CapeL3");
  EXPECT_NEAR(gust.TipX("CapeL3"), restTip, 1e-4f) << "both hang alike without wind";
  const auto& strand = *calm.Chains()->GetChain(0);
  for (int i = 1; i < strand.GetJointCount(); ++i)
    EXPECT_LT(strand.Joint(i)->position.y, strand.Joint(i - 1)->position.y) << "joint " << i;
  gust.Force(Cloth::kWindForce)->SetMagnitude(1.0f);
  calm.Frames(45);
  gust.Frames(45);
  for (const char* hem : {"CapeL3", "CapeR3"}) {
    EXPECT_TRUE(std::isfinite(gust.TipX(hem)));
    EXPECT_GT(gust.TipX(hem) - calm.TipX(hem), 0.05f) << hem << " moves with the wind";
  }
  // The roots stay pinned to the chest.
  EXPECT_NEAR(gust.TipX("CapeL0"), calm.TipX("CapeL0"), 1e-4f);
}

// Each of the hall's files gives a map object's rigid body one box of the
// written half extents.
TEST(PhysicsKit, HallBoxesBecomeRigidBoxes) {
  const auto files = P::WritePhysicsKit();
  ASSERT_EQ(P::HallCollisionBoxes().size(), 5u);
  for (const P::CollisionBox& box : P::HallCollisionBoxes()) {
    SCOPED_TRACE(box.name);
    std::vector<std::uint8_t> image = P::FindFile(files, box.fileId)->bytes;
    Dramo::RigidDynamics::PhysicsScene scene;
    scene.Initialize();
    Dramo::RigidDynamics::RigidBody* body = scene.CreateRigidBody();
    ASSERT_NE(body, nullptr);
    Dramo::RigidDynamics::Shape* shape =
        Dramo::Controller::CreateRigidShapeFromDrf(body, image.data(), image.size(), {1, 1, 1, 0}, nullptr);
    ASSERT_NE(shape, nullptr);
    EXPECT_NE(dynamic_cast<Dramo::RigidDynamics::BoxShape*>(shape), nullptr);
    const auto params = shape->GetParams();
    EXPECT_FLOAT_EQ(params.x, box.halfExtents[0]);
    EXPECT_FLOAT_EQ(params.y, box.halfExtents[1]);
    EXPECT_FLOAT_EQ(params.z, box.halfExtents[2]);
    scene.Finalize();
  }
  // The floor's top is at 0 and the walls stand on it, around the hall's inside.
  const P::CollisionBox& floor = P::HallCollisionBoxes()[0];
  EXPECT_FLOAT_EQ(floor.centre[1] + floor.halfExtents[1], 0.0f);
  for (std::size_t i = 1; i < 5; ++i)
    EXPECT_FLOAT_EQ(P::HallCollisionBoxes()[i].centre[1] - P::HallCollisionBoxes()[i].halfExtents[1], 0.0f);
  EXPECT_EQ(P::WritePhysicsKit()[0].bytes, files[0].bytes);
}

// A terrain block's ground: the physics library's ray meets it at the height
// of the terrain model's surface (the triangle over the point, interpolated in
// double precision from the corner heights) and at the model's own vertices.
TEST(PhysicsKit, TerrainGroundMeetsRaysOnTheTerrainModelsSurface) {
  struct Row {
    const char* name;
    int scene;
    float x0, z0;
    int cells;
  };
  const Row rows[] = {
      {"meadow's corner block, smoke cells", 0, -128.0f, -128.0f, 8},
      {"meadow's middle block, full cells", 0, 0.0f, 0.0f, 32},
      {"camp's block, smoke cells", 2, 64.0f, -64.0f, 8},
      {"camp's middle block, full cells", 2, -64.0f, 0.0f, 32},
  };
  constexpr float kSize = 64.0f;
  constexpr float kProbe = 100.0f;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto height = [&row](float x, float z) { return SceneKit::GroundHeight(row.scene, x, z); };
    std::vector<std::uint8_t> image =
        DrfFiles::WriteDrf(P::TerrainGroundDescription("ground", row.x0, row.z0, kSize, row.cells, height));
    Dramo::RigidDynamics::PhysicsScene scene;
    scene.Initialize();
    Dramo::RigidDynamics::RigidBody* body = scene.CreateRigidBody();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(
        Dramo::Controller::CreateRigidShapeFromDrf(body, image.data(), image.size(), {1, 1, 1, 1}, nullptr),
        nullptr);
    body->SetPosition({row.x0, 0.0f, row.z0, 1.0f});
    // The scene takes the placed body in with a step.
    scene.Step(1.0f / 60.0f);
    scene.Sync();
    const auto rayDown = [&scene](double x, double z, double& y) {
      const Vector ray[2] = {{static_cast<float>(x), kProbe, static_cast<float>(z), 1.0f},
                             {0.0f, -1.0f, 0.0f, 0.0f}};
      Dramo::RigidDynamics::RaycastHit hit{};
      scene.Raycast(hit, ray, ~0u, 2.0f * kProbe, nullptr);
      y = hit.position.y;
      return hit.shapeIndex >= 0;
    };
    // Points inside cells, on both sides of their diagonals.
    const double step = double{kSize} / row.cells;
    const float fstep = kSize / static_cast<float>(row.cells);
    const double local[] = {0.37, 5.5, 17.25, 31.9, 40.05, 48.1, 63.3};
    for (const double lx : local)
      for (const double lz : local) {
        const int c = static_cast<int>(lx / step), r = static_cast<int>(lz / step);
        const double fx = lx / step - c, fz = lz / step - r;
        const auto corner = [&](int cc, int rr) {
          return double{
              height(row.x0 + fstep * static_cast<float>(cc), row.z0 + fstep * static_cast<float>(rr))};
        };
        const double h00 = corner(c, r), h10 = corner(c + 1, r), h01 = corner(c, r + 1),
                     h11 = corner(c + 1, r + 1);
        const double expected =
            fz >= fx ? h00 + fx * (h11 - h01) + fz * (h01 - h00) : h00 + fx * (h10 - h00) + fz * (h11 - h10);
        double y = 0.0;
        ASSERT_TRUE(rayDown(row.x0 + lx, row.z0 + lz, y)) << lx << ", " << lz;
        EXPECT_NEAR(y, expected, 1e-3) << lx << ", " << lz;
      }
    // The drawn terrain's vertices lie on it.
    const SceneKit::KitModel model = SceneKit::TerrainBlock("t", row.scene, row.x0, row.z0, kSize, row.cells);
    const std::vector<float>& positions = model.parts.at(0).mesh.positions;
    for (std::size_t v = 0; v < positions.size() / 3; v += 7) {
      const double x = positions[3 * v], z = positions[3 * v + 2];
      if (x <= 0.0 || z <= 0.0 || x >= kSize || z >= kSize) continue;  // the block's rim
      double y = 0.0;
      ASSERT_TRUE(rayDown(row.x0 + x, row.z0 + z, y)) << x << ", " << z;
      EXPECT_NEAR(y, positions[3 * v + 1], 1e-3) << x << ", " << z;
    }
    scene.Finalize();
  }
}

}  // namespace

namespace {

// The floor's box written half a metre higher.
std::vector<std::uint8_t> Moved(const std::vector<std::uint8_t>&) {
  P::CollisionBox box = P::HallCollisionBoxes()[0];
  box.centre[1] += 0.5f;
  return DrfFiles::WriteDrf(P::CollisionBoxDescription(box));
}

// The data set's check accepts every written file and names what is wrong
// with a damaged one.
TEST(PhysicsKit, CheckAcceptsTheWrittenFilesAndNamesDamage) {
  for (const P::PhysicsFile& file : P::WritePhysicsKit()) {
    EXPECT_TRUE(P::IsPhysicsKitFile(file.fileId));
    EXPECT_EQ(P::CheckPhysicsFile(file.fileId, file.bytes), "") << std::hex << file.fileId;
  }
  const auto files = P::WritePhysicsKit();
  const std::vector<std::uint8_t> cape = P::FindFile(files, P::kCapeFile)->bytes;
  const std::vector<std::uint8_t> floor = P::FindFile(files, P::kHallFloorFile)->bytes;
  struct Case {
    const char* name;
    std::uint32_t file;
    std::vector<std::uint8_t> image;
    std::string problem;
  } cases[] = {
      {"truncated chains", P::kCapeFile, std::vector<std::uint8_t>(cape.begin(), cape.begin() + 24),
       "the physics reader refuses the chain data"},
      {"hair file read as the cape", P::kCapeFile, P::FindFile(files, P::kHairFile)->bytes,
       "has no entry named cape"},
      {"a wall read as the floor", P::kHallFloorFile, P::FindFile(files, P::kHallFloorFile + 1)->bytes,
       "box hall_floor has other half extents than written"},
      {"chains read as a box", P::kHallFloorFile, cape, "the rigid-shape reader makes no shape of it"},
      {"a box moved off its place", P::kHallFloorFile, Moved(floor),
       "box hall_floor's top is not at y = 0.000000"},
      {"not a kit file", 0x001C00FFu, floor, "is not a file of the physics kit"},
  };
  for (const Case& c : cases) EXPECT_EQ(P::CheckPhysicsFile(c.file, c.image), c.problem) << c.name;
  EXPECT_FALSE(P::IsPhysicsKitFile(0x001C00FFu));
}

}  // namespace
