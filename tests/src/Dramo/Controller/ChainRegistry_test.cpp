#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/Cloth/ChainObject.h"
#include "src/Dramo/Cloth/CollisionShapes.h"
#include "src/Dramo/Controller/ChainInstance.h"
#include "src/Dramo/Controller/DrfInstanceReader.h"
#include "src/Dramo/Controller/PhysicsInstance.h"
#include "src/Dramo/Controller/WorldPhysics.h"
#include "tests/src/Dramo/Controller/ControllerFixtures.h"

namespace YORB::Ulka::Engine::Dramo::Controller {
namespace {

using Misc::ChainInstance;
using Testing::FakeSkeleton;
using Testing::HairEntry;

// A system whose only service is the world's chain-object registry.
class RegistrySystem final : public PhysicsSystem {
 public:
  void AddInstance(PhysicsInstance*) override {}
  void RemoveInstance(PhysicsInstance*) override {}
  WorldPhysicsLockedList* GetChainObjectRegistry() override { return &registry; }
  WorldPhysicsLockedList registry;
};

struct Person {
  Person(DrfFiles::EntryDesc entry, PhysicsSystem* system) : instance(system) {
    Testing::AddHairSkeleton(skeleton);
    DrfFiles::DrfDesc desc;
    desc.entries = {std::move(entry)};
    image = DrfFiles::WriteDrf(desc);
    instance.SetJointProxy(&skeleton);
    attached = AddDrfToInstance(&instance, image.data(), image.size(), nullptr, nullptr);
  }
  ChainInstance* Chain() const {
    auto* sub = instance.GetSubInstance(0);
    return sub != nullptr && sub->GetKind() == Misc::kChainInstance ? static_cast<ChainInstance*>(sub)
                                                                    : nullptr;
  }
  FakeSkeleton skeleton;
  DrfFiles::Bytes image;
  PhysicsInstance instance;
  bool attached = false;
};

// A character's hair with a sphere of radius 0.15 on hair2 (at x = 0.3).
DrfFiles::EntryDesc HairWithSphere() {
  DrfFiles::EntryDesc e = HairEntry("hair", true);
  DrfFiles::ShapeDesc sphere;
  sphere.type = 1;
  sphere.bone = "hair2";
  sphere.size = {0.15f, 0, 0};
  e.chains[0].shapes = {sphere};
  return e;
}

float DistanceToSphere(const Math::Vector& p) {
  const float dx = p.x - 0.3f, dy = p.y - 1.7f, dz = p.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

struct RegistryCase {
  const char* name;
  bool flagged;     // the registered chain's flag bit 1
  bool registered;  // the chain is in the world's registry
  bool pushed;      // its joint inside the other's sphere moves out
};

// The world's registered chain objects collide with every character's
// chain shapes in the instance's update: only those whose flag bit 1 is set;
// an unregistered chain is left alone.
TEST(ChainRegistry, RegisteredChainsCollideWithOtherCharactersShapes) {
  const RegistryCase cases[] = {
      {"flagged and registered", true, true, true},
      {"flag bit 1 clear", false, true, false},
      {"not registered", true, false, false},
  };
  for (const RegistryCase& c : cases) {
    SCOPED_TRACE(c.name);
    RegistrySystem system;
    Person owner(HairEntry("hair", true), &system);
    Person other(HairWithSphere(), &system);
    ASSERT_TRUE(owner.attached && other.attached);
    ClothDynamics::ChainObject* chain = owner.Chain()->GetChain(0);
    ASSERT_NE(chain, nullptr);
    chain->SetParentSpring(c.flagged);
    if (c.registered) ASSERT_TRUE(system.registry.Add(chain));
    EXPECT_TRUE(system.registry.Add(nullptr) == false);
    const float before = DistanceToSphere(chain->Joint(2)->position);
    ASSERT_LT(before, 0.15f) << "hair2 of the owner lies inside the other's sphere";
    other.instance.Update(1.0f / 60.0f);
    const float after = DistanceToSphere(chain->Joint(2)->position);
    if (c.pushed) {
      EXPECT_GT(after, before);
    } else {
      EXPECT_EQ(after, before);
    }
    system.registry.Remove(chain);
    EXPECT_EQ(system.registry.Objects().Size(), 0u);
  }
}

// Records what the chain's debug view draws.
class CountingRenderer final : public Base::Misc::IDebugRenderable {
 public:
  void SetColour(float, float, float, float) override {}
  void SetDepthTest(bool on) override { depthTest = on; }
  void SetLit(bool on) override { lit = on; }
  void DrawOrientedBox(const Matrix&, const Vector&) override {}
  void DrawPlane(const Vector&, float) override {}
  void DrawLine(const Matrix&, const Vector&, const Vector&) override { ++lines; }
  void DrawSphere(const Matrix&, float radius) override { radius > 0.1f ? ++bigSpheres : ++spheres; }
  void DrawCapsule(const Vector&, const Vector&, float) override {}
  void DrawCapsule(const Matrix&, float, float) override {}
  void DrawCylinder(const Matrix&, float, float) override {}
  void DrawBox(const Matrix&, const Vector&) override {}
  void DrawTriangleMesh(const Matrix&, const Vector*, std::uint32_t, const std::uint32_t*,
                        std::uint32_t) override {}
  void DrawArrow(const Vector&, const Vector&) override {}
  void DrawText(const Vector&, const char*) override {}
  void DrawText(float, float, const char*) override {}
  void DrawScreenLine(float, float, float, float) override {}
  void DrawScreenRectangle(float, float, float, float, bool) override {}
  int lines = 0, spheres = 0, bigSpheres = 0;
  bool depthTest = true, lit = true;
};

struct DebugCase {
  const char* name;
  std::uint8_t switches;
  std::uint32_t collisionMask;
  std::uint32_t objectMask;
  bool depthTest, lit, shape, joints;
};

// The switch byte sets the renderer's two switches; each kind mask filters
// its things by kind (the sphere shape is kind 0, the chain object kind 0).
TEST(ChainRegistry, DebugSwitchesAndKindMasks) {
  const DebugCase cases[] = {
      {"start-up", 1, ~0u, ~0u, false, false, true, true},
      {"bits swapped", 2, ~0u, ~0u, true, true, true, true},
      {"no sphere shapes", 1, ~1u, ~0u, false, false, false, true},
      {"only capsules among shapes", 1, 1u << 2, ~0u, false, false, false, true},
      {"no chain objects", 1, ~0u, 0u, false, false, true, false},
  };
  EXPECT_EQ(Misc::GetChainDebugSwitches(), 1) << "bit 0 set, bit 1 clear at start-up";
  for (int t = 0; t < Misc::kChainDebugThings; ++t)
    EXPECT_EQ(Misc::GetChainDebugKindMask(static_cast<Misc::ChainDebugThing>(t)), ~0u);
  RegistrySystem system;
  Person person(HairWithSphere(), &system);
  // Forces and constraints stay hidden, so that lines and small spheres come
  // from the chain objects alone.
  Misc::SetChainDebugKindMask(Misc::kChainDebugForces, 0u);
  Misc::SetChainDebugKindMask(Misc::kChainDebugConstraints, 0u);
  for (const DebugCase& c : cases) {
    SCOPED_TRACE(c.name);
    CountingRenderer renderer;
    SetDebugRenderer(&renderer);
    Misc::SetChainDebugSwitches(c.switches);
    Misc::SetChainDebugKindMask(Misc::kChainDebugCollisions, c.collisionMask);
    Misc::SetChainDebugKindMask(Misc::kChainDebugObjects, c.objectMask);
    person.Chain()->DrawDebug();
    SetDebugRenderer(nullptr);
    EXPECT_EQ(renderer.depthTest, c.depthTest);
    EXPECT_EQ(renderer.lit, c.lit);
    EXPECT_EQ(renderer.bigSpheres > 0, c.shape);
    EXPECT_EQ(renderer.spheres + renderer.lines > 0, c.joints);
  }
  Misc::SetChainDebugSwitches(1);
  for (int t = 0; t < Misc::kChainDebugThings; ++t)
    Misc::SetChainDebugKindMask(static_cast<Misc::ChainDebugThing>(t), ~0u);
}

struct BlendCase {
  const char* name;
  float blendTime;  // stored with SetBlendTime (NaN: not finite)
  float asked;      // the time BlendOut is given (negative: the stored one)
  float duration;   // the blend's duration
};

// A blend without a time of its own takes the entry's blend time; an
// explicit time wins; a negative or NaN blend time is stored as 0 (at once).
TEST(ChainRegistry, SetBlendTimeGivesBlendsTheirDuration) {
  const BlendCase cases[] = {
      {"stored time", 0.5f, -1.0f, 0.5f},
      {"explicit time wins", 0.5f, 0.2f, 0.2f},
      {"negative stored", -3.0f, -1.0f, 0.0f},
      {"NaN stored", std::nanf(""), -1.0f, 0.0f},
  };
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.name);
    Person person(HairEntry("hair", true), nullptr);
    person.instance.SetBlendTime(0, c.blendTime);
    person.instance.SetBlendTime(7, 1.0f);  // no such entry: nothing
    person.instance.BlendOut(0, c.asked, Misc::kCurveLinear);
    EXPECT_FLOAT_EQ(person.Chain()->GetDuration(), c.duration);
    EXPECT_EQ(person.Chain()->IsBlended(), c.duration > 0.0f) << "a blend of no time ends at once";
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::Controller
