#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "src/Dramo/Cloth/ChainObject.h"
#include "src/Dramo/Cloth/ClothMath.h"
#include "src/Dramo/Cloth/Constraints.h"
#include "src/Dramo/Cloth/Forces.h"
#include "tests/src/Dramo/Cloth/FakeSkeleton.h"

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {
namespace {

using namespace Collision;
using Testing::FakeSkeleton;

ChainObject& TwoJoints(ChainObject& chain) {
  chain.SetJointPosition(0, Make(0, 0, 0, 1));
  chain.SetJointPosition(1, Make(1, 0, 0, 1));
  return chain;
}

TEST(PinConstraint, ExternalTargetFollowsTheBone) {
  FakeSkeleton skeleton;
  skeleton.Add("root", -1, Make(0, 0, 0));
  skeleton.Add("head", 0, Make(0, 2, 0));
  ChainObject chain(2, 0);
  TwoJoints(chain);
  Vector external = Make(9, 9, 9, 1);
  PinConstraint pin;
  pin.Attach(&chain, 1, &external);
  pin.AttachToBone(&skeleton, "head", Make(0.5f, 0, 0, 1));
  EXPECT_TRUE(chain.Joint(1)->flags & kJointPinned);
  pin.Update();
  // The bone-driven target is written into the caller's vector.
  EXPECT_FLOAT_EQ(external.x, 0.5f);
  EXPECT_FLOAT_EQ(external.y, 2.0f);
  chain.Joint(1)->accumulator = Make(1, 1, 1);
  pin.Solve(&chain);
  EXPECT_FLOAT_EQ(chain.Joint(1)->position.y, 2.0f);
  EXPECT_EQ(Length3(chain.Joint(1)->accumulator), 0.0f);
  pin.Translate(Make(0, 1, 0));
  EXPECT_FLOAT_EQ(external.y, 3.0f);
  // Destruction takes the pin off its object.
  {
    PinConstraint temporary;
    temporary.Attach(&chain, 0, nullptr);
    EXPECT_EQ(chain.GetConstraints().Size(), 2u);
  }
  EXPECT_EQ(chain.GetConstraints().Size(), 1u);
}

TEST(NailConstraint, PushesOutAndPullsInTowardsItsSphere) {
  struct Case {
    const char* name;
    Vector joint;
    float expectedX;  // accumulator after one solve, distance 1, stiffness 0.5
  } cases[] = {{"on the target", Make(0, 0, 0, 1), 0.0f},
               {"inside", Make(0.5f, 0, 0, 1), 0.25f},
               {"outside", Make(3, 0, 0, 1), -1.0f}};
  for (const Case& c : cases) {
    ChainObject chain(1, 0);
    chain.SetJointPosition(0, c.joint);
    Vector target = Make(0, 0, 0, 1);
    NailConstraint nail;
    nail.Attach(&chain, 0, &target, 1.0f, 0.5f);
    nail.Solve(&chain);
    EXPECT_FLOAT_EQ(chain.Joint(0)->accumulator.x, c.expectedX) << c.name;
    EXPECT_TRUE(ClothMath::IsFinite(chain.Joint(0)->accumulator)) << c.name;
  }
}

TEST(NailConstraint, UsesThePreviousTargetFromTheSecondUpdate) {
  FakeSkeleton skeleton;
  skeleton.Add("root", -1, Make(0, 0, 0));
  ChainObject chain(1, 0);
  chain.SetJointPosition(0, Make(5, 0, 0, 1));
  NailConstraint nail;
  nail.Attach(&chain, 0, nullptr, 0.0f, 1.0f);
  nail.AttachToBone(&skeleton, "root", Make(0, 0, 0, 1));
  nail.Update();
  EXPECT_FALSE(nail.UsesPrevious());
  skeleton.joints[0].local.translation = Make(1, 0, 0, 1);
  nail.Update();
  EXPECT_TRUE(nail.UsesPrevious());
  nail.Solve(&chain);
  // Pulled towards the target of the step before (x = 0), not the new one.
  EXPECT_FLOAT_EQ(chain.Joint(0)->accumulator.x, -5.0f);
}

TEST(SpringConstraint, PullsTowardsItsRestLength) {
  ChainObject a(2, 0), b(1, 0);
  TwoJoints(a);
  b.SetJointPosition(0, Make(0, 3, 0, 1));
  SpringConstraint spring;
  spring.Attach(&a, 0, &b, 0, 1.0f, 0.5f);
  spring.Prepare();
  // d = (0, 3, 0), x = 3: f = (0, 1, 0) * (1 - 3) * 0.5 = (0, -1, 0).
  EXPECT_FLOAT_EQ(a.Joint(0)->accumulator.y, 1.0f);
  EXPECT_FLOAT_EQ(b.Joint(0)->accumulator.y, -1.0f);
  SpringConstraint same;
  same.Attach(&a, 1, &a, 1, 5.0f, 1.0f);
  same.Prepare();
  EXPECT_EQ(Length3(a.Joint(1)->accumulator), 0.0f);
  SpringConstraint outside;
  outside.Attach(&a, 0, &b, 4, 1.0f, 1.0f);
  outside.Prepare();  // a joint index past the object is ignored
}

// The wind's three sines against a double-precision evaluation.
TEST(WindForce, EvaluatesThreeSinesInItsFrame) {
  const WindAxis x{0.5f, 2.0f, 3.0f, 10.0f}, y{0.0f, 1.0f, 7.0f, 45.0f}, z{-1.0f, 0.25f, 1.5f, 0.0f};
  WindForce wind(x, y, z, 0.7f);
  wind.SetMagnitude(2.0f);
  const double k = 3.14159265358979 / 180.0;
  for (int frame = 0; frame < 40; ++frame) {
    const double t = frame * 1.5;
    auto axis = [&](const WindAxis& a) {
      return std::sin((t / a.period + a.phase) * k) * a.amplitude + a.base;
    };
    const Vector v = wind.EvaluateWind();
    EXPECT_NEAR(v.x, 2.0 * axis(x), 1e-4);
    EXPECT_NEAR(v.y, 2.0 * axis(y), 1e-4);
    EXPECT_NEAR(v.z, 2.0 * axis(z), 1e-4);
    EXPECT_EQ(v.w, 0.0f);
    wind.AdvanceClock(1.5f);
  }
  // Every chain asks for the wind each iteration: a new phase, strength or
  // frame must show at once, an unchanged one gives the same wind.
  auto expected = [&](const WindAxis& a, double offsetDegrees) {
    const double t = wind.GetClock();
    return (std::sin((t / a.period + a.phase) * k + offsetDegrees * k) * a.amplitude + a.base) * 2.0;
  };
  wind.SetPhase(90.0f);
  EXPECT_NEAR(wind.EvaluateWind().y, expected(y, 90.0), 1e-4);
  EXPECT_NEAR(wind.EvaluateWind().y, expected(y, 90.0), 1e-4) << "asked twice";
  wind.SetPhase(0.0f);
  EXPECT_NEAR(wind.EvaluateWind().y, expected(y, 0.0), 1e-4);
  wind.SetMagnitude(4.0f);
  EXPECT_NEAR(wind.EvaluateWind().y, 2.0 * expected(y, 0.0), 2e-4);
  wind.SetMagnitude(2.0f);
  FakeSkeleton skeleton;
  skeleton.Add("root", -1, Make(0, 0, 0));
  wind.AttachToBone(&skeleton, "root", ClothMath::Identity());
  wind.UpdateWindFrame();
  const Vector straight = wind.EvaluateWind();
  EXPECT_NEAR(straight.x, expected(x, 0.0), 1e-4);
  // The bone turns a quarter about z: the frame's x axis points along y.
  skeleton.joints[0].local.rotation = Make(0, 0, 0.70710677f, 0.70710677f);
  wind.UpdateWindFrame();
  const Vector turned = wind.EvaluateWind();
  EXPECT_NEAR(turned.y, straight.x, 1e-4);
  EXPECT_NEAR(turned.x, -straight.y, 1e-4);

  // No amplitude: a constant base times strength; a zero period holds its phase.
  WindForce still({1, 0, 0, 0}, {0, 0, 0, 0}, {0, 3.0f, 0.0f, 30.0f}, 0.0f);
  still.AdvanceClock(100.0f);
  const Vector v = still.EvaluateWind();
  EXPECT_FLOAT_EQ(v.x, 1.0f);
  EXPECT_NEAR(v.z, 1.5f, 1e-6f);
  EXPECT_TRUE(ClothMath::IsFinite(v));
}

TEST(GravityForce, TurnsWithItsBone) {
  FakeSkeleton skeleton;
  // A bone turned a quarter about z: its x axis points along world y.
  skeleton.Add("root", -1, Make(0, 0, 0), Make(0, 0, 0.70710677f, 0.70710677f));
  const Vector frame[3] = {Make(1, 0, 0), Make(0, 1, 0), Make(0, 0, 1)};
  GravityForce unbound(Make(0, -1, 0));
  unbound.AttachToBone(&skeleton, nullptr, frame);
  unbound.UpdateGravity();
  EXPECT_FLOAT_EQ(unbound.GetWorldVector().y, -1.0f);
  GravityForce bound(Make(1, 0, 0));
  bound.AttachToBone(&skeleton, "root", frame);
  bound.UpdateGravity();
  EXPECT_NEAR(bound.GetWorldVector().y, 1.0f, 1e-6f);
  ExForce ex(Make(2, 0, 0));
  EXPECT_FLOAT_EQ(ex.UpdateWorldVector().x, 2.0f) << "without a skeleton the vector stays";
}

std::vector<std::byte> ForceRecord(std::uint8_t kind, std::vector<float> values, const char* bone = nullptr) {
  std::vector<std::byte> r(16 + 4 * values.size());
  r[12] = std::byte{kind};
  std::memcpy(r.data() + 16, values.data(), 4 * values.size());
  if (bone != nullptr) {
    const std::int32_t offset = static_cast<std::int32_t>(r.size()) - 8;
    std::memcpy(r.data() + 8, &offset, 4);
    r.insert(r.end(), reinterpret_cast<const std::byte*>(bone),
             reinterpret_cast<const std::byte*>(bone) + std::strlen(bone) + 1);
  }
  return r;
}

TEST(ForceFactory, BuildsWhatTheRecordAsks) {
  FakeSkeleton skeleton;
  skeleton.Add("root", -1, Make(0, 0, 0));
  struct Case {
    const char* name;
    std::vector<std::byte> record;
    bool built;
    std::uint32_t kind;
  } cases[] = {
      {"gravity", ForceRecord(1, {0, -2, 0, 1.5f}), true, kGravityForce},
      {"external", ForceRecord(3, {1, 0, 0, 2}), true, kExForce},
      {"wind", ForceRecord(2, std::vector<float>(14, 1.0f)), true, kWindForce},
      {"kind 0", ForceRecord(0, {1, 1, 1, 1}), false, 0},
      {"kind 4", ForceRecord(4, {1, 1, 1, 1}), false, 0},
      {"wind too short", ForceRecord(2, {1, 1, 1, 1}), false, 0},
      {"gravity with a bone", ForceRecord(1, {0, -1, 0, 1}, "root"), true, kGravityForce},
  };
  for (const Case& c : cases) {
    IForce* force = CreateForce(c.record.data(), c.record.size(), &skeleton);
    EXPECT_EQ(force != nullptr, c.built) << c.name;
    if (force == nullptr) continue;
    EXPECT_EQ(force->GetKind(), c.kind) << c.name;
    delete force;
  }
  // The gravity vector is scaled by its factor.
  auto record = ForceRecord(1, {0, -2, 0, 1.5f});
  auto* g = static_cast<GravityForce*>(CreateForce(record.data(), record.size(), nullptr));
  ASSERT_NE(g, nullptr);
  EXPECT_FLOAT_EQ(g->GetWorldVector().y, -3.0f);
  delete g;
  // A bone-name offset outside the record, or a name without its end, names no bone.
  auto bad = ForceRecord(1, {0, -1, 0, 1});
  const std::int32_t far = 4000;
  std::memcpy(bad.data() + 8, &far, 4);
  IForce* f = CreateForce(bad.data(), bad.size(), &skeleton);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(static_cast<GravityForce*>(f)->GetBone(), -1);
  delete f;
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics
