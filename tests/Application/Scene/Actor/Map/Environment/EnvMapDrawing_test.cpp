// The environment-map blend on the drawing (OpenGL) device: every output
// texel against the four-source mix of the source texels computed in double
// precision on the processor.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/EnvMapBlend.h"
#include "Application/Scene/Environment/WeatherBlend.h"
#include "platform/D3D9/DeviceSelection.h"
#include "platform/D3D9/GlContext.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/TextureBlend.h"
#include "src/Dw/RenderInterfaceFixture.h"

#if defined(__SANITIZE_THREAD__)
#define WEATHER_UNDER_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define WEATHER_UNDER_THREAD_SANITIZER 1
#endif
#endif
#ifndef WEATHER_UNDER_THREAD_SANITIZER
#define WEATHER_UNDER_THREAD_SANITIZER 0
#endif

namespace Application::Scene::Actor::Map::Environment {
namespace {

using namespace YORB::Ulka::Engine::Dw::RenderInterface;
namespace D3D = Platform::D3D9;
namespace W = Application::Scene::Actor::Map::Environment;

constexpr std::uint32_t kArgb = 4;
constexpr std::uint32_t kRenderTarget = 1;
constexpr std::uint32_t kDefaultPool = 0;
constexpr std::uint32_t kManagedPool = 2;
constexpr std::uint32_t kSize = 8;
constexpr std::uint32_t kFaces = 6;

class EnvMapDrawingTest : public RenderInterfaceFixture {
 protected:
  void SetUp() override {
#if WEATHER_UNDER_THREAD_SANITIZER
    GTEST_SKIP() << "the GL driver is not built with ThreadSanitizer";
#endif
    std::string reason;
    if (!D3D::GlDrawingAvailable(&reason)) GTEST_SKIP() << "no OpenGL through EGL here: " << reason;
    RenderInterfaceFixture::SetUp();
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

  // A colour per source with a gentle slope (a neighbouring texel may be
  // sampled at texel edges; the slope keeps that within a step or two).
  static std::uint32_t Pattern(std::uint32_t seed, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t r = 20 + seed * 50 + x, g = 230 - seed * 45 + y, b = 10 + seed * 30 + x,
                        a = 100 + seed * 30;
    return (a << 24) | (r << 16) | (g << 8) | b;
  }
  BaseTexture* Source(std::uint32_t seed) {
    textures_.emplace_back(BaseTexture::Create(kSize, kSize, 1, 0, kArgb, kManagedPool));
    std::vector<std::uint32_t> argb(kSize * kSize);
    for (std::uint32_t y = 0; y < kSize; ++y)
      for (std::uint32_t x = 0; x < kSize; ++x) argb[y * kSize + x] = Pattern(seed, x, y);
    textures_.back()->UploadLevel(0, 0, kArgb, false, argb.data(), 0);
    return textures_.back().get();
  }
  BaseTexture* Target() {
    textures_.emplace_back(BaseTexture::Create(kSize, kSize, 1, kRenderTarget, kArgb, kDefaultPool));
    return textures_.back().get();
  }
  // A cube source: every face a pattern of its own (the face shifts red and blue).
  static std::uint32_t CubePattern(std::uint32_t seed, std::uint32_t face, std::uint32_t x, std::uint32_t y) {
    return Pattern(seed, x, y) + ((face * 3) << 16) + face * 2;
  }
  BaseTexture* CubeSource(std::uint32_t seed) {
    textures_.emplace_back(CubeTexture::Create(kSize, kSize, 1, 0, kArgb, kManagedPool));
    std::vector<std::uint32_t> argb(kSize * kSize);
    for (std::uint32_t face = 0; face < kFaces; ++face) {
      for (std::uint32_t y = 0; y < kSize; ++y)
        for (std::uint32_t x = 0; x < kSize; ++x) argb[y * kSize + x] = CubePattern(seed, face, x, y);
      textures_.back()->UploadLevel(face, 0, kArgb, false, argb.data(), 0);
    }
    return textures_.back().get();
  }
  // The weather's own target for a source: a one-level cube render target.
  BaseTexture* CubeTarget(const BaseTexture& source) {
    textures_.emplace_back(Application::Scene::Actor::Map::Weather::CreateBlendTargetTexture(source));
    return textures_.back().get();
  }
  std::vector<std::uint32_t> ReadFace(BaseTexture* target, std::uint32_t face) {
    D3D::IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(
        target->GetCubeTexture()->GetCubeMapSurface(static_cast<D3D::D3DCUBEMAP_FACES>(face), 0, &surface),
        D3D::S_OK);
    if (surface == nullptr) return {};
    std::vector<std::uint32_t> out = ReadSurface(surface);
    surface->Release();
    return out;
  }
  std::vector<std::uint32_t> Read(BaseTexture* target) {
    return ReadSurface(target->GetLevelSurfaces()[0]->GetDeviceSurface());
  }
  std::vector<std::uint32_t> ReadSurface(D3D::IDirect3DSurface9* surface) {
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

TEST_F(EnvMapDrawingTest, EveryOutputTexelIsTheFourSourceMixOfTheTwoWeathers) {
  W::EnvMapOutputs outputs;
  W::EnvMapSources newer, older;
  // Two textures per list: seeds 1-4 for the first texture, 0-3 shifted for the second.
  for (std::uint32_t i = 0; i < 2; ++i) {
    outputs["cube_set"].push_back(Target());
    newer["cube_set"].second.push_back(Source(1 + i));
    newer["cube_set"].first.push_back(Source(2 + i));
    older["cube_set"].second.push_back(Source(3 - i));
    older["cube_set"].first.push_back(Source(4 - i));
  }
  newer["cube_set"].weight = 0.7f;
  older["cube_set"].weight = 0.2f;
  const W::FourWayTextureBlend blend = &GRC::BlendTexture;
  for (float x : {0.0f, 0.35f, 1.0f}) {
    SCOPED_TRACE(x);
    ASSERT_EQ(W::BlendEnvironmentMaps(outputs, newer, older, x, blend), 2u);
    for (std::uint32_t i = 0; i < 2; ++i) {
      const std::uint32_t seeds[4] = {1 + i, 2 + i, 3 - i, 4 - i};  // a, b, c, d
      const std::vector<std::uint32_t> out = Read(outputs["cube_set"][i]);
      int worst = 0;
      for (std::uint32_t y = 0; y < kSize; ++y)
        for (std::uint32_t px = 0; px < kSize; ++px)
          for (int shift = 0; shift < 32; shift += 8) {
            double c[4];
            for (int s = 0; s < 4; ++s)
              c[s] = static_cast<double>((Pattern(seeds[s], px, y) >> shift) & 0xFF);
            const double w1 = x, w2 = 0.7, w3 = 0.2;
            const double expected =
                w1 * (c[0] * w2 + c[1] * (1 - w2)) + (1 - w1) * (c[2] * w3 + c[3] * (1 - w3));
            const int got = static_cast<int>((out[y * kSize + px] >> shift) & 0xFF);
            worst = std::max(worst, std::abs(got - static_cast<int>(std::lround(expected))));
          }
      EXPECT_LE(worst, 3) << "texture " << i;
    }
  }
}

// The weathers' maps are cube textures: every face of the weather's cube
// target holds the four-source mix of the same face of the four cubes.
TEST_F(EnvMapDrawingTest, EveryFaceOfTheCubeTargetIsTheFourSourceMixOfThatFace) {
  W::EnvMapOutputs outputs;
  W::EnvMapSources newer, older;
  newer["env_sky"].second.push_back(CubeSource(1));
  newer["env_sky"].first.push_back(CubeSource(2));
  older["env_sky"].second.push_back(CubeSource(3));
  older["env_sky"].first.push_back(CubeSource(4));
  outputs["env_sky"].push_back(CubeTarget(*newer["env_sky"].second[0]));
  ASSERT_NE(outputs["env_sky"][0], nullptr);
  ASSERT_NE(outputs["env_sky"][0]->GetCubeTexture(), nullptr);
  newer["env_sky"].weight = 0.6f;
  older["env_sky"].weight = 0.25f;
  const W::FourWayTextureBlend blend = &GRC::BlendTexture;
  for (float x : {0.0f, 0.4f, 1.0f}) {
    SCOPED_TRACE(x);
    ASSERT_EQ(W::BlendEnvironmentMaps(outputs, newer, older, x, blend), 1u);
    const std::uint32_t seeds[4] = {1, 2, 3, 4};  // a, b, c, d
    for (std::uint32_t face = 0; face < kFaces; ++face) {
      SCOPED_TRACE(face);
      const std::vector<std::uint32_t> out = ReadFace(outputs["env_sky"][0], face);
      ASSERT_EQ(out.size(), std::size_t{kSize} * kSize);
      int worst = 0;
      // The first row and column are drawn from directions on the face's
      // edges, where the device may take the neighbouring face's texel.
      for (std::uint32_t y = 1; y < kSize; ++y)
        for (std::uint32_t px = 1; px < kSize; ++px)
          for (int shift = 0; shift < 32; shift += 8) {
            double c[4];
            for (int k = 0; k < 4; ++k)
              c[k] = static_cast<double>((CubePattern(seeds[k], face, px, y) >> shift) & 0xFF);
            const double w1 = x, w2 = 0.6, w3 = 0.25;
            const double expected =
                w1 * (c[0] * w2 + c[1] * (1 - w2)) + (1 - w1) * (c[2] * w3 + c[3] * (1 - w3));
            const int got = static_cast<int>((out[y * kSize + px] >> shift) & 0xFF);
            worst = std::max(worst, std::abs(got - static_cast<int>(std::lround(expected))));
          }
      EXPECT_LE(worst, 3);
    }
  }
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Environment
