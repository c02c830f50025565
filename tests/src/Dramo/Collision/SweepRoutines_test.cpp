#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "src/Dramo/Collision/SweepRoutines.h"
#include "src/Dramo/Collision/VectorOps.h"

// A named namespace: the unity build shares one unnamed namespace between test files.
namespace YORB::Ulka::Engine::Dramo::Collision::SweepTests {

// Brute-force references in double precision: the segment distance by a
// fine search over both parameters, the time of impact by stepping.
double SegmentDistance(const Vector& p0, const Vector& p1, const Vector& q0, const Vector& q1) {
  double best = 1e30;
  constexpr int kSteps = 400;
  for (int i = 0; i <= kSteps; ++i) {
    const double s = double(i) / kSteps;
    const double px = p0.x + s * (p1.x - p0.x), py = p0.y + s * (p1.y - p0.y), pz = p0.z + s * (p1.z - p0.z);
    // For a fixed point the nearest point of the second segment is closed form.
    const double dx = q1.x - q0.x, dy = q1.y - q0.y, dz = q1.z - q0.z;
    const double len2 = dx * dx + dy * dy + dz * dz;
    double t = len2 > 0 ? ((px - q0.x) * dx + (py - q0.y) * dy + (pz - q0.z) * dz) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = px - (q0.x + t * dx), ey = py - (q0.y + t * dy), ez = pz - (q0.z + t * dz);
    best = std::min(best, std::sqrt(ex * ex + ey * ey + ez * ez));
  }
  return best;
}

TEST(SweepRoutines, ClosestPointsOfSegmentsAgainstASearch) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-2.0f, 2.0f);
  for (int i = 0; i < 300; ++i) {
    const Vector p0 = Make(u(rng), u(rng), u(rng), 1), p1 = Make(u(rng), u(rng), u(rng), 1);
    const Vector q0 = Make(u(rng), u(rng), u(rng), 1);
    // Every tenth case: a point segment, or parallel segments.
    Vector q1 = Make(u(rng), u(rng), u(rng), 1);
    if (i % 10 == 0) q1 = q0;
    if (i % 10 == 1) q1 = Add(q0, Sub(p1, p0));
    const SegmentPoints c = ClosestPointsSegmentSegment(p0, p1, q0, q1);
    EXPECT_NEAR(Length3(Sub(c.onFirst, c.onSecond)), SegmentDistance(p0, p1, q0, q1), 2e-3) << i;
    EXPECT_GE(c.s, 0.0f);
    EXPECT_LE(c.s, 1.0f);
    EXPECT_GE(c.t, 0.0f);
    EXPECT_LE(c.t, 1.0f);
  }
}

TEST(SweepRoutines, PointAgainstSphereTable) {
  struct Case {
    const char* name;
    Vector start, motion;
    bool hit;
    float t;
  } cases[] = {{"head on", Make(-3, 0, 0, 1), Make(4, 0, 0), true, 0.5f},
               {"stops short", Make(-3, 0, 0, 1), Make(1, 0, 0), false, 0},
               {"moving away", Make(-3, 0, 0, 1), Make(-1, 0, 0), false, 0},
               {"starts inside", Make(0.5f, 0, 0, 1), Make(5, 0, 0), true, 0},
               {"standing inside", Make(0.5f, 0, 0, 1), Make(0, 0, 0), true, 0},
               {"standing outside", Make(3, 0, 0, 1), Make(0, 0, 0), false, 0},
               {"passes beside", Make(-3, 1.5f, 0, 1), Make(6, 0, 0), false, 0}};
  for (const Case& c : cases) {
    float t = -1;
    EXPECT_EQ(SweepPointSphere(c.start, c.motion, Make(0, 0, 0, 1), 1.0f, &t), c.hit) << c.name;
    if (c.hit) EXPECT_NEAR(t, c.t, 1e-6f) << c.name;
  }
}

TEST(SweepRoutines, MovingCapsulesAgainstStepping) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> u(-1.5f, 1.5f);
  int hits = 0;
  for (int i = 0; i < 200; ++i) {
    MovingSegment a{{Make(u(rng), u(rng), u(rng), 1), Make(u(rng), u(rng), u(rng), 1)},
                    {Make(u(rng), u(rng), u(rng), 1), Make(u(rng), u(rng), u(rng), 1)},
                    0.2f};
    MovingSegment b{{Make(u(rng) + 3, u(rng), u(rng), 1), Make(u(rng) + 3, u(rng), u(rng), 1)},
                    {Make(u(rng), u(rng), u(rng), 1), Make(u(rng), u(rng), u(rng), 1)},
                    0.2f};
    // First touching time by stepping the linear motion.
    double first = -1;
    for (int k = 0; k <= 2000 && first < 0; ++k) {
      const float t = k / 2000.0f;
      auto at = [t](const MovingSegment& s, int e) {
        return Add(s.start[e], Scale(Sub(s.end[e], s.start[e]), t));
      };
      if (SegmentDistance(at(a, 0), at(a, 1), at(b, 0), at(b, 1)) <= 0.4) first = t;
    }
    float t = -1;
    const bool hit = SweepCapsuleCapsule(a, b, &t);
    if (first >= 0) {
      ++hits;
      ASSERT_TRUE(hit) << i;
      EXPECT_NEAR(t, first, 1.0 / 64) << i;
    } else if (hit) {
      // A hit the stepping missed must be a graze within the bisection's resolution.
      auto at = [t](const MovingSegment& s, int e) {
        return Add(s.start[e], Scale(Sub(s.end[e], s.start[e]), t));
      };
      EXPECT_LT(SegmentDistance(at(a, 0), at(a, 1), at(b, 0), at(b, 1)), 0.45) << i;
    }
  }
  EXPECT_GT(hits, 20) << "the table exercises hits";
}

TEST(SweepRoutines, SphereAgainstCapsule) {
  float t = -1;
  EXPECT_TRUE(SweepSphereCapsule(Make(-3, 0, 0, 1), 0.5f, Make(0, -1, 0, 1), Make(0, 1, 0, 1), 0.5f,
                                 Make(4, 0, 0), &t));
  EXPECT_NEAR(t, 0.5f, 1e-5f);
  EXPECT_FALSE(SweepSphereCapsule(Make(-3, 0, 0, 1), 0.5f, Make(0, -1, 0, 1), Make(0, 1, 0, 1), 0.5f,
                                  Make(1, 0, 0), &t));
  EXPECT_TRUE(SweepSphereCapsule(Make(0.5f, 0, 0, 1), 0.5f, Make(0, -1, 0, 1), Make(0, 1, 0, 1), 0.5f,
                                 Make(0, 0, 0), &t));
  EXPECT_EQ(t, 0.0f);
}

}  // namespace YORB::Ulka::Engine::Dramo::Collision::SweepTests
