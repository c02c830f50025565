#include <gtest/gtest.h>

#include <cstdint>

#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderStateSetters.h"
#include "tests/src/Dw/DeviceFixture.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

using Platform::D3D9::D3DRENDERSTATETYPE;
using Platform::D3D9::DWORD;

class StateSetterTest : public DeviceFixture {
 protected:
  DWORD State(DWORD state) {
    DWORD value = 0xDEADBEEF;
    device_->GetRenderState(static_cast<D3DRENDERSTATETYPE>(state), &value);
    return value;
  }
};

TEST_F(StateSetterTest, CodeTablesTranslateEveryEngineCodeAndRejectOthers) {
  struct Table {
    std::uint32_t (*translate)(std::uint32_t);
    std::uint32_t expected[8];
    std::uint32_t size;
  } tables[] = {
      {&GRC::CompareToD3D, {1, 2, 3, 4, 5, 6, 7, 8}, 8},
      {&GRC::FillToD3D, {1, 2, 3}, 3},
      {&GRC::BlendOpToD3D, {1, 4, 5, 2, 3, 1, 2, 3}, 8},
      {&GRC::StencilOpToD3D, {1, 2, 3, 4, 5, 7, 8, 6}, 8},
  };
  for (const Table& t : tables) {
    for (std::uint32_t code = 0; code < t.size; ++code)
      EXPECT_EQ(t.translate(code), t.expected[code]) << code;
    EXPECT_EQ(t.translate(t.size), 0u);
    EXPECT_EQ(t.translate(0xFFFFFFFFu), 0u);
  }
}

TEST_F(StateSetterTest, FillModeAndStencilSwitchRecordAndSet) {
  GRC::SetFillMode(1);
  EXPECT_EQ(State(8), 2u);  // wireframe
  EXPECT_EQ(GRC::GetExtraStateRecords().fillMode, 1u);
  GRC::SetFillMode(9);  // outside the table: recorded, device unchanged
  EXPECT_EQ(GRC::GetExtraStateRecords().fillMode, 9u);
  EXPECT_EQ(State(8), 2u);
  GRC::SetStencilEnabled(true);
  EXPECT_EQ(State(52), 1u);
  EXPECT_EQ(GRC::GetExtraStateRecords().stencilEnabled, 1);
}

TEST_F(StateSetterTest, StencilFunctionAndOperationsGoToTheStatesOfTheirFace) {
  // Face 1 (clockwise) uses the front states, face 0 the counter-clockwise ones.
  GRC::SetStencilFunc(1, 2, 5, 0xF0);
  EXPECT_EQ(State(56), 3u);  // equal
  EXPECT_EQ(State(57), 5u);
  EXPECT_EQ(State(58), 0xF0u);
  GRC::SetStencilFunc(0, 4, 6, 0x0F);
  EXPECT_EQ(State(189), 5u);  // greater
  EXPECT_EQ(State(56), 3u);   // clockwise face untouched
  EXPECT_EQ(State(57), 6u);   // one reference and mask for both faces
  GRC::SetStencilOp(1, 2, 5, 7);
  EXPECT_EQ(State(53), 3u);  // replace
  EXPECT_EQ(State(54), 7u);  // increment
  EXPECT_EQ(State(55), 6u);  // invert
  GRC::SetStencilOp(0, 6, 3, 4);
  EXPECT_EQ(State(186), 8u);  // decrement
  EXPECT_EQ(State(187), 4u);
  EXPECT_EQ(State(188), 5u);
  GRC::SetStencilWriteMask(0, 0x3C);
  EXPECT_EQ(State(59), 0x3Cu);
  const ExtraStateRecords& r = GRC::GetExtraStateRecords();
  EXPECT_EQ(r.stencil[1].function, 2u);
  EXPECT_EQ(r.stencil[0].reference, 6u);
  EXPECT_EQ(r.stencil[0].fail, 6u);
  EXPECT_EQ(r.stencil[1].pass, 7u);
  EXPECT_EQ(r.stencil[0].writeMask, 0x3Cu);
  EXPECT_EQ(r.stencil[1].writeMask, 0xFFFFFFFFu);
  // A face that does not exist changes nothing.
  AsRecording(device_)->ResetCallCounts();
  GRC::SetStencilFunc(2, 1, 1, 1);
  GRC::SetStencilOp(-1, 1, 1, 1);
  GRC::SetStencilWriteMask(5, 1);
  EXPECT_EQ(AsRecording(device_)->CallCount(Platform::D3D9::DeviceMethod::SetRenderState), 0);
}

TEST_F(StateSetterTest, AlphaFunctionTakesCodePlusOneAndAByteReference) {
  struct Case {
    float reference;
    DWORD expected;
  } cases[] = {{0.0f, 0}, {0.5f, 127}, {1.0f, 255}, {0.999f, 254}, {2.0f, 255}, {-1.0f, 0}};
  for (const Case& c : cases) {
    GRC::SetAlphaFunc(4, c.reference);
    EXPECT_EQ(State(25), 5u);
    EXPECT_EQ(State(24), c.expected) << c.reference;
    EXPECT_EQ(GRC::GetExtraStateRecords().alphaReference, c.reference);
  }
  EXPECT_EQ(GRC::GetExtraStateRecords().alphaFunction, 4u);
}

TEST_F(StateSetterTest, BlendOperationsColourWriteMaskAndConstantFactor) {
  GRC::SetBlendOp(4, 2);
  EXPECT_EQ(State(171), 3u);  // reverse subtract
  EXPECT_EQ(State(209), 5u);  // max
  GRC::SetColorWriteMask(0x1A);
  for (DWORD state : {168u, 190u, 191u, 192u}) EXPECT_EQ(State(state), 0xAu) << state;
  EXPECT_EQ(GRC::GetExtraStateRecords().colourWriteMask, 0x1Au);
  // The cross fade: codes 11 and 12 blend against the constant factor.
  GRC::SetBlendFactorsConstant(11, 12, 1, 0, 0x80808080u);
  EXPECT_EQ(State(193), 0x80808080u);
  EXPECT_EQ(State(19), 14u);  // D3DBLEND_BLENDFACTOR
  EXPECT_EQ(State(20), 15u);  // D3DBLEND_INVBLENDFACTOR
  EXPECT_EQ(State(207), 2u);
  EXPECT_EQ(State(208), 1u);
  EXPECT_EQ(GRC::GetExtraStateRecords().blendFactor, 0x80808080u);
}

TEST_F(StateSetterTest, RepeatedValuesReachTheDeviceOnce) {
  GRC::SetColorWriteMask(7);
  GRC::SetStencilFunc(1, 3, 1, 2);
  AsRecording(device_)->ResetCallCounts();
  GRC::SetColorWriteMask(7);
  GRC::SetStencilFunc(1, 3, 1, 2);
  EXPECT_EQ(AsRecording(device_)->CallCount(Platform::D3D9::DeviceMethod::SetRenderState), 0);
}

TEST(StateSetterWithoutDeviceTest, RecordsEvenWithoutARenderStateCache) {
  ASSERT_EQ(RenderStateCache::GetInstance(), nullptr);
  GRC::SetFillMode(0);
  GRC::SetBlendOp(1, 1);
  EXPECT_EQ(GRC::GetExtraStateRecords().fillMode, 0u);
  EXPECT_EQ(GRC::GetExtraStateRecords().blendOpAlpha, 1u);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
