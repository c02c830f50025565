// The radial blur's programs on the headless drawing device: with no reach
// they copy the input (times the colour and the texture scale); with a reach
// each pixel is the average of its taps towards the centre, compared with a
// CPU evaluation of the same taps (point sampling, clamped). A tap landing on
// the other side of a texel edge than the CPU's can move a channel by one
// tap's share, so the tolerance is 255 / taps + 2.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "src/UlkaVfx/Draw/RadialBlurPrograms.h"
#include "tests/platform/D3D9/GlDeviceFixture.h"

namespace Platform::D3D9 {
namespace radial_blur_programs {
namespace {

using YORB::Ulka::Engine::UlkaVfx::Draw::BuildRadialBlurProgram;
using YORB::Ulka::Engine::UlkaVfx::Draw::RadialBlurProgram;

constexpr DWORD kAddressClamp = 3;  // D3DTADDRESS_CLAMP

// A horizontal ramp: texel x has grey level 17 x.
std::uint32_t Texel(UINT x, UINT) {
  const std::uint32_t g = 17u * x;
  return 0xFF000000u | (g << 16) | (g << 8) | g;
}

class RadialBlurProgramTest : public GlDeviceTest {
 protected:
  IDirect3DTexture9* Ramp() {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(
        device_->CreateTexture(kWidth, kHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
        S_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
    for (UINT y = 0; y < kHeight; ++y)
      for (UINT x = 0; x < kWidth; ++x)
        static_cast<std::uint32_t*>(locked.pBits)[y * (locked.Pitch / 4) + x] = Texel(x, y);
    texture->UnlockRect(0);
    return texture;
  }

  std::vector<std::uint32_t> Run(const RadialBlurProgram& program, const float blur[4],
                                 const float colour[4]) {
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DPixelShader9* ps = nullptr;
    EXPECT_EQ(device_->CreateVertexShader(program.vertex.data(), &vs), S_OK);
    EXPECT_EQ(device_->CreatePixelShader(program.pixel.data(), &ps), S_OK);
    IDirect3DTexture9* texture = Ramp();
    device_->SetTexture(0, texture);
    device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSU, kAddressClamp);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSV, kAddressClamp);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float scale[4] = {1, 1, 1, 1};
    device_->SetVertexShaderConstantF(0, identity, 4);
    device_->SetVertexShaderConstantF(4, blur, 1);
    device_->SetVertexShaderConstantF(5, colour, 1);
    device_->SetPixelShaderConstantF(0, blur, 1);
    device_->SetPixelShaderConstantF(1, scale, 1);
    Vertex quad[4];
    FullQuad(quad, kWidth, kHeight);
    device_->SetVertexDeclaration(declaration_);
    device_->SetVertexShader(vs);
    device_->SetPixelShader(ps);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), S_OK);
    std::vector<std::uint32_t> pixels = ReadBackBuffer();
    device_->SetTexture(0, nullptr);
    texture->Release();
    vs->Release();
    ps->Release();
    return pixels;
  }
};

TEST_F(RadialBlurProgramTest, NoReachCopiesTheInputTimesTheColour) {
  const float blur[4] = {0.5f, 0.5f, 0.0f, 0.0f};
  const float colour[4] = {1.0f, 0.5f, 1.0f, 1.0f};
  const std::vector<std::uint32_t> pixels = Run(BuildRadialBlurProgram(5), blur, colour);
  std::vector<Rgba> expected;
  for (UINT y = 0; y < kHeight; ++y)
    for (UINT x = 0; x < kWidth; ++x) {
      const int g = static_cast<int>(17 * x);
      expected.push_back({g, static_cast<int>(std::lround(g * 0.5)), g, 255});
    }
  ExpectNear(pixels, expected, 2);
}

TEST_F(RadialBlurProgramTest, TapsAverageTowardsTheCentre) {
  const float blur[4] = {0.0f, 0.5f, 0.8f, 0.0f};
  const float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const RadialBlurProgram program = BuildRadialBlurProgram(5);
  const std::vector<std::uint32_t> pixels = Run(program, blur, colour);
  std::vector<Rgba> expected;
  for (UINT y = 0; y < kHeight; ++y)
    for (UINT x = 0; x < kWidth; ++x) {
      const double u = (x + 0.5) / kWidth;
      double sum = 0.0;
      for (std::uint32_t k = 0; k < program.taps; ++k) {
        const double t = u + (blur[0] - u) * blur[2] * k / program.taps;
        const int texel =
            std::clamp(static_cast<int>(std::floor(t * kWidth)), 0, static_cast<int>(kWidth) - 1);
        sum += 17.0 * texel;
      }
      const int g = static_cast<int>(std::lround(sum / program.taps));
      expected.push_back({g, g, g, 255});
    }
  ExpectNear(pixels, expected, static_cast<int>(255 / program.taps) + 2, false);
}

}  // namespace
}  // namespace radial_blur_programs
}  // namespace Platform::D3D9
