#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/GlDevice.h"

#include "GlDeviceFixture.h"

// Depth textures on the drawing device as a shadow map uses them: a pass that
// writes only depth into a depth texture set as the depth-stencil surface,
// then a pixel program that samples the texture and must read the stored
// depth in [0, 1]. The stored depths are checked against the rasterised
// planes worked out in double precision.

namespace Platform::D3D9 {
namespace {

// A rectangle of whole pixels [x0, x1) x [y0, y1) drawn at the depth of the
// plane z = a + b x + c y over normalised device coordinates (w = 1).
struct DepthRect {
  int x0, y0, x1, y1;
  double a, b, c;
};

// Normalised device coordinates of the centre of pixel (x, y) as Direct3D 9
// samples it (pixel centres on whole coordinates): the rectangle edges
// below lie half a pixel off them, so no centre sits on an edge.
double CentreX(int x) {
  return -1.0 + 2.0 * x / kWidth;
}
double CentreY(int y) {
  return 1.0 - 2.0 * y / kHeight;
}

double PlaneZ(const DepthRect& r, double x, double y) {
  return r.a + r.b * x + r.c * y;
}

// The depth a depth-tested (less-equal) pass leaves at each pixel of a
// buffer cleared to 1, mapped into the viewport's depth range.
std::vector<double> ReferenceDepths(const std::vector<DepthRect>& rects, double minZ, double maxZ) {
  std::vector<double> depth(static_cast<std::size_t>(kWidth) * kHeight, 1.0);
  for (int y = 0; y < static_cast<int>(kHeight); ++y)
    for (int x = 0; x < static_cast<int>(kWidth); ++x) {
      double& d = depth[static_cast<std::size_t>(y) * kWidth + x];
      for (const DepthRect& r : rects) {
        if (x < r.x0 || x >= r.x1 || y < r.y0 || y >= r.y1) continue;
        const double stored = minZ + PlaneZ(r, CentreX(x), CentreY(y)) * (maxZ - minZ);
        d = std::min(d, stored);
      }
    }
  return depth;
}

// The less-equal comparison (Direct3D's comparison codes run never = 1 to
// always = 8).
constexpr DWORD kLessEqual = 4;

struct DepthCase {
  const char* name;
  D3DFORMAT format;
  int depthBits;
  float minZ, maxZ;
};

class GlDepthTextureTest : public GlDeviceTest {
 protected:
  void DrawDepthRect(const DepthRect& r) {
    const float half = 1.0f / kWidth;
    const auto edgeX = [&](int x) { return static_cast<float>(-1.0 + 2.0 * x / kWidth) - half; };
    const auto edgeY = [&](int y) { return static_cast<float>(1.0 - 2.0 * y / kHeight) + 1.0f / kHeight; };
    const auto vertex = [&](int x, int y) {
      const float nx = edgeX(x), ny = edgeY(y);
      return Vertex{nx, ny, static_cast<float>(PlaneZ(r, nx, ny)), 1.0f, 0.0f, 0.0f};
    };
    const Vertex quad[4] = {vertex(r.x0, r.y0), vertex(r.x1, r.y0), vertex(r.x0, r.y1), vertex(r.x1, r.y1)};
    ASSERT_EQ(device_->SetVertexDeclaration(declaration_), S_OK);
    ASSERT_EQ(device_->SetVertexShader(passVertex_), S_OK);
    ASSERT_EQ(device_->SetPixelShader(constantPixel_), S_OK);
    const std::uint64_t before = AsDrawing(device_)->DrawnCount();
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), S_OK);
    ASSERT_EQ(AsDrawing(device_)->DrawnCount(), before + 1) << "the draw did not reach OpenGL";
  }

  // The first channel of every pixel of a 32-bit float render target.
  std::vector<float> ReadFloats(IDirect3DSurface9* target) {
    IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(
        device_->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_R32F, D3DPOOL_SYSTEMMEM, &copy, nullptr),
        S_OK);
    std::vector<float> values(static_cast<std::size_t>(kWidth) * kHeight, -1.0f);
    if (!copy) return values;
    EXPECT_EQ(device_->GetRenderTargetData(target, copy), S_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), S_OK);
    for (UINT y = 0; y < kHeight; ++y)
      std::memcpy(&values[static_cast<std::size_t>(y) * kWidth],
                  static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                  kWidth * sizeof(float));
    copy->UnlockRect();
    copy->Release();
    return values;
  }
};

TEST_F(GlDepthTextureTest, ADepthOnlyPassIntoADepthTextureIsSampledAsTheStoredDepth) {
  // Two overlapping sloped planes and a flat one, a corner left at the
  // cleared depth; the nearer plane wins where they overlap.
  const std::vector<DepthRect> rects = {
      {0, 0, 12, 10, 0.5, 0.25, -0.125},
      {4, 6, 16, 14, 0.3, -0.1, 0.2},
      {1, 12, 6, 16, 0.0625, 0.0, 0.0},
  };
  const DepthCase cases[] = {
      {"D24X8", D3DFMT_D24X8, 24, 0.0f, 1.0f},
      {"D24S8", D3DFMT_D24S8, 24, 0.0f, 1.0f},
      {"D16", D3DFMT_D16, 16, 0.0f, 1.0f},
      {"D24X8 in a narrowed depth range", D3DFMT_D24X8, 24, 0.2f, 0.9f},
  };
  IDirect3DSurface9* back = nullptr;
  IDirect3DSurface9* autoDepth = nullptr;
  ASSERT_EQ(device_->GetRenderTarget(0, &back), S_OK);
  ASSERT_EQ(device_->GetDepthStencilSurface(&autoDepth), S_OK);
  IDirect3DSurface9* colour = nullptr;
  ASSERT_EQ(device_->CreateRenderTarget(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                        &colour, nullptr),
            S_OK);
  IDirect3DSurface9* reads = nullptr;
  ASSERT_EQ(device_->CreateRenderTarget(kWidth, kHeight, D3DFMT_R32F, D3DMULTISAMPLE_NONE, 0, FALSE, &reads,
                                        nullptr),
            S_OK);
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.name);
    IDirect3DTexture9* map = nullptr;
    ASSERT_EQ(device_->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_DEPTHSTENCIL, c.format, D3DPOOL_DEFAULT,
                                     &map, nullptr),
              S_OK);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(map->GetSurfaceLevel(0, &level), S_OK);

    // The depth-only pass: colour writes off, the map as depth-stencil.
    ASSERT_EQ(device_->SetRenderTarget(0, colour), S_OK);
    ASSERT_EQ(device_->SetDepthStencilSurface(level), S_OK);
    const D3DVIEWPORT9 viewport{0, 0, kWidth, kHeight, c.minZ, c.maxZ};
    ASSERT_EQ(device_->SetViewport(&viewport), S_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), S_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0), S_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_ZENABLE, TRUE), S_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE), S_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_ZFUNC, kLessEqual), S_OK);
    for (const DepthRect& r : rects) DrawDepthRect(r);

    // The look-up: the map sampled point by point into a float target.
    ASSERT_EQ(device_->SetRenderState(D3DRS_ZENABLE, FALSE), S_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF), S_OK);
    ASSERT_EQ(device_->SetDepthStencilSurface(autoDepth), S_OK);
    ASSERT_EQ(device_->SetRenderTarget(0, reads), S_OK);
    ASSERT_EQ(device_->SetTexture(0, map), S_OK);
    ASSERT_EQ(device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT), S_OK);
    ASSERT_EQ(device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT), S_OK);
    ASSERT_EQ(device_->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE), S_OK);
    DrawQuad(texturePixel_);
    ASSERT_EQ(device_->SetTexture(0, nullptr), S_OK);

    const std::vector<double> expected = ReferenceDepths(rects, c.minZ, c.maxZ);
    const std::vector<float> read = ReadFloats(reads);
    // One step of the stored depth's fixed point, plus the float target's
    // rounding.
    const double tolerance = 1.0 / ((1u << c.depthBits) - 1) + 1e-6;
    int reported = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (std::abs(read[i] - expected[i]) > tolerance && reported++ < 5)
        ADD_FAILURE() << "pixel " << i % kWidth << "," << i / kWidth << ": read " << read[i] << " stored "
                      << expected[i];
    level->Release();
    map->Release();
  }
  ASSERT_EQ(device_->SetRenderTarget(0, back), S_OK);
  reads->Release();
  colour->Release();
  back->Release();
  autoDepth->Release();
}

}  // namespace
}  // namespace Platform::D3D9
