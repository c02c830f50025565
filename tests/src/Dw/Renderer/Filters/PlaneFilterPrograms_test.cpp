#include <gtest/gtest.h>

#include <cmath>

#include "src/Dw/Renderer/Filters/CellEdgeFilterPrograms.h"
#include "src/Dw/Renderer/Filters/ScreenBlurFilterPrograms.h"
#include "tests/src/Dw/Renderer/Filters/FilterShaderHarness.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using namespace FilterTest;

struct C4 {
  float v[4];
};
C4 Make(const Float4& f) {
  return C4{{f[0], f[1], f[2], f[3]}};
}
float Sum(const C4& c) {
  return c.v[0] + c.v[1] + c.v[2];
}
template <typename F>
C4 Each(F f) {
  C4 r;
  for (int i = 0; i < 4; ++i) r.v[i] = f(i);
  return r;
}

// The seventeen layer blend modes as the table gives them.
C4 BlendReference(int mode, const C4& B, const C4& P, float I) {
  const float sB = Sum(B), sP = Sum(P);
  C4 R;
  switch (mode) {
    case 0:
      return Each([&](int i) { return B.v[i] + I * P.v[i]; });
    case 1:
      return Each([&](int i) { return B.v[i] - I * P.v[i]; });
    case 2:
      R = Each([&](int i) { return B.v[i] * P.v[i]; });
      break;
    case 3:
      R = Each([&](int i) { return 1 - (1 - B.v[i]) * (1 - P.v[i]); });
      break;
    case 4:
      R = Each([&](int i) { return sB >= 1.5f ? 1 - (1 - B.v[i]) * (1 - P.v[i]) : 2 * B.v[i] * P.v[i]; });
      break;
    case 5:
      R = Each([&](int i) { return sP >= 1.5f ? 1 - 2 * (1 - B.v[i]) * (1 - P.v[i]) : 2 * B.v[i] * P.v[i]; });
      break;
    case 6:
      R = Each([&](int i) {
        const float b = B.v[i];
        return b + (2 * P.v[i] - 1) * (sP >= 1.5f ? std::sqrt(b) - b : b - b * b);
      });
      break;
    case 7: {
      const C4 twoMinus = Each([&](int i) { return 2 - 2 * P.v[i]; });
      const C4 oneMinus = Each([&](int i) { return 1 - 2 * P.v[i]; });
      R = Each([&](int i) {
        if (sP >= 1.5f) return sB >= Sum(twoMinus) ? 1.0f : B.v[i] / twoMinus.v[i];
        return Sum(oneMinus) >= sB ? 0.0f : (B.v[i] - oneMinus.v[i]) / (2 * P.v[i]);
      });
      break;
    }
    case 8: {
      const C4 twoMinus = Each([&](int i) { return 2 - 2 * P.v[i]; });
      const C4 oneMinus = Each([&](int i) { return 1 - 2 * P.v[i]; });
      R = Each([&](int i) {
        if (sP >= 1.5f) return sB >= Sum(twoMinus) ? 1.0f : B.v[i] + 2 * P.v[i] - 1;
        return Sum(oneMinus) >= sB ? 0.0f : B.v[i] + 2 * P.v[i] - 1;
      });
      break;
    }
    case 9: {
      const C4 a = Each([&](int i) { return 2 * P.v[i] - 1; });
      const C4 b = Each([&](int i) { return 2 * P.v[i]; });
      R = Each([&](int i) {
        if (sP >= 1.5f) return Sum(a) >= sB ? a.v[i] : B.v[i];
        return Sum(b) >= sB ? B.v[i] : b.v[i];
      });
      break;
    }
    case 10:
      R = Each([&](int i) {
        if (sP + sB <= 3) return sB <= 0 ? 0.0f : B.v[i] / (1 - P.v[i]);
        return 1.0f;
      });
      break;
    case 11:
      R = Each([&](int i) {
        if (sP + sB >= 3) return sP <= 0 ? 1.0f : 1 - (1 - B.v[i]) / P.v[i];
        return 0.0f;
      });
      break;
    case 12:
      R = Each([&](int i) { return sP + sB >= 3 ? P.v[i] + B.v[i] - 1 : 0.0f; });
      break;
    case 13:
      R = sP >= sB ? B : P;
      break;
    case 14:
      R = sP >= sB ? P : B;
      break;
    case 15:
      R = Each([&](int i) { return std::fabs(B.v[i] - P.v[i]); });
      break;
    default:
      R = Each([&](int i) { return B.v[i] * (1 - P.v[i]) + (1 - B.v[i]) * P.v[i]; });
      break;
  }
  return Each([&](int i) { return B.v[i] + I * (R.v[i] - B.v[i]); });
}

TEST(PlaneFilterProgramsTest, EveryBlendModeMatchesItsFormula) {
  struct Pair {
    const char* name;
    Float4 frame, layer;
  };
  // Dark and bright frames and layers so that both sides of every comparison run.
  const Pair pairs[] = {
      {"dark on dark", {0.2f, 0.3f, 0.1f, 1.0f}, {0.3f, 0.2f, 0.25f, 0.5f}},
      {"bright layer", {0.3f, 0.4f, 0.2f, 1.0f}, {0.8f, 0.7f, 0.9f, 1.0f}},
      {"bright frame", {0.9f, 0.8f, 0.7f, 1.0f}, {0.6f, 0.45f, 0.4f, 0.8f}},
      {"both bright", {0.85f, 0.9f, 0.95f, 1.0f}, {0.7f, 0.75f, 0.8f, 1.0f}},
  };
  const Float4 blurred{0.5f, 0.4f, 0.3f, 1.0f};
  for (int mode = 0; mode < ScreenBlurPrograms::kBlendModes; ++mode) {
    const auto code = ScreenBlurPrograms::PlaneBlendPixel(mode);
    for (const Pair& p : pairs) {
      for (float defocus : {0.0f, 0.5f}) {
        const float intensity = 0.7f;
        ProgramRun run;
        run.constants = {{0, X(intensity)}, {1, X(defocus)}};
        run.inputs = {{0, Float4{0.5f, 0.5f, 0, 0}}};
        run.samplers[0] = [&p](float, float, float) { return p.frame; };
        run.samplers[1] = [&p](float, float, float) { return p.layer; };
        for (int s = 2; s <= 5; ++s) run.samplers[s] = [&blurred](float, float, float) { return blurred; };
        const C4 F = Make(p.layer);
        const C4 P = Each([&](int i) { return F.v[i] + defocus * (blurred[i] - F.v[i]); });
        const C4 expected = BlendReference(mode, Make(p.frame), P, intensity);
        const Float4 actual = Pixel(code, run);
        for (int i = 0; i < 4; ++i)
          if (std::isinf(expected.v[i]))  // a division by zero in the formula itself
            EXPECT_EQ(actual[i], expected.v[i]) << "mode " << mode << ", " << p.name << ", channel " << i;
          else
            EXPECT_NEAR(actual[i], expected.v[i], 2e-4f)
                << "mode " << mode << ", " << p.name << ", defocus " << defocus << ", channel " << i;
      }
    }
  }
}

TEST(PlaneFilterProgramsTest, DifferenceWithABlackLayerKeepsTheFrame) {
  ProgramRun run;
  run.constants = {{0, X(1.0f)}, {1, X(0.0f)}};
  const Float4 frame{0.2f, 0.6f, 0.9f, 1.0f};
  run.samplers[0] = [&frame](float, float, float) { return frame; };
  ExpectNear(Pixel(ScreenBlurPrograms::PlaneBlendPixel(15), run), frame, 1e-6f, "difference");
}

TEST(ScreenBlurFilterProgramsTest, HistoryIsTintedByTheColour) {
  ProgramRun run;
  run.constants = {{0, Float4{1, 0.5f, 0.25f, 0.5f}}};
  run.samplers[0] = [](float, float, float) { return Float4{0.8f, 0.8f, 0.8f, 1}; };
  ExpectNear(Pixel(ScreenBlurPrograms::HistoryPixel(), run), Float4{0.8f, 0.4f, 0.2f, 0.5f}, 1e-6f,
             "history");
}

// Edge ids in alpha: a step in id to the right of x = 0.5 and below y = 0.5.
TEST(CellEdgeFilterProgramsTest, EdgesWhereTheIdChangesTowardsTheRightOrBelow) {
  const float w = 1.0f / 100.0f, h = 1.0f / 50.0f;
  const auto texture = [](float u, float v, float) {
    const float id = (u > 0.5f ? 0.5f : 0.0f) + (v > 0.5f ? 0.25f : 0.0f);
    return Float4{u, v, 0.3f, id};
  };
  struct Case {
    const char* name;
    float u, v;
    float width;
    bool edge;
  };
  const Case cases[] = {
      {"inside a region", 0.2f, 0.2f, 1, false},
      {"left of the step", 0.495f, 0.2f, 1, true},
      {"right of the step", 0.505f, 0.2f, 1, false},
      {"above the step", 0.2f, 0.495f, 1, true},
      {"two pixels left with width 2", 0.485f, 0.2f, 2, true},
      {"two pixels left with width 1", 0.485f, 0.2f, 1, false},
  };
  for (const Case& c : cases) {
    ProgramRun run;
    run.constants = {{0, Float4{c.width * w, 0, 0, c.width * h}}, {1, Float4{0.1f, 0.2f, 0.3f, 0}}};
    run.inputs = {{0, Float4{c.u, c.v, 0, 0}}};
    run.samplers[0] = texture;
    const Float4 expected = c.edge ? Float4{0.1f, 0.2f, 0.3f, 1} : Float4{c.u, c.v, 0.3f, 1};
    ExpectNear(Pixel(CellEdgePrograms::Pixel(), run), expected, 1e-6f, c.name);
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
