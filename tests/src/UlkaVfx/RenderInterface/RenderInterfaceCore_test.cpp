#include "src/UlkaVfx/RenderInterface/Core.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Device/RenderInterfaceListener.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Device/VertexDeclaration.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Threading/FrameServices.h"
#include "src/UlkaVfx/RenderInterface/ResourceAdapters.h"
#include "src/UlkaVfx/RenderInterface/StateTables.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace {

namespace UR = YORB::Ulka::Engine::UlkaVfx::RenderInterface;
namespace DwRI = YORB::Ulka::Engine::Dw::RenderInterface;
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
      {"stencil ops front face keep / zero / invert",
       [](UR::Core& c) { c.SetStencilOps(1, 0, 1, 7); },
       {{kRS, 53, 1}, {kRS, 54, 2}, {kRS, 55, 6}}},
      {"stencil ops back face clamped and wrapping steps",
       [](UR::Core& c) { c.SetStencilOps(0, 3, 5, 6); },
       {{kRS, 186, 4}, {kRS, 187, 7}, {kRS, 188, 8}}},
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

// Every object the core makes is the render layer's, with the size and kind
// asked for (a width or height of 0 counting as 1), and goes back through its
// adapter's Release: the fixture finds no device object left behind.
TEST_F(CoreTest, ResourcesMadeByTheCoreGoBackThroughTheirAdapters) {
  constexpr std::uint32_t kArgb = 21;
  constexpr std::uint32_t kDepthFormat = 15;  // the render layer's depth format code
  constexpr std::uint32_t kRenderTargetUsage = 1;
  constexpr std::uint32_t kManaged = 1;
  UR::Core core;
  const UR::BaseTexture textures;
  const UR::Surface surfaces;
  const UR::VertexBuffer vertices;
  const UR::IndexBuffer indices;
  const UR::VertexDeclaration declarations;
  struct TextureCase {
    const char* name;
    std::function<DwRI::BaseTexture*(UR::Core&)> make;
    std::uint32_t kind, width, height, levels;
  };
  const TextureCase textureCases[] = {
      {"2D, 0 x 0 counts as 1 x 1", [](UR::Core& c) { return c.CreateTexture(0, 0, 1, 0, kArgb, kManaged); },
       0, 1, 1, 1},
      {"2D render target",
       [](UR::Core& c) { return c.CreateTexture(32, 16, 2, kRenderTargetUsage, kArgb, 0); }, 0, 32, 16, 2},
      {"cube", [](UR::Core& c) { return c.CreateCubeTexture(8, 8, 3, 0, kArgb, kManaged); }, 2, 8, 8, 3},
      {"volume", [](UR::Core& c) { return c.CreateVolumeTexture(4, 4, 4, 1, 0, kArgb, kManaged); }, 1, 4, 4,
       1},
      {"description of kind 2",
       [](UR::Core& c) { return c.CreateTextureFromDescription(2, 16, 16, 1, 0, kArgb, kManaged); }, 2, 16,
       16, 1},
      {"description of kind 1",
       [](UR::Core& c) { return c.CreateTextureFromDescription(1, 16, 8, 1, 0, kArgb, kManaged); }, 1, 16, 8,
       1},
  };
  for (const TextureCase& c : textureCases) {
    SCOPED_TRACE(c.name);
    DwRI::BaseTexture* texture = c.make(core);
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(textures.IsNull(texture));
    EXPECT_EQ(textures.GetKind(texture), c.kind);
    EXPECT_EQ(textures.GetWidth(texture), c.width);
    EXPECT_EQ(textures.GetHeight(texture), c.height);
    EXPECT_EQ(textures.GetLevelCount(texture), c.levels);
    EXPECT_EQ(textures.GetFormat(texture).value, kArgb);
    textures.Release(texture);
  }
  EXPECT_EQ(core.CreateTextureFromDescription(3, 16, 16, 1, 0, kArgb, kManaged), nullptr);
  EXPECT_EQ(core.CreateTextureFromMemory(nullptr, 0), nullptr);
  EXPECT_EQ(core.CreateTextureFromFile(nullptr, kManaged), nullptr);
  textures.Release(nullptr);

  struct SurfaceCase {
    const char* name;
    DwRI::Surface* surface;
    std::uint32_t width, height, format;
  };
  const SurfaceCase surfaceCases[] = {
      {"render target 0 x 0 counts as 1 x 1", core.CreateRenderTargetSurface(0, 0, kArgb, 0), 1, 1, kArgb},
      {"render target", core.CreateRenderTargetSurface(20, 10, kArgb, 0), 20, 10, kArgb},
      {"depth-stencil", core.CreateDepthStencilSurface(20, 10, kDepthFormat, 0), 20, 10, kDepthFormat},
  };
  for (const SurfaceCase& c : surfaceCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.surface, nullptr);
    EXPECT_FALSE(surfaces.IsNull(c.surface));
    EXPECT_EQ(surfaces.GetWidth(c.surface), c.width);
    EXPECT_EQ(surfaces.GetHeight(c.surface), c.height);
    EXPECT_EQ(surfaces.GetDepth(c.surface), 1u);
    EXPECT_EQ(surfaces.GetFormat(c.surface).value, c.format);
    EXPECT_EQ(surfaces.GetMultiSampleType(c.surface).value, 0u);
    delete c.surface;  // surfaces have no Release of their own
  }
  EXPECT_TRUE(surfaces.IsNull(nullptr));

  const std::uint8_t bytes[48] = {1, 2, 3};
  DwRI::VertexBuffer* vb = core.CreateVertexBuffer(48, 0, kManaged, bytes);
  ASSERT_NE(vb, nullptr);
  EXPECT_EQ(vertices.GetSize(vb), 48u);
  EXPECT_EQ(vertices.GetDescription(vb).size, 48u);
  EXPECT_EQ(vb->GetShadow()[2], 3);
  vertices.Release(vb);
  DwRI::IndexBuffer* ib = core.CreateIndexBuffer(600, 0, kManaged, 1, nullptr);
  ASSERT_NE(ib, nullptr);
  EXPECT_EQ(indices.GetIndexCount(ib), 150u);
  EXPECT_EQ(indices.GetDescription(ib).indexFormat, 1u);
  indices.Release(ib);
  const DwRI::VertexElement elements[] = {{0, 1, 0, 0, 0, 3}, {0xFF, 0, 0, 0, 0, 0}};
  DwRI::VertexDeclaration* declaration = core.CreateVertexDeclaration(elements);
  ASSERT_NE(declaration, nullptr);
  EXPECT_FALSE(declarations.IsNull(declaration));
  declarations.Release(declaration);
  EXPECT_EQ(core.CreateVertexDeclaration(nullptr), nullptr);
  EXPECT_EQ(core.CreateVertexShader(nullptr, 0), nullptr);
  EXPECT_EQ(core.CreatePixelShader(nullptr, 0), nullptr);
}

// A copy needs both surfaces; it reaches the device as one stretch with the
// rectangles given.
TEST_F(CoreTest, SurfaceCopiesNeedBothSurfaces) {
  UR::Core core;
  std::unique_ptr<DwRI::Surface> source(core.CreateRenderTargetSurface(16, 16, 21, 0));
  std::unique_ptr<DwRI::Surface> target(core.CreateRenderTargetSurface(8, 8, 21, 0));
  ASSERT_NE(source, nullptr);
  ASSERT_NE(target, nullptr);
  D3D::RecordingDevice* device = D3D::AsRecording(device_);
  device->ClearRecords();
  const D3D::RECT from{0, 0, 16, 16};
  const D3D::RECT to{0, 0, 8, 8};
  core.CopySurface(nullptr, &from, target.get(), &to, 1);
  core.CopySurface(source.get(), &from, nullptr, &to, 1);
  core.ResolveAspectDifference(0, nullptr, target.get(), 1.0f, 1.0f, 0);
  EXPECT_TRUE(device->GetStretches().empty());
  core.CopySurface(source.get(), &from, target.get(), &to, 1);
  const std::vector<D3D::StretchRecord> stretches = device->GetStretches();
  ASSERT_EQ(stretches.size(), 1u);
  EXPECT_EQ(stretches[0].source, source->GetDeviceSurface());
  EXPECT_EQ(stretches[0].target, target->GetDeviceSurface());
  EXPECT_EQ(stretches[0].targetRect.right, 8);
}

struct FrameCounter : DwRI::EndOfFrameObject {
  int frames = 0;
  void OnEndOfFrame() override { ++frames; }
};
struct PresentListener : DwRI::RenderInterfaceListener {
  int presents = 0;
  void OnInitialized() override {}
  void OnFinalizing() override {}
  void OnBeforePresent() override { ++presents; }
  void OnLayerAdded(int) override {}
  void OnLayerRemoved(int) override {}
  void OnLayerBegin(int) override {}
  void OnLayerEnd(int) override {}
  void OnDraw(int) override {}
  void OnInstanceDrawn(int) override {}
  void OnTextureChanged() override {}
  void OnRenderStateChanged(int) override {}
};

// The display record's window and aspect, the render layer's device record,
// the pre-present listeners, the end-of-frame step, the built-in programs'
// vectors and the indexed draws from client memory.
TEST_F(CoreTest, DisplaysFramesAndClientMemoryDraws) {
  UR::Core core;
  EXPECT_EQ(core.GetDisplayHandle(display_), window_);
  EXPECT_EQ(core.GetDisplayHandle(nullptr), nullptr);
  EXPECT_FLOAT_EQ(core.GetDisplayValue(), 1.0f);  // 64 x 64
  EXPECT_EQ(core.GetRenderLayerObject(), DwRI::GetDeviceContext());
  EXPECT_EQ(core.CreateDisplayDefault(nullptr, 3, 0, 0), nullptr);

  FrameCounter counter;
  DwRI::GRC::RegisterEndOfFrameObject(&counter);
  core.Flush();
  EXPECT_EQ(counter.frames, 1);
  DwRI::GRC::UnregisterEndOfFrameObject(&counter);
  PresentListener listener;
  DwRI::RegisterRenderInterfaceListener(&listener);
  core.Present();
  EXPECT_EQ(listener.presents, 1);
  DwRI::UnregisterRenderInterfaceListener(&listener);

  const YORB::Ulka::Engine::Math::Vector a{1, 2, 3, 4}, b{5, 6, 7, 8}, c{9, 10, 11, 12};
  core.SetVertexProgramVectors(a, b, c);
  YORB::Ulka::Engine::Math::Vector ra{}, rb{}, rc{};
  DwRI::GRC::GetLight(&ra, &rb, &rc);
  EXPECT_EQ(ra.y, 2.0f);
  EXPECT_EQ(rb.z, 7.0f);
  EXPECT_EQ(rc.w, 12.0f);

  D3D::RecordingDevice* device = D3D::AsRecording(device_);
  const float vertices[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const std::uint16_t triangle[3] = {0, 1, 2};
  core.SetUserPrimitiveSource(vertices);
  core.SetUserIndexSource(triangle);
  core.SetUserIndexMode(0);
  EXPECT_EQ(core.GetStateRecord().userIndices, triangle);
  ASSERT_TRUE(core.BeginSceneDefault());
  device->ClearRecords();
  core.DrawIndexedUserPrimitives(4, 0, 2, 0, triangle, 0, 0x2, 12, vertices);
  EXPECT_TRUE(device->GetDraws().empty());
  core.DrawIndexedUserPrimitives(4, 0, 2, 0, triangle, 3, 0x2, 12, vertices);
  EXPECT_EQ(device->GetDraws().size(), 1u);
  core.EndSceneDefault();
}

// Shutting the render layer down and starting it again with the default
// settings; a display over the window is then the current one.
TEST_F(CoreTest, FinalizeAndStartAgain) {
  UR::Core core;
  core.Finalize();
  EXPECT_EQ(DwRI::GetDeviceContext(), nullptr);
  EXPECT_EQ(core.GetCurrentDisplay(), nullptr);
  EXPECT_FLOAT_EQ(core.GetDisplayValue(), 0.0f);
  ASSERT_TRUE(core.InitializeDefault());
  EXPECT_NE(DwRI::GetDeviceContext(), nullptr);
  DwRI::Display* display = core.CreateDisplayDefault(window_, 3, 0, 0);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(core.GetCurrentDisplay(), display);
  EXPECT_EQ(core.GetDisplayHandle(display), window_);
  EXPECT_EQ(core.GetDisplayWidth(), 64u);
}

}  // namespace
