#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "src/Dramo/Base/Allocatable.h"
#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/Cloth/ChainObject.h"
#include "src/Dramo/Cloth/ClothGroup.h"
#include "src/Dramo/Cloth/ClothMath.h"
#include "src/Dramo/Cloth/Constraints.h"
#include "src/Dramo/Cloth/ForceField.h"
#include "src/Dramo/Cloth/Forces.h"
#include "src/Memory/PhysicsMemoryAllocator.h"

namespace YORB::Ulka::Engine::Dramo {
namespace {

using namespace Collision;
using namespace ClothDynamics;

ForceFieldShapeRecord Shape(std::uint8_t kind, std::vector<float> s) {
  ForceFieldShapeRecord r{};
  r.bytes[0] = kind;
  if (!s.empty()) std::memcpy(r.bytes + 8, s.data(), 4 * s.size());
  return r;
}

ForceFieldForceRecord Force(std::uint8_t kind, std::vector<std::pair<int, float>> values,
                            std::uint8_t flags = 0) {
  ForceFieldForceRecord r{};
  r.bytes[0] = kind;
  r.bytes[1] = flags;
  for (auto [at, v] : values) std::memcpy(r.bytes + at, &v, 4);
  return r;
}

TEST(ForceField, VolumeFades) {
  struct Case {
    const char* name;
    ForceFieldShapeRecord shape;
    Vector point;
    bool inside;
    float fade;
  } cases[] = {
      {"sphere near the edge", Shape(2, {2.0f, 0.5f}), Make(1.9f, 0, 0, 1), true, 0.2f},
      {"sphere deep inside", Shape(2, {2.0f, 0.5f}), Make(0, 1.0f, 0, 1), true, 1.0f},
      {"sphere outside", Shape(2, {2.0f, 0.5f}), Make(2.1f, 0, 0, 1), false, 0.0f},
      {"cylinder near its side", Shape(4, {1.0f, 2.0f, 0.5f, 0.5f}), Make(0.8f, 0, 1.0f, 1), true, 0.4f},
      {"cylinder near its top", Shape(4, {1.0f, 2.0f, 0.5f, 0.5f}), Make(0, 0, 1.8f, 1), true, 0.4f},
      {"cylinder below", Shape(4, {1.0f, 2.0f, 0.5f, 0.5f}), Make(0, 0, -0.1f, 1), false, 0.0f},
      {"box without margins", Shape(1, {1, 1, 1, 0, 0, 0}), Make(0.99f, -0.99f, 0.5f, 1), true, 1.0f},
      {"box with a margin on x", Shape(1, {1, 1, 1, 0.5f, 0, 0}), Make(0.75f, 0, 0, 1), true, 0.5f},
      {"box outside", Shape(1, {1, 1, 1, 0, 0, 0}), Make(1.01f, 0, 0, 1), false, 0.0f},
      {"cone on its axis", Shape(3, {1.0f, 2.0f, 0.1f, 0.1f}), Make(0, 0, 1.0f, 1), true, 1.0f},
      {"cone outside its slant", Shape(3, {1.0f, 2.0f, 0.1f, 0.1f}), Make(0.6f, 0, 1.0f, 1), false, 0.0f},
      {"cone at its apex", Shape(3, {1.0f, 2.0f, 0.1f, 0.1f}), Make(0, 0, 0, 1), false, 0.0f},
      {"everywhere", Shape(0, {}), Make(50, 50, 50, 1), true, 1.0f},
      {"kind 5: nowhere", Shape(5, {1, 1, 1}), Make(0, 0, 0, 1), false, 0.0f},
  };
  for (const Case& c : cases) {
    ForceField field;
    field.shape = &c.shape;
    VolumeResult v;
    const bool inside = field.TestVolume(&v, &c.point);
    EXPECT_EQ(inside, c.inside) << c.name;
    if (inside) EXPECT_NEAR(v.fade, c.fade, 1e-5f) << c.name;
  }
}

TEST(ForceField, SphereFrameLooksFromTheCentreToThePoint) {
  const ForceFieldShapeRecord shape = Shape(2, {5.0f, 0.0f});
  ForceField field;
  field.shape = &shape;
  ClothMath::SetRow(field.localMatrix, 3, Make(1, 1, 1, 1));
  VolumeResult v;
  const Vector p = Make(1, 3, 1, 1);
  ASSERT_TRUE(field.TestVolume(&v, &p));
  EXPECT_NEAR(v.frame.m[2][1], 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(v.local.z, 2.0f);
}

TEST(ForceField, ForceKinds) {
  const ForceFieldShapeRecord everywhere = Shape(0, {});
  // Constant: F12 = 2, strength 1.5, fade 0.5 (a sphere field at its margin): 1.5 along z.
  {
    const ForceFieldShapeRecord sphere = Shape(2, {2.0f, 1.0f});
    const ForceFieldForceRecord force = Force(0, {{12, 2.0f}});
    ForceField field;
    field.shape = &sphere;
    field.force = &force;
    field.strength = 1.5f;
    ForceResult r;
    const Vector p = Make(0, 0, 1.5f, 1);
    ASSERT_TRUE(field.Evaluate(&r, &p));
    EXPECT_NEAR(r.force[2].z, 1.5f, 1e-5f);
    EXPECT_EQ(r.damping, 1.0f);
  }
  // Wave: the phase runs with time and position, sines in double precision.
  {
    const ForceFieldForceRecord force = Force(1,
                                              {{8, 2.0f},
                                               {12, 1.0f},
                                               {16, 0.5f},
                                               {20, 4.0f},
                                               {24, 0.25f},
                                               {28, 0.0f},
                                               {32, 0.1f},
                                               {36, 0.0f},
                                               {48, 0.7f}},
                                              1u << 3);
    ForceField field;
    field.shape = &everywhere;
    field.force = &force;
    field.time = 0.3f;
    field.variation = 1.0f;
    const Vector p = Make(0.5f, 0, 1.0f, 1);
    ForceResult r;
    ASSERT_TRUE(field.Evaluate(&r, &p));
    const double phase = (0.3 / 2.0 + 0.1 * 0.5 + 1.0 / 4.0) * 6.283185307179586;
    const double expected = std::sin(phase) * (0.25 + 1.0) + 0.5;
    EXPECT_NEAR(r.force[2].z, expected, 1e-5);
    EXPECT_FLOAT_EQ(r.damping, 0.7f);
  }
  // A referenced force that is missing gives nothing.
  {
    const ForceFieldForceRecord force = Force(5, {});
    ForceField field;
    field.shape = &everywhere;
    field.force = &force;
    ForceResult r;
    const Vector p = Make(0, 0, 0, 1);
    EXPECT_FALSE(field.Evaluate(&r, &p));
    ForceField other;
    const ForceFieldForceRecord constant = Force(0, {{12, 3.0f}});
    other.force = &constant;
    ForceField* table[1] = {&other};
    field.references = table;
    field.referenceCount = 1;
    ASSERT_TRUE(field.Evaluate(&r, &p));
    EXPECT_FLOAT_EQ(r.force[2].z, 3.0f);
  }
}

TEST(ForceField, PushesChainParticlesInsideOnly) {
  const ForceFieldShapeRecord sphere = Shape(2, {1.0f, 0.0f});
  const ForceFieldForceRecord force = Force(0, {{12, 1.0f}});
  ForceField field;
  field.shape = &sphere;
  field.force = &force;
  field.flags = ForceField::kEnabled;
  ChainObject chain(2, 0);
  chain.SetJointPosition(0, Make(0, 0, 0.5f, 1));
  chain.SetJointPosition(1, Make(0, 0, 3.0f, 1));
  chain.SetForceFactor(kAllJoints, 1.0f);
  Base::BaseArray<IObject*> objects;
  objects.PushBack(&chain);
  field.ApplyTo(objects);
  EXPECT_NEAR(chain.Joint(0)->accumulator.z, 1.0f, 1e-6f);
  EXPECT_EQ(Length3(chain.Joint(1)->accumulator), 0.0f);
  field.flags = 0;
  field.ApplyTo(objects);
  EXPECT_NEAR(chain.Joint(0)->accumulator.z, 1.0f, 1e-6f) << "a disabled field does nothing";
}

// --- group and manager ---

struct Log {
  std::vector<std::string> events;
};

class LoggingForce : public IForce {
 public:
  LoggingForce(Log& log, std::string name) : IForce(kGravityForce), log_(log), name_(std::move(name)) {}
  ~LoggingForce() override { log_.events.push_back("destroy " + name_); }
  void Release() override { log_.events.push_back("release " + name_); }
  float GetMagnitude() const override { return 0; }
  void SetMagnitude(float) override {}
  void AdvanceClock(float f) override {
    log_.events.push_back("clock " + name_ + " " + std::to_string(int(f * 10)));
  }

 private:
  Log& log_;
  std::string name_;
};

class LoggingConstraint : public IConstraint {
 public:
  LoggingConstraint(Log& log) : IConstraint(kSpringConstraint), log_(log) {}
  void Prepare() override { log_.events.push_back("prepare"); }
  void Solve(IObject*) override {}
  void SetEnabled(bool) override {}
  bool IsEnabled() const override { return true; }
  void Translate(const Vector&) override {}

 private:
  Log& log_;
};

TEST(ClothGroup, PrepareAdvancesClocksAndPreparesConstraints) {
  Log log;
  ClothGroup group;
  group.SetTimeScale(0.5f);
  group.AddForce(new LoggingForce(log, "wind"));
  group.AddConstraintContainer(new ConstContainer);  // empty: skipped
  auto* container = new ConstContainer;
  container->Add(new LoggingConstraint(log));
  group.AddConstraintContainer(container);
  group.PrepareStep();
  group.Step(true, 1.0f, false);  // no objects: nothing
  EXPECT_EQ(log.events, (std::vector<std::string>{"clock wind 5", "prepare"}));
  log.events.clear();
  group.Clear();
  EXPECT_EQ(log.events, (std::vector<std::string>{"release wind", "destroy wind"}));
}

TEST(ClothGroup, StepsItsChains) {
  ClothGroup group;
  auto* chain = new ChainObject(1, 0);
  chain->SetForceFactor(kAllJoints, 1.0f);
  chain->SetJointPosition(0, Make(0, 0, 0, 1));  // a placed joint has full mobility
  chain->Joint(0)->velocity = Make(1, 0, 0);
  group.AddObject(chain);
  group.Step(false, 1.0f, false);
  EXPECT_GT(chain->Joint(0)->position.x, 0.0f);
}

// A placement build: lists reserved while a placement block serves are
// borrowed, and the group's clear then runs every destructor without giving
// the items' memory or the list back (the owner frees the block).
TEST(ClothGroup, BorrowedListsDestroyWithoutFreeing) {
  namespace EngineMemory = ::YORB::Ulka::Engine::Memory;
  alignas(16) static unsigned char storage[4096];
  Base::Memory::IMemoryAllocator* previous = GetMemoryAllocator();
  EngineMemory::PhysicsArena arena(nullptr);
  arena.Serve(storage, sizeof(storage));
  EngineMemory::SetActivePhysicsArena(&arena);
  EngineMemory::SetPhysicsEngineRunning(true);
  SetMemoryAllocator(EngineMemory::InstallPhysicsAllocator(nullptr, nullptr));
  Log log;
  {
    ClothGroup group;
    ASSERT_TRUE(group.ReserveForces(2));
    group.AddForce(new LoggingForce(log, "placed"));
    EXPECT_TRUE(group.GetForces().IsBorrowed());
    EngineMemory::SetActivePhysicsArena(nullptr);
    group.Clear();
    EXPECT_EQ(log.events, (std::vector<std::string>{"release placed", "destroy placed"}));
    EXPECT_EQ(group.GetForces().Size(), 0u);
  }
  EngineMemory::SetPhysicsEngineRunning(false);
  SetMemoryAllocator(previous);
}

TEST(ClothManager, ReleasesInItsOrder) {
  Log log;
  {
    ClothManager manager;
    manager.AddItem(0, new LoggingForce(log, "A"));
    manager.AddItem(1, new LoggingForce(log, "B"));
    manager.AddItem(4, new LoggingForce(log, "E"));
    auto* group = new ClothGroup;
    group->AddForce(new LoggingForce(log, "group"));
    manager.AddGroup(group);
    manager.SetExtraObject(new LoggingForce(log, "extra"));
    EXPECT_FALSE(manager.AddItem(5, nullptr));
  }
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"release B", "destroy B", "release group", "destroy group", "release A",
                                      "destroy A", "release E", "destroy E", "destroy extra"}));
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo
