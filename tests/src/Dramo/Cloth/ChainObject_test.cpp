#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "src/Dramo/Cloth/ChainObject.h"
#include "src/Dramo/Cloth/ClothMath.h"
#include "src/Dramo/Cloth/CollisionShapes.h"
#include "src/Dramo/Cloth/Constraints.h"
#include "src/Dramo/Cloth/Forces.h"

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {
namespace {

using namespace Collision;
using D3 = std::array<double, 3>;

D3 operator+(D3 a, D3 b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
D3 operator-(D3 a, D3 b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
D3 operator*(D3 a, double s) {
  return {a[0] * s, a[1] * s, a[2] * s};
}
double Len(D3 a) {
  return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}
double Dot(D3 a, D3 b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
D3 CrossD(D3 a, D3 b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
D3 Unit(D3 a) {
  const double l = Len(a);
  return l > 0 ? a * (1.0 / l) : D3{0, 0, 0};
}

// An independent double-precision statement of the chain's step: gravity,
// parent spring, integration, stretch limit, damped velocity estimate, with
// joint 0 pinned where it was placed.
struct ReferenceChain {
  struct Joint {
    D3 pos, prev, vel{}, acc{};
    double rest = 0;
    double gravityWeight = 0;  // a new chain's joints start without gravity weight
    int parent = -1;
    bool pinned = false;
    double mobility = 1;
  };
  // A capsule (a, b, radius) the joints are pushed out of, as a shape with
  // response 0.5 and friction 0.5 does.
  struct Capsule {
    D3 a, b;
    double radius;
  };
  std::vector<Joint> joints;
  double gravityScale = 0.35, stiffness = 0.5, damping = 0.4, maxStretch = 1.2, horizontal = 1.0,
         maxSpeed = 0;
  D3 gravity{0, -1, 0};
  D3 wind{0, 0, 0};  // constant; influence 1
  std::vector<Capsule> capsules;
  double jointRadius = 0;
  int contacts = 0;

  // The wind's push on a joint: the wind less the joint's velocity, along the
  // sum of the unit normals (d x u) x u of the segments at the joint.
  void Wind() {
    const double s = Len(wind);
    if (joints.size() < 2 || s < 0.01) return;
    const D3 d = wind * (1.0 / s);
    std::vector<D3> normals;
    for (size_t i = 0; i + 1 < joints.size(); ++i) {
      const D3 u = Unit(joints[i + 1].pos - joints[i].pos);
      normals.push_back(Unit(CrossD(CrossD(d, u), u)));
    }
    for (size_t i = 0; i < joints.size(); ++i) {
      D3 m{0, 0, 0};
      if (i > 0) m = m + normals[i - 1];
      if (i + 1 < joints.size()) m = m + normals[i];
      const D3 r = Unit(m);
      joints[i].acc = joints[i].acc + r * Dot(wind - joints[i].vel, r);
    }
  }

  void Collide() {
    for (const Capsule& c : capsules) {
      for (Joint& j : joints) {
        if (j.pinned) continue;
        const D3 e = c.b - c.a;
        const double t = std::clamp(Dot(j.pos - c.a, e) / Dot(e, e), 0.0, 1.0);
        const D3 v = j.pos - (c.a + e * t);
        const double l = Len(v), r = c.radius + jointRadius;
        if (l >= r || l < 1e-5) continue;
        const D3 push = v * ((r - l) / l);
        j.pos = j.pos + push;
        j.vel = j.vel + push * 0.5;
        j.mobility = 0.5;
        ++contacts;
      }
    }
  }

  void Step(double ts, int iterations) {
    for (int it = 0; it < iterations; ++it) {
      for (Joint& j : joints)
        if (!j.pinned) j.acc = j.acc + gravity * (gravityScale * j.gravityWeight);
      Wind();
      for (Joint& j : joints) j.acc = j.acc + j.vel;
      for (size_t i = 1; i < joints.size(); ++i) {
        Joint& j = joints[i];
        if (j.pinned || j.parent < 0) continue;
        Joint& p = joints[j.parent];
        const D3 d = p.prev - j.prev;
        const double l = Len(d);
        if (l <= 1e-5) continue;
        const D3 c = d * ((j.rest - l) * (stiffness / l));
        j.acc = j.acc - c;
        p.acc = p.acc + c;
      }
      for (Joint& j : joints) {
        if (j.pinned) continue;
        j.pos = j.pos + j.acc * (ts * j.mobility);
        j.acc = {0, 0, 0};
        j.gravityWeight = 1;
      }
      for (size_t i = 1; i < joints.size(); ++i) {
        Joint& j = joints[i];
        if (j.pinned || j.parent < 0) continue;
        const Joint& p = joints[j.parent];
        const double m = std::max(maxStretch * j.rest, 1e-5);
        const D3 d = j.pos - p.pos;
        const double l = Len(d);
        if (l > m) {
          const D3 u = d * (1.0 / l);
          j.vel = j.vel - u * ((l - m) / ts);
          j.pos = p.pos + u * m;
        }
      }
      const double k = (1 - damping) * 0.5;
      for (Joint& j : joints) {
        if (j.pinned) continue;
        const D3 v = j.vel;
        D3 n = (j.pos - j.prev) * (1.0 / ts) + v;
        if (Len(n) > Len(v)) {
          n = {n[0] * k * horizontal, n[1] * k, n[2] * k * horizontal};
        } else {
          n = n * k;
        }
        if (maxSpeed > 0 && Len(n) > ts * maxSpeed) n = n * (ts * maxSpeed / Len(n));
        j.vel = n;
      }
      Collide();
      for (Joint& j : joints) {
        j.prev = j.pos;
        j.mobility = std::min(j.mobility + 0.3, 1.0);
      }
    }
  }
};

// A strand along x pinned at its root. Reversed: the joints are listed tip
// first, so every parent comes after its joint.
struct HairFixture {
  explicit HairFixture(int count, float spacing = 0.1f, bool reversed = false) : chain(count, 0) {
    reference.joints.resize(static_cast<std::size_t>(count));
    for (int s = 0; s < count; ++s) {  // s: place along the strand, root first
      const int i = reversed ? count - 1 - s : s;
      const int parent = s == 0 ? -1 : (reversed ? i + 1 : i - 1);
      chain.SetJointParent(i, static_cast<std::int16_t>(parent));
      chain.SetJointPosition(i, Make(spacing * s, 0, 0, 1));
      ReferenceChain::Joint& j = reference.joints[static_cast<std::size_t>(i)];
      j.pos = j.prev = {spacing * s, 0.0, 0.0};
      j.parent = parent;
      j.rest = s == 0 ? 0.0 : spacing;
    }
    chain.SetForceFactor(kAllJoints, 1.0f);
    chain.SetInfluence(kAllJoints, 1.0f);
    pinTarget = Make(0, 0, 0, 1);
    root = reversed ? count - 1 : 0;
    pin.Attach(&chain, root, &pinTarget);
    reference.joints[static_cast<std::size_t>(root)].pinned = true;
    chain.AddForce(&gravity, kAllJoints);
  }

  int root;

  ChainObject chain;
  ReferenceChain reference;
  Vector pinTarget;
  PinConstraint pin;
  GravityForce gravity{Make(0, -1, 0)};
};

TEST(ChainObject, FollowsTheDoublePrecisionIntegratorOverManySteps) {
  struct Case {
    const char* name;
    float timeScale;
    int iterations;
    float maxSpeed;
    float horizontal;
    bool windAndCapsules;
    bool reversed;
    double tolerance;  // most cases stay near 1e-7; where a branch (the horizontal factor's, the limit's)
                       // is decided differently at its edge the two part by about 1e-5
  } cases[] = {{"one frame", 1.0f, 1, 0.0f, 1.0f, false, false, 2e-5},
               {"half frames, two iterations", 0.5f, 2, 0.0f, 1.0f, false, false, 2e-5},
               {"speed limit", 1.0f, 1, 0.02f, 1.0f, false, false, 2e-5},
               {"horizontal factor", 1.0f, 1, 0.0f, 0.5f, false, false, 2e-5},
               {"wind and capsules", 1.0f, 1, 0.0f, 1.0f, true, false, 2e-5},
               {"wind and capsules, half frames", 0.5f, 2, 0.0f, 1.0f, true, false, 2e-5},
               {"parents after their joints", 1.0f, 1, 0.0f, 1.0f, false, true, 5e-5},
               {"parents after their joints, wind and capsules", 1.0f, 1, 0.0f, 1.0f, true, true, 5e-5}};
  for (const Case& c : cases) {
    HairFixture f(5, 0.1f, c.reversed);
    // Constant wind across the strand; two capsules under it, side by side
    // (the chain takes them together, four at a time).
    WindForce wind({0.05f, 0, 0, 0}, {0, 0, 0, 0}, {0.08f, 0, 0, 0}, 0.0f);
    CapsuleCollision left(Make(0.12f, -0.3f, -1, 1), Make(0.12f, -0.3f, 1, 1), 0.1f),
        right(Make(0.36f, -0.25f, -1, 1), Make(0.36f, -0.35f, 1, 1), 0.08f);
    if (c.windAndCapsules) {
      f.chain.AddForce(&wind, kAllJoints);
      f.chain.AddCollision(&left, kAllJoints);
      f.chain.AddCollision(&right, kAllJoints);
      f.chain.SetJointRadius(kAllJoints, 0.02f);
      f.reference.wind = {0.05, 0, 0.08};
      f.reference.capsules = {{{0.12, -0.3, -1}, {0.12, -0.3, 1}, 0.1},
                              {{0.36, -0.25, -1}, {0.36, -0.35, 1}, 0.08}};
      f.reference.jointRadius = 0.02;
    }
    f.chain.SetIterationCount(c.iterations);
    f.chain.SetMaxSpeed(c.maxSpeed);
    f.chain.SetHorizontalFactor(c.horizontal);
    f.reference.maxSpeed = c.maxSpeed;
    f.reference.horizontal = c.horizontal;
    // Every step is compared: the damped chain settles, so the end alone
    // would hide a difference on the way.
    double largest = 0.0;
    for (int step = 0; step < 60; ++step) {
      f.chain.Step(nullptr, c.timeScale);
      f.reference.Step(c.timeScale, c.iterations);
      for (int i = 0; i < 5; ++i) {
        const Vector p = f.chain.Joint(i)->position;
        const D3 r = f.reference.joints[i].pos;
        largest = std::max({largest, std::fabs(p.x - r[0]), std::fabs(p.y - r[1]), std::fabs(p.z - r[2])});
        ASSERT_TRUE(ClothMath::IsFinite(p));
      }
    }
    EXPECT_LT(largest, c.tolerance) << c.name;
    const int tip = c.reversed ? 0 : 4;
    EXPECT_LT(f.chain.Joint(tip)->position.y, -0.2f) << c.name << ": the chain has fallen";
    if (c.windAndCapsules) {
      EXPECT_GT(f.reference.contacts, 2) << c.name << ": the capsules were touched";
      EXPECT_GT(f.chain.Joint(tip)->position.z, 0.05f) << c.name << ": the wind has blown";
    }
  }
}

TEST(ChainObject, PinnedHairHangsWithinItsStretchLimit) {
  HairFixture f(5);
  for (int step = 0; step < 60; ++step) f.chain.Step(nullptr, 1.0f);
  EXPECT_EQ(f.chain.Joint(0)->position.y, 0.0f);
  for (int i = 1; i < 5; ++i) {
    const float l = Length3(Sub(f.chain.Joint(i)->position, f.chain.Joint(i - 1)->position));
    EXPECT_LE(l, 1.2f * 0.1f + 1e-5f) << i;
    EXPECT_LT(f.chain.Joint(i)->position.y, f.chain.Joint(i - 1)->position.y) << "hangs below its parent";
  }
}

TEST(ChainObject, IterationCounts) {
  // Zero or negative: nothing moves.
  for (int count : {0, -3}) {
    HairFixture f(3);
    f.chain.SetIterationCount(count);
    EXPECT_EQ(f.chain.GetIterationCount(), count);
    f.chain.Step(nullptr, 1.0f);
    EXPECT_EQ(f.chain.Joint(2)->position.y, 0.0f);
  }
  // Two iterations in one step do what two steps of one do.
  HairFixture twice(4), once(4);
  twice.chain.SetIterationCount(2);
  twice.chain.Step(nullptr, 1.0f);
  once.chain.Step(nullptr, 1.0f);
  once.chain.Step(nullptr, 1.0f);
  for (int i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(twice.chain.Joint(i)->position.y, once.chain.Joint(i)->position.y);
  // The top four bits of the word are kept.
  twice.chain.Header()->iterationWord |= 0xA0000000u;
  twice.chain.SetIterationCount(5);
  EXPECT_EQ(twice.chain.Header()->iterationWord >> 28, 0xAu);
  EXPECT_EQ(twice.chain.GetIterationCount(), 5);
}

TEST(ChainObject, StretchLimitEdges) {
  // A joint placed on its parent has rest length 0: the limit distance is 1e-5.
  {
    ChainObject chain(2, 0);
    chain.SetJointParent(1, 0);
    chain.SetJointPosition(0, Make(0, 0, 0, 1));
    chain.SetJointPosition(1, Make(0, 0, 0, 1));
    chain.SetForceFactor(kAllJoints, 1.0f);
    Vector target = Make(0, 0, 0, 1);
    PinConstraint pin;
    pin.Attach(&chain, 0, &target);
    chain.SetParentSpring(false);
    chain.ApplyForce(Make(1, 0, 0), 1);
    chain.Step(nullptr, 1.0f);
    EXPECT_NEAR(Length3(chain.Joint(1)->position), 1e-5f, 1e-9f);
  }
  // The no-velocity flag keeps the velocity when the limit moves a joint.
  for (bool keep : {false, true}) {
    ChainObject chain(2, 0);
    chain.SetJointParent(1, 0);
    chain.SetJointPosition(0, Make(0, 0, 0, 1));
    chain.SetJointPosition(1, Make(1, 0, 0, 1));
    chain.SetForceFactor(kAllJoints, 1.0f);
    chain.SetParentSpring(false);
    chain.SetNoStretchVelocity(keep);
    chain.SetDamping(1.0f);  // the velocity estimate then ends at 0
    Vector target = Make(0, 0, 0, 1);
    PinConstraint pin;
    pin.Attach(&chain, 0, &target);
    chain.Joint(1)->velocity = Make(5, 0, 0);
    chain.SetIterationCount(1);
    chain.Step(nullptr, 1.0f);
    EXPECT_NEAR(chain.Joint(1)->position.x, 1.2f, 1e-6f);
  }
}

TEST(ChainObject, JointWithoutParentFallsFreely) {
  HairFixture f(3);
  f.chain.SetJointParent(2, -1);
  const float before = f.chain.Joint(2)->position.x;
  // A new joint's gravity weight is 0 until its first integration.
  f.chain.Step(nullptr, 1.0f);
  EXPECT_EQ(f.chain.Joint(2)->position.y, 0.0f);
  f.chain.Step(nullptr, 1.0f);
  // Then gravity alone: 0.35 a frame down, no pull towards joint 1.
  EXPECT_FLOAT_EQ(f.chain.Joint(2)->position.x, before);
  EXPECT_NEAR(f.chain.Joint(2)->position.y, -0.35f, 1e-6f);
}

TEST(ChainObject, WindEdges) {
  struct Case {
    const char* name;
    int joints;
    Vector wind;
    bool pushes;
  } cases[] = {{"below 0.01", 3, Make(0.009f, 0, 0), false},
               {"one joint", 1, Make(0, 0, 1), false},
               {"across the chain", 3, Make(0, 0, 1), true},
               {"along the chain", 3, Make(1, 0, 0), false}};
  for (const Case& c : cases) {
    ChainObject chain(c.joints, 0);
    for (int i = 0; i < c.joints; ++i) chain.SetJointPosition(i, Make(0.1f * i, 0, 0, 1));
    chain.SetInfluence(kAllJoints, 1.0f);
    chain.ApplyWind(c.wind, 0.0f, kAllJoints);
    float push = 0.0f;
    for (int i = 0; i < c.joints; ++i) {
      EXPECT_TRUE(ClothMath::IsFinite(chain.Joint(i)->accumulator)) << c.name;
      push += Length3(chain.Joint(i)->accumulator);
    }
    EXPECT_EQ(push > 0.0f, c.pushes) << c.name;
  }
  // Across a straight chain the push is the whole wind, along it.
  ChainObject chain(3, 0);
  for (int i = 0; i < 3; ++i) chain.SetJointPosition(i, Make(0.1f * i, 0, 0, 1));
  chain.SetInfluence(kAllJoints, 0.5f);
  chain.ApplyWind(Make(0, 0, 2), 0.0f, 1);
  EXPECT_NEAR(chain.Joint(1)->accumulator.z, 1.0f, 1e-6f);
  EXPECT_EQ(Length3(chain.Joint(0)->accumulator), 0.0f);
}

// The wind on all joints is worked out four joints at a time; one joint at a
// time must give the very same pushes, for any chain length.
TEST(ChainObject, WindOnAllJointsMatchesJointByJoint) {
  for (int count : {2, 3, 4, 5, 8, 9}) {
    ChainObject all(count, 0), single(count, 0);
    for (int i = 0; i < count; ++i) {
      // A bent strand with one segment along the wind and one of zero length.
      Vector p = Make(0.1f * i, -0.03f * static_cast<float>(i * i), 0.02f * static_cast<float>(i % 3), 1);
      if (i == 2) p = Make(0.1f, -0.03f, 0.02f + 0.1f, 1);  // joint 1 plus the wind's direction
      if (i == 4) p = Make(0.1f * 3, -0.03f * 9, 0.0f, 1);  // on joint 3
      for (ChainObject* c : {&all, &single}) {
        c->SetJointPosition(i, p);
        c->Joint(i)->velocity = Make(0.01f * i, 0.02f, -0.01f);
        c->Joint(i)->influence = 0.5f + 0.1f * i;
      }
    }
    const Vector wind = Make(0, 0, 0.7f);
    all.ApplyWind(wind, 0.0f, kAllJoints);
    for (int i = 0; i < count; ++i) single.ApplyWind(wind, 0.0f, i);
    for (int i = 0; i < count; ++i) {
      const Vector a = all.Joint(i)->accumulator, b = single.Joint(i)->accumulator;
      EXPECT_EQ(a.x, b.x) << count << " joints, joint " << i;
      EXPECT_EQ(a.y, b.y) << count << " joints, joint " << i;
      EXPECT_EQ(a.z, b.z) << count << " joints, joint " << i;
    }
  }
}

TEST(ChainObject, PinnedJointKeepsItsPin) {
  HairFixture f(3);
  f.pinTarget = Make(0.05f, 0.2f, 0, 1);
  f.chain.Joint(0)->velocity = Make(3, 3, 3);
  for (int step = 0; step < 5; ++step) f.chain.Step(nullptr, 1.0f);
  EXPECT_FLOAT_EQ(f.chain.Joint(0)->position.x, 0.05f);
  EXPECT_FLOAT_EQ(f.chain.Joint(0)->position.y, 0.2f);
  EXPECT_TRUE(f.chain.Joint(0)->flags & kJointPinned);
  EXPECT_TRUE(f.chain.Joint(0)->collisionFlags & kCollisionSkip);
}

// A pinned joint (flagged as a pin flags it, here without the pin putting it
// back) is neither integrated nor damped, takes no gravity and no parent
// spring, and its child's spring does not move it either.
TEST(ChainObject, PinnedJointsSkipIntegrationDampingAndTheSpring) {
  for (int pinned : {1, 2}) {
    ChainObject chain(3, 0);
    for (int i = 0; i < 3; ++i) {
      chain.SetJointParent(i, static_cast<std::int16_t>(i - 1));
      chain.SetJointPosition(i, Make(0.1f * i, 0, 0, 1));
    }
    chain.SetForceFactor(kAllJoints, 1.0f);
    GravityForce gravity(Make(0, -1, 0));
    chain.AddForce(&gravity, kAllJoints);
    chain.Joint(pinned)->flags |= kJointPinned;
    chain.Joint(pinned)->velocity = Make(3, 3, 3);
    // Springs with something to do: the joints sit off their rest lengths.
    chain.Joint(1)->restLength = 0.05f;
    chain.Joint(2)->restLength = 0.05f;
    for (int step = 0; step < 3; ++step) chain.Step(nullptr, 1.0f);
    const ChainJoint& j = *chain.Joint(pinned);
    EXPECT_EQ(j.position.x, 0.1f * pinned) << pinned;
    EXPECT_EQ(j.position.y, 0.0f) << pinned;
    EXPECT_EQ(j.velocity.x, 3.0f) << pinned << ": not damped";
    EXPECT_EQ(j.velocity.y, 3.0f) << pinned;
    EXPECT_LT(chain.Joint(pinned == 1 ? 2 : 1)->position.y, -0.03f) << pinned << ": the free joints fall";
  }
}

TEST(ChainObject, ListsAndIndexesFromData) {
  ChainObject chain(2, 1);
  int a, b;
  auto* shapeA = reinterpret_cast<ICollision*>(&a);
  auto* shapeB = reinterpret_cast<ICollision*>(&b);
  chain.AddCollision(shapeA, 0);
  chain.AddCollision(shapeB, 1);
  chain.AddCollision(shapeA, 1);
  EXPECT_FALSE(chain.RemoveCollision(shapeA, 5));
  EXPECT_TRUE(chain.RemoveCollision(shapeA, 1));
  ASSERT_EQ(chain.GetCollisions().Size(), 2u);
  EXPECT_EQ(chain.GetCollisions()[0].shape, shapeA);
  EXPECT_EQ(chain.GetCollisions()[0].joint, 0);
  // Indices from physics data outside the chain are ignored.
  chain.SetJointParent(1, 7);
  EXPECT_EQ(chain.Joint(1)->parent, -1);
  chain.SetJointParent(1, 1);
  EXPECT_EQ(chain.Joint(1)->parent, -1);
  chain.ApplyForce(Make(1, 1, 1), 9);
  chain.SetJointRadius(9, 1.0f);
  LinkRecord link{};
  link.joint = 12;
  chain.SetLinkRecord(0, link);
  chain.SetLinkRecord(4, link);
  EXPECT_EQ(chain.Joint(1)->flags & kJointHasLink, 0u);
  Vector out = Make(9, 9, 9, 9);
  chain.GetJointPosition(&out, 3);
  EXPECT_EQ(out.x, 9.0f);
  EXPECT_EQ(chain.GetBlockSize(), 64 + 304 * 2 + 96 * 1);
}

TEST(ChainObject, PlacementAndMoves) {
  ChainObject chain(2, 0);
  chain.SetJointParent(1, 0);
  chain.SetJointPosition(0, Make(0, 0, 0, 1));
  EXPECT_EQ(chain.SetJointPosition(1, Make(0, 2, 0, 1)).y, 2.0f);
  EXPECT_FLOAT_EQ(chain.Joint(1)->restLength, 2.0f);
  // A fixed rest length moves the placement onto it.
  chain.SetJointRestLength(1, 0.5f);
  const Vector placed = chain.SetJointPosition(1, Make(3, 4, 0, 1));
  EXPECT_NEAR(placed.x, 0.3f, 1e-6f);
  EXPECT_NEAR(placed.y, 0.4f, 1e-6f);
  EXPECT_EQ(chain.SetJointPosition(1, Make(0, 0, 0, 1)).x, 0.0f) << "a zero direction leaves p as given";
  // MoveBy keeps each joint's motion.
  chain.Joint(1)->previous = Make(-1, 0, 0, 1);
  chain.Joint(1)->position = Make(0, 0, 0, 1);
  chain.SetInfluence(kAllJoints, 0.5f);
  chain.MoveBy(Make(2, 0, 0), true);
  EXPECT_FLOAT_EQ(chain.Joint(1)->position.x, 1.0f);
  EXPECT_FLOAT_EQ(chain.Joint(1)->previous.x, 0.0f);
  // The gravity weight limit.
  chain.Joint(1)->gravityWeight = 1.0f;
  chain.LimitGravityWeight(0.2f, 1);
  EXPECT_FLOAT_EQ(chain.Joint(1)->gravityWeight, 1.0f - 0.5f * 0.8f);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics
