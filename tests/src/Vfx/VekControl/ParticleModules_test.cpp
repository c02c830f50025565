#include "src/Vfx/VekControl/Controls/ParticleModules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "src/Vfx/Vek/Graph/UnitBounds.h"
#include "src/Vfx/VekControl/Controls/JointAttach.h"
#include "src/Vfx/VekControl/Controls/ParticleEmitter.h"
#include "src/Vfx/VekControl/Controls/Wander.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

template <class Block>
std::vector<std::uint8_t> BytesOf(const Block& b) {
  std::vector<std::uint8_t> bytes(sizeof b);
  std::memcpy(bytes.data(), &b, sizeof b);
  return bytes;
}

// Blocks from files that fail a check are refused whole: the reader answers
// false and the data keeps what it had. Each module's good block is taken.
TEST(ParticleBlocks, DamagedBlocksAreRefusedWhole) {
  struct Case {
    const char* name;
    std::function<bool()> read;  // true: taken
    bool taken;
  };
  const auto motion = [](std::function<void(ParticleMotionBlock&)> damage, std::size_t size = 28) {
    return [=] {
      ParticleMotionBlock b;
      b.gravity[1] = -0.01f;
      damage(b);
      ParticleMotionData d;
      d.motion.drag = 0.5f;
      const auto bytes = BytesOf(b);
      const bool taken = ReadParticleMotionBlock(d, bytes.data(), static_cast<std::uint32_t>(size));
      EXPECT_EQ(d.motion.drag, taken ? b.drag : 0.5f);
      return taken;
    };
  };
  const auto overLife = [](std::function<void(ParticleOverLifeBlock&)> damage, std::size_t size = 332) {
    return [=] {
      ParticleOverLifeBlock b;
      b.color.count = 2;
      b.color.key[1][0] = 1.0f;
      b.flipbookFrames = 4;
      damage(b);
      ParticleOverLifeData d;
      d.overLife.flipbookFrames = 9;
      const auto bytes = BytesOf(b);
      const bool taken = ReadParticleOverLifeBlock(d, bytes.data(), static_cast<std::uint32_t>(size));
      EXPECT_EQ(d.overLife.flipbookFrames, taken ? b.flipbookFrames : 9u);
      return taken;
    };
  };
  const auto wander = [](std::function<void(WanderBlock&)> damage, std::size_t size = 28) {
    return [=] {
      WanderBlock b;
      b.bounds[0] = 1.0f;
      b.periodTicks = 5000;
      damage(b);
      WanderData d;
      WanderDescriptor().functions.initialize(&d, nullptr);
      const auto bytes = BytesOf(b);
      const bool taken = ReadWanderBlock(d, bytes.data(), static_cast<std::uint32_t>(size));
      EXPECT_EQ(d.periodTicks, taken ? b.periodTicks : 0);
      return taken;
    };
  };
  const auto joint = [](std::function<void(JointMatrixBlock&)> damage, std::size_t size = 48) {
    return [=] {
      JointMatrixBlock b;
      b.nameLength = 4;
      std::memcpy(b.name, "wick", 4);
      b.offset[1] = 0.02f;
      damage(b);
      JointMatrixData d;
      JointMatrixDescriptor().functions.initialize(&d, nullptr);
      const auto bytes = BytesOf(b);
      const bool taken = ReadJointMatrixBlock(d, bytes.data(), static_cast<std::uint32_t>(size));
      EXPECT_EQ(d.nameLength, taken ? b.nameLength : 0u);
      EXPECT_EQ(d.local.m[3][1], taken ? b.offset[1] : 0.0f);
      return taken;
    };
  };
  const auto emitter = [](std::size_t size, std::function<void(ParticleEmitterBlock&)> damage) {
    return [=] {
      ParticleEmitterBlock b;
      b.capacity = 17;
      damage(b);
      ParticleEmitterData d;
      std::vector<std::uint8_t> bytes = BytesOf(b);
      bytes.resize(std::max(size, bytes.size()));
      const bool taken = ReadParticleEmitterBlock(d, bytes.data(), static_cast<std::uint32_t>(size));
      EXPECT_EQ(d.capacity, taken ? 17u : 256u);
      return taken;
    };
  };
  const auto none = [](auto&) {};
  const Case cases[] = {
      {"motion", motion(none), true},
      {"motion short", motion(none, 27), false},
      {"motion NaN gravity", motion([](auto& b) { b.gravity[2] = kNaN; }), false},
      {"motion infinite wind", motion([](auto& b) { b.wind[0] = kInf; }), false},
      {"motion negative drag", motion([](auto& b) { b.drag = -0.1f; }), false},
      {"over-life", overLife(none), true},
      {"over-life short", overLife(none, 331), false},
      {"over-life no keys", overLife([](auto& b) { b.size.count = 0; }), false},
      {"over-life nine keys", overLife([](auto& b) { b.color.count = 9; }), false},
      {"over-life falling fractions", overLife([](auto& b) { b.color.key[1][0] = -0.5f; }), false},
      {"over-life fraction above 1", overLife([](auto& b) { b.color.key[1][0] = 1.5f; }), false},
      {"over-life NaN value", overLife([](auto& b) { b.color.key[0][3] = kNaN; }), false},
      {"wander", wander(none), true},
      {"wander short", wander(none, 27), false},
      {"wander negative bound", wander([](auto& b) { b.bounds[1] = -1.0f; }), false},
      {"wander NaN centre", wander([](auto& b) { b.centre[0] = kNaN; }), false},
      {"wander no period", wander([](auto& b) { b.periodTicks = 0; }), false},
      {"joint", joint(none), true},
      {"joint short", joint(none, 47), false},
      {"joint empty name", joint([](auto& b) { b.nameLength = 0; }), false},
      {"joint name over 32 bytes", joint([](auto& b) { b.nameLength = 33; }), false},
      {"joint infinite offset", joint([](auto& b) { b.offset[0] = kInf; }), false},
      {"emission block (44 bytes)", emitter(44, none), true},
      {"full block (404 bytes)", emitter(404, none), true},
      {"longer block read as the full one", emitter(420, none), true},
      {"43 bytes", emitter(43, none), false},
      {"between the forms (100 bytes)", emitter(100, none), false},
      {"emission block with an unknown shape", emitter(44, [](auto& b) { b.shape = 4; }), false},
      {"emission block with a cone past pi", emitter(44, [](auto& b) { b.coneAngle = 3.5f; }), false},
      {"full block with a NaN drag", emitter(404, [](auto& b) { b.drag = kNaN; }), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read(), c.taken) << c.name;
}

// The emission form leaves motion and colour to the modules; the full form
// keeps them in the emitter.
TEST(ParticleBlocks, EmissionFormLeavesMotionAndColourToTheModules) {
  ParticleEmitterBlock full;
  full.gravity[1] = -1.0f;
  const auto bytes = BytesOf(full);
  ParticleEmitterData d;
  ASSERT_TRUE(ReadParticleEmitterBlock(d, bytes.data(), sizeof(ParticleEmissionBlock)));
  EXPECT_FALSE(d.ownMotion);
  EXPECT_EQ(d.motion.gravity[1], 0.0f);
  ASSERT_TRUE(ReadParticleEmitterBlock(d, bytes.data(), sizeof(ParticleEmitterBlock)));
  EXPECT_TRUE(d.ownMotion);
  EXPECT_EQ(d.motion.gravity[1], -1.0f);
}

// Each particle's own step gives the bytes of a uniform step of that length;
// a negative or non-number step leaves its particle alone.
TEST(ParticleMotion, OwnStepsEqualUniformStepsOfTheSameLength) {
  MotionSettings s;
  s.gravity[1] = -0.013f;
  s.wind[0] = 0.004f;
  s.drag = 0.07f;
  const float steps[] = {1.0f, 0.25f, 0.6666667f, 0.0f, 3.0f, -1.0f, kNaN};
  std::vector<BillboardParticle> each(std::size(steps));
  for (std::size_t i = 0; i < each.size(); ++i) {
    each[i] = {};
    for (int c = 0; c < 3; ++c) {
      each[i].position[c] = 0.1f * static_cast<float>(i + c);
      each[i].velocity[c] = 0.03f * static_cast<float>(c + 1) - 0.01f * static_cast<float>(i);
    }
  }
  std::vector<BillboardParticle> one = each;
  const std::vector<BillboardParticle> before = each;
  const ParticleBuffer arrays(each);
  ASSERT_TRUE(StepParticlesEach(each.data(), steps, each.size(), s));
  // The arrays' step gives the records' bytes.
  ASSERT_TRUE(StepParticlesEach(arrays.Arrays(), steps, each.size(), s));
  for (std::size_t i = 0; i < each.size(); ++i) {
    const BillboardParticle got = arrays.Arrays().Get(i);
    EXPECT_EQ(std::memcmp(&got, &each[i], sizeof got), 0) << "arrays, step " << steps[i];
  }
  for (std::size_t i = 0; i < one.size(); ++i) {
    const bool moves = steps[i] >= 0.0f;
    if (moves) ASSERT_TRUE(StepParticles(&one[i], 1, s, steps[i]));
    EXPECT_EQ(std::memcmp(&each[i], moves ? &one[i] : &before[i], sizeof each[i]), 0) << "step " << steps[i];
  }
  MotionSettings refused = s;
  refused.drag = -1.0f;
  EXPECT_FALSE(StepParticlesEach(each.data(), steps, each.size(), refused));
  EXPECT_FALSE(StepParticlesEach(arrays.Arrays(), steps, each.size(), refused));
  EXPECT_FALSE(StepParticlesEach(ParticleArrays{}, steps, each.size(), s));
}

// Whole steps and the emitter's box against plain loops over the same
// particles, one float at a time: the same bytes, the sizes, colours and
// frames untouched, signed zeros and non-numbers kept where they were.
TEST(ParticleMotion, StepsAndBoxMatchPlainLoopsByteForByte) {
  MotionSettings s;
  s.gravity[1] = -0.013f;
  s.wind[0] = 0.004f;
  s.wind[2] = -0.0021f;
  s.drag = 0.07f;
  std::vector<BillboardParticle> particles(37);
  for (std::size_t i = 0; i < particles.size(); ++i) {
    BillboardParticle& p = particles[i];
    p = {};
    for (int c = 0; c < 3; ++c) {
      p.position[c] = 0.37f * static_cast<float>((i * 7 + c * 3) % 11) - 1.5f;
      p.velocity[c] = 0.031f * static_cast<float>((i * 5 + c) % 9) - 0.12f;
      p.color[c] = 0.1f * static_cast<float>(c);
    }
    p.size = (i % 4 == 0 ? -1.0f : 1.0f) * 0.05f * static_cast<float>(i % 6);
    p.frame = static_cast<std::uint32_t>(i);
  }
  particles[3].position[1] = -0.0f;
  particles[4].position[1] = 0.0f;
  particles[9].position[2] = kNaN;
  particles[12].size = kNaN;
  for (const float frames : {1.0f, 0.5f, 2.75f, 0.0f}) {
    SCOPED_TRACE(frames);
    std::vector<BillboardParticle> plain = particles;
    const float keep = std::fmax(0.0f, 1.0f - s.drag * frames);
    const float accel[3] = {(s.gravity[0] + s.wind[0]) * frames, (s.gravity[1] + s.wind[1]) * frames,
                            (s.gravity[2] + s.wind[2]) * frames};
    for (BillboardParticle& p : plain) {
      for (int c = 0; c < 3; ++c) {
        p.velocity[c] = (p.velocity[c] + accel[c]) * keep;
        p.position[c] += p.velocity[c] * frames;
      }
    }
    const ParticleBuffer arrays(particles);
    ASSERT_TRUE(StepParticles(particles.data(), particles.size(), s, frames));
    ASSERT_TRUE(StepParticles(arrays.Arrays(), particles.size(), s, frames));
    for (std::size_t i = 0; i < particles.size(); ++i) {
      EXPECT_EQ(std::memcmp(&particles[i], &plain[i], sizeof plain[i]), 0) << "particle " << i;
      const BillboardParticle got = arrays.Arrays().Get(i);
      EXPECT_EQ(std::memcmp(&got, &plain[i], sizeof plain[i]), 0) << "arrays, particle " << i;
    }
  }
  // The box: the first particle starts it, a side moves only to a lower
  // (higher) value.
  const auto plainBox = [](const std::vector<BillboardParticle>& ps, std::uint32_t count, float lo[3],
                           float hi[3]) {
    for (std::uint32_t i = 0; i < count; ++i) {
      const float reach = 0.5f * std::fabs(ps[i].size);
      for (int c = 0; c < 3; ++c) {
        const float a = ps[i].position[c] - reach, b = ps[i].position[c] + reach;
        lo[c] = i == 0 || a < lo[c] ? a : lo[c];
        hi[c] = i == 0 || b > hi[c] ? b : hi[c];
      }
    }
  };
  const auto expectPlainBox = [&](const std::vector<BillboardParticle>& ps, std::uint32_t count) {
    const ParticleBuffer arrays(ps);
    ParticleEmitterData data;
    data.view.particles = arrays.Arrays();
    data.view.count = count;
    Vek::Graph::UnitBounds box{};
    ParticleEmitterDescriptor().functions.bounds(&data, nullptr, box);
    float lo[3] = {}, hi[3] = {};
    plainBox(ps, count, lo, hi);
    EXPECT_EQ(std::memcmp(box.boxMin, lo, sizeof lo), 0);
    EXPECT_EQ(std::memcmp(box.boxMax, hi, sizeof hi), 0);
  };
  for (const std::uint32_t count : {1u, 2u, 5u, 9u, 10u, 37u}) {
    SCOPED_TRACE(count);
    expectPlainBox(particles, count);
  }
  // Zeros of both signs as the sides, the first met in a later vector lane
  // than the other: the side keeps the first, as one particle at a time.
  std::vector<BillboardParticle> zeros(9, BillboardParticle{});
  for (BillboardParticle& p : zeros) {
    p.size = 0.0f;
    for (float& c : p.position) c = 1.0f;
  }
  zeros[4].position[1] = -0.0f;
  zeros[5].position[1] = 0.0f;
  zeros[3].position[2] = 0.0f;
  zeros[6].position[2] = -0.0f;
  for (BillboardParticle& p : zeros) p.position[0] = -p.position[0];
  zeros[4].position[0] = 0.0f;
  zeros[7].position[0] = -0.0f;
  for (const std::uint32_t count : {6u, 9u}) {
    SCOPED_TRACE(count);
    expectPlainBox(zeros, count);
  }
}

// The motion module moves the linked emitter's particles by their own steps
// with its gust slot added to the wind (a non-finite gust component is left
// out); the over-life module colours them and sets the emitter's birth look.
TEST(ParticleModules, MotionAndOverLifeWorkThroughTheLinkedView) {
  std::vector<BillboardParticle> particles(3, BillboardParticle{});
  particles[1].velocity[1] = 0.5f;
  const float steps[] = {1.0f, 0.5f, 0.0f};
  const float fractions[] = {0.25f, 0.5f, 1.0f};
  ParticleLook birth;
  const ParticleBuffer arrays(particles);
  ParticleView view{arrays.Arrays(), 3, steps, fractions, &birth};

  ParticleMotionData motion;
  motion.particles = &view;
  const float gust[3] = {0.2f, kNaN, -0.1f};
  motion.gust = {gust, 3};
  ParticleMotionDescriptor().functions.initialize(&motion, nullptr);
  ParticleMotionBlock m;
  m.gravity[1] = -0.1f;
  m.drag = 0.2f;
  const auto motionBytes = BytesOf(m);
  ASSERT_TRUE(ParticleMotionDescriptor().functions.parameterBlock(&motion, motionBytes.data(), 28));
  ParticleMotionDescriptor().functions.update(&motion, nullptr, 5000.0f);
  GatherParticles(arrays.Arrays(), particles.size(), particles);
  for (int i = 0; i < 3; ++i) {
    const double dt = steps[i], keep = std::max(0.0, 1.0 - 0.2 * dt);
    const double a[3] = {0.2, -0.1, -0.1};
    const double v0[3] = {0.0, i == 1 ? 0.5 : 0.0, 0.0};
    for (int c = 0; c < 3; ++c) {
      const double v = (v0[c] + a[c] * dt) * keep;
      EXPECT_NEAR(particles[i].velocity[c], v, 1e-7) << i << " axis " << c;
      EXPECT_NEAR(particles[i].position[c], v * dt, 1e-7) << i << " axis " << c;
    }
  }

  ParticleOverLifeData overLife;
  overLife.particles = &view;
  ParticleOverLifeDescriptor().functions.initialize(&overLife, nullptr);
  ParticleOverLifeBlock o;
  o.color.count = 2;
  const float colorKeys[2][5] = {{0.0f, 1.0f, 0.8f, 0.2f, 1.0f}, {1.0f, 0.2f, 0.0f, 0.0f, 0.0f}};
  std::memcpy(o.color.key, colorKeys, sizeof colorKeys);
  o.size.count = 2;
  const float sizeKeys[2][5] = {{0.5f, 0.1f, 0, 0, 0}, {1.0f, 0.6f, 0, 0, 0}};
  std::memcpy(o.size.key, sizeKeys, sizeof sizeKeys);
  o.flipbookFrames = 4;
  const auto overLifeBytes = BytesOf(o);
  ASSERT_TRUE(ParticleOverLifeDescriptor().functions.parameterBlock(&overLife, overLifeBytes.data(), 332));
  ParticleOverLifeDescriptor().functions.update(&overLife, nullptr, 5000.0f);
  GatherParticles(arrays.Arrays(), particles.size(), particles);
  for (int i = 0; i < 3; ++i) {
    const double f = fractions[i];
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(particles[i].color[c],
                  colorKeys[0][1 + c] + f * (colorKeys[1][1 + c] - colorKeys[0][1 + c]), 1e-6);
    const double size = f <= 0.5 ? 0.1 : 0.1 + (f - 0.5) / 0.5 * 0.5;
    EXPECT_NEAR(particles[i].size, size, 1e-6) << i;
    EXPECT_EQ(particles[i].frame, std::min(3u, static_cast<std::uint32_t>(f * 4))) << i;
  }
  EXPECT_EQ(birth.size, 0.1f);
  EXPECT_EQ(birth.color[1], 0.8f);
  EXPECT_EQ(birth.frame, 0u);

  // Unlinked modules do nothing.
  ParticleMotionData unlinked;
  ParticleMotionDescriptor().functions.initialize(&unlinked, nullptr);
  ParticleMotionDescriptor().functions.update(&unlinked, nullptr, 5000.0f);
  ParticleOverLifeData alone;
  ParticleOverLifeDescriptor().functions.initialize(&alone, nullptr);
  ParticleOverLifeDescriptor().functions.update(&alone, nullptr, 5000.0f);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
