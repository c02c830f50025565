#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "src/Dramo/CollisionMesh/CollisionMeshBuilder.h"
#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/World/ParentSolveInstance.h"
#include "src/Dramo/World/ParentThread.h"
#include "src/Dramo/World/PhysicsScene.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

constexpr float kThreadStep = 1.0f / 60.0f;

struct Recorded {
  std::vector<std::uint64_t> pairs;  // per step: the body-pair list
  std::vector<std::uint64_t> events;
};

// A pile of moving overlap-only spheres stepped the same way with n child
// threads: the pair lists and events of every sub-step.
Recorded RunPile(std::int32_t workers, std::int32_t* running) {
  PhysicsScene scene;
  scene.SetChildThreadCount(workers);
  scene.Initialize();
  RigidWorld& world = *scene.GetWorld();
  *running = static_cast<ParentThread*>(world.GetSolver())->RunningChildren();
  std::vector<RigidBody*> bodies;
  std::mt19937 random(21);
  std::uniform_real_distribution<float> u(-6.0f, 6.0f);
  for (int i = 0; i < 300; ++i) {
    RigidBody* body = scene.CreateRigidBody();
    body->SetPosition(Vector{u(random), u(random), u(random), 1});
    body->AddSphereShape(0.6f);
    if (i % 3 == 0) body->SetMutualCallback(true);
    bodies.push_back(body);
  }
  Recorded out;
  for (int frame = 0; frame < 20; ++frame) {
    for (RigidBody* body : bodies) body->Translate(Vector{u(random) * 0.02f, u(random) * 0.02f, 0, 0});
    scene.Step(kThreadStep);
    const auto& pairs = world.BodyPairs(world.SubStepBuffer());
    for (std::size_t i = 0; i < pairs.Size(); ++i)
      out.pairs.push_back((std::uint64_t{static_cast<std::uint32_t>(pairs[i].bodyB)} << 32) |
                          static_cast<std::uint32_t>(pairs[i].bodyA));
    out.pairs.push_back(~0ull);
    const auto& events = world.Events();
    for (std::size_t i = 0; i < events.Size(); ++i)
      out.events.push_back(
          (std::uint64_t{static_cast<std::uint32_t>(events[i].first->GetStateIndex())} << 34) |
          (std::uint64_t{static_cast<std::uint32_t>(events[i].second->GetStateIndex())} << 2) |
          events[i].word);
  }
  for (RigidBody* body : bodies) delete body;
  return out;
}

TEST(SolverThreads, TheParallelPathGivesTheSingleThreadedPairsAndEvents) {
  std::int32_t running = -1;
  const Recorded single = RunPile(0, &running);
  EXPECT_EQ(running, 0);
  EXPECT_GT(single.events.size(), 20u);
  for (std::int32_t workers : {1, 2, 4}) {
    const Recorded parallel = RunPile(workers, &running);
    EXPECT_EQ(running, workers);
    EXPECT_EQ(parallel.pairs, single.pairs) << workers << " workers";
    EXPECT_EQ(parallel.events, single.events) << workers << " workers";
  }
}

TEST(SolverThreads, SharesCoverTheLeavesInOrder) {
  for (std::int32_t parts : {1, 2, 3, 5}) {
    for (std::int32_t leaves : {0, 1, 7, 100, 1001}) {
      EXPECT_EQ(ParentSolveInstance::ShareStart(0, parts, leaves), 0);
      EXPECT_EQ(ParentSolveInstance::ShareStart(parts, parts, leaves), leaves);
      for (std::int32_t j = 1; j <= parts; ++j)
        EXPECT_LE(ParentSolveInstance::ShareStart(j - 1, parts, leaves),
                  ParentSolveInstance::ShareStart(j, parts, leaves));
    }
  }
  // Two workers and the parent over 100 leaves: floor(j(j+1)100/12).
  EXPECT_EQ(ParentSolveInstance::ShareStart(1, 3, 100), 16);
  EXPECT_EQ(ParentSolveInstance::ShareStart(2, 3, 100), 50);
}

// Contact lists that a query made are released on another thread while the
// scene steps and queries again: the pool's lock keeps the chunks whole.
TEST(SolverThreads, ContactListsReleasedOnAnotherThreadWhileTheSceneSteps) {
  PhysicsScene scene;
  scene.SetChildThreadCount(2);
  scene.Initialize();
  RigidBody* mover = scene.CreateRigidBody();
  mover->AddSphereShape(1.0f);
  std::vector<RigidBody*> others;
  std::uint32_t touching = 0;
  for (int i = 0; i < 20; ++i) {
    RigidBody* body = scene.CreateRigidBody();
    const Vector at{static_cast<float>(i % 5) * 0.3f, static_cast<float>(i / 5) * 0.3f, 0.5f, 1};
    if (at.x * at.x + at.y * at.y + at.z * at.z < 1.5 * 1.5) ++touching;
    body->SetPosition(at);
    body->AddSphereShape(0.5f);
    others.push_back(body);
  }
  scene.Step(kThreadStep);
  const std::int32_t freeBefore = scene.GetWorld()->Contacts().FreeChunks();
  std::vector<ContactList*> handed;
  std::atomic<bool> done{false};
  std::mutex mutex;
  std::thread releaser([&] {
    while (!done.load() || [&] {
      std::lock_guard<std::mutex> lock(mutex);
      return !handed.empty();
    }()) {
      ContactList* list = nullptr;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (!handed.empty()) {
          list = handed.back();
          handed.pop_back();
        }
      }
      if (list != nullptr) {
        list->Release();
        delete list;
      } else {
        std::this_thread::yield();
      }
    }
  });
  for (int frame = 0; frame < 200; ++frame) {
    auto* list = new ContactList();
    mover->TestMove(*list, Vector{0, 0, 0, 0}, CollisionMask{~0u, nullptr});
    EXPECT_EQ(list->Count(), touching);
    {
      std::lock_guard<std::mutex> lock(mutex);
      handed.push_back(list);
    }
    scene.Step(kThreadStep);
  }
  done.store(true);
  releaser.join();
  EXPECT_EQ(scene.GetWorld()->Contacts().FreeChunks(), freeBefore);
  for (RigidBody* body : others) delete body;
  delete mover;
}

// Queued ray queries answered by the workers (kind 17, in waves of batches)
// give the single-threaded answers: counts, distances and bodies, for 1, 2
// and 4 workers and more batches than one wave holds. A layout mesh (a flat
// box under the shapes) makes the workers share the default mesh reader.
std::vector<float> RunQueuedRays(std::int32_t workers, std::int32_t* running) {
  std::vector<std::uint8_t> floor;
  EXPECT_TRUE(::YORB::Ulka::Engine::Dramo::CollisionMesh::CreateBoxMeshData(floor, Vector{9, 0.5f, 9, 0},
                                                                            true, true, true));
  PhysicsScene scene;
  scene.SetChildThreadCount(workers);
  scene.Initialize();
  RigidWorld& world = *scene.GetWorld();
  *running = static_cast<ParentThread*>(world.GetSolver())->RunningChildren();
  std::vector<RigidBody*> bodies;
  std::mt19937 random(5);
  std::uniform_real_distribution<float> u(-8.0f, 8.0f);
  for (int i = 0; i < 200; ++i) {
    RigidBody* body = scene.CreateRigidBody();
    body->SetPosition(Vector{u(random), u(random), u(random), 1});
    if (i % 2 == 0) {
      body->AddSphereShape(0.7f);
    } else {
      body->AddBoxShape(Vector{0.5f, 0.6f, 0.4f, 0});
    }
    bodies.push_back(body);
  }
  RigidBody* ground = scene.CreateRigidBody();
  ground->SetPosition(Vector{0, 0, 9.5f, 1});
  ground->SetRotation(Vector{1.5707964f, 0, 0, 0});
  ground->AddTriangleMeshShape(floor.data(), Vector{1, 1, 1, 1}, nullptr);
  bodies.push_back(ground);
  scene.Step(kThreadStep);
  constexpr int kBatches = 150, kPerBatch = 3, kHits = 8;
  std::vector<QueuedRaycast> records(kBatches * kPerBatch);
  std::vector<RaycastHit> hits(records.size() * kHits);
  for (std::size_t r = 0; r < records.size(); ++r) {
    QueuedRaycast& q = records[r];
    q.input.rayOrigin = Vector{u(random), u(random), -12, 1};
    q.input.rayDirection = Vector{u(random) * 0.05f, u(random) * 0.05f, 1, 0};
    q.input.maxDistance = 30.0f;
    q.input.groupMask = ~0u;
    q.hits = r % 17 == 0 ? nullptr : &hits[r * kHits];
    q.maxHits = kHits;
    q.hitCount = 0xFFFF;
  }
  for (int b = 0; b < kBatches; ++b) EXPECT_TRUE(world.QueueQueries(&records[b * kPerBatch], kPerBatch));
  scene.Step(kThreadStep);
  std::vector<float> out;
  int groundHits = 0;
  for (std::size_t r = 0; r < records.size(); ++r) {
    out.push_back(records[r].hitCount);
    for (int h = 0; h < records[r].hitCount; ++h) {
      const RaycastHit& hit = records[r].hits[h];
      groundHits += hit.body == ground;
      out.push_back(hit.distance);
      out.push_back(static_cast<float>(static_cast<const RigidBody*>(hit.body)->GetStateIndex()));
    }
  }
  EXPECT_GT(groundHits, 100) << "the rays reach the mesh";
  scene.Sync();
  for (RigidBody* body : bodies) delete body;
  return out;
}

TEST(SolverThreads, QueuedRayQueriesOnTheWorkersMatchTheParentsAnswers) {
  std::int32_t running = -1;
  const std::vector<float> single = RunQueuedRays(0, &running);
  std::size_t hitsSeen = 0;
  for (float v : single) hitsSeen += v > 0 ? 1 : 0;
  EXPECT_GT(hitsSeen, 200u);
  for (std::int32_t workers : {1, 2, 4}) {
    EXPECT_EQ(RunQueuedRays(workers, &running), single) << workers << " workers";
    EXPECT_EQ(running, workers);
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
