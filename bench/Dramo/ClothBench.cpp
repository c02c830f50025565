// One cloth group step of 64 chains of 8 joints under gravity and wind,
// pushed out of 4 capsules, against a plain structure-of-arrays Verlet loop
// doing the same work per joint (integration, distance limit to the parent,
// capsule push-out). Goal: the group step within 1.5x of the plain loop.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "src/Dramo/Cloth/ChainObject.h"
#include "src/Dramo/Cloth/ClothGroup.h"
#include "src/Dramo/Cloth/CollisionShapes.h"
#include "src/Dramo/Cloth/Constraints.h"
#include "src/Dramo/Cloth/Forces.h"

namespace {

namespace Cloth = YORB::Ulka::Engine::Dramo::ClothDynamics;
using YORB::Ulka::Engine::Math::Vector;

constexpr int kChains = 64;
constexpr int kJoints = 8;
constexpr int kCapsules = 4;
constexpr float kSpacing = 0.1f;

struct CapsuleShape {
  float ax, ay, az, bx, by, bz, r;
};

CapsuleShape CapsuleAt(int c) {
  const float x = 0.4f * static_cast<float>(c);
  return {x, -0.6f, -0.5f, x, -0.6f, 3.5f, 0.15f};
}

Vector ChainRoot(int chain) {
  return Vector{0.2f * static_cast<float>(chain % 8), 0.0f, 0.4f * static_cast<float>(chain / 8), 1.0f};
}

struct ClothScene {
  ClothScene() {
    gravity = Cloth::CreateDefaultGravity(nullptr);
    wind = new Cloth::WindForce({0.2f, 0.1f, 2.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f},
                                {0.1f, 0.05f, 3.0f, 90.0f}, 0.0f);
    group.AddForce(gravity);
    group.AddForce(wind);
    for (int c = 0; c < kCapsules; ++c) {
      const CapsuleShape s = CapsuleAt(c);
      auto* shape =
          new Cloth::CapsuleCollision(Vector{s.ax, s.ay, s.az, 1}, Vector{s.bx, s.by, s.bz, 1}, s.r);
      shapes.push_back(shape);
      group.AddCollision(shape);
    }
    auto* container = new Cloth::ConstContainer;
    for (int k = 0; k < kChains; ++k) {
      auto* chain = new Cloth::ChainObject(kJoints, 0);
      const Vector root = ChainRoot(k);
      for (int j = 0; j < kJoints; ++j) {
        chain->SetJointParent(j, static_cast<std::int16_t>(j - 1));
        chain->SetJointPosition(j, Vector{root.x + kSpacing * j, root.y, root.z, 1});
      }
      chain->SetForceFactor(Cloth::kAllJoints, 1.0f);
      chain->SetInfluence(Cloth::kAllJoints, 1.0f);
      chain->SetJointRadius(Cloth::kAllJoints, 0.02f);
      auto* pin = new Cloth::PinConstraint;
      pin->Attach(chain, 0, nullptr);
      pin->SetTarget(root);
      container->Add(pin);
      chain->AddForce(gravity, Cloth::kAllJoints);
      chain->AddForce(wind, Cloth::kAllJoints);
      for (auto* shape : shapes) chain->AddCollision(shape, Cloth::kAllJoints);
      group.AddObject(chain);
    }
    group.AddConstraintContainer(container);
  }

  Cloth::ClothGroup group;
  Cloth::GravityForce* gravity;
  Cloth::WindForce* wind;
  std::vector<Cloth::CapsuleCollision*> shapes;
};

void BM_ClothGroupStep(benchmark::State& state) {
  ClothScene scene;
  for (auto _ : state) {
    scene.group.PrepareStep();
    scene.group.Step(false, 1.0f, false);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kChains * kJoints);
}
BENCHMARK(BM_ClothGroupStep);

// The same work written plainly over arrays.
struct PlainCloth {
  static constexpr int kCount = kChains * kJoints;
  std::vector<float> x, y, z, px, py, pz;
  PlainCloth() : x(kCount), y(kCount), z(kCount), px(kCount), py(kCount), pz(kCount) {
    for (int k = 0; k < kChains; ++k) {
      const Vector root = ChainRoot(k);
      for (int j = 0; j < kJoints; ++j) {
        const int i = k * kJoints + j;
        px[i] = x[i] = root.x + kSpacing * j;
        py[i] = y[i] = root.y;
        pz[i] = z[i] = root.z;
      }
    }
  }
  void Step(float clock) {
    const float windX = 0.2f + 0.1f * std::sin(clock), windZ = 0.1f + 0.05f * std::sin(clock * 0.5f + 1.57f);
    for (int i = 0; i < kCount; ++i) {
      if (i % kJoints == 0) continue;
      const float vx = (x[i] - px[i]) * 0.3f + windX * 0.05f, vy = (y[i] - py[i]) * 0.3f - 0.35f,
                  vz = (z[i] - pz[i]) * 0.3f + windZ * 0.05f;
      px[i] = x[i];
      py[i] = y[i];
      pz[i] = z[i];
      x[i] += vx;
      y[i] += vy;
      z[i] += vz;
      // Distance limit to the parent.
      const float dx = x[i] - x[i - 1], dy = y[i] - y[i - 1], dz = z[i] - z[i - 1];
      const float l = std::sqrt(dx * dx + dy * dy + dz * dz);
      const float m = kSpacing * 1.2f;
      if (l > m) {
        const float s = m / l;
        x[i] = x[i - 1] + dx * s;
        y[i] = y[i - 1] + dy * s;
        z[i] = z[i - 1] + dz * s;
      }
      // Capsule push-out.
      for (int c = 0; c < kCapsules; ++c) {
        const CapsuleShape s = CapsuleAt(c);
        const float ex = s.bx - s.ax, ey = s.by - s.ay, ez = s.bz - s.az;
        const float len2 = ex * ex + ey * ey + ez * ez;
        const float t =
            std::clamp(((x[i] - s.ax) * ex + (y[i] - s.ay) * ey + (z[i] - s.az) * ez) / len2, 0.0f, 1.0f);
        const float qx = x[i] - (s.ax + t * ex), qy = y[i] - (s.ay + t * ey), qz = z[i] - (s.az + t * ez);
        const float d = std::sqrt(qx * qx + qy * qy + qz * qz);
        const float r = s.r + 0.02f;
        if (d < r && d > 1e-5f) {
          const float push = (r - d) / d;
          x[i] += qx * push;
          y[i] += qy * push;
          z[i] += qz * push;
        }
      }
    }
  }
};

void BM_PlainVerletStep(benchmark::State& state) {
  PlainCloth cloth;
  float clock = 0.0f;
  for (auto _ : state) {
    cloth.Step(clock);
    clock += 0.033f;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kChains * kJoints);
}
BENCHMARK(BM_PlainVerletStep);

}  // namespace

BENCHMARK_MAIN();
