#include "src/UlkaVfx/Draw/RadialBlur.h"

#include <gtest/gtest.h>

#include "MatrixHelpers.h"

#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Device/VertexDeclaration.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/RenderStateSetters.h"
#include "src/UlkaVfx/Draw/EffectsGraphics.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;

namespace YORB::Ulka::Engine::UlkaVfx::Draw {
namespace {

using Testing::Equal;
using Testing::Numbered;
using Testing::Translation;

namespace D3D = Platform::D3D9;
namespace GRC = Dw::RenderInterface::GRC;
namespace Controls = Vfx::VekControl::Controls;

// What the pass state looked like while the blur drew.
struct SeenInPass {
  int draws = 0;
  Dw::RenderInterface::RenderStateRecords states;
  std::uint8_t stencil = 1;
  std::uint32_t colourMask = 0;
  bool lighting = true;
  const Dw::RenderInterface::DefaultVertexProgramBlock* vertex = nullptr;
  Math::Matrix world{};
};

class RadialBlurTest : public Dw::RenderInterface::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(64, 64, 0);
    shaders_ = Dw::RenderInterface::DefaultShader::Create();
    blur_.SetDrawer([this](const RadialBlurState&, RI::BaseTexture*, RI::BaseTexture*, RI::BaseTexture*) {
      ++seen_.draws;
      seen_.states = GRC::GetImmediateState().states;
      seen_.stencil = GRC::GetExtraStateRecords().stencilEnabled;
      seen_.colourMask = GRC::GetExtraStateRecords().colourWriteMask;
      seen_.lighting = GRC::IsLightingEnabled();
      seen_.vertex = GRC::GetImmediateState().shaders.defaultVertex;
      seen_.world = GRC::GetTransform(0);
    });
  }
  void TearDown() override {
    delete shaders_;
    RenderInterfaceFixture::TearDown();
  }

  // The state an earlier pass of the frame left.
  void SetEarlierPassState() {
    GRC::SetAlphaTest(true);
    GRC::SetAlphaBlend(true);
    GRC::SetDepthTest(true);
    GRC::SetDepthWrite(true);
    GRC::SetCullMode(2);
    GRC::SetLightingEnabled(true);
    GRC::SetStencilEnabled(true);
    GRC::SetColorWriteMask(7);
    GRC::SetAlphaToCoverage(true);
    GRC::GetImmediateState().states.alphaToCoverage = 1;
    GRC::SetDefaultVertexShader(1);
    GRC::SetDefaultPixelShader(3);
    for (int slot = 0; slot < 3; ++slot)
      GRC::SetTransform(slot, Numbered(10.0f * static_cast<float>(slot + 1)));
  }

  D3D::DWORD DeviceState(D3D::D3DRENDERSTATETYPE state) {
    D3D::DWORD value = 0;
    device_->GetRenderState(state, &value);
    return value;
  }

  Dw::RenderInterface::DefaultShader* shaders_ = nullptr;
  RadialBlurShader blur_;
  SeenInPass seen_;
};

TEST_F(RadialBlurTest, PassStateIsSetAndEverythingGoesBack) {
  for (float strength : {0.0f, 1.0f}) {
    SCOPED_TRACE(::testing::Message() << "strength " << strength);
    seen_ = SeenInPass{};
    SetEarlierPassState();
    const D3D::DWORD coverageBefore =
        DeviceState(D3D::D3DRS_ADAPTIVETESS_Y) + DeviceState(D3D::D3DRS_POINTSIZE);
    const auto* vertexBefore = GRC::GetImmediateState().shaders.defaultVertex;
    const auto* pixelBefore = GRC::GetImmediateState().shaders.defaultPixel;
    Controls::RadialBlurRequest request;
    request.color[3] = strength;
    ASSERT_EQ(Controls::RequestRadialBlur(blur_.State(), request), Controls::RadialBlurAnswer::Written);
    EXPECT_EQ(blur_.IsActive(), strength > 0.0f);

    DrawRadialBlur(blur_, nullptr, nullptr, nullptr);

    EXPECT_EQ(seen_.draws, strength > 0.0f ? 1 : 0);
    if (seen_.draws == 1) {
      EXPECT_EQ(seen_.states.alphaTest + seen_.states.alphaBlend + seen_.states.depthTest +
                    seen_.states.depthWrite + seen_.states.alphaToCoverage,
                0);
      EXPECT_EQ(seen_.states.cull, 0u);
      EXPECT_EQ(seen_.stencil, 0);
      EXPECT_EQ(seen_.colourMask, 15u);
      EXPECT_FALSE(seen_.lighting);
      EXPECT_EQ(seen_.vertex, &shaders_->GetVertexProgram(2)->GetBlock());
      Math::Matrix identity;
      identity.SetIdentity();
      EXPECT_TRUE(Equal(seen_.world, identity));
      // One drawn frame: the module must ask again.
      EXPECT_EQ(blur_.State().active, 0);
      EXPECT_EQ(blur_.State().claimed, 0);
    } else {
      EXPECT_EQ(blur_.State().active, 1);
    }

    const auto& states = GRC::GetImmediateState().states;
    EXPECT_EQ(states.alphaTest, 1);
    EXPECT_EQ(states.alphaBlend, 1);
    EXPECT_EQ(states.depthTest, 1);
    EXPECT_EQ(states.depthWrite, 1);
    EXPECT_EQ(states.cull, 2u);
    EXPECT_EQ(states.alphaToCoverage, 1);
    EXPECT_TRUE(GRC::IsLightingEnabled());
    EXPECT_EQ(GRC::GetExtraStateRecords().stencilEnabled, 1);
    EXPECT_EQ(GRC::GetExtraStateRecords().colourWriteMask, 7u);
    EXPECT_EQ(DeviceState(D3D::D3DRS_STENCILENABLE), 1u);
    EXPECT_EQ(DeviceState(D3D::D3DRS_COLORWRITEENABLE), 7u);
    EXPECT_EQ(DeviceState(D3D::D3DRS_ADAPTIVETESS_Y) + DeviceState(D3D::D3DRS_POINTSIZE), coverageBefore);
    EXPECT_EQ(GRC::GetImmediateState().shaders.defaultVertex, vertexBefore);
    EXPECT_EQ(GRC::GetImmediateState().shaders.defaultPixel, pixelBefore);
    for (int slot = 0; slot < 3; ++slot)
      EXPECT_TRUE(Equal(GRC::GetTransform(slot), Numbered(10.0f * static_cast<float>(slot + 1)))) << slot;
    blur_.State().active = 0;
    blur_.State().claimed = 0;
  }
}

TEST_F(RadialBlurTest, GraphicsFaceRunsTheBlurAndKeepsSlotsAndCounts) {
  EffectsGraphics graphics(nullptr, blur_);
  EXPECT_EQ(graphics.GetScreenManager(), nullptr);
  EXPECT_FALSE(graphics.IsPostEffectPassActive());
  Controls::RadialBlurRequest request;
  request.color[3] = 0.5f;
  Controls::RequestRadialBlur(blur_.State(), request);
  EXPECT_TRUE(graphics.IsPostEffectPassActive());
  graphics.ComposePostEffect(nullptr, nullptr, nullptr);
  EXPECT_EQ(seen_.draws, 1);
  EXPECT_FALSE(graphics.IsPostEffectPassActive());

  auto* texture = reinterpret_cast<RI::BaseTexture*>(&seen_);
  for (std::int32_t slot : {0, 3, 8, 16, 95}) {
    graphics.SetTextureSlot(slot, texture);
    EXPECT_EQ(graphics.GetTextureSlot(slot), texture) << slot;
  }
  graphics.SetTextureSlot(96, texture);
  graphics.SetTextureSlot(-1, texture);
  EXPECT_EQ(graphics.GetTextureSlot(96), nullptr);
  EXPECT_EQ(graphics.GetTextureSlot(1), nullptr);

  graphics.OnColourReaderStarted();
  graphics.OnColourReaderStarted();
  graphics.OnDepthReaderStarted();
  graphics.OnColourReaderEnded();
  graphics.OnDepthReaderEnded();
  graphics.OnDepthReaderEnded();  // never below 0
  EXPECT_EQ(graphics.GetColourReadingCount(), 1);
  EXPECT_EQ(graphics.GetDepthReadingCount(), 0);
}

TEST_F(RadialBlurTest, BlurSamplesACopyAndDrawsTheScreenQuadOnce) {
  using Dw::RenderInterface::BaseTexture;
  struct TextureDeleter {
    void operator()(BaseTexture* t) const { delete t; }
  };
  using TexturePtr = std::unique_ptr<BaseTexture, TextureDeleter>;
  TexturePtr a(BaseTexture::Create(32, 32, 1, 1, 4, 0)), b(BaseTexture::Create(32, 32, 1, 1, 4, 0)),
      work(BaseTexture::Create(32, 32, 1, 1, 4, 0));
  ASSERT_TRUE(a && b && work);
  struct Case {
    const char* name;
    BaseTexture* target;
    BaseTexture* input;
    BaseTexture* copiedTo;
    const RadialBlurMesh* mesh;
    int quads;
    int strips;
  };
  // A ring of four vertices drawn as a strip of two triangles.
  const float positions[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  const std::uint16_t indices[4] = {0, 1, 2, 3};
  std::unique_ptr<Dw::RenderInterface::VertexBuffer> vertices(
      Dw::RenderInterface::VertexBuffer::Create(sizeof positions, 0, 0, positions));
  std::unique_ptr<Dw::RenderInterface::IndexBuffer> strip(
      Dw::RenderInterface::IndexBuffer::Create(sizeof indices, 0, 0, 0, indices));
  const Dw::RenderInterface::VertexElement elements[] = {{0, 1, 0, 0, 0, 3}, {255, 0, 0, 0, 0, 0}};
  std::unique_ptr<Dw::RenderInterface::VertexDeclaration> declaration(
      Dw::RenderInterface::VertexDeclaration::Create(elements));
  ASSERT_TRUE(vertices && strip && declaration);
  RadialBlurMesh mesh{vertices.get(), strip.get(), declaration.get(), 12, 4, 2};
  RadialBlurMesh unbuffered;
  const Case cases[] = {
      {"target is the input: sample a copy in work", a.get(), a.get(), work.get(), nullptr, 1, 0},
      {"different input: the target first gets a copy", a.get(), b.get(), a.get(), nullptr, 1, 0},
      {"mesh without buffers draws nothing", a.get(), b.get(), a.get(), &unbuffered, 0, 0},
      {"a mesh draws its strip in place of the quad", a.get(), b.get(), a.get(), &mesh, 0, 1},
  };
  RadialBlurShader blur;  // no drawer: its own draw
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Controls::RadialBlurRequest request;
    request.color[3] = 1.0f;
    request.mesh = c.mesh;
    Controls::RequestRadialBlur(blur.State(), request);
    D3D::AsRecording(device_)->ClearRecords();
    D3D::AsRecording(device_)->ClearCallLog();
    D3D::AsRecording(device_)->EnableCallLog(true);
    DrawRadialBlur(blur, c.target, c.input, work.get());
    D3D::AsRecording(device_)->EnableCallLog(false);
    const auto stretches = D3D::AsRecording(device_)->GetStretches();
    ASSERT_EQ(stretches.size(), 1u);
    EXPECT_EQ(stretches[0].source, c.input->GetLevel0Surface()->GetDeviceSurface());
    EXPECT_EQ(stretches[0].target, c.copiedTo->GetLevel0Surface()->GetDeviceSurface());
    const D3D::CallRecords log = D3D::AsRecording(device_)->CallLog();
    const int draws =
        log.Count(D3D::DeviceMethod::DrawPrimitiveUP) + log.Count(D3D::DeviceMethod::DrawPrimitive);
    EXPECT_EQ(draws, c.quads);
    const std::vector<D3D::DrawRecord> recorded = D3D::AsRecording(device_)->GetDraws();
    int strips = 0;
    for (const D3D::DrawRecord& d : recorded) {
      if (d.kind != D3D::DrawRecord::Kind::IndexedPrimitive) continue;
      ++strips;
      EXPECT_EQ(d.type, D3D::D3DPT_TRIANGLESTRIP);
      EXPECT_EQ(d.primitiveCount, 2u);
      EXPECT_EQ(d.minVertexIndex, 0u);
      EXPECT_EQ(d.numVertices, 4u);
      EXPECT_EQ(d.indices, strip->GetBuffer());
    }
    EXPECT_EQ(strips, c.strips);
    EXPECT_EQ(blur.State().active, 0);
    EXPECT_EQ(GRC::GetImmediateState().states.alphaBlend, 0);
  }
  Dw::RenderInterface::RenderTargetSet::Current() = Dw::RenderInterface::RenderTargetSet{};
}

TEST_F(RadialBlurTest, VariantProgramsTakeTheBlurConstants) {
  RadialBlurShader blur;
  ASSERT_TRUE(blur.Initialize());
  for (std::uint8_t variant = 0; variant < RadialBlurState::kVariantCount; ++variant) {
    EXPECT_EQ(blur.GetBlurSampler(variant), 0) << int(variant);
    EXPECT_EQ(blur.GetParameterSampler(variant), variant == 5 ? RadialBlurShader::kNoSampler : 1)
        << int(variant);
  }
  EXPECT_EQ(blur.GetParameterSampler(6), RadialBlurShader::kNoSampler);
  ASSERT_NE(blur.GetParameterTexture(), nullptr);
  {
    D3D::D3DLOCKED_RECT locked{};
    ASSERT_EQ(blur.GetParameterTexture()->GetTexture2D()->LockRect(0, &locked, nullptr, 0), D3D::S_OK);
    const auto* texel = static_cast<const std::uint8_t*>(locked.pBits);
    EXPECT_EQ(texel[0], 255);
    EXPECT_EQ(texel[1], 128);
    EXPECT_EQ(texel[3], 128);
    blur.GetParameterTexture()->GetTexture2D()->UnlockRect(0);
  }

  using Dw::RenderInterface::BaseTexture;
  std::unique_ptr<BaseTexture> a(BaseTexture::Create(16, 16, 1, 1, 4, 0)),
      b(BaseTexture::Create(16, 16, 1, 1, 4, 0));
  ASSERT_TRUE(a && b);
  Controls::RadialBlurRequest request;
  request.variant = 3;
  request.textureMatrix = Numbered(1.0f);
  request.blurParam[0] = 0.5f;
  request.blurParam[1] = 0.25f;
  request.blurParam[2] = 0.75f;
  request.color[0] = 0.2f;
  request.color[3] = 0.9f;
  request.textureScale0 = 2.0f;
  ASSERT_EQ(Controls::RequestRadialBlur(blur.State(), request), Controls::RadialBlurAnswer::Written);
  DrawRadialBlur(blur, a.get(), b.get(), nullptr);
  const D3D::DeviceState state = D3D::AsRecording(device_)->GetState();
  // Vertex: matrix c0..c3, vBlurParam c4, vColor c5. Pixel: vBlurParam c0, vTextureScaleParam c1.
  EXPECT_FLOAT_EQ(state.vertexFloat[5][0], 0.2f);
  EXPECT_FLOAT_EQ(state.vertexFloat[5][3], 0.9f);
  EXPECT_FLOAT_EQ(state.vertexFloat[4][2], 0.75f);
  EXPECT_FLOAT_EQ(state.vertexFloat[0][0], 1.0f);  // the texture matrix, row by row
  EXPECT_FLOAT_EQ(state.vertexFloat[3][3], 16.0f);
  EXPECT_FLOAT_EQ(state.pixelFloat[0][1], 0.25f);
  EXPECT_FLOAT_EQ(state.pixelFloat[1][0], 2.0f);
  EXPECT_EQ(blur.State().active, 0);
  Dw::RenderInterface::RenderTargetSet::Current() = Dw::RenderInterface::RenderTargetSet{};
}

}  // namespace
}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
