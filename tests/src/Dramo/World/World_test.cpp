#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/World/ParentThread.h"
#include "src/Dramo/World/PhysicsScene.h"
#include "tests/src/Dramo/MessageCapture.h"
#include "tests/src/Dramo/World/MeshDouble.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

constexpr float kLoopStep = 1.0f / 60.0f;

struct LoopCase {
  const char* name;
  float subStep;
  float frame;
  int frames;
};

// The sub-steps run over many frames follow the elapsed time (summed in
// double precision) divided by the sub-step; the leftover is carried.
TEST(RigidWorldLoop, SubStepsFollowTheElapsedTime) {
  const LoopCase cases[] = {
      {"thirtieth frames", kLoopStep, 1.0f / 30.0f, 30},
      {"hundredth frames", kLoopStep, 0.01f, 200},
      {"sixtieth frames", kLoopStep, kLoopStep, 120},
      {"long frames", 0.01f, 0.25f, 8},
  };
  for (const LoopCase& c : cases) {
    PhysicsScene scene;
    scene.Initialize();
    RigidWorld& world = *scene.GetWorld();
    world.SetTiming(true);
    scene.SetTimeStep(c.subStep);
    RigidBody* body = scene.CreateRigidBody();
    body->AddSphereShape(1.0f);
    int total = 0;
    int idleFrames = 0;
    double elapsed = 0.0;
    for (int i = 0; i < c.frames; ++i) {
      scene.Step(c.frame);
      elapsed += c.frame;
      total += world.Statistics().lastSubSteps;
      if (world.Statistics().lastSubSteps == 0) ++idleFrames;
    }
    const double expected = std::floor(elapsed / c.subStep + 1e-4);
    EXPECT_NEAR(total, expected, 1.0) << c.name;
    EXPECT_GE(world.Leftover(), 0.0f) << c.name;
    EXPECT_LT(world.Leftover(), c.subStep * 1.0001f) << c.name;
    if (c.frame < c.subStep) EXPECT_GT(idleFrames, 0) << c.name << ": some frames only carry their time";
    if (std::string(c.name) == "thirtieth frames") EXPECT_EQ(world.Statistics().lastSubSteps, 2);
    delete body;
  }
}

TEST(RigidWorldLoop, ZeroSubStepSolvesTheFrameAsOne) {
  PhysicsScene scene;
  scene.Initialize();
  scene.GetWorld()->SetTiming(true);
  scene.SetTimeStep(0.0f);
  RigidBody* body = scene.CreateRigidBody();
  scene.Step(0.1f);
  EXPECT_EQ(scene.GetWorld()->Statistics().lastSubSteps, 1);
  EXPECT_EQ(scene.GetWorld()->Leftover(), 0.0f);
  // A frame of no time with no sub-step solves nothing (and ends).
  scene.Step(0.0f);
  EXPECT_EQ(scene.GetWorld()->Statistics().lastSubSteps, 0);
  delete body;
}

TEST(RigidWorldLoop, AnEmptyWorldNeverRunsTheSolver) {
  PhysicsScene scene;
  scene.Initialize();
  scene.GetWorld()->SetTiming(true);
  scene.Step(1.0f);
  EXPECT_EQ(scene.GetWorld()->Statistics().lastSubSteps, 0);
  EXPECT_EQ(scene.GetWorld()->Leftover(), 0.0f) << "nothing ran, nothing was carried";
}

struct Received {
  std::vector<CollisionEvent> events;
  void On(const CollisionEvent* event) { events.push_back(*event); }
};

TEST(RigidWorldEvents, OverlapEventsWaitForTheNextSync) {
  PhysicsScene scene;
  scene.Initialize();
  RigidBody* a = scene.CreateRigidBody();
  RigidBody* b = scene.CreateRigidBody();
  a->AddSphereShape(1.0f);
  b->AddSphereShape(1.0f);
  b->SetPosition(Vector{1.5f, 0, 0, 1});
  a->SetMutualCallback(true);  // an overlap-only body: its pairs give events
  Received ra, rb;
  a->Callback() = BodyCallback::FromMember<Received, &Received::On>(&ra);
  b->Callback() = BodyCallback::FromMember<Received, &Received::On>(&rb);
  scene.Step(1.0f / 30.0f);
  EXPECT_TRUE(ra.events.empty());
  EXPECT_TRUE(rb.events.empty());
  EXPECT_EQ(scene.GetWorld()->Events().Size(), 2u) << "begin, then continue";
  scene.Sync();
  ASSERT_EQ(ra.events.size() + rb.events.size(), 4u)
      << "each event to its second body and, mutual, to its first";
  const std::vector<CollisionEvent>& mine = ra.events;
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[0].word, kEventBegin);
  EXPECT_EQ(mine[1].word, kEventContinue);
  scene.Sync();
  EXPECT_EQ(ra.events.size() + rb.events.size(), 4u) << "a second sync delivers nothing";
  b->SetPosition(Vector{5, 0, 0, 1});
  scene.Step(kLoopStep);
  scene.Sync();
  ASSERT_EQ(ra.events.size(), 3u);
  EXPECT_EQ(ra.events.back().word, kEventEnd);
  delete a;
  delete b;
}

// The mutual-callback rule on events put in the list by hand: the second
// body always receives the event; the first only with its mutual flag.
TEST(RigidWorldEvents, MutualCallbackRule) {
  struct Case {
    const char* name;
    bool firstHasCallback;
    bool firstMutual;
    bool secondHasCallback;
    size_t firstGets;
    size_t secondGets;
  };
  const Case cases[] = {
      {"only the first has a callback, mutual", true, true, false, 1, 0},
      {"only the first has a callback, not mutual", true, false, false, 0, 0},
      {"both, mutual", true, true, true, 1, 1},
      {"both, not mutual", true, false, true, 0, 1},
  };
  for (const Case& c : cases) {
    PhysicsScene scene;
    scene.Initialize();
    RigidBody* first = scene.CreateRigidBody();
    RigidBody* second = scene.CreateRigidBody();
    first->AddSphereShape(0.5f);
    Received r1, r2;
    if (c.firstHasCallback) first->Callback() = BodyCallback::FromMember<Received, &Received::On>(&r1);
    if (c.secondHasCallback) second->Callback() = BodyCallback::FromMember<Received, &Received::On>(&r2);
    first->SetMutualCallback(c.firstMutual);
    scene.Step(kLoopStep);
    scene.GetWorld()->Events().PushBack(CollisionEvent{first, second, 7});
    scene.Sync();
    EXPECT_EQ(r1.events.size(), c.firstGets) << c.name;
    EXPECT_EQ(r2.events.size(), c.secondGets) << c.name;
    if (!r1.events.empty()) {
      EXPECT_EQ(r1.events[0].first, second) << c.name << ": swapped";
      EXPECT_EQ(r1.events[0].second, first) << c.name;
      EXPECT_EQ(r1.events[0].word, 7u) << c.name;
    }
    delete first;
    delete second;
  }
}

TEST(RigidWorldEvents, ABodyDestroyedBeforeTheSyncGetsNoEvent) {
  PhysicsScene scene;
  scene.Initialize();
  RigidBody* a = scene.CreateRigidBody();
  RigidBody* b = scene.CreateRigidBody();
  a->AddSphereShape(1.0f);
  Received ra;
  a->Callback() = BodyCallback::FromMember<Received, &Received::On>(&ra);
  a->SetMutualCallback(true);
  scene.Step(kLoopStep);
  scene.GetWorld()->Events().PushBack(CollisionEvent{a, b, 0});
  scene.GetWorld()->Events().PushBack(CollisionEvent{b, a, 0});
  delete b;  // the events naming it go with it
  scene.Sync();
  EXPECT_TRUE(ra.events.empty());
  delete a;
}

struct RangeLog final : TriggerRange {
  std::vector<RangeMove> moves;
  std::vector<std::thread::id> threads;
  void OnMove(const RangeMove& move) override {
    moves.push_back(move);
    threads.push_back(std::this_thread::get_id());
  }
};

TEST(RigidWorldRanges, MovesReachTheRangeAtTheSyncWithTheOwnersTag) {
  PhysicsScene scene;
  scene.Initialize();
  RigidBody* body = scene.CreateRigidBody();
  RangeLog range;
  body->SetTriggerRange(&range);
  body->SetOwnerTag(0xCAFEF00Du);
  body->SetPosition(Vector{1, 2, 3, 1});
  body->Translate(Vector{1, 0, 0, 0});
  scene.Step(kLoopStep);
  EXPECT_TRUE(range.moves.empty()) << "nothing before the sync after the step";
  scene.Sync();
  ASSERT_EQ(range.moves.size(), 2u);
  EXPECT_EQ(range.moves[0].start.x, 0.0f);
  EXPECT_EQ(range.moves[0].end.z, 3.0f);
  EXPECT_EQ(range.moves[1].start.x, 1.0f);
  EXPECT_EQ(range.moves[1].end.x, 2.0f);
  EXPECT_EQ(range.moves[1].tag, 0xCAFEF00Du);
  EXPECT_EQ(range.moves[0].body, body);
  EXPECT_EQ(range.threads[0], std::this_thread::get_id());
  body->SetPosition(Vector{0, 0, 0, 1});
  delete body;  // a move of a body that is gone is not delivered
  scene.Step(kLoopStep);
  scene.Sync();
  EXPECT_EQ(range.moves.size(), 2u);
}

TEST(PhysicsSceneTest, CollisionPairsEditTwoBits) {
  PhysicsScene scene;
  scene.Initialize();
  std::uint32_t mask = 0;
  scene.SetCollisionPair(3, 3, false);
  EXPECT_EQ(scene.GetCollisionMask(mask, 3), ~(1u << 3)) << "one bit only";
  scene.SetCollisionPair(2, 5, false);
  EXPECT_EQ(scene.GetCollisionMask(mask, 2), ~(1u << 5));
  EXPECT_EQ(scene.GetCollisionMask(mask, 5), ~(1u << 2));
  scene.SetCollisionPair(5, 2, true);
  EXPECT_EQ(scene.GetCollisionMask(mask, 2), ~0u);
  EXPECT_EQ(scene.GetCollisionMask(mask, 5), ~0u);
}

TEST(PhysicsSceneTest, LifecycleAndTheDefaultScene) {
  ASSERT_EQ(PhysicsScene::DefaultScene(), nullptr);
  {
    PhysicsScene first;
    PhysicsScene second;
    first.Initialize();
    RigidWorld* world = first.GetWorld();
    first.Initialize();
    EXPECT_EQ(first.GetWorld(), world) << "one world";
    EXPECT_EQ(PhysicsScene::DefaultScene(), &first);
    second.Initialize();
    EXPECT_EQ(PhysicsScene::DefaultScene(), &first);
    first.Finalize();
    first.Finalize();
    EXPECT_EQ(first.GetWorld(), nullptr);
    EXPECT_EQ(PhysicsScene::DefaultScene(), nullptr);
    PhysicsScene third;
    third.Initialize();
    EXPECT_EQ(PhysicsScene::DefaultScene(), &third);
    const Vector* gravity = third.GetGravity();
    ASSERT_NE(gravity, nullptr);
    EXPECT_FLOAT_EQ(gravity->y, -9.80665f);
    third.SetGravity(1, 2, 3);
    EXPECT_EQ(third.GetGravity()->z, 3.0f);
    EXPECT_EQ(third.GetGravity()->w, 0.0f);
  }
  EXPECT_EQ(PhysicsScene::DefaultScene(), nullptr);
}

// Every operation on a scene that is not initialised is a harmless no-op.
TEST(PhysicsSceneTest, AnUninitialisedSceneDoesNothing) {
  PhysicsScene scene;
  scene.Step(1.0f);
  scene.Sync();
  scene.SetTimeStep(0.5f);
  scene.SetGravity(1, 1, 1);
  scene.SetCollisionPair(1, 2, false);
  std::uint32_t mask = 5;
  EXPECT_EQ(scene.GetCollisionMask(mask, 1), 0u);
  EXPECT_EQ(scene.GetGravity(), nullptr);
  EXPECT_EQ(scene.CreateRigidBody(), nullptr);
  const Vector ray[2] = {Vector{0, 0, 0, 1}, Vector{1, 0, 0, 0}};
  RaycastHit hit{};
  scene.Raycast(hit, ray, ~0u, 10.0f, nullptr);
  EXPECT_EQ(hit.shapeIndex, -1);
  EXPECT_EQ(hit.distance, kNoHitDistance);
  SphereCastInput sweep{};
  sweep.rayDirection = Vector{0, -1, 0, 0};
  scene.Sweep(hit, sweep);
  EXPECT_EQ(hit.bodyIndex, -1);
  scene.Finalize();
}

TEST(PhysicsSceneTest, RayDistanceIsClampedTo1e10) {
  PhysicsScene scene;
  scene.Initialize();
  scene.GetWorld()->Options() |= RigidWorld::kOptionQueryLog;
  RigidBody* body = scene.CreateRigidBody();
  body->AddSphereShape(1.0f);
  body->SetPosition(Vector{0, 0, 5, 1});
  scene.Step(kLoopStep);
  const Vector ray[2] = {Vector{0, 0, 0, 1}, Vector{0, 0, 1, 0}};
  const float asked[] = {5e10f, 1e10f, 100.0f, std::nanf("")};
  const float used[] = {1e10f, 1e10f, 100.0f, 1e10f};
  for (int i = 0; i < 4; ++i) {
    RaycastHit hit{};
    scene.Raycast(hit, ray, ~0u, asked[i], nullptr);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
    EXPECT_EQ(hit.body, body);
    PhysicsRayHit kept{};
    EXPECT_EQ(&kept.Assign(hit), &kept);
    EXPECT_EQ(std::memcmp(&kept, &hit, sizeof(hit)), 0);
    ASSERT_EQ(scene.GetWorld()->QueryLog().Size(), static_cast<size_t>(i + 1));
    float logged = 0;
    std::memcpy(&logged, &scene.GetWorld()->QueryLog()[static_cast<size_t>(i)]->header.words[0], 4);
    EXPECT_EQ(logged, used[i]) << i;
  }
  delete body;
}

// Queries queued before a step run at its end (all hits, solver flags) and
// are logged and dropped at the next sync.
TEST(RigidWorldQueries, QueuedQueriesRunAtTheEndOfTheStep) {
  PhysicsScene scene;
  scene.Initialize();
  RigidWorld& world = *scene.GetWorld();
  world.Options() |= RigidWorld::kOptionQueryLog;
  RigidBody* body = scene.CreateRigidBody();
  body->AddSphereShape(1.0f);
  body->AddBoxShape(Vector{0.5f, 0.5f, 0.5f, 0})
      ->SetLocalMatrix(Matrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 4, 1}}});
  scene.Step(kLoopStep);
  RaycastHit hits[4];
  QueuedRaycast query{};
  query.input.rayOrigin = Vector{0, 0, -10, 1};
  query.input.rayDirection = Vector{0, 0, 1, 0};
  query.input.maxDistance = 100.0f;
  query.input.groupMask = ~0u;
  query.hits = hits;
  query.maxHits = 4;
  ASSERT_TRUE(world.QueueQueries(&query, 1));
  const size_t logged = world.QueryLog().Size();
  scene.Step(kLoopStep);
  ASSERT_EQ(query.hitCount, 2);
  EXPECT_NEAR(hits[0].distance, 9.0f, 1e-4f);
  EXPECT_NEAR(hits[1].distance, 13.5f, 1e-4f);
  EXPECT_EQ(hits[0].body, body);
  scene.Sync();
  EXPECT_EQ(world.QueryList(0).Size() + world.QueryList(1).Size(), 0u);
  EXPECT_GT(world.QueryLog().Size(), logged);
  EXPECT_EQ(world.RaycastAll(hits, 0, query.input, 0), 0) << "a maximum of 0 touches nothing";
  delete body;
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

struct ProbeLog {
  std::vector<CollisionEvent> events;
  void On(const CollisionEvent* event) { events.push_back(*event); }
};

// An overlap-only sphere passes a box, a sphere, a capsule, a cylinder, a hull
// and a small mesh, stepped at 1/30 s with 1/60 s sub-steps: each shape the
// overlap test covers gives one begin and one end, hulls and meshes none, and
// nothing arrives before a sync.
TEST(RigidWorldEvents, AProbePassingEveryKind) {
  PhysicsScene scene;
  scene.Initialize();
  const std::vector<std::uint8_t> block =
      Testing::BuildMeshBlock({{{{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, 0, 0}});
  Testing::MeshDouble reader;
  scene.SetMeshReader(&reader);
  std::vector<RigidBody*> bodies;
  for (int kind = 0; kind < 6; ++kind) {
    RigidBody* body = scene.CreateRigidBody();
    body->SetPosition(Vector{6.0f * static_cast<float>(kind), 0, 0, 1});
    switch (kind) {
      case 0:
        body->AddBoxShape(Vector{1, 1, 1, 0});
        break;
      case 1:
        body->AddSphereShape(1.0f);
        break;
      case 2:
        body->AddCapsuleShape(0.5f, 2.0f);
        break;
      case 3:
        body->AddCylinderShape(0.5f, 2.0f);
        break;
      case 4: {
        auto* hull = static_cast<ConvexShape*>(body->AddConvexShape());
        hull->GetShapeRecord()->params = Vector{-1, -1, -1, 1};
        hull->GetShapeRecord()->params2 = Vector{1, 1, 1, 1};
        break;
      }
      default:
        body->AddTriangleMeshShape(block.data(), Vector{1, 1, 1, 1}, nullptr);
        break;
    }
    bodies.push_back(body);
  }
  RigidBody* probe = scene.CreateRigidBody();
  probe->AddSphereShape(1.0f);
  probe->SetMutualCallback(true);
  ProbeLog log;
  probe->Callback() = BodyCallback::FromMember<ProbeLog, &ProbeLog::On>(&log);
  for (int frame = 0; frame <= 90; ++frame) {
    probe->SetPosition(Vector{-5.0f + 0.5f * static_cast<float>(frame), 0, 0, 1});
    const size_t before = log.events.size();
    scene.Step(1.0f / 30.0f);
    EXPECT_EQ(log.events.size(), before) << "events wait for the sync";
    scene.Sync();
  }
  for (int kind = 0; kind < 6; ++kind) {
    int begins = 0, ends = 0;
    for (const CollisionEvent& e : log.events) {
      if (e.first != bodies[static_cast<size_t>(kind)]) continue;
      begins += e.word == kEventBegin;
      ends += e.word == kEventEnd;
    }
    const bool overlaps = kind < 4;
    EXPECT_EQ(begins, overlaps ? 1 : 0) << kind;
    EXPECT_EQ(ends, overlaps ? 1 : 0) << kind;
  }
  for (RigidBody* body : bodies) delete body;
  delete probe;
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
