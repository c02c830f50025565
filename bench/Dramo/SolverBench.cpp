// One sub-step's broad phase (body matrices, shape world states, tree
// rebuild, candidate pairs, overlap filter, events) for 1,000 and 10,000
// moving spheres, with 0, 2 and 4 worker threads, against Bullet's
// btDbvtBroadphase updating the same moving boxes and its pair cache. And the
// GJK intersection and penetration queries over random pairs of hulls, boxes
// and spheres against libccd's GJK on the same pairs. Goals: at or below 1.0x
// of the peers; the parallel path faster than the single-threaded one from 2
// workers at 10,000 shapes.

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <ccd/ccd.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "src/Dramo/Collision/ConvexProxy.h"
#include "src/Dramo/Collision/GjkObject.h"
#include "src/Dramo/Collision/GjkSolver.h"
#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/World/PhysicsScene.h"

namespace {

namespace R = YORB::Ulka::Engine::Dramo::RigidDynamics;
namespace C = YORB::Ulka::Engine::Dramo::Collision::Convex;
using YORB::Ulka::Engine::Math::Vector;

constexpr float kRadius = 0.6f;
constexpr float kStep = 1.0f / 60.0f;

// The density of the pile stays the same for both counts.
float WorldHalf(int count) {
  return 0.6f * std::cbrt(static_cast<float>(count)) * 2.0f;
}

struct Motion {
  std::vector<Vector> start;
  std::vector<Vector> step;
};

Motion MakeMotion(int count) {
  Motion m;
  std::mt19937 random(31);
  const float half = WorldHalf(count);
  std::uniform_real_distribution<float> at(-half, half), move(-0.02f, 0.02f);
  for (int i = 0; i < count; ++i) {
    m.start.push_back(Vector{at(random), at(random), at(random), 1});
    m.step.push_back(Vector{move(random), move(random), move(random), 0});
  }
  return m;
}

void BM_SubStep_Corvane(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const Motion motion = MakeMotion(count);
  R::PhysicsScene scene;
  scene.SetChildThreadCount(static_cast<std::int32_t>(state.range(1)));
  scene.Initialize();
  std::vector<R::RigidBody*> bodies;
  for (int i = 0; i < count; ++i) {
    R::RigidBody* body = scene.CreateRigidBody();
    body->SetPosition(motion.start[i]);
    body->AddSphereShape(kRadius);
    // Overlap-only bodies: their pairs go through the overlap filter and
    // make events, as the peer's pair cache keeps its pairs.
    body->SetMutualCallback(true);
    bodies.push_back(body);
  }
  scene.Step(kStep);
  int frame = 0;
  for (auto _ : state) {
    const float sign = (frame++ / 50) % 2 == 0 ? 1.0f : -1.0f;
    for (int i = 0; i < count; ++i)
      bodies[i]->Translate(
          Vector{motion.step[i].x * sign, motion.step[i].y * sign, motion.step[i].z * sign, 0});
    scene.Step(kStep);
    scene.Sync();
  }
  state.counters["pairs"] =
      static_cast<double>(scene.GetWorld()->BodyPairs(scene.GetWorld()->SubStepBuffer()).Size());
  for (R::RigidBody* body : bodies) delete body;
}
BENCHMARK(BM_SubStep_Corvane)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({10000, 2})
    ->Args({10000, 4})
    ->Unit(benchmark::kMicrosecond);

void BM_SubStep_BulletDbvt(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const Motion motion = MakeMotion(count);
  btDbvtBroadphase broadphase;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  std::vector<btBroadphaseProxy*> proxies;
  std::vector<Vector> at = motion.start;
  for (int i = 0; i < count; ++i) {
    const btVector3 c(at[i].x, at[i].y, at[i].z), r(kRadius, kRadius, kRadius);
    proxies.push_back(
        broadphase.createProxy(c - r, c + r, SPHERE_SHAPE_PROXYTYPE, nullptr, 1, 1, &dispatcher));
  }
  broadphase.calculateOverlappingPairs(&dispatcher);
  int frame = 0;
  for (auto _ : state) {
    const float sign = (frame++ / 50) % 2 == 0 ? 1.0f : -1.0f;
    for (int i = 0; i < count; ++i) {
      at[i] = Vector{at[i].x + motion.step[i].x * sign, at[i].y + motion.step[i].y * sign,
                     at[i].z + motion.step[i].z * sign, 1};
      const btVector3 c(at[i].x, at[i].y, at[i].z), r(kRadius, kRadius, kRadius);
      broadphase.setAabb(proxies[i], c - r, c + r, &dispatcher);
    }
    broadphase.calculateOverlappingPairs(&dispatcher);
  }
  state.counters["pairs"] = broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
  for (btBroadphaseProxy* proxy : proxies) broadphase.destroyProxy(proxy, &dispatcher);
}
BENCHMARK(BM_SubStep_BulletDbvt)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// GJK pairs: a 16-point hull, a box or a sphere against each other, placed so
// that about half overlap.
constexpr int kPairs = 1000;

struct Shape {
  int kind;  // 0 hull, 1 box, 2 sphere
  C::GjkTransform transform;
  float size;
  const std::vector<Vector>* points;
};

struct Pairs {
  std::vector<Vector> hullPoints;
  std::vector<Shape> a, b;
  Pairs() {
    std::mt19937 random(4);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f), at(-1.6f, 1.6f);
    for (int i = 0; i < 16; ++i) hullPoints.push_back(Vector{u(random), u(random), u(random), 1});
    for (int i = 0; i < kPairs; ++i) {
      for (auto* list : {&a, &b}) {
        Shape s{};
        s.kind = (i + (list == &b ? 1 : 0)) % 3;
        s.transform = C::GjkTransform::Identity();
        s.transform.row[3] = Vector{at(random), at(random), at(random), 1};
        s.size = 0.8f;
        s.points = &hullPoints;
        list->push_back(s);
      }
    }
  }
};

const Pairs& ThePairs() {
  static const Pairs pairs;
  return pairs;
}

struct Built {
  C::ConvexProxy hull{C::GjkTransform::Identity()};
  C::BoxGjkObject box{C::GjkTransform::Identity(), Vector{}};
  C::SphereGjkObject sphere{C::GjkTransform::Identity(), 1.0f};
  const C::GjkObject* object = nullptr;
  explicit Built(const Shape& s) {
    hull = C::ConvexProxy(s.transform);
    hull.Init(s.points->data(), static_cast<std::int32_t>(s.points->size()), nullptr, nullptr, nullptr, 0,
              0.0f);
    box = C::BoxGjkObject(s.transform, Vector{s.size, s.size, s.size, 0});
    sphere = C::SphereGjkObject(s.transform, s.size);
    object = s.kind == 0 ? static_cast<const C::GjkObject*>(&hull)
                         : (s.kind == 1 ? static_cast<const C::GjkObject*>(&box) : &sphere);
  }
};

void BM_GjkIntersect_Corvane(benchmark::State& state) {
  const Pairs& p = ThePairs();
  std::vector<std::unique_ptr<Built>> a, b;
  for (int i = 0; i < kPairs; ++i) {
    a.push_back(std::make_unique<Built>(p.a[i]));
    b.push_back(std::make_unique<Built>(p.b[i]));
  }
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    C::GjkSolver solver;
    for (int i = 0; i < kPairs; ++i) hits += solver.Intersect(*a[i]->object, *b[i]->object);
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_GjkIntersect_Corvane)->Unit(benchmark::kMicrosecond);

void BM_GjkPenetrate_Corvane(benchmark::State& state) {
  const Pairs& p = ThePairs();
  std::vector<std::unique_ptr<Built>> a, b;
  for (int i = 0; i < kPairs; ++i) {
    a.push_back(std::make_unique<Built>(p.a[i]));
    b.push_back(std::make_unique<Built>(p.b[i]));
  }
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    C::GjkSolver solver;
    Vector points[2];
    for (int i = 0; i < kPairs; ++i) hits += solver.Penetrate(*a[i]->object, *b[i]->object, points);
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_GjkPenetrate_Corvane)->Unit(benchmark::kMicrosecond);

void CcdSupport(const void* object, const ccd_vec3_t* dir, ccd_vec3_t* out) {
  const Shape& s = *static_cast<const Shape*>(object);
  const Vector& c = s.transform.row[3];
  const double d[3] = {dir->v[0], dir->v[1], dir->v[2]};
  double p[3] = {0, 0, 0};
  if (s.kind == 0) {
    double best = -1e300;
    for (const Vector& v : *s.points) {
      const double value = v.x * d[0] + v.y * d[1] + v.z * d[2];
      if (value > best) {
        best = value;
        p[0] = v.x;
        p[1] = v.y;
        p[2] = v.z;
      }
    }
  } else if (s.kind == 1) {
    for (int k = 0; k < 3; ++k) p[k] = d[k] >= 0 ? s.size : -s.size;
  } else {
    const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int k = 0; k < 3; ++k) p[k] = l > 0 ? s.size * d[k] / l : 0;
  }
  ccdVec3Set(out, p[0] + c.x, p[1] + c.y, p[2] + c.z);
}

void CcdCenter(const void* object, ccd_vec3_t* out) {
  const Vector& c = static_cast<const Shape*>(object)->transform.row[3];
  ccdVec3Set(out, c.x, c.y, c.z);
}

ccd_t MakeCcd() {
  ccd_t ccd;
  CCD_INIT(&ccd);
  ccd.support1 = CcdSupport;
  ccd.support2 = CcdSupport;
  ccd.center1 = CcdCenter;
  ccd.center2 = CcdCenter;
  ccd.max_iterations = 100;
  return ccd;
}

void BM_GjkIntersect_Libccd(benchmark::State& state) {
  const Pairs& p = ThePairs();
  const ccd_t ccd = MakeCcd();
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (int i = 0; i < kPairs; ++i) hits += ccdGJKIntersect(&p.a[i], &p.b[i], &ccd);
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_GjkIntersect_Libccd)->Unit(benchmark::kMicrosecond);

void BM_GjkPenetrate_Libccd(benchmark::State& state) {
  const Pairs& p = ThePairs();
  const ccd_t ccd = MakeCcd();
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (int i = 0; i < kPairs; ++i) {
      ccd_real_t depth;
      ccd_vec3_t dir, pos;
      hits += ccdGJKPenetration(&p.a[i], &p.b[i], &ccd, &depth, &dir, &pos) == 0;
    }
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_GjkPenetrate_Libccd)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
