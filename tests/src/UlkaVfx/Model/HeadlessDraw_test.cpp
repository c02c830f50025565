// A billboard effect and a textured model drawn on the headless drawing
// device, read back and compared with a CPU rendering of the same triangles.
// Pixels whose centre lies within one pixel of a triangle edge are left out
// (rasterisation rules may put them on either side); every other pixel must
// match within 3 of 255 per channel.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D9/DeviceSelection.h"
#include "platform/D3D9/GlContext.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSlots.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/Frame/ApplicationConfiguration.h"
#include "src/UlkaVfx/Draw/BillboardRenderer.h"
#include "src/UlkaVfx/Draw/ShaderManager.h"
#include "src/UlkaVfx/Draw/VfxDrawState.h"
#include "src/UlkaVfx/Model/BillboardDraw.h"
#include "src/UlkaVfx/Model/EffectModelTable.h"
#include "src/UlkaVfx/Model/EffectTextureTable.h"
#include "src/UlkaVfx/Model/ModelRenderer.h"
#include "src/UlkaVfx/Model/StandardModels.h"
#include "src/UlkaVfx/Model/VfxModelResource.h"
#include "src/UlkaVfx/Model/VfxTexture.h"
#include "src/UlkaVfx/Vek/Manager/EffectsDrawSide.h"
#include "src/UlkaVfx/Vek/Manager/UlkaManager.h"
#include "tests/platform/D3D9/GlDeviceFixture.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"
#include "tests/src/UlkaVfx/Model/WrittenModel.h"
#include "tools/EffectModelData/StandardModelFiles.h"
#include "tools/Image/ImageFiles.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {
namespace {

namespace Controls = Vfx::VekControl::Controls;
using Draw::VfxDrawState;

constexpr int kTolerance = 3;

struct Colour {
  double r = 0, g = 0, b = 0, a = 0;
};

struct ScreenPoint {
  double x, y;
};

// The reference image: colours, and which pixels are too near an edge.
class Reference {
 public:
  // unionOfEqualShades: every triangle shades alike, so a pixel well inside
  // one triangle is certain however near it lies to another's edge.
  explicit Reference(bool unionOfEqualShades = false)
      : unionOfEqualShades_(unionOfEqualShades),
        pixels_(kCount),
        uncertain_(kCount, false),
        inside_(kCount, false) {}

  // Projects a point with the draw state's camera and a world matrix, in
  // double precision; pixel centres at whole numbers as Direct3D 9 has them.
  static ScreenPoint Project(const Math::Matrix& world, const float p[3]) {
    const VfxDrawState& state = VfxDrawState::Instance();
    const Math::Matrix* chain[] = {&world, &state.camera.view, &state.camera.projection};
    double v[4] = {p[0], p[1], p[2], 1.0};
    for (const Math::Matrix* m : chain) {
      double out[4] = {};
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[c] += v[r] * m->m[r][c];
      std::copy(out, out + 4, v);
    }
    const double x = v[0] / v[3], y = v[1] / v[3];
    return {(x + 1.0) * 0.5 * kSize - 0.5, (1.0 - y) * 0.5 * kSize - 0.5};
  }

  // Every pixel's colour before the first triangle (black otherwise).
  void FillBackground(const Colour& colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }

  // Fills a triangle: colour = blend(source, destination).
  template <typename Shade>
  void Fill(const ScreenPoint (&t)[3], Shade shade) {
    for (int py = 0; py < kSize; ++py)
      for (int px = 0; px < kSize; ++px) {
        double minimum = 1e30;
        int positive = 0, negative = 0;
        for (int e = 0; e < 3; ++e) {
          const ScreenPoint& a = t[e];
          const ScreenPoint& b = t[(e + 1) % 3];
          const double ex = b.x - a.x, ey = b.y - a.y;
          const double cross = ex * (py - a.y) - ey * (px - a.x);
          const double length = std::sqrt(ex * ex + ey * ey);
          if (length == 0.0) return;
          minimum = std::min(minimum, std::fabs(cross) / length);
          (cross >= 0 ? positive : negative)++;
        }
        const std::size_t i = static_cast<std::size_t>(py * kSize + px);
        if (minimum < 1.0) {
          uncertain_[i] = true;
          continue;
        }
        if (positive == 3 || negative == 3) {
          pixels_[i] = shade(pixels_[i]);
          inside_[i] = true;
        }
      }
  }

  void Compare(const std::vector<std::uint32_t>& actual, int minimumCompared) const {
    ASSERT_EQ(actual.size(), pixels_.size());
    int compared = 0, reported = 0;
    for (std::size_t i = 0; i < actual.size(); ++i) {
      if (uncertain_[i] && !(unionOfEqualShades_ && inside_[i])) continue;
      ++compared;
      const std::uint32_t p = actual[i];
      const int got[3] = {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                          static_cast<int>(p & 0xFF)};
      const double want[3] = {pixels_[i].r, pixels_[i].g, pixels_[i].b};
      for (int c = 0; c < 3; ++c) {
        const int expected = static_cast<int>(std::lround(std::clamp(want[c], 0.0, 1.0) * 255.0));
        if (std::abs(got[c] - expected) > kTolerance && reported++ < 6)
          ADD_FAILURE() << "pixel " << i % kSize << "," << i / kSize << " channel " << c << ": " << got[c]
                        << " expected " << expected;
      }
    }
    EXPECT_GE(compared, minimumCompared);
  }

  static constexpr int kSize = static_cast<int>(Platform::D3D9::kWidth);

 private:
  static constexpr std::size_t kCount = static_cast<std::size_t>(kSize * kSize);
  bool unionOfEqualShades_;
  std::vector<Colour> pixels_;
  std::vector<bool> uncertain_;
  std::vector<bool> inside_;
};

Colour Unpack(std::uint32_t argb) {
  return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
          (argb >> 24) / 255.0};
}

class HeadlessDrawTest : public Platform::D3D9::GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Dw::RenderInterface::GRC::SetDevice(device_, d3d_);  // renderer textures are made on it
    ResetCamera();
    identity_.SetIdentity();
    ASSERT_EQ(device_->Clear(0, nullptr, Platform::D3D9::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0),
              Platform::D3D9::S_OK);
  }
  // The camera 6 units from the origin on +z, looking at it.
  static void ResetCamera() {
    VfxDrawState& state = VfxDrawState::Instance();
    state.Reset();
    state.camera.view.SetLookAt(Math::Vector{0.0f, 0.0f, 6.0f, 1.0f}, Math::Vector{0.0f, 0.0f, 0.0f, 1.0f},
                                Math::Vector{0.0f, 1.0f, 0.0f, 0.0f});
    state.camera.projection.SetPerspective(0.9f, 1.0f, 1.0f, 100.0f);
  }

  void TearDown() override {
    VfxDrawState::Instance().Reset();
    Dw::RenderInterface::GRC::SetDevice(nullptr, nullptr);
    GlDeviceTest::TearDown();
  }

  // Fog as the unit draw puts it into the draw state: colour, then near,
  // far, density and 1 / (far - near).
  struct Fog {
    float colour[4];
    float nearDistance, farDistance;
  };
  void DrawModelAndCompare(const ModelDescription& drawn, const ModelDescription& reference,
                           const Draw::ShaderManager* shaders = nullptr, const Fog* fog = nullptr);

  Math::Matrix identity_;
};

// Two overlapping particles, alpha blended over black in draw order, and
// their CPU rendering.
struct TwoBillboards {
  Controls::BillboardVertex vertices[8];
  Reference reference;

  // texel: what every pixel's colour is multiplied by (a one-texel texture).
  explicit TwoBillboards(const Colour& texel = Colour{1.0, 1.0, 1.0, 1.0}) {
    Controls::BillboardParticle particles[2] = {};
    particles[0] = {{-0.6f, 0.2f, 0.0f}, {0, 0, 0}, 2.4f, 0.0f, {1.0f, 0.25f, 0.0f, 1.0f}, 0};
    particles[1] = {{0.7f, -0.4f, 0.5f}, {0, 0, 0}, 2.0f, 0.6f, {0.0f, 0.5f, 1.0f, 0.5f}, 0};
    const Controls::BillboardAxes axes = Controls::AxesFromView(VfxDrawState::Instance().camera.view);
    EXPECT_EQ(
        Controls::BuildBillboardVertices(particles, 2, axes, Controls::BillboardSettings{}, vertices, 8), 8u);
    Math::Matrix identity;
    identity.SetIdentity();
    for (int q = 0; q < 2; ++q) {
      const Controls::BillboardVertex* c = vertices + q * 4;
      ScreenPoint s[4];
      for (int i = 0; i < 4; ++i) {
        const float p[3] = {c[i].x, c[i].y, c[i].z};
        s[i] = Reference::Project(identity, p);
      }
      const Colour vertex = Unpack(c[0].color);
      const Colour source{vertex.r * texel.r, vertex.g * texel.g, vertex.b * texel.b, vertex.a * texel.a};
      auto blend = [&](const Colour& d) {
        return Colour{source.r * source.a + d.r * (1 - source.a), source.g * source.a + d.g * (1 - source.a),
                      source.b * source.a + d.b * (1 - source.a), 1.0};
      };
      const ScreenPoint first[3] = {s[0], s[1], s[2]};
      const ScreenPoint second[3] = {s[0], s[2], s[3]};
      reference.Fill(first, blend);
      reference.Fill(second, blend);
    }
  }
};

TEST_F(HeadlessDrawTest, BillboardEffectMatchesTheCpuRendering) {
  TwoBillboards billboards;
  EXPECT_EQ(DrawBillboards(device_, billboards.vertices, 8, nullptr, false), 2u);
  billboards.reference.Compare(ReadBackBuffer(), 40);
}

// The program's billboard path: the render interface started on the drawing
// device for a window of the same size, the default shader set made, and the
// quads drawn through the render layer (its records, cache and default
// programs, colour bytes reordered for it) match the same CPU rendering.
class RenderLayerDrawTest : public Dw::RenderInterface::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    std::string reason;
    if (!Platform::D3D9::GlDrawingAvailable(&reason))
      GTEST_SKIP() << "no OpenGL through EGL here: " << reason;
    RenderInterfaceFixture::SetUp();
    Platform::D3D9::SetDeviceKind(Platform::D3D9::DeviceKind::Drawing);
    StartWithWindow(Reference::kSize, Reference::kSize, 0);
    programs_.reset(Dw::RenderInterface::DefaultShader::Create());
    VfxDrawState& state = VfxDrawState::Instance();
    state.Reset();
    state.camera.view.SetLookAt(Math::Vector{0.0f, 0.0f, 6.0f, 1.0f}, Math::Vector{0.0f, 0.0f, 0.0f, 1.0f},
                                Math::Vector{0.0f, 1.0f, 0.0f, 0.0f});
    state.camera.projection.SetPerspective(0.9f, 1.0f, 1.0f, 100.0f);
  }
  // The base's teardown counts the recording device's objects; this device
  // draws.
  void TearDown() override {
    VfxDrawState::Instance().Reset();
    programs_.reset();
    if (Dw::RenderInterface::GRC::GetDevice() != nullptr) Dw::RenderInterface::FinalizeRenderInterface();
    Dw::RenderInterface::RenderInterfaceState::Reset();
    Platform::D3D9::SetDeviceKind(Platform::D3D9::DeviceKind::Recording);
  }

  std::vector<std::uint32_t> ReadBack() {
    namespace P = Platform::D3D9;
    P::IDirect3DSurface9* back = nullptr;
    EXPECT_EQ(device_->GetBackBuffer(0, 0, P::D3DBACKBUFFER_TYPE_MONO, &back), P::S_OK);
    if (back == nullptr) return {};
    P::D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    P::IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(device_->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, P::D3DPOOL_SYSTEMMEM,
                                                   &copy, nullptr),
              P::S_OK);
    std::vector<std::uint32_t> pixels;
    if (copy != nullptr && device_->GetRenderTargetData(back, copy) == P::S_OK) {
      P::D3DLOCKED_RECT locked{};
      if (copy->LockRect(&locked, nullptr, P::D3DLOCK_READONLY) == P::S_OK) {
        pixels.resize(static_cast<std::size_t>(desc.Width) * desc.Height);
        for (P::UINT y = 0; y < desc.Height; ++y)
          std::memcpy(
              &pixels[static_cast<std::size_t>(y) * desc.Width],
              static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
              desc.Width * 4);
        copy->UnlockRect();
      }
    }
    if (copy != nullptr) copy->Release();
    back->Release();
    return pixels;
  }

  std::unique_ptr<Dw::RenderInterface::DefaultShader> programs_;
};

TEST_F(RenderLayerDrawTest, BillboardsThroughTheRenderLayerMatchTheCpuRendering) {
  ASSERT_EQ(device_->Clear(0, nullptr, Platform::D3D9::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0),
            Platform::D3D9::S_OK);
  Dw::RenderInterface::GRC::SetDepthTest(false);
  TwoBillboards billboards;
  EXPECT_EQ(Draw::DrawBillboardsOnRenderLayer(billboards.vertices, 8, nullptr, false), 2u);
  billboards.reference.Compare(ReadBack(), 40);
}

// Billboards naming a texture of their effect: the effect's texture table
// (its references' images loaded, published in the draw state as the unit
// draw does) gives the renderer the texture; a refused image shows the
// placeholder's red texel, an index past the table draws untextured.
TEST_F(RenderLayerDrawTest, BillboardsDrawWithTheirEffectsTextures) {
  ImageFiles::DdsDescription dds = ImageFiles::DdsBgra32(1, 1, 1);
  dds.payload = {0x80, 0xC0, 0x40, 0xFF};  // memory order B, G, R, A
  const ImageFiles::Bytes image = ImageFiles::WriteDds(dds);
  const ImageFiles::Bytes refused(32, 0x11);
  VekDummyTexture placeholder;
  EffectTextureTable table(&placeholder);
  ASSERT_TRUE(table.Load(0, image.data(), static_cast<std::uint32_t>(image.size())));
  EXPECT_FALSE(table.Load(2, refused.data(), static_cast<std::uint32_t>(refused.size())));
  EXPECT_EQ(table.GetCount(), 3u);
  EXPECT_EQ(table.FindTexture(1), nullptr);  // nothing loaded there

  const struct Case {
    const char* name;
    std::int32_t texture;
    Colour texel;
  } cases[] = {
      {"its texture", 0, Colour{0x40 / 255.0, 0xC0 / 255.0, 0x80 / 255.0, 1.0}},
      {"a refused image: the placeholder", 2, Colour{1.0, 0.0, 0.0, 1.0}},
      {"past the table: untextured", 7, Colour{1.0, 1.0, 1.0, 1.0}},
  };
  Dw::RenderInterface::GRC::SetDepthTest(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(device_->Clear(0, nullptr, Platform::D3D9::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0),
              Platform::D3D9::S_OK);
    TwoBillboards billboards(c.texel);
    Controls::BillboardOutput output;
    output.vertices = billboards.vertices;
    output.count = 8;
    output.blend = Controls::BillboardBlend::Alpha;
    output.texture = c.texture;
    VfxDrawState::Instance().textures = &table;
    Draw::RenderLayerBillboards::Instance().DrawBillboards(output);
    VfxDrawState::Instance().textures = nullptr;
    billboards.reference.Compare(ReadBack(), 40);
  }
  EXPECT_EQ(Dw::RenderInterface::GRC::GetImmediateState().samplers[0].texture, nullptr);
}

// The program's model path: written model files, read through the section
// loader, drawn through the render layer as the model module's renderer
// draws them (colour on every vertex, the module's blend, the draw state's
// fog per vertex), against the CPU rendering of the models they were written
// from, blended over grey in draw order. The fogged quad faces the camera,
// so its fog is one share for every pixel.
TEST_F(RenderLayerDrawTest, EffectModelsThroughTheRenderLayerMatchTheCpuRendering) {
  namespace S = Corvane::Tools::EffectModelData;
  using Blend = Controls::ModelBlend;
  struct Fog {
    float colour[3];
    float nearDistance, farDistance;
  };
  const struct Case {
    const char* name;
    bool cube;
    Blend blend;
    float colour[4];
    bool fogged;
    Fog fog;
    // Pixels clear of every edge; the see-through cube's overlapping faces
    // leave few of them in the 16 x 16 frame.
    int compared = 40;
  } cases[] = {
      {"alpha quad", false, Blend::Alpha, {1.0f, 0.5f, 0.25f, 0.6f}, false, {}},
      {"additive cube", true, Blend::Additive, {0.2f, 0.3f, 0.1f, 0.5f}, false, {}, 12},
      {"additive quad", false, Blend::Additive, {0.2f, 0.3f, 0.1f, 0.5f}, false, {}},
      {"opaque cube", true, Blend::Opaque, {0.1f, 0.8f, 0.6f, 0.3f}, false, {}},
      {"alpha quad half fogged",
       false,
       Blend::Alpha,
       {1.0f, 1.0f, 1.0f, 1.0f},
       true,
       {{0.0f, 0.25f, 1.0f}, 2.0f, 10.0f}},
  };
  constexpr double kGrey = 64.0 / 255.0;
  Dw::RenderInterface::GRC::SetDepthTest(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(device_->Clear(0, nullptr, Platform::D3D9::D3DCLEAR_TARGET, 0xFF404040u, 1.0f, 0),
              Platform::D3D9::S_OK);
    const auto file = S::WriteStandardModelFile(c.cube ? S::StandardModel::Cube : S::StandardModel::Quad,
                                                "mdl", "tex", false, c.cube);
    ModelDescription drawn;
    ASSERT_TRUE(Testing::DescribeModelFile(file, drawn));
    const ModelDescription reference = c.cube ? MakeCubeModel() : MakeQuadModel();

    VfxDrawState& state = VfxDrawState::Instance();
    std::fill(std::begin(state.fogParameters), std::end(state.fogParameters), 0.0f);
    if (c.fogged) {
      std::copy(c.fog.colour, c.fog.colour + 3, state.fogColour);
      state.fogParameters[0] = c.fog.nearDistance;
      state.fogParameters[1] = c.fog.farDistance;
    }
    Math::Matrix world;
    world.SetRotation(c.fogged ? Math::Vector{0.0f, 0.0f, 0.3f, 0.0f} : Math::Vector{0.5f, 0.7f, 0.0f, 0.0f});
    Math::Matrix scale;
    scale.SetScaling(Math::Vector{3.0f, 3.0f, 3.0f, 1.0f});
    scale.Multiply(world, world);  // world = scale * rotation
    EXPECT_EQ(DrawModelOnRenderLayer(drawn, world, c.colour, c.blend), reference.indices.size() / 3);

    // The source colour in double precision: the fog's share at the quad's
    // view depth (views look down -z), from its first vertex.
    double source[3] = {c.colour[0], c.colour[1], c.colour[2]};
    if (c.fogged) {
      const ModelVertex& v = reference.vertices.front();
      double p[4] = {v.x, v.y, v.z, 1.0};
      for (const Math::Matrix* m : {&world, &state.camera.view}) {
        double out[4] = {};
        for (int col = 0; col < 4; ++col)
          for (int row = 0; row < 4; ++row) out[col] += p[row] * m->m[row][col];
        std::copy(out, out + 4, p);
      }
      const double clear =
          std::clamp((c.fog.farDistance + p[2]) / (c.fog.farDistance - c.fog.nearDistance), 0.0, 1.0);
      for (int k = 0; k < 3; ++k) source[k] = source[k] * clear + c.fog.colour[k] * (1.0 - clear);
    }
    const double alpha = c.colour[3];
    // Opaque faces shade alike: a pixel inside any of them is certain.
    Reference cpu(c.blend == Blend::Opaque);
    auto blend = [&](const Colour& d) {
      const double under[3] = {d.r, d.g, d.b};
      double out[3];
      for (int k = 0; k < 3; ++k) {
        if (c.blend == Blend::Opaque)
          out[k] = source[k];
        else if (c.blend == Blend::Additive)
          out[k] = std::min(1.0, source[k] * alpha + under[k]);
        else
          out[k] = source[k] * alpha + under[k] * (1.0 - alpha);
      }
      return Colour{out[0], out[1], out[2], 1.0};
    };
    cpu.FillBackground(Colour{kGrey, kGrey, kGrey, 1.0});
    for (std::size_t i = 0; i + 2 < reference.indices.size(); i += 3) {
      ScreenPoint s[3];
      for (int k = 0; k < 3; ++k) {
        const ModelVertex& v = reference.vertices[reference.indices[i + static_cast<std::size_t>(k)]];
        const float p[3] = {v.x, v.y, v.z};
        s[k] = Reference::Project(world, p);
      }
      cpu.Fill(s, blend);
    }
    cpu.Compare(ReadBack(), c.compared);
  }
  std::fill(std::begin(VfxDrawState::Instance().fogColour), std::end(VfxDrawState::Instance().fogColour),
            0.0f);
}

// The program's model renderer with what a model control may ask for: its
// texture (found through the renderer's texture source by the control's
// index) and light (the unit's gathered lights, published in the draw
// state). The quad turns about its normal only, so every pixel receives the
// same light; the CPU rendering lights it in double precision from the
// case's own description of the light.
TEST_F(RenderLayerDrawTest, TexturedAndLitEffectModelsMatchTheCpuRendering) {
  using Blend = Controls::ModelBlend;
  class OneTexture final : public Draw::IEffectTextureSource {
   public:
    explicit OneTexture(const VfxTexture& texture) : texture_(texture) {}
    Dw::RenderInterface::BaseTexture* FindTexture(std::uint32_t index) const override {
      return index == 0 ? texture_.GetLayerTexture() : nullptr;
    }

   private:
    const VfxTexture& texture_;
  };
  constexpr std::uint32_t kTexel = 0xFF40C080u;
  VfxTexture texture;
  ASSERT_TRUE(texture.Create(1, 1, &kTexel));
  ASSERT_NE(texture.GetLayerTexture(), nullptr);
  const OneTexture source(texture);
  RenderLayerModels renderer, bare;  // bare: no source of its own
  renderer.SetTextureSource(&source);

  const double kSin60 = std::sqrt(3.0) / 2.0;
  const struct Case {
    const char* name;
    Blend blend;
    float colour[4];
    std::int32_t texture;  // the control's index; only 0 has a texture
    bool lit;
    bool gathered;  // the unit has light slots
    double ambient[3];
    double lightColour[3];   // a directional light at 60 degrees to the normal
    bool viaEffect = false;  // the unit's effect hands the source, not the renderer
  } cases[] = {
      {"textured, unlit, opaque", Blend::Opaque, {1.0f, 0.5f, 1.0f, 1.0f}, 0, false, false, {}, {}},
      {"lit, untextured, opaque",
       Blend::Opaque,
       {1.0f, 0.5f, 0.25f, 1.0f},
       -1,
       true,
       true,
       {0.1, 0.2, 0.0},
       {0.8, 0.2, 1.0}},
      {"lit and textured, alpha over grey",
       Blend::Alpha,
       {1.0f, 1.0f, 0.5f, 0.6f},
       0,
       true,
       true,
       {0.25, 0.0, 0.1},
       {0.5, 1.0, 0.4}},
      {"lit without gathered lights draws unlit",
       Blend::Opaque,
       {0.5f, 0.75f, 1.0f, 1.0f},
       -1,
       true,
       false,
       {},
       {}},
      {"a texture the source lacks draws untextured",
       Blend::Opaque,
       {0.25f, 0.5f, 0.75f, 1.0f},
       4,
       false,
       false,
       {},
       {}},
      {"textured through the effect's source",
       Blend::Opaque,
       {0.5f, 1.0f, 1.0f, 1.0f},
       0,
       false,
       false,
       {},
       {},
       true},
  };
  constexpr double kGrey = 64.0 / 255.0;
  Dw::RenderInterface::GRC::SetDepthTest(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(device_->Clear(0, nullptr, Platform::D3D9::D3DCLEAR_TARGET, 0xFF404040u, 1.0f, 0),
              Platform::D3D9::S_OK);
    Dw::Renderer::LightNode ambient, directional;
    ambient.SetType(Dw::Renderer::LightType::AMBIENT);
    ambient.SetColor(Math::Vector{static_cast<float>(c.ambient[0]), static_cast<float>(c.ambient[1]),
                                  static_cast<float>(c.ambient[2]), 1.0f});
    ambient.SetIntensity(1.0f);
    directional.SetType(Dw::Renderer::LightType::DIRECTIONAL);
    directional.SetColor(Math::Vector{static_cast<float>(c.lightColour[0]),
                                      static_cast<float>(c.lightColour[1]),
                                      static_cast<float>(c.lightColour[2]), 1.0f});
    directional.SetIntensity(1.0f);
    // Travelling down and into the quad's face: 60 degrees from its normal.
    directional.SetDirection(Math::Vector{0.0f, -static_cast<float>(kSin60), -0.5f, 0.0f});
    Dw::Renderer::LightSlots slots;
    slots.Add(&ambient, Dw::Renderer::LightSlots::kPerVertex);
    ASSERT_TRUE(slots.Add(&directional, Dw::Renderer::LightSlots::kPerVertex));
    VfxDrawState& state = VfxDrawState::Instance();
    state.lightSlots = c.gathered ? &slots : nullptr;

    Math::Matrix world;
    world.SetRotation(Math::Vector{0.0f, 0.0f, 0.3f, 0.0f});
    Math::Matrix scale;
    scale.SetScaling(Math::Vector{3.0f, 3.0f, 3.0f, 1.0f});
    scale.Multiply(world, world);  // world = scale * rotation
    Controls::ModelOutput output;
    output.shape = Controls::ModelShape::Quad;
    output.blend = c.blend;
    output.world = &world;
    std::copy(c.colour, c.colour + 4, output.color);
    output.lit = c.lit;
    output.texture = c.texture;
    state.textures = c.viaEffect ? &source : nullptr;
    (c.viaEffect ? bare : renderer).DrawModel(output);
    state.lightSlots = nullptr;
    state.textures = nullptr;

    // The reference: colour x the light received (ambient + light colour x
    // cos 60, at most 1) x the texel.
    double source[4] = {c.colour[0], c.colour[1], c.colour[2], c.colour[3]};
    if (c.lit && c.gathered)
      for (int k = 0; k < 3; ++k) source[k] *= std::min(1.0, c.ambient[k] + c.lightColour[k] * 0.5);
    if (c.texture == 0) {
      const Colour texel = Unpack(kTexel);
      const double t[4] = {texel.r, texel.g, texel.b, texel.a};
      for (int k = 0; k < 4; ++k) source[k] *= t[k];
    }
    Reference cpu(true);
    cpu.FillBackground(Colour{kGrey, kGrey, kGrey, 1.0});
    auto blend = [&](const Colour& d) {
      const double under[3] = {d.r, d.g, d.b};
      double out[3];
      for (int k = 0; k < 3; ++k)
        out[k] = c.blend == Blend::Opaque ? source[k] : source[k] * source[3] + under[k] * (1.0 - source[3]);
      return Colour{out[0], out[1], out[2], 1.0};
    };
    const ModelDescription quad = MakeQuadModel();
    for (std::size_t i = 0; i + 2 < quad.indices.size(); i += 3) {
      ScreenPoint s[3];
      for (int k = 0; k < 3; ++k) {
        const ModelVertex& v = quad.vertices[quad.indices[i + static_cast<std::size_t>(k)]];
        const float p[3] = {v.x, v.y, v.z};
        s[k] = Reference::Project(world, p);
      }
      cpu.Fill(s, blend);
    }
    cpu.Compare(ReadBack(), 40);
  }
  // Everything the draws changed was given back.
  EXPECT_EQ(Dw::RenderInterface::GRC::GetImmediateState().samplers[0].texture, nullptr);
}

// A model control naming one of its effect's model references draws that
// loaded model (the effect's model source, published in the draw state),
// not its named shape: the control names the cube while the effect's model
// 0 is the written quad, whose one material samples texture reference 0. A
// refused model draws the placeholder cube; an index the effect lacks draws
// the shape. The quad loads from its version-2 section and from an
// in-place image alike. Each against a double-precision CPU rendering of the triangles
// that should be drawn.
TEST_F(RenderLayerDrawTest, ControlsDrawTheirEffectsLoadedModels) {
  namespace S = Corvane::Tools::EffectModelData;
  using Blend = Controls::ModelBlend;
  constexpr std::uint32_t kTexel = 0xFF40C080u;
  VekDummyTexture placeholderTexture;
  VekTexture texture(&placeholderTexture);
  ASSERT_TRUE(texture.Load(TextureImage{1, 1, &kTexel}));
  ASSERT_NE(texture.GetVfxTexture(), nullptr);

  EffectModelTable models;
  Testing::WrittenModel quadFile;
  ASSERT_TRUE(Testing::ReadModelFile(
      S::WriteStandardModelFile(S::StandardModel::Quad, "mdl", "tex", false, true), quadFile));
  std::string reason;
  ASSERT_TRUE(models.Load(0, quadFile.section.data(), quadFile.section.size(), {&texture}, nullptr, &reason))
      << reason;
  std::vector<std::uint8_t> broken(quadFile.section.begin(), quadFile.section.begin() + 40);
  EXPECT_FALSE(models.Load(1, broken.data(), broken.size(), {&texture}, nullptr, &reason));
  EXPECT_FALSE(reason.empty());
  ASSERT_EQ(models.GetCount(), 2u);
  EXPECT_EQ(models.FindModel(2), nullptr);
  const std::vector<std::uint8_t> image =
      Corvane::Tools::EffectData::WriteModelImage(S::MeshFromDescription(MakeQuadModel(), "quad"));
  ASSERT_TRUE(models.Load(2, image.data(), image.size(), {&texture}, nullptr, &reason)) << reason;

  // The placeholder cube's triangles, as the reference for the refused one.
  ModelDescription placeholder;
  {
    const VekDummyModel cube;
    for (const VekDummyModel::Vertex& v : cube.GetVertices())
      placeholder.vertices.push_back({v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v});
    for (std::uint16_t first = 0; first < VekDummyModel::kVertexCount; first += 4)
      for (std::uint16_t k : {0, 1, 2, 0, 2, 3}) placeholder.indices.push_back(first + k);
  }
  const struct Case {
    const char* name;
    Controls::ModelShape shape;
    std::int32_t model;
    bool viaEffect;  // the source is the unit's effect's, not the renderer's own
    const ModelDescription reference;
    bool textured;
    Blend blend;
    // Turned so that its depth shows (a cube seen face-on covers nearly what
    // a quad does).
    bool tilted = false;
  } cases[] = {
      {"the effect's loaded quad with its material's texture", Controls::ModelShape::Cube, 0, true,
       MakeQuadModel(), true, Blend::Opaque},
      {"the renderer's own source, alpha", Controls::ModelShape::Cube, 0, false, MakeQuadModel(), true,
       Blend::Alpha},
      {"the quad from an in-place image", Controls::ModelShape::Cube, 2, true, MakeQuadModel(), true,
       Blend::Opaque},
      {"a refused model draws the placeholder cube", Controls::ModelShape::Quad, 1, true, placeholder, false,
       Blend::Opaque, true},
      {"a model the effect lacks draws the shape", Controls::ModelShape::Quad, 5, true, MakeQuadModel(),
       false, Blend::Opaque},
      {"no model named draws the shape", Controls::ModelShape::Quad, Controls::kModelNoModel, true,
       MakeQuadModel(), false, Blend::Opaque},
  };
  constexpr double kGrey = 64.0 / 255.0;
  const float colour[4] = {1.0f, 0.75f, 0.5f, 0.6f};
  Dw::RenderInterface::GRC::SetDepthTest(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(device_->Clear(0, nullptr, Platform::D3D9::D3DCLEAR_TARGET, 0xFF404040u, 1.0f, 0),
              Platform::D3D9::S_OK);
    RenderLayerModels renderer;
    if (!c.viaEffect) renderer.SetModelSource(&models);
    VfxDrawState& state = VfxDrawState::Instance();
    state.models = c.viaEffect ? &models : nullptr;
    Math::Matrix world;
    world.SetRotation(c.tilted ? Math::Vector{0.5f, 0.7f, 0.0f, 0.0f} : Math::Vector{0.0f, 0.0f, 0.3f, 0.0f});
    Math::Matrix scale;
    scale.SetScaling(Math::Vector{3.0f, 3.0f, 3.0f, 1.0f});
    scale.Multiply(world, world);  // world = scale * rotation
    Controls::ModelOutput output;
    output.shape = c.shape;
    output.blend = c.blend;
    output.world = &world;
    std::copy(colour, colour + 4, output.color);
    output.model = c.model;
    renderer.DrawModel(output);
    state.models = nullptr;

    double source[4] = {colour[0], colour[1], colour[2], colour[3]};
    if (c.textured) {
      const Colour texel = Unpack(kTexel);
      const double t[4] = {texel.r, texel.g, texel.b, texel.a};
      for (int k = 0; k < 4; ++k) source[k] *= t[k];
    }
    Reference cpu(true);
    cpu.FillBackground(Colour{kGrey, kGrey, kGrey, 1.0});
    auto blend = [&](const Colour& d) {
      const double under[3] = {d.r, d.g, d.b};
      double out[3];
      for (int k = 0; k < 3; ++k)
        out[k] = c.blend == Blend::Opaque ? source[k] : source[k] * source[3] + under[k] * (1.0 - source[3]);
      return Colour{out[0], out[1], out[2], 1.0};
    };
    for (std::size_t i = 0; i + 2 < c.reference.indices.size(); i += 3) {
      ScreenPoint s[3];
      for (int k = 0; k < 3; ++k) {
        const ModelVertex& v = c.reference.vertices[c.reference.indices[i + static_cast<std::size_t>(k)]];
        const float p[3] = {v.x, v.y, v.z};
        s[k] = Reference::Project(world, p);
      }
      cpu.Fill(s, blend);
    }
    cpu.Compare(ReadBack(), 40);
  }
  EXPECT_EQ(Dw::RenderInterface::GRC::GetImmediateState().samplers[0].texture, nullptr);
}

// Draws `drawn` textured with one texel under a rotation and a control
// colour, and compares with the CPU rendering of `reference`'s triangles.
// With fog every triangle must lie at the same view depth (the fog is then
// one share for the whole model: (far - depth) / (far - near)).
void HeadlessDrawTest::DrawModelAndCompare(const ModelDescription& drawn, const ModelDescription& reference,
                                           const Draw::ShaderManager* shaders, const Fog* fog) {
  ASSERT_EQ(device_->Clear(0, nullptr, Platform::D3D9::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0),
            Platform::D3D9::S_OK);
  VfxModelResource model;
  ASSERT_TRUE(model.Load(device_, drawn, nullptr));
  const std::uint32_t texel = 0xFF40C080u;
  VekDummyTexture placeholder;
  VekTexture texture(&placeholder);
  ASSERT_TRUE(texture.Load(TextureImage{1, 1, &texel}));
  model.SetTexture(0, &texture);
  VfxDrawState& state = VfxDrawState::Instance();
  double fogShare = 1.0;
  if (fog != nullptr) {
    std::copy(fog->colour, fog->colour + 4, state.fogColour);
    const float parameters[4] = {fog->nearDistance, fog->farDistance, 1.0f,
                                 1.0f / (fog->farDistance - fog->nearDistance)};
    std::copy(parameters, parameters + 4, state.fogParameters);
  }
  Math::Matrix world;
  world.SetRotation(fog != nullptr ? Math::Vector{0.0f, 0.0f, 0.3f, 0.0f}
                                   : Math::Vector{0.5f, 0.7f, 0.0f, 0.0f});
  Math::Matrix scale;
  scale.SetScaling(Math::Vector{3.0f, 3.0f, 3.0f, 1.0f});
  scale.Multiply(world, world);  // world = scale * rotation
  model.SetWorldMatrix(world);
  if (fog != nullptr) {
    // The view depth (views look down -z) of the first vertex, in double
    // precision; the caller's model lies at one depth.
    const ModelVertex& v = reference.vertices.front();
    double p[4] = {v.x, v.y, v.z, 1.0};
    for (const Math::Matrix* m : {&world, &state.camera.view}) {
      double out[4] = {};
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[c] += p[r] * m->m[r][c];
      std::copy(out, out + 4, p);
    }
    fogShare = std::clamp((static_cast<double>(fog->farDistance) + p[2]) /
                              (static_cast<double>(fog->farDistance) - fog->nearDistance),
                          0.0, 1.0);
  }
  const float control[4] = {1.0f, 0.5f, 1.0f, 1.0f};
  model.SetControlColor(control);
  model.Draw(device_, shaders);

  Reference cpu(true);
  const Colour t = Unpack(texel);
  // The fixed pipeline packs the control colour into a byte per channel.
  const double green = shaders != nullptr ? 0.5 : 128.0 / 255.0;
  Colour expected{t.r * 1.0, t.g * green, t.b * 1.0, 1.0};
  if (fog != nullptr) {
    const auto mix = [&](double c, float f) { return fogShare * c + (1.0 - fogShare) * f; };
    expected = {mix(expected.r, fog->colour[0]), mix(expected.g, fog->colour[1]),
                mix(expected.b, fog->colour[2]), 1.0};
  }
  for (std::size_t i = 0; i + 2 < reference.indices.size(); i += 3) {
    ScreenPoint s[3];
    for (int k = 0; k < 3; ++k) {
      const ModelVertex& v = reference.vertices[reference.indices[i + static_cast<std::size_t>(k)]];
      const float p[3] = {v.x, v.y, v.z};
      s[k] = Reference::Project(world, p);
    }
    cpu.Fill(s, [&](const Colour&) { return expected; });
  }
  cpu.Compare(ReadBackBuffer(), 20);
  std::fill(std::begin(state.fogColour), std::end(state.fogColour), 0.0f);
  std::fill(std::begin(state.fogParameters), std::end(state.fogParameters), 0.0f);
}

TEST_F(HeadlessDrawTest, TexturedModelsMatchTheCpuRendering) {
  for (bool cube : {false, true}) {
    SCOPED_TRACE(cube ? "cube" : "quad");
    const ModelDescription description = cube ? MakeCubeModel() : MakeQuadModel();
    DrawModelAndCompare(description, description);
  }
}

// Model files written by the effect writer, read through the section loader
// and drawn, against the CPU rendering of the models they were written from.
TEST_F(HeadlessDrawTest, WrittenModelFilesMatchTheCpuRendering) {
  namespace S = Corvane::Tools::EffectModelData;
  for (bool cube : {false, true})
    for (bool big : {false, true}) {
      SCOPED_TRACE(std::string(cube ? "cube" : "quad") + (big ? ", big-endian section" : ", native section"));
      const auto file = S::WriteStandardModelFile(cube ? S::StandardModel::Cube : S::StandardModel::Quad,
                                                  "mdl", "tex", big, cube);
      ModelDescription drawn;
      ASSERT_TRUE(Testing::DescribeModelFile(file, drawn));
      DrawModelAndCompare(drawn, cube ? MakeCubeModel() : MakeQuadModel());
    }
}

// The shader manager's built-in materials draw the models as the fixed
// pipeline does: texture times control colour; with fog moved towards the
// fog colour by the share linear fog leaves at the model's depth (a quad
// facing the camera: one depth for every pixel).
TEST_F(HeadlessDrawTest, BuiltinMaterialsDrawLikeTheFixedPipelineWithAndWithoutFog) {
  Dw::RenderInterface::GRC::SetDevice(device_, d3d_);
  Draw::ShaderManager shaders;
  ASSERT_TRUE(shaders.CreateDeviceResources());
  ASSERT_TRUE(shaders.HasBuiltinMaterials());
  const Fog fogs[] = {{{0.0f, 0.25f, 1.0f, 1.0f}, 2.0f, 10.0f},   // half fogged
                      {{1.0f, 1.0f, 0.0f, 1.0f}, 1.0f, 4.0f},     // beyond far: fog colour
                      {{1.0f, 0.0f, 0.0f, 1.0f}, 20.0f, 30.0f}};  // before near: no fog
  for (bool materials : {false, true}) {
    SCOPED_TRACE(materials ? "built-in materials" : "fixed pipeline");
    const Draw::ShaderManager* used = materials ? &shaders : nullptr;
    for (bool cube : {false, true}) {
      SCOPED_TRACE(cube ? "cube" : "quad");
      DrawModelAndCompare(cube ? MakeCubeModel() : MakeQuadModel(), cube ? MakeCubeModel() : MakeQuadModel(),
                          used);
    }
    for (const Fog& fog : fogs) {
      SCOPED_TRACE(fog.nearDistance);
      DrawModelAndCompare(MakeQuadModel(), MakeQuadModel(), used, &fog);
    }
  }
  shaders.ReleaseDeviceResources();
  EXPECT_FALSE(shaders.HasBuiltinMaterials());
  Dw::RenderInterface::GRC::SetDevice(nullptr, nullptr);
}

// A world that answers only its configuration.
struct ConfiguredWorld : Fw::SceneObject::IWorld {
  Fw::Framework::ApplicationConfiguration configuration;
  Fw::SceneObject::IActorContainer* GetActorContainer() override { return nullptr; }
  Fw::SceneObject::IResourceSceneGraph* GetResourceSceneGraph() override { return nullptr; }
  Fw::SceneObject::ICameraContainer* GetCameraContainer() override { return nullptr; }
  Fw::Framework::ApplicationConfiguration* GetApplicationConfiguration() override { return &configuration; }
  Fw::SceneObject::IPhysicsScene* GetPhysicsScene() override { return nullptr; }
  Fw::SceneObject::IDrawManager* GetDrawManager() override { return nullptr; }
  Fw::SceneObject::DrawLayer::IDrawLayerManager* GetDrawLayerManager() override { return nullptr; }
  Fw::SceneObject::IBGLayoutController* GetBGLayoutController() override { return nullptr; }
};

// The program's way in: the effects engine its factory makes gets its world
// on the drawing device, and the drawing side's shader manager then has its
// built-in materials and radial blur; a model drawn with that manager
// matches the CPU rendering; the framework's texture slots are the manager's
// texture objects; when the engine finalises, the device resources go.
TEST_F(HeadlessDrawTest, TheProgramsEffectsEngineDrawsModelsWithTheBuiltinMaterials) {
  Dw::RenderInterface::GRC::SetDevice(device_, d3d_);
  Vek::EffectsDrawSide side;
  Draw::ShaderManager& shaders = side.GetShaderManager();
  EXPECT_FALSE(shaders.HasBuiltinMaterials());
  shaders.GetTexture(32)->word = 7;
  Vek::EffectsManagerFactory factory(&side);
  std::unique_ptr<Fw::Framework::Vek::IEffectsEngine> made(
      factory.CreateEffectsEngine(Fw::Framework::Vek::CreationRecord{}));
  auto* engine = dynamic_cast<Vek::UlkaManager*>(made.get());
  ASSERT_NE(engine, nullptr);
  ConfiguredWorld world;
  engine->InitializeAfterWorld(&world);
  ASSERT_EQ(side.GetContext(), engine->GetContext());
  EXPECT_TRUE(shaders.HasBuiltinMaterials());
  EXPECT_TRUE(side.GetRadialBlur().IsInitialized());
  EXPECT_NE(side.GetRadialBlur().GetParameterTexture(), nullptr);
  EXPECT_EQ(shaders.GetTexture(32)->word, 0u);

  auto* slotTexture = reinterpret_cast<Dw::RenderInterface::BaseTexture*>(&world);  // never read
  side.GetGraphics().SetTextureSlot(Draw::EffectsGraphics::kScreenColourSlot, slotTexture);
  EXPECT_EQ(shaders.GetTexture(Draw::EffectsGraphics::kScreenColourSlot)->texture, slotTexture);
  side.GetGraphics().SetTextureSlot(Draw::EffectsGraphics::kScreenColourSlot, nullptr);

  DrawModelAndCompare(MakeCubeModel(), MakeCubeModel(), &shaders);

  engine->Finalize();
  EXPECT_FALSE(shaders.HasBuiltinMaterials());
  EXPECT_FALSE(side.GetRadialBlur().IsInitialized());
  made.reset();
  Dw::RenderInterface::GRC::SetDevice(nullptr, nullptr);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
