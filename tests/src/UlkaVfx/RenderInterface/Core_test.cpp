#include "src/UlkaVfx/RenderInterface/Core.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

#include "src/Dw/ImmediateLayer.h"
#include "src/UlkaVfx/RenderInterface/StateTables.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace {

namespace UR = YORB::Ulka::Engine::UlkaVfx::RenderInterface;
namespace D3D = Platform::D3D9;
using YORB::Ulka::Engine::Dw::RenderInterface::RenderInterfaceFixture;

std::uint32_t Bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}

// One expected device value: a render state (sampler < 0) or a sampler state.
struct DeviceValue {
  std::int32_t sampler;
  std::uint32_t state;
  std::uint32_t value;
};

struct Case {
  const char* name;
  std::function<void(UR::Core&)> call;
  std::vector<DeviceValue> expected;
};

constexpr std::int32_t kRS = -1;
constexpr std::uint32_t kV0 = UR::Core::kFirstVertexSampler;

class CoreTest : public RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(64, 64, 0);
  }
  std::uint32_t Read(const DeviceValue& v) {
    const D3D::DeviceState state = D3D::AsRecording(device_)->GetState();
    return v.sampler < 0 ? state.RenderState(v.state)
                         : state.SamplerState(static_cast<std::uint32_t>(v.sampler), v.state);
  }
};

// The core's calls on the recording device against the Direct3D 9 values
// the tables give (comparison 1-8, blend operations 1 4 5 2 3, addresses
// 1-4, cull and fill 1-3, colours with red and blue exchanged, biases in
// eighths, vertex samplers from 257).
TEST_F(CoreTest, CallsReachTheDeviceAsDirect3DStates) {
  const Case cases[] = {
      {"depth bias 16777215 is 1.0",
       [](UR::Core& c) { c.SetDepthBias(Bits(0.5f), 16777215.0f); },
       {{kRS, 195, Bits(1.0f)}, {kRS, 175, Bits(0.5f)}}},
      {"depth bias 0", [](UR::Core& c) { c.SetDepthBias(0, 0.0f); }, {{kRS, 195, Bits(0.0f)}, {kRS, 175, 0}}},
      {"vertex LOD bias -0.3 is -2 eighths",
       [](UR::Core& c) { c.SetVertexSamplerLodBias(0, -0.3f); },
       {{257, 8, Bits(-0.25f)}}},
      {"vertex LOD bias 1.06 on sampler 2",
       [](UR::Core& c) { c.SetVertexSamplerLodBias(2, 1.06f); },
       {{kV0 + 2, 8, Bits(1.0f)}}},
      {"border colour red low byte",
       [](UR::Core& c) { c.SetSamplerBorderColor(3, 0x80402010u); },
       {{3, 4, 0x80102040u}}},
      {"vertex border colour",
       [](UR::Core& c) { c.SetVertexSamplerBorderColor(1, 0xFF0000FFu); },
       {{kV0 + 1, 4, 0xFFFF0000u}}},
      {"blend factor", [](UR::Core& c) { c.SetBlendFactor(0x11223344u); }, {{kRS, 193, 0x11443322u}}},
      {"blend op subtract / reverse subtract",
       [](UR::Core& c) { c.SetBlendOp(3, 4); },
       {{kRS, 171, 2}, {kRS, 209, 3}}},
      {"blend op min / max", [](UR::Core& c) { c.SetBlendOp(1, 2); }, {{kRS, 171, 4}, {kRS, 209, 5}}},
      {"blend op both add", [](UR::Core& c) { c.SetBlendOpBoth(0); }, {{kRS, 171, 1}, {kRS, 209, 1}}},
      {"z func less-equal", [](UR::Core& c) { c.SetZFunc(3); }, {{kRS, 23, 4}}},
      {"z func always", [](UR::Core& c) { c.SetZFunc(7); }, {{kRS, 23, 8}}},
      {"z func never", [](UR::Core& c) { c.SetZFunc(0); }, {{kRS, 23, 1}}},
      {"stencil back face",
       [](UR::Core& c) { c.SetStencilFunc(0, 2, 7, 0xF0); },
       {{kRS, 189, 3}, {kRS, 57, 7}, {kRS, 58, 0xF0}}},
      {"stencil front face",
       [](UR::Core& c) { c.SetStencilFunc(1, 5, 1, 0xFF); },
       {{kRS, 56, 6}, {kRS, 57, 1}, {kRS, 58, 0xFF}}},
      {"stencil write mask", [](UR::Core& c) { c.SetStencilWriteMask(1, 0x3C); }, {{kRS, 59, 0x3C}}},
      {"alpha test greater at half",
       [](UR::Core& c) { c.SetAlphaTest(4, 0.5f); },
       {{kRS, 25, 5}, {kRS, 24, 127}}},
      {"cull counter-clockwise", [](UR::Core& c) { c.SetCullMode(2); }, {{kRS, 22, 3}}},
      {"fill wireframe", [](UR::Core& c) { c.SetFillMode(1); }, {{kRS, 8, 2}}},
      {"colour write low four bits on every target",
       [](UR::Core& c) { c.SetColorWriteEnable(0x35); },
       {{kRS, 168, 5}, {kRS, 190, 5}, {kRS, 191, 5}, {kRS, 192, 5}}},
      {"switches",
       [](UR::Core& c) {
         c.SetAlphaTestEnable(true);
         c.SetAlphaBlendEnable(true);
         c.SetZEnable(true);
         c.SetZWriteEnable(true);
         c.SetStencilEnable(true);
         c.SetTwoSidedStencil(true);
         c.SetScissorTestEnable(true);
         c.SetPointSpriteEnable(true);
       },
       {{kRS, 15, 1},
        {kRS, 27, 1},
        {kRS, 7, 1},
        {kRS, 14, 1},
        {kRS, 52, 1},
        {kRS, 185, 1},
        {kRS, 174, 1},
        {kRS, 156, 1}}},
      {"point size bits", [](UR::Core& c) { c.SetPointSize(Bits(4.0f)); }, {{kRS, 154, Bits(4.0f)}}},
      {"vertex sampler address mirror / border",
       [](UR::Core& c) { c.SetVertexSamplerAddress(3, 1, 3); },
       {{kV0 + 3, 1, 2}, {kV0 + 3, 2, 4}}},
      {"vertex sampler max mip level",
       [](UR::Core& c) { c.SetVertexSamplerMaxMipLevel(0, 5, 9); },
       {{kV0, 9, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UR::Core core;
    c.call(core);
    for (const DeviceValue& v : c.expected)
      EXPECT_EQ(Read(v), v.value) << "state " << v.state << " sampler " << v.sampler;
  }
}

// Values beyond the tables, faces and samplers reach nothing and read
// nothing outside.
TEST_F(CoreTest, OutOfRangeValuesAreHarmless) {
  UR::Core core;
  core.SetZFunc(3);
  core.SetZFunc(99);
  EXPECT_EQ(core.GetZFunc(), 99u);
  EXPECT_EQ(Read({kRS, 23, 0}), 0u);  // no Direct3D comparison for it
  core.SetStencilFunc(2, 1, 1, 1);
  core.SetStencilWriteMask(7, 1);
  core.SetVertexSamplerLodBias(4, 1.0f);
  core.SetVertexSamplerLodBias(-1, 1.0f);
  core.SetSamplerBorderColor(16, 1);
  EXPECT_EQ(core.GetStateRecord().stencil[0].function, 0u);
  // A bias beyond a byte of eighths saturates instead of changing sign.
  core.SetVertexSamplerLodBias(0, 100.0f);
  EXPECT_EQ(core.GetStateRecord().vertexSamplers[0].lodBias, 127);
  EXPECT_EQ(Read({257, 8, 0}), Bits(127.0f / 8.0f));
}

TEST_F(CoreTest, GettersAnswerTheKeptValues) {
  UR::Core core;
  core.SetCullMode(1);
  core.SetZEnable(true);
  core.SetZWriteEnable(false);
  core.SetAlphaTest(6, 0.25f);
  core.SetAlphaBlendEnable(true);
  EXPECT_EQ(core.GetCullMode(), 1u);
  EXPECT_TRUE(core.GetZEnable());
  EXPECT_FALSE(core.GetZWriteEnable());
  EXPECT_EQ(core.GetAlphaFunc(), 6u);
  EXPECT_FLOAT_EQ(core.GetAlphaRef(), 0.25f);
  EXPECT_TRUE(core.GetAlphaBlendEnable());
  core.SetSamplerFilter(2, 1, 2, 1, -0.3f);
  EXPECT_EQ(YORB::Ulka::Engine::Dw::RenderInterface::GRC::GetImmediateState().samplers[2].lodBias, -2);
}

TEST_F(CoreTest, EmptyDrawsDrawNothing) {
  UR::Core core;
  D3D::RecordingDevice* device = D3D::AsRecording(device_);
  device->ClearRecords();
  core.DrawPrimitive(4, 0, 0);
  core.DrawIndexedPrimitive(4, 0, 3, 0, 0);
  core.DrawUserPrimitives(4, 0, 0, 12, nullptr);
  EXPECT_TRUE(device->GetDraws().empty());
}

TEST_F(CoreTest, ScissorRectangleIsCornerToCorner) {
  UR::Core core;
  core.SetScissorRect(4, 6, 10, 20);
  const D3D::DeviceState state = D3D::AsRecording(device_)->GetState();
  EXPECT_EQ(state.scissor.left, 4);
  EXPECT_EQ(state.scissor.top, 6);
  EXPECT_EQ(state.scissor.right, 14);
  EXPECT_EQ(state.scissor.bottom, 26);
}

TEST_F(CoreTest, DisplayQueries) {
  UR::Core core;
  EXPECT_EQ(core.GetCurrentDisplay(), display_);
  EXPECT_EQ(core.GetDisplayWidth(), 64u);
  EXPECT_EQ(core.GetDisplayHeight(), 64u);
  EXPECT_TRUE(core.IsDeviceReady());
  EXPECT_NE(core.GetBackBuffer(), nullptr);
  EXPECT_EQ(core.GetBackBufferDepth(), nullptr);  // started without a depth surface
  EXPECT_TRUE(core.SetCurrentDisplay(display_));
  EXPECT_FALSE(core.QueryUnsupported());
}

// The viewport and the depth range are set apart; each keeps the other.
TEST_F(CoreTest, ViewportKeepsTheDepthRangeAndTheReverse) {
  UR::Core core;
  core.SetDepthRange(0.25f, 0.75f);
  core.SetViewport(2, 4, 30, 20);
  std::uint32_t rect[4] = {};
  core.GetViewportRect(rect);
  EXPECT_EQ(rect[0], 2u);
  EXPECT_EQ(rect[1], 4u);
  EXPECT_EQ(rect[2], 30u);
  EXPECT_EQ(rect[3], 20u);
  D3D::DeviceState state = D3D::AsRecording(device_)->GetState();
  EXPECT_FLOAT_EQ(state.viewport.MinZ, 0.25f);
  EXPECT_FLOAT_EQ(state.viewport.MaxZ, 0.75f);
  core.SetDepthRange(0.0f, 0.5f);
  state = D3D::AsRecording(device_)->GetState();
  EXPECT_EQ(state.viewport.Width, 30u);
  EXPECT_FLOAT_EQ(state.viewport.MaxZ, 0.5f);
}

// Targets 0-3 of the set the next scene binds; other indices are refused.
TEST_F(CoreTest, RenderTargetsAndScenes) {
  UR::Core core;
  YORB::Ulka::Engine::Dw::RenderInterface::Surface* back = core.GetBackBuffer();
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(core.SetRenderTarget(3, back));
  EXPECT_EQ(core.GetRenderTarget(3), back);
  EXPECT_FALSE(core.SetRenderTarget(4, back));
  EXPECT_FALSE(core.SetRenderTarget(-1, back));
  EXPECT_EQ(core.GetRenderTarget(4), nullptr);
  EXPECT_TRUE(core.SetRenderTarget(3, nullptr));
  EXPECT_TRUE(core.SetRenderTarget0(back));
  EXPECT_FALSE(core.IsInScene());
  EXPECT_TRUE(core.BeginSceneDefault());
  EXPECT_TRUE(core.IsInScene());
  core.EndSceneDefault();
  EXPECT_FALSE(core.IsInScene());
  core.Present();
  EXPECT_EQ(core.GetRenderTarget(0), back);
  EXPECT_EQ(core.GetDepthStencil(), nullptr);
  YORB::Ulka::Engine::Math::Matrix m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 2.0f;
  core.SetTransform(1, m);
  YORB::Ulka::Engine::Math::Matrix out{};
  EXPECT_EQ(core.GetTransform(&out, 1)->m[2][2], 2.0f);
  core.SetLightingEnabled(true);
  EXPECT_TRUE(core.GetLightingEnabled());
  core.SetLightingEnabled(false);
}

}  // namespace
