#include "src/Dramo/Solver/OverlapFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/Dramo/Base/PhysicsGlobals.h"

namespace YORB::Ulka::Engine::Dramo::Solver {
namespace {

using RigidDynamics::ShapeRecord;
using RigidDynamics::ShapeWorldState;

ShapeRecord Shape(std::uint16_t kind, Math::Vector params, std::int32_t body = 0) {
  ShapeRecord s{};
  s.kind = kind;
  s.params = params;
  s.bodyIndex = body;
  return s;
}

Math::Matrix At(float x, float y, float z) {
  return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}

// Capsule lying along x: its local Y axis turned onto world x.
Math::Matrix AlongX(float x, float y, float z) {
  return {{{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}

TEST(OverlapFilter, ShapePairTable) {
  const ShapeRecord box = Shape(0, {1, 1, 1, 0}), sphere = Shape(1, {1, 0, 0, 0}),
                    plane = Shape(2, {0, 1, 0, 0}), capsule = Shape(3, {0.5f, 2, 0, 0}),
                    cylinder = Shape(4, {1, 2, 0, 0}), ellipse = Shape(5, {1, 2, 1, 0}),
                    hull = Shape(7, {1, 0, 0, 0}), mesh = Shape(8, {});
  struct Case {
    const char* name;
    const ShapeRecord& a;
    Math::Matrix ma;
    const ShapeRecord& b;
    Math::Matrix mb;
    bool overlap;
  };
  const Case cases[] = {
      {"sphere-sphere touching", sphere, At(0, 0, 0), sphere, At(2, 0, 0), true},
      {"sphere-sphere apart", sphere, At(0, 0, 0), sphere, At(2.01f, 0, 0), false},
      {"box-sphere at the corner, apart", box, At(0, 0, 0), sphere, At(1.6f, 1.6f, 1.6f), false},
      {"box-sphere at the face", sphere, At(1.9f, 0, 0), box, At(0, 0, 0), true},
      {"box-plane above", box, At(0, 1.5f, 0), plane, At(0, 0, 0), false},
      {"box-plane dipping", plane, At(0, 0, 0), box, At(0, 0.9f, 0), true},
      {"sphere-plane behind", sphere, At(0, -10, 0), plane, At(0, 0, 0), true},
      {"sphere-capsule near the end", sphere, At(0, 2.4f, 0), capsule, At(0, 0, 0), true},
      {"sphere-capsule past the end", sphere, At(0, 2.6f, 0), capsule, At(0, 0, 0), false},
      {"plane-capsule lying above", plane, At(0, 0, 0), capsule, AlongX(0, 0.6f, 0), false},
      {"plane-capsule lying on it", capsule, AlongX(0, 0.4f, 0), plane, At(0, 0, 0), true},
      {"capsule-capsule crossing", capsule, At(0, 0, 0), capsule, AlongX(0, 0, 0.9f), true},
      {"capsule-capsule apart", capsule, At(0, 0, 0), capsule, AlongX(0, 0, 1.1f), false},
      {"box-box overlapping", box, At(0, 0, 0), box, At(1.9f, 0.5f, 0), true},
      {"box-cylinder apart", box, At(0, 0, 0), cylinder, At(2.1f, 0, 0), false},
      {"cylinder-ellipse overlapping", cylinder, At(0, 0, 0), ellipse, At(1.5f, 0, 0), true},
      {"plane-plane never", plane, At(0, 0, 0), plane, At(0, 0, 0), false},
      {"hull never", sphere, At(0, 0, 0), hull, At(0, 0, 0), false},
      {"mesh never", mesh, At(0, 0, 0), box, At(0, 0, 0), false},
  };
  for (const Case& c : cases) EXPECT_EQ(ShapesOverlap(c.a, c.ma, c.b, c.mb), c.overlap) << c.name;
}

struct FilterCapture final : Base::Misc::IMessageHandler {
  std::string text;
  void OnMessage(const char* line, std::int32_t) override { text += line; }
};

TEST(OverlapFilter, OnePairPerBodyPairAndAFullListIsReported) {
  // Bodies 0 and 1 each have two overlapping spheres; body 2 is far away.
  std::vector<ShapeRecord> shapes = {Shape(1, {1, 0, 0, 0}, 0), Shape(1, {1, 0, 0, 0}, 0),
                                     Shape(1, {1, 0, 0, 0}, 1), Shape(1, {1, 0, 0, 0}, 1),
                                     Shape(1, {1, 0, 0, 0}, 2)};
  std::vector<ShapeWorldState> states(5);
  const float x[] = {0, 0.5f, 1, 1.5f, 50};
  for (int i = 0; i < 5; ++i) states[i].worldMatrix = At(x[i], 0, 0);
  const CollisionIndexPair pairs[] = {{0, 2, 0, 1}, {1, 3, 0, 1}, {-1, 2, 0, 1}, {0, 4, 0, 2}, {3, 0, 1, 0}};
  BodyPair out[4];
  ASSERT_EQ(FilterOverlapPairs(shapes.data(), states.data(), pairs, 5, out, 4), 2);
  // (1, 0) is another key than (0, 1), and the smaller one (B high, A low).
  EXPECT_EQ(out[0].bodyA, 1);
  EXPECT_EQ(out[0].bodyB, 0);
  EXPECT_EQ(out[1].bodyA, 0);
  EXPECT_EQ(out[1].bodyB, 1);

  FilterCapture capture;
  SetMessageHandler(&capture);
  EXPECT_EQ(FilterOverlapPairs(shapes.data(), states.data(), pairs, 5, out, 1), 1);
  SetMessageHandler(nullptr);
  EXPECT_NE(capture.text.find("4 overlap pairs not examined"), std::string::npos) << capture.text;
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::Solver
