#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Common/TaskManager.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/CharacterController.h"
#include "src/Fw/SceneObject/CharacterProxy.h"
#include "src/Fw/SceneObject/ModelObject.h"

namespace {

namespace C = YORB::Ulka::Engine::Fw::SceneObject::Controllers;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace Math = YORB::Ulka::Engine::Math;
using YORB::Ulka::Engine::Common::TaskManager;

struct V3 {
  float x, y, z;
};
V3 operator+(V3 a, V3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, float s) {
  return {a.x * s, a.y * s, a.z * s};
}
float Dot(V3 a, V3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
float Length(V3 a) {
  return std::sqrt(Dot(a, a));
}
V3 Of(const Math::Vector& v) {
  return {v.x, v.y, v.z};
}
Math::Vector Point(V3 v) {
  return {v.x, v.y, v.z, 1.0f};
}
Math::Vector Dir(V3 v) {
  return {v.x, v.y, v.z, 0.0f};
}

// A static world of planes and boxes for one kinematic body. Contacts are
// those a shape at the moved position would touch (within the margin), with
// the depth the shape already has at its current position (plus twice the
// margin, the resting depth).
class WorldDouble : public C::ICollisionScene {
 public:
  static constexpr float kMargin = 0.01f;
  struct Plane {
    V3 normal;
    float offset;
  };
  struct Box {
    V3 min, max;
  };

  class Body : public C::IRigidBody {
   public:
    explicit Body(WorldDouble* world) : world_(world) {}
    void AddSphereShape(float radius, const Math::Vector& center) override {
      Add(kSphere, radius, 0, center);
    }
    void AddCapsuleShape(float radius, float height, const Math::Vector& center) override {
      Add(kCapsule, radius, height, center);
    }
    std::int32_t GetShapeCount() const override { return kind_ != 0 ? 1 : 0; }
    std::uint32_t GetShapeKind(std::int32_t) const override { return kind_; }
    std::uint32_t GetShapeCollisionGroup(std::int32_t) const override { return group_; }
    void SetCollisionGroup(std::uint32_t g) override { group_ = g; }
    Math::Vector GetPosition() const override { return Point(position_); }
    void SetPosition(const Math::Vector& p) override { position_ = Of(p); }
    Math::Matrix GetMatrix() const override {
      Math::Matrix m;
      m.SetIdentity();
      m.m[3][0] = position_.x;
      m.m[3][1] = position_.y;
      m.m[3][2] = position_.z;
      return m;
    }
    float GetMargin() const override { return kMargin; }
    C::ContactBuffer CollectContacts(const Math::Vector& motion, std::uint32_t) override {
      ++world_->queries;
      auto list = std::make_shared<std::vector<C::Contact>>();
      const V3 moved = position_ + Of(motion);
      for (const Plane& p : world_->planes) Touch(list.get(), p, moved);
      for (const Box& b : world_->boxes) Touch(list.get(), b, moved);
      return list;
    }
    void SetUserPointer(void*) override {}

    float radius = 0;

   private:
    void Add(std::uint32_t kind, float r, float h, const Math::Vector& c) {
      kind_ = kind;
      radius = r;
      height_ = h;
      center_ = Of(c);
    }
    // Points along the shape's axis.
    std::vector<V3> Axis(V3 at) const {
      std::vector<V3> out;
      const V3 c = at + center_;
      const int n = kind_ == kCapsule ? 16 : 0;
      for (int i = 0; i <= n; ++i) {
        const float t = n == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(n) - 0.5f;
        out.push_back(c + V3{0.0f, height_ * t, 0.0f});
      }
      return out;
    }
    float Distance(const Plane& p, V3 at, V3* closest) const {
      float best = 1e30f;
      for (V3 x : Axis(at)) {
        const float s = Dot(p.normal, x) - p.offset;
        if (s < best) {
          best = s;
          *closest = x - p.normal * s;
        }
      }
      return best;
    }
    float Distance(const Box& b, V3 at, V3* closest, V3* normal) const {
      float best = 1e30f;
      for (V3 x : Axis(at)) {
        const V3 q{std::clamp(x.x, b.min.x, b.max.x), std::clamp(x.y, b.min.y, b.max.y),
                   std::clamp(x.z, b.min.z, b.max.z)};
        const float d = Length(x - q);
        if (d < best && d > 0.0f) {
          best = d;
          *closest = q;
          *normal = (x - q) * (1.0f / d);
        }
      }
      return best;
    }
    void Touch(std::vector<C::Contact>* out, const Plane& p, V3 moved) const {
      V3 q{};
      if (Distance(p, moved, &q) >= radius + kMargin) return;
      V3 unused{};
      out->push_back(
          C::Contact{Point(q), Dir(p.normal), radius + 2 * kMargin - Distance(p, position_, &unused)});
    }
    void Touch(std::vector<C::Contact>* out, const Box& b, V3 moved) const {
      V3 q{}, n{};
      if (Distance(b, moved, &q, &n) >= radius + kMargin) return;
      V3 q0{}, n0{};
      const float now = Distance(b, position_, &q0, &n0);
      out->push_back(C::Contact{Point(q), Dir(n), radius + 2 * kMargin - now});
    }

    WorldDouble* world_;
    std::uint32_t kind_ = 0;
    std::uint32_t group_ = 0;
    float height_ = 0;
    V3 center_{0, 0, 0};
    V3 position_{0, 0, 0};
  };

  Math::Vector GetGravity() const override { return {0.0f, -9.8f, 0.0f, 0.0f}; }
  std::uint32_t GetCollisionMask(std::uint32_t) const override { return ~0u; }
  bool Raycast(C::RayHit& out, const Math::Vector& origin, const Math::Vector& direction, std::uint32_t,
               float maxDistance) override {
    ++rays;
    const V3 o = Of(origin), d = Of(direction);
    float best = maxDistance;
    bool hit = false;
    for (const Plane& p : planes) {
      const float denom = Dot(p.normal, d);
      if (denom >= 0.0f) continue;
      const float t = (p.offset - Dot(p.normal, o)) / denom;
      if (t >= 0.0f && t <= best) {
        best = t;
        hit = true;
      }
    }
    for (const Box& b : boxes) {
      float t0 = 0.0f, t1 = best;
      const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
      const float mins[3] = {b.min.x, b.min.y, b.min.z}, maxs[3] = {b.max.x, b.max.y, b.max.z};
      bool ok = true;
      for (int i = 0; i < 3 && ok; ++i) {
        if (std::fabs(ds[i]) < 1e-12f) {
          ok = os[i] >= mins[i] && os[i] <= maxs[i];
          continue;
        }
        float a = (mins[i] - os[i]) / ds[i], c = (maxs[i] - os[i]) / ds[i];
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        ok = t0 <= t1;
      }
      if (ok && t0 <= best) {
        best = t0;
        hit = true;
      }
    }
    if (hit) {
      out.point = Point(o + d * best);
      out.distance = best;
    }
    return hit;
  }
  std::unique_ptr<C::IRigidBody> CreateRigidBody() override { return std::make_unique<Body>(this); }

  std::vector<Plane> planes;
  std::vector<Box> boxes;
  int queries = 0;
  int rays = 0;
};

class LayoutDouble : public C::ILayoutProbe {
 public:
  bool IsAvailable() const override { return true; }
  std::uintptr_t FindDrawEnvironment(const Math::Vector& from, const Math::Vector& to) override {
    ++probes;
    lastFrom = from;
    lastTo = to;
    return environment;
  }
  int probes = 0;
  std::uintptr_t environment = 0x5000;
  Math::Vector lastFrom{}, lastTo{};
};

constexpr std::int64_t kFrameTicks = 10010;
constexpr float kFrameSeconds = 10010.0f / 300000.0f;

class CharacterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    character = actor.CreateCharacterController(nullptr, &scenePointer);
    ASSERT_NE(character, nullptr);
    ASSERT_TRUE(character->CreateCapsule(0.5f, 1.8f, Math::Vector{0, 0, 0, 0}));
    proxy = character->GetProxy();
  }
  // Frames of the scene thread's update range: the controller (166), then
  // the actor's transform (170), which applies the move.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      std::int64_t ticks = kFrameTicks;
      tasks.Run(100, 499, YORB::Ulka::Engine::Common::FrameTicks(ticks));
    }
  }
  V3 Position() const { return Of(character->GetBodyPosition()); }
  void Place(V3 p) {
    actor.SetPosition(Point(p));  // warps the body too
  }

  TaskManager tasks{TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  WorldDouble world;
  C::ICollisionScene* scenePointer = &world;
  SO::Actor actor{"walker", 0, nullptr};
  C::CharacterController* character = nullptr;
  C::CharacterProxy* proxy = nullptr;
};

TEST_F(CharacterTest, ConstructionTaskAndCapsule) {
  EXPECT_EQ(character->GetTask().GetPriority(), 166);
  EXPECT_STREQ(character->GetTask().GetName(), "UPDATE_CHARACTER_CONTROLLER");
  EXPECT_EQ(character->GetControlWord(), 0x408);
  EXPECT_EQ(proxy->GetFlags(), 0x2Eu);
  EXPECT_EQ(proxy->GetShapeKind(), C::CharacterProxy::kCapsule);
  EXPECT_FLOAT_EQ(proxy->GetCylinderHeight(), 0.8f);
  EXPECT_FLOAT_EQ(proxy->GetFootHeight(), 0.5f * 0.7986f);
  EXPECT_FLOAT_EQ(proxy->GetStepLength(), 0.05f);
  ASSERT_TRUE(character->CreateCapsule(0.5f, 0.9f, Math::Vector{0, 0, 0, 0}));
  EXPECT_FLOAT_EQ(proxy->GetCylinderHeight(), 0.01f);  // not more than twice the radius
  EXPECT_EQ(actor.CreateCharacterController(nullptr, &scenePointer), nullptr);
  actor.SetUpdateLevel(50);
  EXPECT_EQ(character->GetTask().GetPriority(), 216);

  SO::Actor unlinked{"kind2", 2, nullptr};
  C::CharacterController* other = unlinked.CreateCharacterController(nullptr, &scenePointer);
  EXPECT_FALSE(other->GetTask().IsLinked());
}

TEST_F(CharacterTest, TheBodyFromARadiusAndAShapeKind) {
  const struct {
    const char* name;
    float radius;
    std::uint32_t kind;
    bool made;
    std::uint32_t shape;  // what the proxy holds afterwards
    float cylinder;
  } cases[] = {
      {"sphere", 0.4f, C::CharacterProxy::kSphere, true, C::CharacterProxy::kSphere, 0.0f},
      {"capsule: the shortest one", 0.3f, C::CharacterProxy::kCapsule, true, C::CharacterProxy::kCapsule,
       0.01f},
      {"no shape kind", 0.3f, C::CharacterProxy::kNoShape, false, C::CharacterProxy::kCapsule, 0.01f},
      {"unknown kind", 0.3f, 7, false, C::CharacterProxy::kCapsule, 0.01f},
      {"no radius", 0.0f, C::CharacterProxy::kSphere, false, C::CharacterProxy::kCapsule, 0.01f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(character->CreateBody(c.radius, c.kind, Math::Vector{0, 0.5f, 0, 0}), c.made) << c.name;
    EXPECT_EQ(proxy->GetShapeKind(), c.shape) << c.name;
    if (c.made) {
      EXPECT_FLOAT_EQ(proxy->GetRadius(), c.radius) << c.name;
      EXPECT_FLOAT_EQ(proxy->GetCylinderHeight(), c.cylinder) << c.name;
    }
  }
}

TEST_F(CharacterTest, WalksAcrossAPlaneAtItsVelocity) {
  world.planes.push_back({{0, 1, 0}, 0});
  Place({0, 0, 0});
  character->SetVelocity(Math::Vector{1, 0, 0, 0});
  Frames(30);
  const V3 p = Position();
  EXPECT_NEAR(p.x, 30 * kFrameSeconds, 1e-3f);
  EXPECT_NEAR(p.y, 0.0f, 1e-4f);
  EXPECT_TRUE(character->IsGrounded());
  Math::Vector v;
  character->GetVelocity(v);
  EXPECT_FLOAT_EQ(v.y, 0.0f);                                        // gravity removed while grounded
  EXPECT_NEAR(actor.GetModelObject()->GetPosition().x, p.x, 1e-6f);  // the actor follows the body
}

TEST_F(CharacterTest, FallsAndLandsOnThePlane) {
  world.planes.push_back({{0, 1, 0}, 0});
  Place({0, 2, 0});
  proxy->SetFlag(C::CharacterProxy::kGrounded, false);
  Frames(60);
  EXPECT_NEAR(Position().y, 0.0f, 1e-4f);
  EXPECT_TRUE(character->IsGrounded());
  Math::Vector v;
  character->GetVelocity(v);
  EXPECT_FLOAT_EQ(v.y, 0.0f);
}

TEST_F(CharacterTest, AHighBoxIsAWallAndALowOneIsClimbed) {
  world.planes.push_back({{0, 1, 0}, 0});
  world.boxes.push_back({{1, 0, -5}, {3, 1.5f, 5}});  // a wall
  Place({0, 0, 0});
  character->SetVelocity(Math::Vector{1, 0, 0, 0});
  Frames(90);
  EXPECT_LT(Position().x, 1.0f - 0.5f + 0.05f);  // stops at the box face
  EXPECT_GT(Position().x, 1.0f - 0.5f - 0.1f);
  EXPECT_NEAR(Position().y, 0.0f, 0.05f);

  world.boxes[0] = {{1, 0, -5}, {3, 0.05f, 5}};  // a low ledge
  Frames(60);
  const V3 p = Position();
  EXPECT_GT(p.x, 1.5f);
  EXPECT_NEAR(p.y, 0.05f, 0.02f);  // up on the box
  EXPECT_TRUE(character->IsGrounded());
}

// With collisions off the same wall no longer stops the walk; on again, it does.
TEST_F(CharacterTest, CollisionsOffLetTheCharacterPassThroughAWall) {
  world.planes.push_back({{0, 1, 0}, 0});
  world.boxes.push_back({{1, 0, -5}, {3, 1.5f, 5}});
  EXPECT_TRUE(character->IsCollisionEnabled());
  character->SetCollisionEnabled(false);
  EXPECT_FALSE(character->IsCollisionEnabled());
  character->SetGravityEnabled(false);
  Place({0, 0, 0});
  character->SetVelocity(Math::Vector{1, 0, 0, 0});
  Frames(90);
  EXPECT_NEAR(Position().x, 90 * kFrameSeconds, 1e-3f);  // straight through the box
  character->SetCollisionEnabled(true);
  Place({0, 0, 0});
  Frames(90);
  EXPECT_LT(Position().x, 1.0f - 0.5f + 0.05f);
}

TEST_F(CharacterTest, StepsDownALowEdgeAndFallsFromAHighOne) {
  world.planes.push_back({{0, 1, 0}, 0});
  world.boxes.push_back({{-5, 0, -5}, {1, 0.2f, 5}});
  Place({0, 0.2f, 0});
  character->SetVelocity(Math::Vector{1, 0, 0, 0});
  Frames(60);
  // Stepped down: on the plane, grounded, never falling.
  EXPECT_GT(Position().x, 1.5f);
  EXPECT_NEAR(Position().y, 0.0f, 1e-3f);
  EXPECT_TRUE(character->IsGrounded());

  world.boxes[0] = {{-5, 0, -5}, {1, 3.0f, 5}};
  Place({0, 3.0f, 0});
  proxy->SetFlag(C::CharacterProxy::kGrounded, true);
  bool leftGround = false;
  float lowestVelocityWhileLeaving = 0;
  for (int i = 0; i < 120 && Position().y > 0.001f; ++i) {
    const bool before = character->IsGrounded();
    Frames(1);
    if (before && !character->IsGrounded()) {
      leftGround = true;
      Math::Vector v;
      character->GetVelocity(v);
      lowestVelocityWhileLeaving = v.y;
    }
  }
  EXPECT_TRUE(leftGround);
  EXPECT_FLOAT_EQ(lowestVelocityWhileLeaving, 0.0f);  // reset before gravity builds it up
  EXPECT_NEAR(Position().y, 0.0f, 1e-3f);
  EXPECT_TRUE(character->IsGrounded());
}

// Horizontal progress up a ramp of the given angle in 30 frames at 1 unit/s.
float RampProgress(float degrees, float slopeLimitDegrees) {
  TaskManager tasks{TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  WorldDouble world;
  C::ICollisionScene* scene = &world;
  const float a = degrees * 3.14159265f / 180.0f;
  world.planes.push_back({{-std::sin(a), std::cos(a), 0}, 0});
  SO::Actor actor{"climber", 0, nullptr};
  C::CharacterController* character = actor.CreateCharacterController(nullptr, &scene);
  character->CreateCapsule(0.5f, 1.8f, Math::Vector{0, 0, 0, 0});
  character->GetProxy()->SetSlopeLimit(slopeLimitDegrees * 3.14159265f / 180.0f);
  character->SetGravityEnabled(false);
  actor.SetPosition(Math::Vector{0, 0, 0, 1});
  character->SetVelocity(Math::Vector{1, 0, 0, 0});
  for (int i = 0; i < 30; ++i) {
    std::int64_t ticks = kFrameTicks;
    tasks.Run(100, 499, YORB::Ulka::Engine::Common::FrameTicks(ticks));
  }
  return character->GetBodyPosition().x;
}

TEST(CharacterSlope, TheSlopeLimitDecidesWhatCanBeWalked) {
  const float full = 30 * kFrameSeconds;
  const float walkable = RampProgress(30, 37);
  const float steep = RampProgress(45, 37);
  const float allowed = RampProgress(45, 50);
  EXPECT_NEAR(walkable, full, 0.05f * full);
  EXPECT_LT(steep, 0.0f);  // a steep face is not walked: the body slides back down it
  EXPECT_NEAR(allowed, full, 0.05f * full);
}

TEST_F(CharacterTest, RiseModeLeavesTheGroundAndLandingEndsIt) {
  world.planes.push_back({{0, 1, 0}, 0});
  Place({0, 0, 0});
  character->SetRiseMode(true);
  YORB::Ulka::Engine::Common::FrameTicks ticks(kFrameTicks);
  character->Update(ticks);  // zero velocity: no move asked
  EXPECT_EQ(character->GetPendingKind(), C::CharacterController::kNoMove);

  character->SetGravityEnabled(false);
  character->SetVelocity(Math::Vector{0, 3, 0, 0});
  Frames(10);
  EXPECT_NEAR(Position().y, 30 * kFrameSeconds, 1e-3f);
  EXPECT_FALSE(character->IsGrounded());
  EXPECT_TRUE(character->IsRiseMode());

  character->SetGravityEnabled(true);
  character->SetVelocity(Math::Vector{0, 0, 0, 0});
  Frames(60);
  EXPECT_NEAR(Position().y, 0.0f, 1e-3f);
  EXPECT_TRUE(character->IsGrounded());
  EXPECT_FALSE(character->IsRiseMode());  // cleared on landing
}

TEST_F(CharacterTest, TheGroundProbeRunsEveryFourthFrame) {
  world.planes.push_back({{0, 1, 0}, 0});
  LayoutDouble layout;
  character->SetLayoutProbe(&layout);
  Place({2, 0, 3});
  Frames(8);
  EXPECT_EQ(layout.probes, 0);  // off by default
  character->SetGroundProbeEnabled(true);
  std::vector<int> probed;
  for (int frame = 1; frame <= 12; ++frame) {
    const int before = layout.probes;
    Frames(1);
    if (layout.probes != before) probed.push_back(frame);
  }
  EXPECT_EQ(probed, (std::vector<int>{4, 8, 12}));
  EXPECT_FLOAT_EQ(layout.lastFrom.y, 0.01f);
  EXPECT_FLOAT_EQ(layout.lastTo.y, -200.0f);
  EXPECT_FLOAT_EQ(layout.lastFrom.x, 2.0f);
  EXPECT_EQ(actor.GetModelObject()->GetDrawEnv(), 0x5000u);
}

TEST_F(CharacterTest, AZeroMoveLeavesTheContactsAlone) {
  world.planes.push_back({{0, 1, 0}, 0});
  Place({0, 0, 0});
  proxy->Move(Math::Vector{0.1f, 0, 0, 0}, nullptr);
  const C::ContactBuffer before = proxy->GetContacts();
  const int queries = world.queries;
  proxy->Move(Math::Vector{0, 0, 0, 0}, nullptr);
  EXPECT_EQ(world.queries, queries);
  EXPECT_EQ(proxy->GetContacts(), before);
}

TEST_F(CharacterTest, PendingMovesAndAttachedActors) {
  world.planes.push_back({{0, 1, 0}, 0});
  Place({0, 0, 0});
  character->SetGravityEnabled(false);
  character->SetDriveActor(false);
  character->RequestMoveBy(Math::Vector{0.3f, 0, 0, 0});
  EXPECT_EQ(character->GetPendingKind(), C::CharacterController::kMoveByDelta);
  Frames(1);
  EXPECT_NEAR(Position().x, 0.3f, 1e-4f);
  EXPECT_EQ(character->GetPendingKind(), C::CharacterController::kNoMove);
  character->WarpTo(Math::Vector{5, 1, 0, 1});
  EXPECT_FLOAT_EQ(Position().x, 5.0f);  // at once
  EXPECT_FLOAT_EQ(Position().y, 1.0f);

  SO::Actor parent{"parent", 0, nullptr};
  actor.CreateAttachment();
  actor.AttachTo(&parent, -1, Math::Vector{0, 0, 0, 1}, Math::Vector{0, 0, 0, 0});
  character->SetDriveActor(true);
  character->SetVelocity(Math::Vector{1, 0, 0, 0});
  YORB::Ulka::Engine::Common::FrameTicks ticks(kFrameTicks);
  character->Update(ticks);
  EXPECT_EQ(character->GetLastTicks(), kFrameTicks);
  EXPECT_EQ(character->GetPendingKind(), C::CharacterController::kNoMove);  // attached: no frame of its own
  actor.Detach();
}

TEST(CharacterWithoutShape, AnswersZeroAndIdentity) {
  C::CharacterController character(nullptr, nullptr, nullptr);
  Math::Vector p;
  character.SnapAndGetPosition(p);
  EXPECT_FLOAT_EQ(p.w, 1.0f);
  EXPECT_FLOAT_EQ(p.x, 0.0f);
  EXPECT_EQ(character.GetCollisionGroup(), 0u);
  EXPECT_FALSE(character.CreateCapsule(0.5f, 2.0f, Math::Vector{0, 0, 0, 0}));  // no scene
  EXPECT_FALSE(character.CreateCapsuleFromBounds(0.8f, 1.0f));
  Math::Matrix m;
  character.GetMatrix(m);
  EXPECT_FLOAT_EQ(m.m[0][0], 1.0f);
  character.MoveTo(Math::Vector{1, 1, 1, 1});
  EXPECT_FLOAT_EQ(character.GetBodyPosition().x, 0.0f);
}

}  // namespace
