#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <tuple>
#include <vector>

#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/World/ChildThreadPool.h"
#include "src/Dramo/World/PairContactDetector.h"
#include "src/Dramo/World/ParentThread.h"
#include "src/Dramo/World/PhysicsScene.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

using Detail::SolveParameters;
using Solver::CollisionIndexPair;
using Solver::PairContact;

constexpr float kFrame = 1.0f / 60.0f;

// A contact as a comparable tuple (shapes, then position and depth rounded
// to 1e-4, so that only the order of the contacts may differ).
using ContactKey = std::tuple<std::int32_t, std::int32_t, long, long, long, long, long>;
ContactKey KeyOf(const PairContact& c) {
  auto q = [](float v) { return std::lround(v * 1e4f); };
  return {c.shapeA, c.shapeB, q(c.position.x), q(c.position.y), q(c.position.z), q(c.depth), q(c.weight)};
}

// A scene of every convex kind placed at random in a small box, so that many
// pairs touch.
struct Pile {
  PhysicsScene scene;
  std::vector<RigidBody*> bodies;
  std::vector<std::int32_t> shapes;

  explicit Pile(std::int32_t workers) {
    scene.SetChildThreadCount(workers);
    scene.Initialize();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> u(-1.5f, 1.5f);
    for (int i = 0; i < 40; ++i) {
      RigidBody* body = scene.CreateRigidBody();
      body->SetPosition(Vector{u(random), u(random), u(random), 1});
      body->SetRotation(Vector{u(random), u(random), u(random), 0});
      Shape* shape = nullptr;
      switch (i % 6) {
        case 0:
          shape = body->AddBoxShape(Vector{0.5f, 0.3f, 0.4f, 0});
          break;
        case 1:
          shape = body->AddSphereShape(0.5f);
          break;
        case 2:
          shape = body->AddCapsuleShape(0.3f, 0.8f);
          break;
        case 3:
          shape = body->AddCylinderShape(0.4f, 0.7f);
          break;
        case 4:
          shape = body->AddEllipseShape(Vector{0.5f, 0.3f, 0.4f, 0});
          break;
        default:
          shape = body->AddHemiSphereShape(Vector{0.5f, 0.4f, 0.5f, 0});
          break;
      }
      // Overlap-only bodies (the mutual flag) make the body-pair list.
      if (i % 2 == 0) body->SetMutualCallback(true);
      bodies.push_back(body);
      shapes.push_back(shape->GetRecordIndex());
    }
    scene.Step(kFrame);
  }
  ~Pile() {
    for (RigidBody* body : bodies) delete body;
  }
  RigidWorld& World() { return *scene.GetWorld(); }
  ParentThread& Solver() { return *static_cast<ParentThread*>(World().GetSolver()); }
};

// The primitive list (both kinds 0-3) and the convex list (the higher kind
// second) over every pair of the pile, as the broad phase sorts them.
void ListPairs(const Pile& pile, const ShapeRecord* records, std::vector<CollisionIndexPair>& primitive,
               std::vector<CollisionIndexPair>& convex) {
  for (std::size_t i = 0; i < pile.shapes.size(); ++i) {
    for (std::size_t j = i + 1; j < pile.shapes.size(); ++j) {
      std::int32_t a = pile.shapes[i], b = pile.shapes[j];
      if (records[a].kind > records[b].kind) std::swap(a, b);
      const CollisionIndexPair pair{a, b, records[a].bodyIndex, records[b].bodyIndex};
      (records[b].kind <= kShapeCapsule ? primitive : convex).push_back(pair);
    }
  }
}

// Contact generation on the workers (kinds 8 and 9, each worker a share of
// the list) gives the contacts one detector makes over the same lists on
// this thread, in some order, through one shared buffer.
TEST(SolveInstances, WorkersMakeTheContactsOfThePairLists) {
  for (std::int32_t workers : {1, 2, 4}) {
    SCOPED_TRACE(workers);
    Pile pile(workers);
    ParentThread& solver = pile.Solver();
    ASSERT_EQ(solver.RunningChildren(), workers);
    RigidWorld& world = pile.World();
    ShapeRecord* records = world.ShapeRecords().Items();
    std::vector<CollisionIndexPair> primitive, convex;
    ListPairs(pile, records, primitive, convex);

    constexpr std::int32_t kCapacity = 4096;
    std::vector<PairContact> single(kCapacity);
    Solver::ContactBuffer buffer(records, world.WorldStates().Items(), single.data(), kCapacity);
    Detail::PairContactDetector detector(records, world.WorldStates().Items(), buffer, nullptr);
    detector.CollidePrimitivePairs(primitive.data(), static_cast<std::int32_t>(primitive.size()));
    detector.CollideConvexPairs(convex.data(), static_cast<std::int32_t>(convex.size()));
    std::vector<ContactKey> expected;
    for (std::int32_t i = 0; i < buffer.Count(); ++i) expected.push_back(KeyOf(buffer.Contacts()[i]));
    ASSERT_GT(expected.size(), 20u);

    std::vector<PairContact> shared(kCapacity);
    std::atomic<std::int32_t> primitiveCount{static_cast<std::int32_t>(primitive.size())};
    std::atomic<std::int32_t> convexCount{static_cast<std::int32_t>(convex.size())};
    std::atomic<std::int32_t> contactCount{0};
    SolveParameters p = solver.Instance().Parameters();
    p.primitivePairs = {primitive.data(), &primitiveCount};
    p.convexPairs = {convex.data(), &convexCount};
    p.contacts = shared.data();
    p.contactCount = &contactCount;
    p.contactsPerWorker = kCapacity / workers;
    for (std::int32_t i = 0; i < workers; ++i) solver.Pool()->At(i)->Instance()->CopyParameters(p);
    Solver::MessagePort& port = solver.Instance().Port();
    auto share = [&](std::uint16_t kind, std::size_t n) {
      for (std::int32_t i = 0; i < workers; ++i) {
        const auto first = static_cast<std::uint32_t>(i * n / workers);
        const auto end = static_cast<std::uint32_t>((i + 1) * n / workers);
        if (end > first) ASSERT_TRUE(port.Post(i, {kind, 0, first, end - first, 0}));
      }
    };
    share(Detail::kMessagePrimitivePairs, primitive.size());
    share(Detail::kMessageConvexPairs, convex.size());
    // A range past the list's count is refused.
    ASSERT_TRUE(port.Post(
        0, {Detail::kMessagePrimitivePairs, 0, 0, static_cast<std::uint32_t>(primitive.size() + 1), 0}));
    port.WaitAll();
    std::vector<ContactKey> got;
    for (std::int32_t i = 0; i < contactCount.load(); ++i) got.push_back(KeyOf(shared[i]));
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
  }
}

// Stopping the workers leaves the world on the single-threaded path with the
// same answers; the profile keeps the stage times and the leaf count.
TEST(SolveInstances, StoppedWorkersLeaveTheStepOnThisThread) {
  Pile pile(2);
  ParentThread& solver = pile.Solver();
  RigidWorld& world = pile.World();
  world.SetTiming(true);
  pile.scene.Step(kFrame);
  EXPECT_EQ(world.Profile().leafCount, world.Tree().LeafCount());
  EXPECT_GE(world.Profile().longestSubStepMicroseconds, world.Profile().subStepMicroseconds);
  const std::size_t pairs = world.BodyPairs(world.SubStepBuffer()).Size();
  EXPECT_GT(pairs, 0u);
  solver.StopWorkers();
  EXPECT_EQ(solver.RunningChildren(), 0);
  pile.scene.Step(kFrame);
  EXPECT_EQ(world.BodyPairs(world.SubStepBuffer()).Size(), pairs);
  // Stopping again does nothing; starting ties the workers in once more.
  solver.StopWorkers();
  solver.StartWorkers();
  EXPECT_EQ(solver.RunningChildren(), 0) << "stopped workers are not restarted";
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
