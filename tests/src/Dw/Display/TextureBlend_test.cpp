#include "src/Dw/Display/TextureBlend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D9/D3DX9.h"
#include "platform/D3D9/DeviceSelection.h"
#include "platform/D3D9/GlContext.h"
#include "platform/D3D9/RecordingDevice.h"
#include "platform/ShaderCode/ShaderInterpreter.h"
#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Device/VertexDeclaration.h"
#include "src/Dw/Display/BuiltinShaderCode.h"
#include "src/Dw/Display/DefaultShader.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

namespace D3D = Platform::D3D9;
using Platform::ShaderCode::Float4;

constexpr std::uint32_t kArgb = 4;
constexpr std::uint32_t kRenderTarget = 1;
constexpr std::uint32_t kDefaultPool = 0;
constexpr std::uint32_t kManagedPool = 2;
constexpr D3D::DWORD kWrap = 1;  // D3DTADDRESS_WRAP

// One draw as the device saw it: its target and the pixel constants c0..c2
// in effect.
struct BlendDraw {
  std::string target;
  std::array<std::array<float, 4>, 3> constants{};
  D3D::DeviceMethod call = D3D::DeviceMethod::NoCall;
};

// Starts from the registers the device held when the log began (the state
// cache sends only changed values).
std::vector<BlendDraw> ReplayDraws(const D3D::CallRecords& calls, const D3D::DeviceState& start) {
  std::vector<BlendDraw> draws;
  std::string target;
  std::map<int, std::array<float, 4>> pixel;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) pixel[r][c] = start.pixelFloat[r][c];
  for (const D3D::CallRecord& call : calls) {
    if (call.method == D3D::DeviceMethod::SetRenderTarget && call.Int(0) == 0) {
      target = ToString(call.Arg(1));
    } else if (call.method == D3D::DeviceMethod::SetPixelShaderConstantF) {
      const int first = static_cast<int>(call.Int(0));
      const std::vector<float>& values = call.Arg(1).Floats();  // empty when refused
      for (std::size_t i = 0; i < values.size(); ++i)
        pixel[first + static_cast<int>(i / 4)][i % 4] = values[i];
    } else if (call.method == D3D::DeviceMethod::DrawIndexedPrimitive ||
               call.method == D3D::DeviceMethod::DrawPrimitiveUP) {
      BlendDraw d;
      d.target = target;
      d.call = call.method;
      for (int r = 0; r < 3; ++r) d.constants[r] = pixel[r];
      draws.push_back(d);
    }
  }
  return draws;
}

std::string Name(const D3D::IDirect3DResource9* object) {
  const D3D::RecordingResource* recorded = D3D::AsRecording(object);
  return recorded ? "#" + std::to_string(recorded->CreationIndex()) : std::string("null");
}

class TextureBlendTest : public RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(32, 32, 0);
    shaders_ = DefaultShader::Create();
    GRC::CreateBlendTextureResources();
    GRC::ResetBindings();
    recording_ = D3D::AsRecording(device_);
  }
  void TearDown() override {
    textures_.clear();
    GRC::DestroyBlendTextureResources();
    EXPECT_EQ(GRC::GetBlendTextureResources(), nullptr);
    delete shaders_;
    RenderInterfaceFixture::TearDown();
  }

  BaseTexture* Target2D(std::uint32_t size, std::uint32_t levels) {
    textures_.emplace_back(BaseTexture::Create(size, size, levels, kRenderTarget, kArgb, kDefaultPool));
    return textures_.back().get();
  }
  BaseTexture* TargetCube(std::uint32_t size, std::uint32_t levels) {
    textures_.emplace_back(CubeTexture::Create(size, size, levels, kRenderTarget, kArgb, kDefaultPool));
    return textures_.back().get();
  }
  BaseTexture* Source(std::uint32_t size, std::uint32_t levels) {
    textures_.emplace_back(BaseTexture::Create(size, size, levels, 0, kArgb, kManagedPool));
    return textures_.back().get();
  }
  void StartLog() {
    recording_->ClearRecords();
    recording_->ClearCallLog();
    start_ = recording_->GetState();
    recording_->EnableCallLog(true);
  }
  std::vector<BlendDraw> StopLog() {
    recording_->EnableCallLog(false);
    return ReplayDraws(recording_->CallLog(), start_);
  }
  static std::string SurfaceName(const BaseTexture* texture, std::size_t index) {
    return Name(texture->GetLevelSurfaces()[index]->GetDeviceSurface());
  }

  DefaultShader* shaders_ = nullptr;
  D3D::RecordingDevice* recording_ = nullptr;
  D3D::DeviceState start_;
  std::vector<std::unique_ptr<BaseTexture>> textures_;
};

TEST_F(TextureBlendTest, TwoSourcesDrawEveryLevelWithItsBiasAndTheWeights) {
  BaseTexture* destination = Target2D(16, 3);
  BaseTexture* a = Source(16, 3);
  BaseTexture* b = Source(16, 3);
  ASSERT_EQ(destination->GetLevelSurfaces().size(), 3u);
  StartLog();
  GRC::BlendTexture(destination, a, b, 0.25f);
  const std::vector<BlendDraw> draws = StopLog();
  ASSERT_EQ(draws.size(), 3u);
  const std::vector<D3D::DrawRecord> records = recording_->GetDraws();
  ASSERT_EQ(records.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(draws[i].call, D3D::DeviceMethod::DrawPrimitiveUP);
    EXPECT_EQ(draws[i].target, SurfaceName(destination, i));
    EXPECT_EQ(draws[i].constants[0], (std::array<float, 4>{0.25f, 0.75f, 0.0f, 1.0f}));  // "k"
    const float level = static_cast<float>(i);
    EXPECT_EQ(draws[i].constants[1], (std::array<float, 4>{level, level, level, level}));  // "bias"
    EXPECT_EQ(records[i].type, D3D::D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(records[i].primitiveCount, 2u);
    EXPECT_EQ(records[i].stride, GRC::kBlendQuadStride);
    EXPECT_EQ(records[i].pixelShader, shaders_->GetPixelProgram(4)->GetBlock().shader->GetShader());
    EXPECT_EQ(records[i].vertexShader, shaders_->GetVertexProgram(4)->GetBlock().shader->GetShader());
    // (x, y, z, w, u, v): top left, bottom left, top right, bottom right.
    const float quad[4][6] = {
        {-1, 1, 0, 1, 0, 0}, {-1, -1, 0, 1, 0, 1}, {1, 1, 0, 1, 1, 0}, {1, -1, 0, 1, 1, 1}};
    ASSERT_EQ(records[i].vertexData.size(), sizeof quad);
    EXPECT_EQ(std::memcmp(records[i].vertexData.data(), quad, sizeof quad), 0);
  }
  const D3D::DeviceState state = recording_->GetState();
  EXPECT_EQ(state.Texture(0), a->GetBaseTexture());
  EXPECT_EQ(state.Texture(1), b->GetBaseTexture());
  for (D3D::DWORD s = 0; s < 2; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(state.SamplerState(s, D3D::D3DSAMP_MAXMIPLEVEL), 0u);
    EXPECT_EQ(state.SamplerState(s, D3D::D3DSAMP_MAXANISOTROPY), 1u);
    EXPECT_EQ(state.SamplerState(s, D3D::D3DSAMP_ADDRESSU), kWrap);
    EXPECT_EQ(state.SamplerState(s, D3D::D3DSAMP_ADDRESSV), kWrap);
    EXPECT_EQ(state.SamplerState(s, D3D::D3DSAMP_ADDRESSW), kWrap);
    EXPECT_EQ(state.SamplerState(s, D3D::D3DSAMP_MAGFILTER), static_cast<D3D::DWORD>(D3D::D3DTEXF_POINT));
    EXPECT_EQ(state.SamplerState(s, D3D::D3DSAMP_MINFILTER), static_cast<D3D::DWORD>(D3D::D3DTEXF_POINT));
    EXPECT_EQ(state.SamplerState(s, D3D::D3DSAMP_MIPFILTER), static_cast<D3D::DWORD>(D3D::D3DTEXF_POINT));
    EXPECT_EQ(state.SamplerState(s, D3D::D3DSAMP_MIPMAPLODBIAS), 0u);
    const SamplerRecord& record = GRC::GetImmediateState().samplers[s];
    EXPECT_EQ(record.mipValue, GRC::kBlendSamplerLevels);
    EXPECT_EQ(record.addressFourth, GRC::kBlendBorderCode);
  }
}

TEST_F(TextureBlendTest, FourSourcesSetBothWeightPairs) {
  BaseTexture* destination = Target2D(8, 1);
  BaseTexture* sources[4] = {Source(8, 1), Source(8, 1), Source(8, 1), Source(8, 1)};
  StartLog();
  GRC::BlendTexture(destination, sources[0], sources[1], sources[2], sources[3], 0.25f, 1.0f, 0.0f);
  const std::vector<BlendDraw> draws = StopLog();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].constants[0], (std::array<float, 4>{0.25f, 0.75f, 0.0f, 1.0f}));  // "k1"
  EXPECT_EQ(draws[0].constants[1], (std::array<float, 4>{1.0f, 0.0f, 0.0f, 1.0f}));    // "k2"
  EXPECT_EQ(draws[0].constants[2], (std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f}));    // "bias"
  const std::vector<D3D::DrawRecord> records = recording_->GetDraws();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].pixelShader, shaders_->GetPixelProgram(6)->GetBlock().shader->GetShader());
  const D3D::DeviceState state = recording_->GetState();
  for (D3D::DWORD s = 0; s < 4; ++s) EXPECT_EQ(state.Texture(s), sources[s]->GetBaseTexture()) << s;
}

TEST_F(TextureBlendTest, CubeDestinationDrawsFaceMajorLevelMinorFromTheFaceStrips) {
  BaseTexture* destination = TargetCube(8, 3);
  ASSERT_EQ(destination->GetLevelSurfaces().size(), 18u);
  const BlendTextureResources* resources = GRC::GetBlendTextureResources();
  ASSERT_NE(resources, nullptr);
  ASSERT_NE(resources->declaration, nullptr);
  StartLog();
  GRC::BlendTexture(destination, nullptr, nullptr, 0.5f);
  const std::vector<BlendDraw> draws = StopLog();
  ASSERT_EQ(draws.size(), 18u);
  const std::vector<D3D::DrawRecord> records = recording_->GetDraws();
  ASSERT_EQ(records.size(), 18u);
  for (int face = 0; face < 6; ++face) {
    for (int level = 0; level < 3; ++level) {
      SCOPED_TRACE(testing::Message() << "face " << face << " level " << level);
      const std::size_t i = static_cast<std::size_t>(face * 3 + level);
      EXPECT_EQ(draws[i].call, D3D::DeviceMethod::DrawIndexedPrimitive);  // through the identity index list
      EXPECT_EQ(draws[i].target, SurfaceName(destination, i));
      EXPECT_FLOAT_EQ(draws[i].constants[1][0], static_cast<float>(level));
      EXPECT_EQ(records[i].type, D3D::D3DPT_TRIANGLESTRIP);
      EXPECT_EQ(records[i].primitiveCount, 2u);
      EXPECT_EQ(records[i].baseVertexIndex, 0);
      EXPECT_EQ(records[i].declaration, resources->declaration->GetDeclaration());
      EXPECT_EQ(records[i].pixelShader, shaders_->GetPixelProgram(5)->GetBlock().shader->GetShader());
    }
  }
}

TEST_F(TextureBlendTest, FaceStripsHoldTheFaceDirections) {
  const BlendTextureResources* resources = GRC::GetBlendTextureResources();
  ASSERT_NE(resources, nullptr);
  // The direction of the top-left vertex of each face (+X, -X, +Y, -Y, +Z, -Z)
  // and the face's own axis, which all four directions share.
  const float topLeft[6][3] = {{1, 1, 1}, {-1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {-1, 1, 1}, {1, 1, -1}};
  const int axis[6] = {0, 0, 1, 1, 2, 2};
  const float sign[6] = {1, -1, 1, -1, 1, -1};
  for (int face = 0; face < 6; ++face) {
    SCOPED_TRACE(face);
    ASSERT_NE(resources->faces[face], nullptr);
    const std::vector<std::uint8_t>& bytes = resources->faces[face]->GetShadow();
    ASSERT_EQ(bytes.size(), BlendTextureResources::kFaceBytes);
    float v[4][7];
    std::memcpy(v, bytes.data(), sizeof v);
    EXPECT_FLOAT_EQ(v[0][0], -1.0f);
    EXPECT_FLOAT_EQ(v[0][1], 1.0f);
    EXPECT_FLOAT_EQ(v[3][0], 0.99f);
    EXPECT_FLOAT_EQ(v[3][1], -0.99f);
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(v[0][4 + c], topLeft[face][c]);
    for (int vertex = 0; vertex < 4; ++vertex) {
      EXPECT_FLOAT_EQ(v[vertex][3], 1.0f);
      EXPECT_FLOAT_EQ(v[vertex][4 + axis[face]], sign[face]);
    }
  }
}

TEST_F(TextureBlendTest, StatesComeBackAndAnOpenSceneStaysOpen) {
  BaseTexture* destination = Target2D(8, 1);
  BaseTexture* other = Target2D(8, 1);
  struct Case {
    const char* name;
    bool inScene;
  };
  for (const Case& c : {Case{"inside a scene", true}, Case{"outside a scene", false}}) {
    SCOPED_TRACE(c.name);
    RenderTargetSet& targets = RenderTargetSet::Current();
    targets.colour[0] = other->GetLevel0Surface();
    GRC::SetCullMode(2);
    GRC::SetAlphaBlend(true);
    GRC::SetAlphaTest(true);
    GRC::SetDepthTest(true);
    GRC::SetDefaultVertexShader(2);
    GRC::SetDefaultPixelShader(3);
    if (c.inScene) {
      ASSERT_TRUE(BeginScene());
    } else {
      EndScene();
    }
    const ShaderBindings before = GRC::GetImmediateState().shaders;
    StartLog();
    GRC::BlendTexture(destination, nullptr, nullptr, 1.0f);
    ASSERT_EQ(StopLog().size(), 1u);
    EXPECT_EQ(GRC::IsInScene(), c.inScene);
    EXPECT_EQ(recording_->GetState().inScene, c.inScene);
    const ImmediateState& state = GRC::GetImmediateState();
    EXPECT_EQ(state.states.cull, 2u);
    EXPECT_EQ(state.states.alphaBlend, 1);
    EXPECT_EQ(state.states.alphaTest, 1);
    EXPECT_EQ(state.states.depthTest, 1);
    EXPECT_EQ(state.shaders.vertexShader, before.vertexShader);
    EXPECT_EQ(state.shaders.pixelShader, before.pixelShader);
    EXPECT_EQ(state.shaders.defaultVertex, before.defaultVertex);
    EXPECT_EQ(state.shaders.defaultPixel, before.defaultPixel);
    EXPECT_EQ(recording_->GetState().pixelShader,
              shaders_->GetPixelProgram(3)->GetBlock().shader->GetShader());
    EXPECT_EQ(targets.colour[0], other->GetLevel0Surface());
    EXPECT_EQ(targets.depth, nullptr);
    EndScene();
  }
}

TEST_F(TextureBlendTest, OtherDestinationKindsDrawNothingAndStillRestore) {
  textures_.emplace_back(VolumeTexture::Create(4, 4, 4, 1, 0, kArgb, kManagedPool));
  BaseTexture* volume = textures_.back().get();
  GRC::SetAlphaBlend(true);
  const D3D::PerfEventRecorder recorder;
  D3D::ClearPerfEvents();
  StartLog();
  GRC::BlendTexture(volume, nullptr, nullptr, 0.5f);
  GRC::BlendTexture(nullptr, nullptr, nullptr, 0.5f);
  EXPECT_TRUE(StopLog().empty());
  EXPECT_EQ(GRC::GetImmediateState().states.alphaBlend, 1);
  EXPECT_FALSE(GRC::IsInScene());
  // The volume's pass is still bracketed by its performance event.
  const std::vector<D3D::PerfEvent> events = D3D::GetPerfEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, u"GRC::BlendTexture");
  EXPECT_EQ(events[0].color, 0xFF0000u);
  EXPECT_FALSE(events[1].begin);
}

TEST_F(TextureBlendTest, ACubeWithoutItsStripsDrawsNothing) {
  BaseTexture* destination = TargetCube(4, 1);
  GRC::DestroyBlendTextureResources();
  StartLog();
  GRC::BlendTexture(destination, nullptr, nullptr, 0.5f);
  EXPECT_TRUE(StopLog().empty());
}

// ---- The blend programs against the processor's blend ----

// A texel of source s at level l and (u, v): a different smooth pattern per
// source and level.
Float4 Texel(std::uint32_t s, float u, float v, float level) {
  const float k = static_cast<float>(s) + 1.0f;
  return Float4{0.1f * k + 0.3f * u, 0.8f - 0.15f * k + 0.2f * v, 0.05f * k * (1.0f + level),
                0.2f + 0.1f * k};
}

Float4 RunBlendPixel(int program, const std::array<std::array<float, 4>, 3>& constants,
                     const Float4& coordinate) {
  Platform::ShaderCode::ShaderRegisters r;
  for (int i = 0; i < 3; ++i)
    r.constants[i] = Float4{constants[i][0], constants[i][1], constants[i][2], constants[i][3]};
  r.input[0] = coordinate;
  std::string error;
  const bool ok = Platform::ShaderCode::RunShader(
      GetDefaultPixelProgramCode(program), r,
      [](std::uint32_t s, const Float4& c, bool) { return Texel(s, c[0], c[1], c[3]); }, &error);
  EXPECT_TRUE(ok) << error;
  return r.colorOut[0];
}

TEST_F(TextureBlendTest, TwoSourceProgramMatchesTheProcessorsBlend) {
  struct Case {
    const char* name;
    float w;
  };
  const Case cases[] = {{"weight 1 copies a", 1.0f},
                        {"weight 0 copies b", 0.0f},
                        {"a quarter of a", 0.25f},
                        {"even", 0.5f},
                        {"mostly a", 0.8f}};
  BaseTexture* destination = Target2D(4, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartLog();
    GRC::BlendTexture(destination, nullptr, nullptr, c.w);
    const std::vector<BlendDraw> draws = StopLog();
    ASSERT_EQ(draws.size(), 2u);
    for (std::size_t level = 0; level < draws.size(); ++level) {
      for (const auto& [u, v] : {std::pair{0.125f, 0.375f}, std::pair{0.875f, 0.625f}}) {
        const Float4 out = RunBlendPixel(4, draws[level].constants, Float4{u, v, 0, 0});
        const float l = static_cast<float>(level);
        const Float4 a = Texel(0, u, v, l), b = Texel(1, u, v, l);
        for (int ch = 0; ch < 4; ++ch) EXPECT_NEAR(out[ch], a[ch] * c.w + b[ch] * (1.0f - c.w), 1e-6f);
      }
    }
  }
}

TEST_F(TextureBlendTest, FourSourceProgramMatchesTheProcessorsBlend) {
  struct Case {
    const char* name;
    float w1, w2, w3;
  };
  const Case cases[] = {{"a quarter a, three quarters d", 0.25f, 1.0f, 0.0f},
                        {"first pair only", 1.0f, 0.3f, 0.9f},
                        {"second pair only", 0.0f, 0.3f, 0.9f},
                        {"all four", 0.6f, 0.2f, 0.7f}};
  for (bool cube : {false, true}) {
    BaseTexture* destination = cube ? TargetCube(4, 1) : Target2D(4, 1);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (cube ? " (cube)" : ""));
      StartLog();
      GRC::BlendTexture(destination, nullptr, nullptr, nullptr, nullptr, c.w1, c.w2, c.w3);
      const std::vector<BlendDraw> draws = StopLog();
      ASSERT_EQ(draws.size(), cube ? 6u : 1u);
      const float u = 0.3f, v = 0.6f;
      const Float4 out = RunBlendPixel(cube ? 7 : 6, draws[0].constants, Float4{u, v, 0.2f, 0});
      const Float4 a = Texel(0, u, v, 0), b = Texel(1, u, v, 0), cc = Texel(2, u, v, 0),
                   d = Texel(3, u, v, 0);
      for (int ch = 0; ch < 4; ++ch) {
        const float expected =
            c.w1 * (a[ch] * c.w2 + b[ch] * (1 - c.w2)) + (1 - c.w1) * (cc[ch] * c.w3 + d[ch] * (1 - c.w3));
        EXPECT_NEAR(out[ch], expected, 1e-6f) << "channel " << ch;
      }
    }
  }
}

// ---- On the drawing device ----

// g++ defines __SANITIZE_THREAD__, clang answers __has_feature.
#if defined(__SANITIZE_THREAD__)
#define CORVANE_UNDER_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CORVANE_UNDER_THREAD_SANITIZER 1
#endif
#endif
#ifndef CORVANE_UNDER_THREAD_SANITIZER
#define CORVANE_UNDER_THREAD_SANITIZER 0
#endif

class TextureBlendDrawingTest : public RenderInterfaceFixture {
 protected:
  static constexpr std::uint32_t kSize = 8;

  void SetUp() override {
#if CORVANE_UNDER_THREAD_SANITIZER
    // The software GL driver runs threads and locks of its own that are not
    // instrumented, so the sanitizer would report half-seen synchronisation
    // inside it; nothing of this test is concurrent.
    GTEST_SKIP() << "the GL driver is not built with ThreadSanitizer";
#endif
    std::string reason;
    if (!D3D::GlDrawingAvailable(&reason)) GTEST_SKIP() << "no OpenGL through EGL here: " << reason;
    RenderInterfaceFixture::SetUp();
    Platform::ClearRecordedDebugOutput();
    D3D::SetDeviceKind(D3D::DeviceKind::Drawing);
    drawing_ = true;
    StartWithWindow(32, 32, 0);
    shaders_ = DefaultShader::Create();
    GRC::CreateBlendTextureResources();
  }
  void TearDown() override {
    if (!drawing_) return;
    textures_.clear();
    GRC::DestroyBlendTextureResources();
    delete shaders_;
    FinalizeRenderInterface();
    RenderInterfaceState::Reset();
    D3D::SetDeviceKind(D3D::DeviceKind::Recording);
  }

  // A two-level source: a different pattern per level, as 8-bit ARGB.
  BaseTexture* Source(std::uint32_t seed) {
    textures_.emplace_back(BaseTexture::Create(kSize, kSize, 2, 0, kArgb, kManagedPool));
    BaseTexture* t = textures_.back().get();
    for (std::uint32_t level = 0; level < 2; ++level) {
      const std::uint32_t size = kSize >> level;
      std::vector<std::uint32_t> argb(size * size);
      for (std::uint32_t y = 0; y < size; ++y)
        for (std::uint32_t x = 0; x < size; ++x) argb[y * size + x] = Pattern(seed, level, x, y);
      t->UploadLevel(0, level, kArgb, false, argb.data(), 0);
    }
    return t;
  }
  // A colour per source and level with a gentle slope: the quad samples at
  // texel edges (as Direct3D 9 places pixel centres), so a neighbouring texel
  // may be read, which the slope keeps within two steps.
  static std::uint32_t Pattern(std::uint32_t seed, std::uint32_t level, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t r = 30 + seed * 70 + level * 40 + x, g = 200 - seed * 60 - level * 30 + y,
                        b = 20 + level * 150 + seed * 10 + x, a = 120 + seed * 50 + level * 20;
    return (a << 24) | (r << 16) | (g << 8) | b;
  }
  // The level's pixels read back as ARGB words.
  std::vector<std::uint32_t> Read(BaseTexture* target, std::uint32_t level) {
    D3D::IDirect3DSurface9* surface = target->GetLevelSurfaces()[level]->GetDeviceSurface();
    D3D::D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    D3D::IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(device_->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                   D3D::D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D::S_OK);
    EXPECT_EQ(device_->GetRenderTargetData(surface, copy), D3D::S_OK);
    D3D::D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3D::D3DLOCK_READONLY), D3D::S_OK);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(desc.Width) * desc.Height);
    for (std::uint32_t y = 0; y < desc.Height; ++y)
      std::memcpy(&out[y * desc.Width], static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                  desc.Width * 4);
    copy->UnlockRect();
    copy->Release();
    return out;
  }

  bool drawing_ = false;
  DefaultShader* shaders_ = nullptr;
  std::vector<std::unique_ptr<BaseTexture>> textures_;
};

TEST_F(TextureBlendDrawingTest, EveryLevelHoldsTheWeightedMix) {
  BaseTexture* a = Source(1);
  BaseTexture* b = Source(2);
  textures_.emplace_back(BaseTexture::Create(kSize, kSize, 2, kRenderTarget, kArgb, kDefaultPool));
  BaseTexture* destination = textures_.back().get();
  ASSERT_EQ(destination->GetLevelSurfaces().size(), 2u);
  for (float w : {0.3f, 1.0f, 0.0f}) {
    SCOPED_TRACE(w);
    GRC::BlendTexture(destination, a, b, w);
    for (std::uint32_t level = 0; level < 2; ++level) {
      const std::uint32_t size = kSize >> level;
      const std::vector<std::uint32_t> out = Read(destination, level);
      ASSERT_EQ(out.size(), static_cast<std::size_t>(size) * size);
      int worst = 0;
      for (std::uint32_t y = 0; y < size; ++y)
        for (std::uint32_t x = 0; x < size; ++x) {
          const std::uint32_t pa = Pattern(1, level, x, y), pb = Pattern(2, level, x, y),
                              got = out[y * size + x];
          for (int shift = 0; shift < 32; shift += 8) {
            const float ca = static_cast<float>((pa >> shift) & 0xFF),
                        cb = static_cast<float>((pb >> shift) & 0xFF);
            const int expected = static_cast<int>(std::lround(ca * w + cb * (1.0f - w)));
            worst = std::max(worst, std::abs(static_cast<int>((got >> shift) & 0xFF) - expected));
          }
        }
      EXPECT_LE(worst, 3) << "level " << level;
      // A program the drawing device cannot translate says so here.
      for (const std::string& line : Platform::GetRecordedDebugOutput()) ADD_FAILURE() << line;
    }
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
