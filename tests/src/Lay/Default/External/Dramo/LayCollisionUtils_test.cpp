// Box queries over the scene's layout-owned bodies and their collection by kind.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "src/Lay/Default/External/Dramo/LayCollisionUtils.h"
#include "src/Lay/Default/External/Dramo/LayPhysicsManager.h"
#include "src/Lay/Default/External/Dramo/LayRigidBodyManipulator.h"
#include "tests/src/Lay/Default/External/Dramo/PhysicsSceneDouble.h"
#include "tests/src/Lay/Parvel/WrittenLayout.h"

namespace {

using namespace PhysicsTesting;
namespace U = Dr::CollisionUtils;
namespace CMq = YORB::Ulka::Engine::Lay::Default::External::CollisionMesh;

SceneDouble* utilsScene = nullptr;
Dr::ILayPhysicsScene* UtilsScene() {
  return utilsScene;
}

class CollisionUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(system_.IsCreated());
    utilsScene = &scene_;
    physics_ = std::make_unique<Dr::LayPhysicsManager>(&UtilsScene);
    LayoutFiles::LayoutWriter writer;
    writer.AddSettings({});
    const std::pair<std::int32_t, const char*> placed[] = {
        {8, "trigger"}, {9, "crate"}, {13, "screen"}, {16, "null"}};
    for (const auto& [kind, name] : placed) {
      LayoutFiles::Instance instance;
      instance.name = name;
      instance.base = writer.AddBaseObject(kind, name);
      instance.wholeLife = true;
      writer.AddInstance(instance);
    }
    layout_ = std::make_unique<LayoutTesting::WrittenLayout>(writer.Write());
    ASSERT_NE(layout_->Manager(), nullptr);
  }
  void TearDown() override {
    for (Dr::LayRigidBodyManipulator* body : bodies_) body->Release();
    layout_.reset();
    physics_.reset();
    utilsScene = nullptr;
  }
  Dr::LayRigidBodyManipulator* Body(Math::Vector at, std::uint32_t group, const char* owner) {
    Dr::LayRigidBodyManipulator* body = physics_->CreateRigidBody();
    Dr::LayShapeDesc box;
    box.values[0] = box.values[1] = box.values[2] = 1.0f;
    EXPECT_TRUE(body->AddShape(box));
    body->SetPosition(at);
    body->SetCollisionGroup(group);
    if (owner != nullptr) body->SetUserObject(layout_->Manager()->FindInstanceObjectByName(owner));
    bodies_.push_back(body);
    return body;
  }

  LayoutTesting::LayoutSystemScope system_;
  SceneDouble scene_;
  std::unique_ptr<Dr::LayPhysicsManager> physics_;
  std::unique_ptr<LayoutTesting::WrittenLayout> layout_;
  std::vector<Dr::LayRigidBodyManipulator*> bodies_;
};

TEST_F(CollisionUtilsTest, BoxQueriesFindTouchingBodiesOfTheMaskedGroupsOnly) {
  Body({0, 0, 0, 1}, 0, "crate");
  Body({5, 0, 0, 1}, 14, "screen");
  Body({10, 0, 0, 1}, 0, nullptr);  // not a layout body
  struct Case {
    const char* name;
    CMq::MeshBox box;
    std::uint32_t mask;
    std::uint32_t found;
  };
  const Case cases[] = {
      {"everything", {{-20, -20, -20}, {20, 20, 20}}, ~0u, 2},
      {"touching the crate's face", {{1, -1, -1}, {2, 1, 1}}, ~0u, 1},
      {"just short of it", {{1.01f, -1, -1}, {2, 1, 1}}, ~0u, 0},
      {"screen-environment group only", {{-20, -20, -20}, {20, 20, 20}}, 0x4000, 1},
      {"mask 0", {{-20, -20, -20}, {20, 20, 20}}, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<Dr::ILayRigidBody*> out;
    EXPECT_EQ(U::GetLayoutInstanceRigidBody(scene_, c.box, c.mask, out, 8), c.found) << c.name;
    EXPECT_EQ(out.size(), c.found) << c.name;
  }
  // A full array refuses further entries; the count still has them.
  std::vector<Dr::ILayRigidBody*> small;
  EXPECT_EQ(U::GetLayoutInstanceRigidBody(scene_, {{-20, -20, -20}, {20, 20, 20}}, ~0u, small, 1), 2u);
  EXPECT_EQ(small.size(), 1u);
}

TEST_F(CollisionUtilsTest, TheCollectorSortsInstancesIntoTheirKindsLists) {
  Body({3, 0, 0, 1}, 0, "crate");
  Body({1, 0, 0, 1}, 0, "trigger");
  Body({2, 0, 0, 1}, 14, "screen");
  Body({0, 0, 0, 1}, 0, "null");
  U::LayDramoInstObjCollectVisitorDistAscend collect(4, ~0u);
  collect.SetQueryPoint({0, 0, 0, 1});
  U::VisitRigidBodiesInBox(scene_, {{-20, -20, -20}, {20, 20, 20}}, collect);
  using V = U::LayDramoInstObjCollectVisitorDistAscend;
  const auto only = [&](V::ListIndex index) {
    const auto* head = collect.GetList(index).GetHead();
    return head != nullptr && head->next == nullptr ? head->value : nullptr;
  };
  EXPECT_EQ(only(V::kCollisionBox), layout_->Manager()->FindInstanceObjectByName("crate"));
  EXPECT_EQ(only(V::kTriggerBox), layout_->Manager()->FindInstanceObjectByName("trigger"));
  EXPECT_EQ(only(V::kScreenEnv), layout_->Manager()->FindInstanceObjectByName("screen"));
  EXPECT_EQ(collect.GetList(V::kAttribute).GetHead(), nullptr);
}

}  // namespace
