// The layout ray cast over a written layout: the hit face's "DrawEnv" and
// "ShadowID" bytes of an Attribute object's mesh, the draw environment found
// through the layout's id table, and the cases answered without a hit.

#include <gtest/gtest.h>

#include <memory>

#include "src/Dramo/CollisionMesh/CollisionMeshValidate.h"
#include "src/Lay/Default/External/Dramo/LayPhysicsManager.h"
#include "src/Lay/Default/External/Dramo/LayRigidBodyManipulator.h"
#include "src/Lay/Default/External/Dramo/LayoutRaycast.h"
#include "src/Lay/Interfaces/ILayExternalObjectManager.h"
#include "src/Lay/Library/LayExternalObjectManager.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "tests/src/Lay/Default/External/Dramo/PhysicsSceneDouble.h"
#include "tests/src/Lay/Parvel/WrittenLayout.h"
#include "tools/CollisionMesh/CollisionMeshFiles.h"

namespace Dr = YORB::Ulka::Engine::Lay::Default::External::Dramo;

namespace Math = YORB::Ulka::Engine::Math;

namespace {

using namespace YORB::Ulka::Engine::Lay::Default::External::Dramo::PhysicsTesting;
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace PE = YORB::Ulka::Engine::Lay::Parvel::External;
namespace CM = YORB::Ulka::Engine::Dramo::CollisionMesh;

SceneDouble* raycastScene = nullptr;
Dr::ILayPhysicsScene* RaycastScene() {
  return raycastScene;
}

struct RaycastConnector : PE::ILayExternalManagerConnector {
  Dr::LayPhysicsManager* physics = nullptr;
  PE::ILaySchedulerManager* GetSchedulerManager() override { return nullptr; }
  PE::ILayEffectManager* GetEffectManager() override { return nullptr; }
  PE::ILaySoundManager* GetSoundManager() override { return nullptr; }
  PE::ILayPhysicsManager* GetPhysicsManager() override { return physics; }
  PE::ILayDrawManager* GetDrawManager() override { return nullptr; }
};

class RaycastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(system_.IsCreated());
    raycastScene = &scene_;
    physics_ = std::make_unique<Dr::LayPhysicsManager>(&RaycastScene);
    connector_.physics = physics_.get();
    if (YORB::Ulka::Engine::Lay::Parvel::API::GetLayExternalObjectManager() == nullptr)
      YORB::Ulka::Engine::Lay::Parvel::API::SetLayExternalObjectManager(new PE::LayExternalObjectManager());
    ASSERT_NE(YORB::Ulka::Engine::Lay::Parvel::API::GetLayExternalObjectManager(), nullptr);
    YORB::Ulka::Engine::Lay::Parvel::API::GetLayExternalObjectManager()->SetConnector(&connector_, false);

    LayoutFiles::LayoutWriter writer;
    LayoutFiles::DrawEnvDescription cave;
    cave.name = "cave";
    const LayoutFiles::RecordRef caveRecord = writer.AddDrawEnv(cave);
    LayoutFiles::Settings settings;
    settings.drawEnvs = {{6, caveRecord}};
    writer.AddSettings(settings);
    LayoutFiles::Instance ground;
    ground.name = "ground";
    ground.base = writer.AddBaseObject(11, "ground");
    ground.wholeLife = true;
    writer.AddInstance(ground);
    LayoutFiles::Instance screen;
    screen.name = "screen";
    screen.base = writer.AddBaseObject(13, "screen");
    screen.wholeLife = true;
    writer.AddInstance(screen);
    LayoutFiles::Instance rock;
    rock.name = "rock";
    rock.base = writer.AddBaseObject(16, "rock");
    rock.wholeLife = true;
    writer.AddInstance(rock);
    layout_ = std::make_unique<LayoutTesting::WrittenLayout>(writer.Write());
    ASSERT_NE(layout_->Manager(), nullptr);

    ASSERT_TRUE(CollisionMeshFiles::WriteMesh(CollisionMeshFiles::Terrain(4, 2), meshBytes_));
    mesh_ = CM::ValidateMeshCollisionData(meshBytes_.data(), meshBytes_.size());
    ASSERT_TRUE(mesh_.IsValid());

    auto* groundObject =
        dynamic_cast<L::LayoutInstanceObject*>(layout_->Manager()->FindInstanceObjectByName("ground"));
    ASSERT_NE(groundObject, nullptr);
    // The Attribute kind's creator gives the instance its Attribute property.
    ASSERT_NE(groundObject->GetInstanceProperty(), nullptr);
    ASSERT_EQ(groundObject->GetInstanceProperty()->GetType(), 11u);
    ground_ = Body(groundObject, {0, 0, 10, 1}, 13);
    rock_ = Body(layout_->Manager()->FindInstanceObjectByName("rock"), {0, 0, -10, 1}, 2);
    screen_ = Body(layout_->Manager()->FindInstanceObjectByName("screen"), {10, 0, 0, 1}, 0);
    screen_->SetCollisionGroup(14);
  }
  void TearDown() override {
    if (ground_ != nullptr) ground_->Release();
    if (rock_ != nullptr) rock_->Release();
    if (screen_ != nullptr) screen_->Release();
    layout_.reset();
    YORB::Ulka::Engine::Lay::Parvel::API::GetLayExternalObjectManager()->SetConnector(nullptr, false);
    physics_.reset();
    raycastScene = nullptr;
  }
  Dr::LayRigidBodyManipulator* Body(L::ILayoutInstanceObject* owner, Math::Vector at, std::uint16_t face) {
    Dr::LayRigidBodyManipulator* body = physics_->CreateRigidBody();
    Dr::LayShapeDesc shape;
    shape.kind = 8;
    shape.values[0] = shape.values[1] = shape.values[2] = 1.0f;
    shape.mesh = &mesh_;
    EXPECT_TRUE(body->AddShape(shape));
    body->SetPosition(at);
    body->SetUserObject(owner);
    static_cast<BodyDouble*>(body->GetBody())->face = face;
    return body;
  }
  std::uint32_t LayoutId() const { return layout_->Manager()->GetLayoutId(); }

  LayoutTesting::LayoutSystemScope system_;
  SceneDouble scene_;
  std::unique_ptr<Dr::LayPhysicsManager> physics_;
  RaycastConnector connector_;
  std::unique_ptr<LayoutTesting::WrittenLayout> layout_;
  CollisionMeshFiles::Bytes meshBytes_;
  CM::MeshView mesh_;
  Dr::LayRigidBodyManipulator* ground_ = nullptr;
  Dr::LayRigidBodyManipulator* rock_ = nullptr;
  Dr::LayRigidBodyManipulator* screen_ = nullptr;
};

TEST_F(RaycastTest, AnAttributeHitReadsTheFacesDrawEnvironmentAndShadowId) {
  Dr::LayoutRaycastQuery query;
  query.start = {0, 0, 0, 1};
  query.end = {0, 0, 50, 1};
  query.mask = ~0u;
  query.layoutId = LayoutId();
  query.wantDrawEnv = 1;
  query.wantShadowId = 1;
  Dr::LayoutRaycastHit hit;
  ASSERT_TRUE(Dr::RaycastLayout(query, hit));
  EXPECT_FLOAT_EQ(hit.position.z, 9.0f);
  EXPECT_EQ(hit.face, 13u);
  ASSERT_NE(hit.GetHitBody(), nullptr);
  EXPECT_TRUE(hit.GetHitBody()->IsSameBody(ground_));
  EXPECT_EQ(hit.GetHitBody()->GetReferenceCount(), 1) << "the record holds the only reference";
  EXPECT_EQ(hit.instance, layout_->Manager()->FindInstanceObjectByName("ground"));
  // Face 13: "DrawEnv" 13 % 7 = 6 names the cave through the id table; "ShadowID" 13 % 3.
  ASSERT_NE(hit.drawEnv, nullptr);
  EXPECT_STREQ(hit.drawEnv->GetName(), "cave");
  EXPECT_EQ(hit.shadowId, 1u);
  const std::size_t pool = physics_->GetPoolCount();
  hit.Initialize();
  EXPECT_EQ(hit.GetHitBody(), nullptr);
  EXPECT_EQ(physics_->GetPoolCount(), pool + 1) << "the hit body's manipulator went back";

  // Without asking for the attributes only the instance is named.
  Dr::LayoutRaycastHit plain;
  ASSERT_TRUE(Dr::RaycastLayoutSimple(query.start, query.end, ~0u, LayoutId(), plain));
  EXPECT_EQ(plain.drawEnv, nullptr);
  EXPECT_EQ(plain.shadowId, 0u);
}

TEST_F(RaycastTest, HitsOnOtherObjectsFillTheRecordButAnswerFalseAndMissesLeaveItAlone) {
  struct Case {
    const char* name;
    Math::Vector start;
    Math::Vector end;
    bool sameLayout;
    bool filled;
  };
  const Case cases[] = {
      {"a body whose owner is no Attribute", {0, 0, 0, 1}, {0, 0, -50, 1}, true, true},
      {"nothing on the ray", {0, 0, 0, 1}, {-50, 0, 0, 1}, true, false},
      {"start equals end", {0, 0, 10, 1}, {0, 0, 10, 1}, true, false},
      {"no layout with the id", {0, 0, 0, 1}, {0, 0, 50, 1}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int raycasts = scene_.raycasts;
    Dr::LayoutRaycastHit hit;
    hit.face = 99;
    EXPECT_FALSE(
        Dr::RaycastLayoutSimple(c.start, c.end, ~0u, c.sameLayout ? LayoutId() : LayoutId() + 1000, hit));
    EXPECT_EQ(hit.instance, nullptr);
    if (c.filled) {
      EXPECT_EQ(hit.face, 2u);
      ASSERT_NE(hit.GetHitBody(), nullptr);
      EXPECT_TRUE(hit.GetHitBody()->IsSameBody(rock_));
    } else {
      EXPECT_EQ(hit.face, 99u);
      EXPECT_EQ(hit.GetHitBody(), nullptr);
    }
    if (std::string(c.name) == "start equals end")
      EXPECT_EQ(scene_.raycasts, raycasts) << "the scene is not asked";
  }
}

TEST_F(RaycastTest, SegmentsFindTheScreenEnvironmentTheyMeetFirst) {
  struct Case {
    const char* name;
    Math::Vector centre;
    Math::Vector extent;
    std::uint32_t mask;
    bool sameLayout;
    bool found;
  };
  const Case cases[] = {
      {"through the screen environment", {10, 0, 0, 1}, {0, 0, 10, 0}, 0x4000, true, true},
      {"group 14 left out of the mask", {10, 0, 0, 1}, {0, 0, 10, 0}, 0x1, true, false},
      {"the first body is the ground", {0, 0, 10, 1}, {0, 0, 10, 0}, ~0u, true, false},
      {"too short", {10, 0, 0, 1}, {0, 0, 0.000001f, 0}, ~0u, true, false},
      {"no such layout", {10, 0, 0, 1}, {0, 0, 10, 0}, ~0u, false, false},
  };
  for (const Case& c : cases) {
    L::ILayoutInstanceObject* found = nullptr;
    const Dr::LayoutSegment segment{c.centre, c.extent, c.mask, c.sameLayout ? LayoutId() : LayoutId() + 7};
    const std::size_t pool = physics_->GetPoolCount();
    EXPECT_EQ(Dr::FindScreenEnvOnSegment(segment, &found), c.found) << c.name;
    EXPECT_EQ(found, c.found ? layout_->Manager()->FindInstanceObjectByName("screen") : nullptr) << c.name;
    EXPECT_EQ(physics_->GetPoolCount(), pool) << c.name << ": the hit's manipulator went back";
  }
}

TEST(RaycastWithoutSystemTest, AnswersFalseWithoutALayoutSystem) {
  Dr::LayoutRaycastHit hit;
  EXPECT_FALSE(Dr::RaycastLayoutSimple({0, 0, 0, 1}, {0, 0, 1, 1}, ~0u, 0, hit));
  EXPECT_EQ(hit.GetHitBody(), nullptr);
}

}  // namespace
