// The layout physics manager and its rigid-body manipulators on a scene
// double: the pool, body ownership, the ray query's result references,
// shapes and flags, and contact fan-out to listeners.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "src/Lay/Default/External/Dramo/LayPhysicsManager.h"
#include "src/Lay/Default/External/Dramo/LayRigidBodyManipulator.h"
#include "src/Lay/Library/Kinds/BoxKinds.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "tests/src/Lay/Default/External/Dramo/PhysicsSceneDouble.h"
#include "tests/src/Lay/Parvel/LayoutMemoryScope.h"

namespace Dr = YORB::Ulka::Engine::Lay::Default::External::Dramo;

namespace Math = YORB::Ulka::Engine::Math;

namespace {

using namespace YORB::Ulka::Engine::Lay::Default::External::Dramo::PhysicsTesting;
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;

SceneDouble* theScene = nullptr;
Dr::ILayPhysicsScene* Scene() {
  return theScene;
}

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { theScene = &scene_; }
  void TearDown() override {
    manager_.reset();
    theScene = nullptr;
  }
  Dr::LayRigidBodyManipulator* BoxBody(Math::Vector at, float half, std::uint32_t group = 0) {
    Dr::LayRigidBodyManipulator* m = manager_->CreateRigidBody();
    EXPECT_NE(m, nullptr);
    Dr::LayShapeDesc box;
    box.kind = 0;
    box.margin = 2000.0f;
    box.values[0] = box.values[1] = box.values[2] = half;
    EXPECT_TRUE(m->AddShape(box));
    m->SetPosition(at);
    m->SetCollisionGroup(group);
    return m;
  }
  static Dr::RaycastInput Ray(Math::Vector from, Math::Vector direction, float length,
                              std::uint32_t mask = ~0u) {
    Dr::RaycastInput input;
    input.origin = from;
    input.direction = direction;
    input.maximumDistance = length;
    input.mask = mask;
    return input;
  }

  LayoutTesting::LayoutMemoryScope memory_;
  SceneDouble scene_;
  std::unique_ptr<Dr::LayPhysicsManager> manager_ = std::make_unique<Dr::LayPhysicsManager>(&Scene);
};

TEST_F(PhysicsTest, ThePoolHoldsThirtyTwoAndTheThirtyThirdBodyAllocatesOneMore) {
  EXPECT_EQ(manager_->GetPoolCount(), 32u);
  std::vector<Dr::LayRigidBodyManipulator*> held;
  for (int i = 0; i < 33; ++i) held.push_back(manager_->CreateRigidBody());
  EXPECT_EQ(manager_->GetPoolCount(), 0u);
  EXPECT_EQ(scene_.bodies.size(), 33u);
  for (Dr::LayRigidBodyManipulator* m : held) {
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetReferenceCount(), 1);
    EXPECT_TRUE(m->OwnsBody());
  }
  // Releasing owned bodies deletes them; every manipulator goes to the pool.
  for (Dr::LayRigidBodyManipulator* m : held) m->Release();
  EXPECT_EQ(manager_->GetPoolCount(), 33u);
  EXPECT_EQ(scene_.bodies.size(), 0u);
  EXPECT_EQ(scene_.destroyed, 33);
  // Without a body from the scene the manipulator goes back at once.
  scene_.failBodies = true;
  EXPECT_EQ(manager_->CreateRigidBody(), nullptr);
  EXPECT_EQ(manager_->GetPoolCount(), 33u);
  manager_->ReleasePool();
  EXPECT_EQ(manager_->GetPoolCount(), 0u);
}

TEST_F(PhysicsTest, RayHitsHandTheCallerAReferenceAndBorrowTheBody) {
  Dr::LayRigidBodyManipulator* near = BoxBody({0, 0, 10, 1}, 1.0f);
  Dr::LayRigidBodyManipulator* far = BoxBody({0, 0, 20, 1}, 1.0f, 3);
  struct Case {
    const char* name;
    Dr::RaycastInput input;
    bool hit;
    std::uint64_t body;
  };
  const Case cases[] = {
      {"nearest of two", Ray({0, 0, 0, 1}, {0, 0, 1, 0}, 100), true, near->GetBodyId()},
      {"stops short", Ray({0, 0, 0, 1}, {0, 0, 1, 0}, 8.5f), false, 0},
      {"exactly at the maximum distance", Ray({0, 0, 0, 1}, {0, 0, 1, 0}, 9.0f), false, 0},
      {"just past it", Ray({0, 0, 0, 1}, {0, 0, 1, 0}, 9.0001f), true, near->GetBodyId()},
      {"mask of group 3 only", Ray({0, 0, 0, 1}, {0, 0, 1, 0}, 100, 1u << 3), true, far->GetBodyId()},
      {"mask 0", Ray({0, 0, 0, 1}, {0, 0, 1, 0}, 100, 0), false, 0},
      {"sideways", Ray({0, 0, 0, 1}, {1, 0, 0, 0}, 100), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dr::RaycastResult result;
    result.face = 77;
    const std::size_t pool = manager_->GetPoolCount();
    ASSERT_EQ(manager_->Raycast(c.input, result), c.hit);
    if (!c.hit) {
      EXPECT_EQ(result.face, 77u) << "a miss leaves the result as it was";
      EXPECT_EQ(result.GetBody(), nullptr);
      continue;
    }
    ASSERT_NE(result.GetBody(), nullptr);
    EXPECT_EQ(result.GetBody()->GetBodyId(), c.body);
    EXPECT_EQ(result.GetBody()->GetReferenceCount(), 2);
    EXPECT_FALSE(result.GetBody()->OwnsBody());
    EXPECT_EQ(manager_->GetPoolCount(), pool - 1);
    result.GetBody()->Release();  // the caller's reference
    EXPECT_EQ(result.GetBody()->GetReferenceCount(), 1);
    result.SetBody(nullptr);
    EXPECT_EQ(manager_->GetPoolCount(), pool) << "back in the pool";
    EXPECT_EQ(scene_.bodies.size(), 2u) << "the borrowed body stays";
  }
  // The filter reaches the scene only when set; distances are clamped to 1e10.
  {
    // (the result goes before the bodies it borrows)
    Dr::RaycastResult result;
    Dr::RaycastInput input = Ray({0, 0, 0, 1}, {0, 0, 1, 0}, 1e20f);
    input.filter = 5;
    ASSERT_TRUE(manager_->Raycast(input, result));
    result.GetBody()->Release();
    EXPECT_EQ(scene_.lastFilter, 5);
    EXPECT_EQ(scene_.lastQuery.maximumDistance, 1e10f);
  }
  near->Release();
  far->Release();
}

TEST_F(PhysicsTest, ManipulatorsShapeFlagAndGroupTheirBodiesAndAnswerDefaultsUnbound) {
  Dr::LayRigidBodyManipulator* unbound = manager_->AcquireManipulator();
  const Math::Vector q = unbound->GetRotation();
  EXPECT_EQ(q.w, 1.0f);
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_EQ(unbound->GetMatrix().m[0][0], 1.0f);
  EXPECT_EQ(unbound->GetMatrix().m[3][0], 0.0f);
  EXPECT_EQ(unbound->GetPosition().w, 0.0f);
  EXPECT_FALSE(unbound->AddShape(Dr::LayShapeDesc{}));
  EXPECT_FALSE(unbound->IsCollisionEnable());
  EXPECT_EQ(unbound->GetBodyId(), 0u);
  EXPECT_EQ(unbound->GetMeshData(), nullptr);
  unbound->Release();

  Dr::LayRigidBodyManipulator* m = manager_->CreateRigidBody();
  auto* body = static_cast<BodyDouble*>(m->GetBody());
  struct ShapeCase {
    const char* name;
    std::int32_t kind;
    float in[3];
    bool ok;
    float out[4];
  };
  const ShapeCase shapes[] = {
      {"box: absolute half extents", 0, {-1, 2, -3}, true, {1, 2, 3, 0}},
      {"plane: normalised", 2, {0, 3, 4}, true, {0, 0.6f, 0.8f, 0}},
      {"plane without a normal", 2, {0, 0, 0}, false, {}},
      {"ellipse: w 1", 5, {1, 2, 3}, true, {1, 2, 3, 1}},
      {"kind 10", 10, {1, 1, 1}, false, {}},
      {"kind -1", -1, {1, 1, 1}, false, {}},
  };
  for (const ShapeCase& c : shapes) {
    SCOPED_TRACE(c.name);
    body->shapes.clear();
    Dr::LayShapeDesc desc;
    desc.kind = c.kind;
    std::copy(c.in, c.in + 3, desc.values);
    ASSERT_EQ(m->AddShape(desc), c.ok);
    if (!c.ok) {
      EXPECT_TRUE(body->shapes.empty());
      continue;
    }
    for (int a = 0; a < 4; ++a) EXPECT_FLOAT_EQ(body->shapes[0].desc.values[a], c.out[a]) << a;
  }
  body->shapes.clear();
  Dr::LayShapeDesc box;
  box.values[0] = box.values[1] = box.values[2] = 1;
  ASSERT_TRUE(m->AddShape(box));
  ASSERT_TRUE(m->AddShape(box));
  m->SetCollisionGroup(33);
  EXPECT_EQ(body->shapes[0].group, 1u);
  EXPECT_EQ(body->shapes[1].group, 1u);
  // A new body has collision on (0x3400 holds 0x1000).
  EXPECT_TRUE(m->IsCollisionEnable());
  m->SetCollisionEnable(false);
  EXPECT_FALSE(m->IsCollisionEnable());
  EXPECT_EQ(body->shapes[1].flags & Dr::ShapeFlag::kCollision, 0u);
  m->SetCollisionEnable(true);
  EXPECT_EQ(body->activityClears, 1);
  EXPECT_NE(body->shapes[0].flags & Dr::ShapeFlag::kCollision, 0u);
  m->SetRaycastEnable(false);
  EXPECT_NE(body->shapes[0].flags & Dr::ShapeFlag::kNoRaycast, 0u);
  m->SetQueryFlag0Enable(false);
  EXPECT_FALSE(m->IsQueryFlag0Enable());
  EXPECT_NE(body->status & Dr::BodyStatus::kQueryFlag0, 0);
  m->SetBodyFlag9(true);
  EXPECT_TRUE(m->GetBodyFlag9());
  EXPECT_FALSE(m->GetBodyFlag8());
  // Binding the bound body again keeps the ownership.
  m->Bind(body, false);
  EXPECT_TRUE(m->OwnsBody());
  // Listener indexes.
  struct Quiet : Dr::ILayRigidBodyCollisionListener {
    void OnContact(const Dr::LayContactEvent&) override {}
  } a, b, c, absent;
  EXPECT_EQ(m->IndexOfCollisionListener(&a), 0);
  m->AddCollisionListener(&a);
  m->AddCollisionListener(&b);
  m->AddCollisionListener(static_cast<Dr::ILayRigidBodyCollisionListener*>(nullptr));
  m->AddCollisionListener(&c);
  EXPECT_EQ(m->IndexOfCollisionListener(&c), 2);
  EXPECT_EQ(m->IndexOfCollisionListener(&absent), 3);
  EXPECT_EQ(m->IndexOfCollisionListener(nullptr), 0);
  // The body id is the scene's own value, beyond 32 bits, not an address.
  EXPECT_GT(m->GetBodyId(), 0xFFFFFFFFull);
  m->Release();
  EXPECT_TRUE(scene_.bodies.empty());
}

// A layout instance whose property holds the body's manipulator.
struct HolderProperty : L::LayoutInstanceObjectPropertyBase, Dr::ILayRigidBodyHolder {
  std::uint32_t GetType() const override { return 9; }
  Dr::LayRigidBodyManipulator* GetRigidBodyManipulator() const override { return held; }
  Dr::LayRigidBodyManipulator* held = nullptr;
};

struct Recorder : Dr::ILayRigidBodyCollisionListener {
  void OnContact(const Dr::LayContactEvent& event) override {
    states.push_back(event.state);
    others.push_back(Dr::GetContactOther(event) != nullptr ? Dr::GetContactOther(event)->GetBodyId() : 0);
  }
  std::vector<std::uint32_t> states;
  std::vector<std::uint64_t> others;
};

TEST_F(PhysicsTest, ContactsFanOutToTheOwnersListenersWithABorrowedOtherBody) {
  Dr::LayRigidBodyManipulator* self = BoxBody({0, 0, 0, 1}, 1);
  Dr::LayRigidBodyManipulator* other = BoxBody({1, 0, 0, 1}, 1);
  auto* instance = new L::LayoutInstanceObject();
  auto* property = new (L::LayoutInstanceObjectPropertyBase::kCategory) HolderProperty();
  property->held = self;
  instance->SetInstanceProperty(property);
  self->SetUserObject(instance);
  EXPECT_EQ(self->GetUserObject(), instance);
  Recorder first;
  Recorder second;
  self->AddCollisionListener(&first);
  self->AddCollisionListener(&second);
  const std::size_t pool = manager_->GetPoolCount();
  auto* body = static_cast<BodyDouble*>(self->GetBody());
  for (std::uint32_t state : {0u, 1u, 2u}) body->Contact(static_cast<BodyDouble*>(other->GetBody()), state);
  EXPECT_EQ(first.states, (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(second.states, first.states);
  EXPECT_EQ(first.others, std::vector<std::uint64_t>(3, other->GetBodyId()));
  EXPECT_EQ(manager_->GetPoolCount(), pool) << "the other body's manipulator went back";
  EXPECT_EQ(scene_.bodies.size(), 2u) << "and did not take the other body with it";
  // A body whose user is not a layout object reports nothing.
  auto* otherBody = static_cast<BodyDouble*>(other->GetBody());
  otherBody->Contact(body, 1);
  EXPECT_EQ(first.states.size(), 3u);
  self->Release();
  other->Release();
  instance->Release();
}

struct KindRecorder : L::Kinds::IKindRigidBodyCollisionListener {
  void OnCollision(const L::Kinds::RigidBodyContact& contact) override {
    kinds.push_back(contact.kind);
    selves.push_back(contact.self);
    others.push_back(contact.other != nullptr ? contact.other->GetBodyId() : 0);
  }
  std::vector<std::uint32_t> kinds;
  std::vector<L::Kinds::IKindRigidBody*> selves;
  std::vector<std::uint64_t> others;
};

// The layout kinds reach the default physics adapter through their own
// faces: bodies are its manipulators, shapes and rotations reach the body,
// the collision switches are the body's, and a box instance's contacts reach
// the kinds' listeners while contact reports are on.
TEST_F(PhysicsTest, TheKindsFacesAreTheManagerAndItsManipulators) {
  L::Kinds::IKindPhysicsManager& kinds = *manager_;
  L::Kinds::IKindRigidBody* body = kinds.CreateRigidBody();
  ASSERT_NE(body, nullptr);
  auto* self = dynamic_cast<Dr::LayRigidBodyManipulator*>(body);
  ASSERT_NE(self, nullptr);
  auto* double_ = static_cast<BodyDouble*>(self->GetBody());

  L::Kinds::RigidBodyShape box;
  box.collisionMask = 5;
  box.a = 1.0f;
  box.b = -2.0f;
  box.c = 3.0f;
  ASSERT_TRUE(body->AddShape(box));
  ASSERT_EQ(double_->shapes.size(), 1u);
  const Dr::LayShapeDesc& shape = double_->shapes[0].desc;
  EXPECT_EQ(shape.kind, 0);
  EXPECT_EQ(shape.margin, L::Kinds::kLayoutShapeWeight);
  EXPECT_EQ(shape.attribute, 5u);
  EXPECT_EQ(shape.values[1], 2.0f) << "half extents are taken as lengths";
  L::Kinds::RigidBodyShape data;
  data.kind = L::Kinds::ShapeKind::kPhysicsData;
  EXPECT_FALSE(body->AddShape(data)) << "physics data without its node";

  Math::Matrix turn;
  turn.SetRotationY(0.5f);
  body->SetRotation(turn);
  EXPECT_EQ(double_->firstRow.x, turn.m[0][0]);
  EXPECT_EQ(double_->firstRow.z, turn.m[0][2]);
  body->SetPosition({4, 5, 6, 1});
  Math::Matrix world;
  body->GetWorldMatrix(world);
  EXPECT_EQ(world.m[3][1], 5.0f);

  body->SetEnabled(true);
  EXPECT_TRUE(body->IsEnabled());
  body->SetCollisionResponse(false);
  EXPECT_EQ(double_->shapes[0].flags & Dr::ShapeFlag::kCollision, 0u);
  EXPECT_TRUE(body->IsEnabled()) << "the response leaves the body's collision switch";
  body->SetCollisionResponse(true);
  EXPECT_NE(double_->shapes[0].flags & Dr::ShapeFlag::kCollision, 0u);
  body->SetEnabled(false);
  EXPECT_FALSE(body->IsEnabled());
  body->SetCollisionGroup(33);
  EXPECT_EQ(double_->shapes[0].group, 1u);

  // A collision box instance holding the body through the kinds' face.
  auto* instance = new L::LayoutInstanceObject();
  auto* property =
      new (L::LayoutInstanceObjectPropertyBase::kCategory) L::CollisionBoxInstanceObjectProperty();
  instance->SetInstanceProperty(property);
  property->SetRigidBody(body);
  body->SetUserData(instance);
  Dr::LayRigidBodyManipulator* other = BoxBody({1, 0, 0, 1}, 1);
  auto* otherBody = static_cast<BodyDouble*>(other->GetBody());
  KindRecorder recorder;
  body->AddCollisionListener(&recorder);
  double_->Contact(otherBody, 0);
  EXPECT_TRUE(recorder.kinds.empty()) << "contact reports off";
  body->SetContactReports(true);
  for (std::uint32_t state : {0u, 1u, 2u}) double_->Contact(otherBody, state);
  EXPECT_EQ(recorder.kinds, (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(recorder.selves, std::vector<L::Kinds::IKindRigidBody*>(3, body));
  EXPECT_EQ(recorder.others, std::vector<std::uint64_t>(3, other->GetBodyId()));
  body->RemoveCollisionListener(&recorder);
  double_->Contact(otherBody, 1);
  EXPECT_EQ(recorder.kinds.size(), 3u);

  // Attribute tables: none for no data.
  EXPECT_FALSE(body->HasShapeData());
  EXPECT_EQ(body->GetShapeData(), nullptr);
  EXPECT_EQ(kinds.GetAttributeTable(nullptr), 0u);
  EXPECT_EQ(kinds.GetAttributeCount(0), 0u);
  EXPECT_EQ(kinds.GetAttributeName(0, 0), nullptr);
  EXPECT_EQ(kinds.GetAttributeData(0, 0), nullptr);
  EXPECT_FALSE(kinds.GetAttributeFlag(0, 0));

  instance->Release();  // the property drops its reference
  body->Release();
  other->Release();
}

}  // namespace
