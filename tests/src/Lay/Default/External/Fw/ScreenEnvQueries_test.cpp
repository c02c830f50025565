// Screen-environment instances found at a point through their bodies: the
// body's box for the penetration query, the instance's unit volume for the
// at-point query.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "src/Lay/Default/External/Fw/ScreenEnvQueries.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "tests/src/Lay/Default/External/Dramo/PhysicsSceneDouble.h"
#include "tests/src/Lay/Parvel/WrittenLayout.h"

namespace Math = YORB::Ulka::Engine::Math;

namespace {

using namespace YORB::Ulka::Engine::Lay::Default::External::Dramo::PhysicsTesting;
namespace U = YORB::Ulka::Engine::Lay::Default::External::Fw::Utils;
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;

constexpr std::uint32_t kScreenEnvGroup = 14;

class ScreenEnvQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(system_.IsCreated());
    LayoutFiles::LayoutWriter writer;
    writer.AddSettings({});
    // Two screen environments: "near" 4 wide around the origin, "far" 2 wide around x = 10;
    // a collision box that is not a screen environment.
    struct Placed {
      std::int32_t kind;
      const char* name;
      float x;
      float size;
    };
    for (const Placed& p : {Placed{13, "near", 0, 4}, Placed{13, "far", 10, 2}, Placed{9, "crate", 0, 4}}) {
      LayoutFiles::Instance instance;
      instance.name = p.name;
      instance.base = writer.AddBaseObject(p.kind, p.name);
      instance.wholeLife = true;
      instance.translation = {p.x, 0, 0};
      instance.scale = {p.size, p.size, p.size};
      writer.AddInstance(instance);
    }
    layout_ = std::make_unique<LayoutTesting::WrittenLayout>(writer.Write());
    ASSERT_NE(layout_->Manager(), nullptr);
  }
  // A layout body: a box of half extents h at x, owned by the named instance.
  BodyDouble* Body(float x, float h, const char* owner, std::uint32_t group = kScreenEnvGroup) {
    auto* body = static_cast<BodyDouble*>(scene_.CreateBody());
    ShapeDouble shape;
    shape.desc.values[0] = shape.desc.values[1] = shape.desc.values[2] = h;
    shape.group = group;
    body->shapes.push_back(shape);
    body->position = {x, 0, 0, 1};
    body->SetUser(YORB::Ulka::Engine::Lay::Default::External::Dramo::kLayoutUserType,
                  layout_->Manager()->FindInstanceObjectByName(owner));
    return body;
  }
  L::ILayoutInstanceObject* Instance(const char* name) {
    return layout_->Manager()->FindInstanceObjectByName(name);
  }

  LayoutTesting::LayoutSystemScope system_;
  SceneDouble scene_;
  std::unique_ptr<LayoutTesting::WrittenLayout> layout_;
};

TEST_F(ScreenEnvQueryTest, PenetrationTakesTheBodysBoxAndOnlyScreenEnvironments) {
  Body(0, 2, "near");
  Body(10, 1, "far");
  Body(0, 2, "crate");
  struct Case {
    const char* name;
    Math::Vector point;
    std::vector<L::ILayoutInstanceObject*> expected;
  };
  const std::vector<Case> cases = {
      {"inside near", {1.5f, 1.9f, -1.9f, 1}, {Instance("near")}},
      {"on near's face", {2.0f, 0, 0, 1}, {Instance("near")}},
      {"between them", {5, 0, 0, 1}, {}},
      {"inside far", {10.5f, 0, 0, 1}, {Instance("far")}},
  };
  for (const Case& c : cases) {
    std::vector<L::ILayoutInstanceObject*> out;
    U::GetScreenEnvInstancesPenetrated(scene_, c.point, &out);
    EXPECT_EQ(out, c.expected) << c.name;
  }
  U::GetScreenEnvInstancesPenetrated(scene_, {0, 0, 0, 1}, nullptr);  // nothing to fill: no crash
}

TEST_F(ScreenEnvQueryTest, AtPointKeepsTheFirstTwoVolumesHoldingThePoint) {
  Body(0, 2, "near");
  Body(0, 2, "near");
  Body(0, 2, "near");
  BodyDouble* disabled = Body(0, 2, "far");
  disabled->status = 0;  // collision off
  const U::ScreenEnvAtPoint inside = U::GetScreenEnvInstancesAtPoint(scene_, {1.9f, 1.9f, 0, 1});
  EXPECT_EQ(inside.bodiesFound, 4u);
  EXPECT_EQ(inside.objects[0], Instance("near")->GetBaseObject());
  EXPECT_EQ(inside.objects[1], Instance("near")->GetBaseObject()) << "two, the third is not looked at";

  // The body's box reaches the point but the instance's volume (4 wide) does not.
  Body(2.4f, 0.5f, "near");
  const U::ScreenEnvAtPoint outside = U::GetScreenEnvInstancesAtPoint(scene_, {2.6f, 0, 0, 1});
  EXPECT_EQ(outside.bodiesFound, 1u);
  EXPECT_EQ(outside.objects[0], nullptr);

  const U::ScreenEnvAtPoint nothing = U::GetScreenEnvInstancesAtPoint(scene_, {50, 0, 0, 1});
  EXPECT_EQ(nothing.bodiesFound, 0u);
  EXPECT_EQ(nothing.objects[0], nullptr);
}

}  // namespace
