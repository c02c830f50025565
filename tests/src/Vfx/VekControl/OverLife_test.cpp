#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "src/Vfx/VekControl/Controls/OverLife.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

// A candle flame: yellow-white fading to transparent red, growing then shrinking.
OverLifeSettings Flame() {
  OverLifeSettings s;
  s.color.count = 3;
  const float cf[3] = {0.0f, 0.4f, 1.0f};
  const float cv[3][4] = {{1.0f, 1.0f, 0.8f, 1.0f}, {1.0f, 0.6f, 0.1f, 0.8f}, {0.6f, 0.1f, 0.0f, 0.0f}};
  for (int i = 0; i < 3; ++i) {
    s.color.fraction[i] = cf[i];
    for (int c = 0; c < 4; ++c) s.color.value[i][c] = cv[i][c];
  }
  s.size.count = 3;
  const float sf[3] = {0.1f, 0.3f, 0.9f}, sv[3] = {0.2f, 0.5f, 0.05f};
  for (int i = 0; i < 3; ++i) {
    s.size.fraction[i] = sf[i];
    s.size.value[i][0] = sv[i];
  }
  s.flipbookFrames = 16;
  return s;
}

// Straight-line reference in double precision.
double Line(const float* f, const double* v, int n, double x) {
  if (x <= f[0]) return v[0];
  if (x >= f[n - 1]) return v[n - 1];
  int k = 0;
  while (f[k + 1] <= x) ++k;
  return v[k] + (x - f[k]) / (double(f[k + 1]) - f[k]) * (v[k + 1] - v[k]);
}

TEST(OverLife, ColourSizeAndFrameAtLifeFractions) {
  const OverLifeSettings s = Flame();
  const float fractions[] = {0.0f, 0.05f, 0.2f, 0.4f, 0.55f, 0.9f, 0.95f, 1.0f, 1.5f, -0.2f};
  constexpr int kCount = sizeof fractions / sizeof fractions[0];
  BillboardParticle particles[kCount] = {};
  ASSERT_TRUE(ApplyOverLife(s, fractions, particles, kCount));
  for (int i = 0; i < kCount; ++i) {
    const double x = fractions[i];
    for (int c = 0; c < 4; ++c) {
      const double v[3] = {s.color.value[0][c], s.color.value[1][c], s.color.value[2][c]};
      EXPECT_NEAR(particles[i].color[c], Line(s.color.fraction, v, 3, x), 1e-6) << x << " component " << c;
    }
    const double sv[3] = {s.size.value[0][0], s.size.value[1][0], s.size.value[2][0]};
    EXPECT_NEAR(particles[i].size, Line(s.size.fraction, sv, 3, x), 1e-6) << x;
    const double clamped = std::min(std::max(x, 0.0), 1.0);
    EXPECT_EQ(particles[i].frame, std::min<std::uint32_t>(static_cast<std::uint32_t>(clamped * 16), 15)) << x;
  }
}

TEST(OverLife, KeysFromFilesAreChecked) {
  struct Case {
    const char* name;
    void (*spoil)(OverLifeSettings&);
  };
  const Case bad[] = {
      {"no colour keys", [](OverLifeSettings& s) { s.color.count = 0; }},
      {"nine size keys", [](OverLifeSettings& s) { s.size.count = 9; }},
      {"falling fractions", [](OverLifeSettings& s) { s.color.fraction[2] = 0.3f; }},
      {"fraction past 1", [](OverLifeSettings& s) { s.size.fraction[2] = 1.1f; }},
      {"NaN value",
       [](OverLifeSettings& s) { s.color.value[1][3] = std::numeric_limits<float>::quiet_NaN(); }},
  };
  BillboardParticle p{{0, 0, 0}, {0, 0, 0}, 7.0f, 0.0f, {0, 0, 0, 0}, 3};
  const float half = 0.5f;
  for (const Case& c : bad) {
    OverLifeSettings s = Flame();
    c.spoil(s);
    EXPECT_FALSE(CheckOverLifeSettings(s)) << c.name;
    EXPECT_FALSE(ApplyOverLife(s, &half, &p, 1)) << c.name;
    EXPECT_EQ(p.size, 7.0f) << c.name;
  }
  // Two keys at one fraction step there without dividing by zero.
  OverLifeSettings step = Flame();
  step.size.count = 2;
  step.size.fraction[0] = step.size.fraction[1] = 0.5f;
  step.size.value[0][0] = 1.0f;
  step.size.value[1][0] = 2.0f;
  ASSERT_TRUE(CheckOverLifeSettings(step));
  const float around[3] = {0.49f, 0.5f, 0.51f};
  BillboardParticle ps[3] = {};
  ASSERT_TRUE(ApplyOverLife(step, around, ps, 3));
  EXPECT_EQ(ps[0].size, 1.0f);
  EXPECT_EQ(ps[1].size, 1.0f);
  EXPECT_EQ(ps[2].size, 2.0f);
}

// The arrays take the bytes the records get, on the general keys (the
// flame) and on two-key lines, for fractions outside 0 .. 1 and no number;
// refused settings leave the arrays alone.
TEST(OverLife, ArraysTakeTheRecordsBytes) {
  OverLifeSettings lines;
  lines.color.count = 2;
  lines.color.fraction[1] = 1.0f;
  const float from[4] = {1.0f, 0.9f, 0.3f, 1.0f}, to[4] = {0.5f, 0.05f, 0.0f, 0.0f};
  for (int c = 0; c < 4; ++c) {
    lines.color.value[0][c] = from[c];
    lines.color.value[1][c] = to[c];
  }
  lines.size.count = 2;
  lines.size.fraction[0] = 0.25f;
  lines.size.fraction[1] = 0.75f;
  lines.size.value[0][0] = 0.3f;
  lines.size.value[1][0] = 0.05f;
  OverLifeSettings flipbook = lines;
  flipbook.flipbookFrames = 7;
  struct Case {
    const char* name;
    OverLifeSettings settings;
  };
  const Case cases[] = {{"general keys", Flame()}, {"lines", lines}, {"lines with a flipbook", flipbook}};
  std::vector<float> fractions = {0.0f,  0.05f, 0.2f, 0.25f, 0.4f,  0.55f,
                                  0.75f, 0.9f,  1.0f, 1.5f,  -0.2f, std::numeric_limits<float>::quiet_NaN()};
  for (int i = 0; i < 13; ++i) fractions.push_back(static_cast<float>(i) / 13.0f);
  for (const Case& c : cases) {
    std::vector<BillboardParticle> records(fractions.size(), BillboardParticle{});
    for (std::size_t i = 0; i < records.size(); ++i) records[i].frame = static_cast<std::uint32_t>(i);
    const ParticleBuffer arrays(records);
    ASSERT_TRUE(ApplyOverLife(c.settings, fractions.data(), records.data(), records.size())) << c.name;
    ASSERT_TRUE(ApplyOverLife(c.settings, fractions.data(), arrays.Arrays(), records.size())) << c.name;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const BillboardParticle got = arrays.Arrays().Get(i);
      EXPECT_EQ(std::memcmp(&got, &records[i], sizeof got), 0) << c.name << ", fraction " << fractions[i];
    }
  }
  OverLifeSettings refused = lines;
  refused.size.count = 0;
  const std::vector<BillboardParticle> still(3, BillboardParticle{{0, 0, 0}, {0, 0, 0}, 7.0f, 0, {}, 3});
  const ParticleBuffer arrays(still);
  EXPECT_FALSE(ApplyOverLife(refused, fractions.data(), arrays.Arrays(), still.size()));
  EXPECT_EQ(arrays.Arrays().size[1], 7.0f);
  EXPECT_FALSE(ApplyOverLife(lines, fractions.data(), ParticleArrays{}, still.size()));
}

// A two-key line's position is the library's clamp, bit for bit, on both
// stores: fractions at and around the keys, zeros of both signs, infinities,
// no number and the smallest floats (four at a time and a tail of one).
TEST(OverLife, TwoKeyLinesClampAsTheLibraryDoes) {
  OverLifeSettings s;
  s.color.count = 2;
  s.color.fraction[0] = 0.2f;
  s.color.fraction[1] = 0.7f;
  const float from[4] = {1.0f, -0.5f, 0.0f, 0.25f}, to[4] = {0.0f, 0.5f, -0.0f, 3.0f};
  for (int c = 0; c < 4; ++c) {
    s.color.value[0][c] = from[c];
    s.color.value[1][c] = to[c];
  }
  s.size.count = 2;
  s.size.fraction[0] = 0.0f;
  s.size.fraction[1] = 1.0f;
  s.size.value[0][0] = 0.3f;
  s.size.value[1][0] = 0.05f;
  const float inf = std::numeric_limits<float>::infinity();
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> fractions = {0.0f,
                                        -0.0f,
                                        0.2f,
                                        std::nextafter(0.2f, 1.0f),
                                        0.45f,
                                        0.7f,
                                        std::nextafter(0.7f, 0.0f),
                                        1.0f,
                                        -1.0f,
                                        2.0f,
                                        inf,
                                        -inf,
                                        tiny,
                                        -tiny,
                                        nan,
                                        0.999999f,
                                        0.5f};
  const auto clamp = [](const LifeKeys& k, float f) {
    return std::fmin(std::fmax((f - k.fraction[0]) * (1.0f / (k.fraction[1] - k.fraction[0])), 0.0f), 1.0f);
  };
  std::vector<BillboardParticle> records(fractions.size(), BillboardParticle{});
  const ParticleBuffer arrays(records);
  ASSERT_TRUE(ApplyOverLife(s, fractions.data(), records.data(), records.size()));
  ASSERT_TRUE(ApplyOverLife(s, fractions.data(), arrays.Arrays(), records.size()));
  for (std::size_t i = 0; i < fractions.size(); ++i) {
    const float tc = clamp(s.color, fractions[i]);
    const float ts = clamp(s.size, fractions[i]);
    const BillboardParticle got = arrays.Arrays().Get(i);
    for (int c = 0; c < 4; ++c) {
      const float want = s.color.value[0][c] + tc * (s.color.value[1][c] - s.color.value[0][c]);
      EXPECT_EQ(std::memcmp(&records[i].color[c], &want, sizeof want), 0) << fractions[i] << " channel " << c;
      EXPECT_EQ(std::memcmp(&got.color[c], &want, sizeof want), 0) << fractions[i] << " channel " << c;
    }
    const float size = s.size.value[0][0] + ts * (s.size.value[1][0] - s.size.value[0][0]);
    EXPECT_EQ(std::memcmp(&records[i].size, &size, sizeof size), 0) << fractions[i];
    EXPECT_EQ(std::memcmp(&got.size, &size, sizeof size), 0) << fractions[i];
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
