#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "src/Vfx/VekControl/Controls/FilterRadialBlur.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

RadialBlurRequest Request(float strength, const void* mesh, std::uint8_t variant = 2) {
  RadialBlurRequest r;
  r.textureMatrix.SetIdentity();
  r.textureMatrix.m[3][0] = 0.5f;
  r.blurParam[0] = 0.25f;
  r.textureScale0 = 2.0f;
  r.color[3] = strength;
  r.variant = variant;
  r.parameterAddress = 3;
  r.blendMode = 4;
  r.mesh = mesh;
  return r;
}

TEST(FilterRadialBlur, RequestsWithinAFrame) {
  const int mesh = 0;
  struct Case {
    const char* name;
    std::uint8_t active, claimed;
    float strength;  // of the blur before the request
    RadialBlurRequest request;
    RadialBlurAnswer answer;
    std::uint8_t activeAfter, claimedAfter, useMeshAfter;
  };
  const Case cases[] = {
      {"first quad request claims", 0, 0, 1.0f, Request(0.8f, nullptr), RadialBlurAnswer::Written, 1, 1, 0},
      {"first mesh request does not claim", 0, 0, 1.0f, Request(0.8f, &mesh), RadialBlurAnswer::Written, 1, 0,
       1},
      {"claimed with strength ignores", 1, 1, 0.5f, Request(0.8f, nullptr), RadialBlurAnswer::Claimed, 1, 1,
       0},
      {"claimed with zero strength takes it", 1, 1, 0.0f, Request(0.8f, &mesh), RadialBlurAnswer::Written, 1,
       1, 1},
      {"active unclaimed takes it", 1, 0, 0.5f, Request(0.6f, nullptr), RadialBlurAnswer::Written, 1, 1, 0},
      {"claimed but inactive takes it", 0, 1, 0.5f, Request(0.6f, nullptr), RadialBlurAnswer::Written, 1, 1,
       0},
      {"variant 6 refused", 0, 0, 1.0f, Request(0.8f, nullptr, 6), RadialBlurAnswer::BadRequest, 0, 0, 0},
      {"strength NaN refused", 0, 0, 1.0f, Request(std::numeric_limits<float>::quiet_NaN(), nullptr),
       RadialBlurAnswer::BadRequest, 0, 0, 0},
  };
  for (const Case& c : cases) {
    RadialBlurState blur;
    blur.textureMatrix.SetIdentity();
    blur.active = c.active;
    blur.claimed = c.claimed;
    blur.color[3] = c.strength;
    EXPECT_EQ(RequestRadialBlur(blur, c.request), c.answer) << c.name;
    EXPECT_EQ(blur.active, c.activeAfter) << c.name;
    EXPECT_EQ(blur.claimed, c.claimedAfter) << c.name;
    EXPECT_EQ(blur.useMesh, c.useMeshAfter) << c.name;
    const bool written = c.answer == RadialBlurAnswer::Written;
    EXPECT_EQ(blur.color[3] == c.request.color[3], written) << c.name;
    EXPECT_EQ(blur.textureMatrix.m[3][0], written ? 0.5f : 0.0f) << c.name;
    EXPECT_EQ(blur.textureScale[0], written ? 2.0f : 1.0f) << c.name;
    EXPECT_EQ(blur.variant, written ? c.request.variant : 0) << c.name;
    EXPECT_EQ(blur.blendMode, written ? 4 : 0) << c.name;
  }
}

TEST(FilterRadialBlur, ModulesRequestEachFrameThroughTheirReference) {
  struct Case {
    const char* name;
    const ControlModuleDescriptor& module;
    bool withMesh;
    std::uint8_t active, claimed;
  };
  const int mesh = 0;
  const Case cases[] = {
      {"plain claims the quad", FilterRadialBlurDescriptor(), false, 1, 1},
      {"circle with its mesh", FilterRadialBlurCircleDescriptor(), true, 1, 0},
      {"circle without a mesh asks nothing", FilterRadialBlurCircleDescriptor(), false, 0, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.module.referenceTable.count, 1u);
    FilterRadialBlurData data;
    c.module.functions.initialize(&data, nullptr);
    RadialBlurState blur;
    *reinterpret_cast<RadialBlurState**>(reinterpret_cast<unsigned char*>(&data) +
                                         c.module.referenceTable.offsets[0]) = &blur;
    data.request.color[3] = 0.7f;
    if (c.withMesh) data.request.mesh = &mesh;
    c.module.functions.update(&data, nullptr, 1.0f);
    EXPECT_EQ(blur.active, c.active) << c.name;
    EXPECT_EQ(blur.claimed, c.claimed) << c.name;
    // The blur draws and clears both flags; the next frame asks again.
    blur.active = blur.claimed = 0;
    c.module.functions.update(&data, nullptr, 1.0f);
    EXPECT_EQ(blur.active, c.active) << c.name;
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
