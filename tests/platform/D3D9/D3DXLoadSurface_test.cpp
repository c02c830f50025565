#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3DX9.h"
#include "platform/D3D9/Direct3D9.h"
#include "platform/D3D9/RecordingResources.h"

// D3DXLoadSurfaceFromMemory and D3DXLoadVolumeFromMemory between formats,
// over rectangles and with every filter and its flags. Expected bytes are worked out from the formats'
// layouts: a channel of n bits holds round(v * (2^n - 1)), luminance is
// 0.2125 R + 0.7154 G + 0.0721 B, and the block formats decode as their
// documented interpolations.

namespace Platform::D3D9 {
namespace load_surface {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Le16(std::initializer_list<std::uint32_t> values) {
  Bytes out;
  for (std::uint32_t v : values) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  return out;
}

Bytes Le32(std::initializer_list<std::uint32_t> values) {
  Bytes out;
  for (std::uint32_t v : values)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return out;
}

Bytes Floats(std::initializer_list<double> values) {
  Bytes out;
  for (double v : values) {
    const float f = static_cast<float>(v);
    std::uint8_t b[4];
    std::memcpy(b, &f, 4);
    out.insert(out.end(), b, b + 4);
  }
  return out;
}

std::uint32_t Channel(double v, int bits) {
  return static_cast<std::uint32_t>(std::floor(v * ((1u << bits) - 1) + 0.5));
}

class LoadSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 4;
    pp.BackBufferHeight = 4;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.Windowed = TRUE;
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device_), S_OK);
  }
  void TearDown() override {
    if (device_) device_->Release();
    if (d3d_) d3d_->Release();
  }

  IDirect3DSurface9* Surface(UINT w, UINT h, D3DFORMAT format, std::uint8_t fill = 0) {
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(device_->CreateOffscreenPlainSurface(w, h, format, D3DPOOL_SYSTEMMEM, &surface, nullptr), S_OK);
    if (surface) std::fill(Pixels(surface).begin(), Pixels(surface).end(), fill);
    return surface;
  }

  static std::vector<std::uint8_t>& Pixels(IDirect3DSurface9* surface) {
    return AsRecording(surface)->Pixels().bytes;
  }

  // The ARGB pixels of an A8R8G8B8 surface.
  static std::vector<std::uint32_t> Argb(IDirect3DSurface9* surface) {
    const Bytes& bytes = Pixels(surface);
    std::vector<std::uint32_t> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
  }

  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
};

struct ConversionCase {
  const char* name;
  D3DFORMAT source;
  Bytes sourcePixels;  // one row (one block for the compressed formats)
  UINT width;          // pixels converted
  D3DFORMAT target;
  Bytes expected;
  int tolerance;  // per byte
};

class LoadSurfaceConversionTest : public LoadSurfaceTest,
                                  public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(LoadSurfaceConversionTest, PixelsArriveInTheSurfacesFormat) {
  const ConversionCase& c = GetParam();
  IDirect3DSurface9* surface = Surface(c.width, 1, c.target);
  const RECT rect{0, 0, static_cast<std::int32_t>(c.width), 1};
  ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, &rect, c.sourcePixels.data(), c.source,
                                      static_cast<UINT>(c.sourcePixels.size()), nullptr, &rect,
                                      D3DX_FILTER_NONE, 0),
            S_OK);
  const Bytes& got = Pixels(surface);
  ASSERT_EQ(got.size(), c.expected.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], c.expected[i], c.tolerance) << "byte " << i;
  surface->Release();
}

// DXT colour blocks: red (0xF800) and blue (0x001F) end points, pixel i of
// the first row taking index i.
const Bytes kDxt1FourColours = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
const Bytes kDxt1ThreeColours = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0};

Bytes Dxt3(const Bytes& alphaRow0) {
  Bytes block = alphaRow0;
  block.resize(8, 0);
  block.insert(block.end(), kDxt1FourColours.begin(), kDxt1FourColours.end());
  return block;
}

Bytes Dxt5(std::uint8_t a0, std::uint8_t a1, std::uint32_t indexBits) {
  Bytes block = {
      a0, a1, static_cast<std::uint8_t>(indexBits), static_cast<std::uint8_t>(indexBits >> 8), 0, 0, 0, 0};
  block.insert(block.end(), kDxt1FourColours.begin(), kDxt1FourColours.end());
  return block;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, LoadSurfaceConversionTest,
    ::testing::Values(
        // r 16/31, g 32/63, b 16/31 of 255.
        ConversionCase{"R5G6B5ToA8R8G8B8", D3DFMT_R5G6B5, Le16({0x8410}), 1, D3DFMT_A8R8G8B8,
                       Le32({0xFF000000u | (Channel(16 / 31.0, 8) << 16) | (Channel(32 / 63.0, 8) << 8) |
                             Channel(16 / 31.0, 8)}),
                       0},
        ConversionCase{"A8R8G8B8ToR5G6B5", D3DFMT_A8R8G8B8, Le32({0x80FF8000u}), 1, D3DFMT_R5G6B5,
                       Le16({(31u << 11) | (Channel(128 / 255.0, 6) << 5)}), 0},
        ConversionCase{"A8R8G8B8ToA1R5G5B5", D3DFMT_A8R8G8B8, Le32({0x80FF8000u, 0x7F00FF00u}), 2,
                       D3DFMT_A1R5G5B5,
                       Le16({(1u << 15) | (31u << 10) | (Channel(128 / 255.0, 5) << 5), 31u << 5}), 0},
        ConversionCase{"A8R8G8B8ToA4R4G4B4", D3DFMT_A8R8G8B8, Le32({0x4480C0FFu}), 1, D3DFMT_A4R4G4B4,
                       Le16({(Channel(0x44 / 255.0, 4) << 12) | (Channel(0x80 / 255.0, 4) << 8) |
                             (Channel(0xC0 / 255.0, 4) << 4) | 15u}),
                       0},
        // Four bits widen by 17.
        ConversionCase{"A4R4G4B4ToA8R8G8B8", D3DFMT_A4R4G4B4, Le16({0x48BF}), 1, D3DFMT_A8R8G8B8,
                       Le32({0x4488BBFFu}), 0},
        ConversionCase{"A8R8G8B8ToL8", D3DFMT_A8R8G8B8, Le32({0xFF4080C0u}), 1, D3DFMT_L8,
                       Bytes{static_cast<std::uint8_t>(
                           Channel((0.2125 * 0x40 + 0.7154 * 0x80 + 0.0721 * 0xC0) / 255.0, 8))},
                       1},
        ConversionCase{"L8ToA8R8G8B8", D3DFMT_L8, Bytes{0x5A}, 1, D3DFMT_A8R8G8B8, Le32({0xFF5A5A5Au}), 0},
        ConversionCase{"A8L8ToA8R8G8B8", D3DFMT_A8L8, Bytes{0x30, 0x90}, 1, D3DFMT_A8R8G8B8,
                       Le32({0x90303030u}), 0},
        ConversionCase{"A8ToA8R8G8B8", D3DFMT_A8, Bytes{0x7B}, 1, D3DFMT_A8R8G8B8, Le32({0x7B000000u}), 0},
        ConversionCase{"A8R8G8B8ToA8", D3DFMT_A8R8G8B8, Le32({0x7B112233u}), 1, D3DFMT_A8, Bytes{0x7B}, 0},
        ConversionCase{"X8R8G8B8ToA8R8G8B8", D3DFMT_X8R8G8B8, Le32({0x00112233u}), 1, D3DFMT_A8R8G8B8,
                       Le32({0xFF112233u}), 0},
        ConversionCase{"A8R8G8B8ToA8B8G8R8", D3DFMT_A8R8G8B8, Le32({0x80102030u}), 1, D3DFMT_A8B8G8R8,
                       Le32({0x80302010u}), 0},
        ConversionCase{"A8R8G8B8ToR8G8B8", D3DFMT_A8R8G8B8, Le32({0x80102030u}), 1, D3DFMT_R8G8B8,
                       Bytes{0x30, 0x20, 0x10}, 0},
        ConversionCase{"A8R8G8B8ToA2R10G10B10", D3DFMT_A8R8G8B8, Le32({0xFF804020u}), 1, D3DFMT_A2R10G10B10,
                       Le32({(3u << 30) | (Channel(0x80 / 255.0, 10) << 20) |
                             (Channel(0x40 / 255.0, 10) << 10) | Channel(0x20 / 255.0, 10)}),
                       0},
        // 8 bits widen to 16 by 257.
        ConversionCase{"A8R8G8B8ToG16R16", D3DFMT_A8R8G8B8, Le32({0xFF804020u}), 1, D3DFMT_G16R16,
                       Le32({(0x40u * 257) << 16 | 0x80u * 257}), 0},
        // Halves: 1.0 is 0x3C00, 0.5 0x3800, 0.25 0x3400, 0.75 0x3A00,
        // 2.0 0x4000, -1.0 0xBC00.
        ConversionCase{"A8R8G8B8ToR16F", D3DFMT_A8R8G8B8, Le32({0x80FF4000u}), 1, D3DFMT_R16F, Le16({0x3C00}),
                       0},
        ConversionCase{"A8R8G8B8ToA16B16G16R16F", D3DFMT_A8R8G8B8, Le32({0x00FF00FFu}), 1,
                       D3DFMT_A16B16G16R16F, Le16({0x3C00, 0, 0x3C00, 0}), 0},
        // The missing colour channels of the float formats read 1.
        ConversionCase{"R16FToA8R8G8B8", D3DFMT_R16F, Le16({0x3800}), 1, D3DFMT_A8R8G8B8,
                       Le32({0xFF00FFFFu | (Channel(0.5, 8) << 16)}), 0},
        ConversionCase{
            "A16B16G16R16FToA8R8G8B8", D3DFMT_A16B16G16R16F, Le16({0x3400, 0x3800, 0x3A00, 0x3C00}), 1,
            D3DFMT_A8R8G8B8,
            Le32({0xFF000000u | (Channel(0.25, 8) << 16) | (Channel(0.5, 8) << 8) | Channel(0.75, 8)}), 0},
        ConversionCase{"G16R16FClampsIntoA8R8G8B8", D3DFMT_G16R16F, Le16({0x4000, 0xBC00}), 1,
                       D3DFMT_A8R8G8B8, Le32({0xFFFF00FFu}), 0},
        ConversionCase{"R32FToA8R8G8B8", D3DFMT_R32F, Floats({0.25}), 1, D3DFMT_A8R8G8B8,
                       Le32({0xFF00FFFFu | (Channel(0.25, 8) << 16)}), 0},
        ConversionCase{"A8R8G8B8ToA32B32G32R32F", D3DFMT_A8R8G8B8, Le32({0x80402010u}), 1,
                       D3DFMT_A32B32G32R32F, Floats({0x40 / 255.0, 0x20 / 255.0, 0x10 / 255.0, 0x80 / 255.0}),
                       0},
        // DXT1, c0 > c1: c2 = (2 c0 + c1) / 3, c3 = (c0 + 2 c1) / 3.
        ConversionCase{"Dxt1FourColoursToA8R8G8B8", D3DFMT_DXT1, kDxt1FourColours, 4, D3DFMT_A8R8G8B8,
                       Le32({0xFFFF0000u, 0xFF0000FFu, 0xFF000000u | (170u << 16) | 85u,
                             0xFF000000u | (85u << 16) | 170u}),
                       1},
        // DXT1, c0 <= c1: c2 = (c0 + c1) / 2, c3 transparent black.
        ConversionCase{"Dxt1ThreeColoursToA8R8G8B8", D3DFMT_DXT1, kDxt1ThreeColours, 4, D3DFMT_A8R8G8B8,
                       Le32({0xFF0000FFu, 0xFFFF0000u, 0xFF000000u | (127u << 16) | 127u, 0}), 1},
        // DXT3: four explicit alpha bits per pixel, widened by 17.
        ConversionCase{"Dxt3ToA8R8G8B8", D3DFMT_DXT3, Dxt3({0x21, 0x43}), 4, D3DFMT_A8R8G8B8,
                       Le32({0x11FF0000u, 0x220000FFu, 0x33000000u | (170u << 16) | 85u,
                             0x44000000u | (85u << 16) | 170u}),
                       1},
        // DXT5, a0 > a1: indices 2..7 interpolate ((8 - i) a0 + (i - 1) a1) / 7.
        ConversionCase{"Dxt5EightAlphasToA8", D3DFMT_DXT5, Dxt5(255, 0, 0 | 1u << 3 | 2u << 6 | 7u << 9), 4,
                       D3DFMT_A8, Bytes{255, 0, static_cast<std::uint8_t>(6 * 255 / 7), 255 / 7}, 1},
        // DXT5, a0 <= a1: indices 2..5 interpolate ((6 - i) a0 + (i - 1) a1) / 5, 6 is 0, 7 is 255.
        ConversionCase{"Dxt5SixAlphasToA8", D3DFMT_DXT5, Dxt5(0, 255, 2u | 6u << 3 | 7u << 6 | 5u << 9), 4,
                       D3DFMT_A8, Bytes{255 / 5, 0, 255, 4 * 255 / 5}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The source rectangle starts inside the source rows; the destination
// rectangle inside the surface; the pixels around it stay.
TEST_F(LoadSurfaceTest, RectanglesChooseWhereFromAndWhereTo) {
  std::vector<std::uint32_t> source(16);
  for (std::uint32_t i = 0; i < 16; ++i) source[i] = 0x00010101u * i;  // X8R8G8B8
  IDirect3DSurface9* surface = Surface(4, 4, D3DFMT_A8R8G8B8, 0xEE);
  const RECT from{1, 1, 3, 3}, to{2, 0, 4, 2};
  ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, &to, source.data(), D3DFMT_X8R8G8B8, 16, nullptr,
                                      &from, D3DX_FILTER_NONE, 0),
            S_OK);
  std::vector<std::uint32_t> expected(16, 0xEEEEEEEEu);
  expected[2] = 0xFF000000u | source[5];
  expected[3] = 0xFF000000u | source[6];
  expected[6] = 0xFF000000u | source[9];
  expected[7] = 0xFF000000u | source[10];
  EXPECT_EQ(Argb(surface), expected);
  surface->Release();
}

struct ScaleCase {
  const char* name;
  DWORD filter;
  UINT sourceWidth, sourceHeight, targetWidth, targetHeight;
  // Which source pixel lands on target pixel (x, y); -1 transparent black.
  int (*from)(UINT x, UINT y, UINT sourceWidth);
};

class LoadSurfaceScaleTest : public LoadSurfaceTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(LoadSurfaceScaleTest, TargetPixelsTakeTheirSourcePixel) {
  const ScaleCase& c = GetParam();
  std::vector<std::uint32_t> source(c.sourceWidth * c.sourceHeight);
  for (std::uint32_t i = 0; i < source.size(); ++i) source[i] = 0xFF000000u | (0x00030507u * (i + 1));
  IDirect3DSurface9* surface = Surface(c.targetWidth, c.targetHeight, D3DFMT_A8R8G8B8, 0xEE);
  const RECT from{0, 0, static_cast<std::int32_t>(c.sourceWidth), static_cast<std::int32_t>(c.sourceHeight)};
  ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, source.data(), D3DFMT_A8R8G8B8,
                                      c.sourceWidth * 4, nullptr, &from, c.filter, 0),
            S_OK);
  std::vector<std::uint32_t> expected(c.targetWidth * c.targetHeight);
  for (UINT y = 0; y < c.targetHeight; ++y)
    for (UINT x = 0; x < c.targetWidth; ++x) {
      const int i = c.from(x, y, c.sourceWidth);
      expected[y * c.targetWidth + x] = i < 0 ? 0u : source[static_cast<std::size_t>(i)];
    }
  EXPECT_EQ(Argb(surface), expected);
  surface->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Filters, LoadSurfaceScaleTest,
    ::testing::Values(
        // Point: the source pixel under each target pixel's centre.
        ScaleCase{"PointDoubles", D3DX_FILTER_POINT, 2, 2, 4, 4,
                  [](UINT x, UINT y, UINT w) { return static_cast<int>(y / 2 * w + x / 2); }},
        // Three to two: centres 0.75 and 2.25 fall on pixels 0 and 2.
        ScaleCase{"PointThreeToTwo", D3DX_FILTER_POINT, 3, 3, 2, 2,
                  [](UINT x, UINT y, UINT w) { return static_cast<int>(y * 2 * w + x * 2); }},
        // None: the overlap is copied, the rest is transparent black.
        ScaleCase{"NoneLeavesTheRestTransparent", D3DX_FILTER_NONE, 2, 2, 3, 3,
                  [](UINT x, UINT y, UINT w) { return x < 2 && y < 2 ? static_cast<int>(y * w + x) : -1; }},
        ScaleCase{"NoneCrops", D3DX_FILTER_NONE, 4, 4, 2, 2,
                  [](UINT x, UINT y, UINT w) { return static_cast<int>(y * w + x); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadSurfaceTest, ColourKeyTurnsTransparentBlackAndSrgbFlagsConvert) {
  const std::uint32_t source[2] = {0xFFFF00FFu, 0xFF808080u};
  IDirect3DSurface9* surface = Surface(2, 1, D3DFMT_A8R8G8B8);
  const RECT rect{0, 0, 2, 1};
  ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, &rect, source, D3DFMT_A8R8G8B8, 8, nullptr, &rect,
                                      D3DX_FILTER_NONE, 0xFFFF00FFu),
            S_OK);
  EXPECT_EQ(Argb(surface), (std::vector<std::uint32_t>{0, 0xFF808080u}));
  // sRGB in: ((c + 0.055) / 1.055)^2.4.
  ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, &rect, source, D3DFMT_A8R8G8B8, 8, nullptr, &rect,
                                      D3DX_FILTER_NONE | D3DX_FILTER_SRGB_IN, 0),
            S_OK);
  const std::uint32_t linear = Channel(std::pow((128 / 255.0 + 0.055) / 1.055, 2.4), 8);
  EXPECT_EQ(Argb(surface)[1], 0xFF000000u | linear << 16 | linear << 8 | linear);
  surface->Release();
}

TEST_F(LoadSurfaceTest, UnsupportedAsksFailInsteadOfWritingWrongPixels) {
  const std::uint32_t source[4] = {};
  IDirect3DSurface9* surface = Surface(4, 4, D3DFMT_A8R8G8B8, 0xEE);
  const RECT small{0, 0, 2, 2};
  // An unknown filter is refused.
  EXPECT_EQ(
      D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, source, D3DFMT_A8R8G8B8, 8, nullptr, &small, 6, 0),
      D3DERR_INVALIDCALL);
  // A source rectangle past the destination surface.
  const RECT outside{0, 0, 5, 5};
  EXPECT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, &outside, source, D3DFMT_A8R8G8B8, 8, nullptr, &small,
                                      D3DX_FILTER_NONE, 0),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(Pixels(surface), Bytes(64, 0xEE));
  surface->Release();
}

// ---- Linear, triangle and box filters ----

struct FilterCase {
  const char* name;
  DWORD filter;
  std::vector<int> source;  // one row of grey values (A8R8G8B8)
  UINT targetWidth;
  std::vector<double> expected;  // grey values, before rounding
};

class LoadSurfaceFilterTest : public LoadSurfaceTest, public ::testing::WithParamInterface<FilterCase> {};

// One row scaled: each target pixel the weighted mean of the source pixels
// its filter reads (worked out by hand in the table).
TEST_P(LoadSurfaceFilterTest, TargetPixelsAreTheirFiltersMean) {
  const FilterCase& c = GetParam();
  std::vector<std::uint32_t> source;
  for (int v : c.source) source.push_back(0xFF000000u | static_cast<std::uint32_t>(v) * 0x010101u);
  IDirect3DSurface9* surface = Surface(c.targetWidth, 1, D3DFMT_A8R8G8B8, 0xEE);
  const RECT from{0, 0, static_cast<std::int32_t>(source.size()), 1};
  ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, source.data(), D3DFMT_A8R8G8B8,
                                      static_cast<UINT>(source.size() * 4), nullptr, &from, c.filter, 0),
            S_OK);
  const std::vector<std::uint32_t> got = Argb(surface);
  for (UINT x = 0; x < c.targetWidth; ++x) {
    const std::uint32_t grey = Channel(c.expected[x] / 255.0, 8);
    EXPECT_EQ(got[x], 0xFF000000u | grey * 0x010101u) << "pixel " << x;
  }
  surface->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Filters, LoadSurfaceFilterTest,
    ::testing::Values(
        // Halving (mip levels): each pair averaged, by every filter.
        FilterCase{"BoxHalves", D3DX_FILTER_BOX, {0, 100, 200, 250}, 2, {50, 225}},
        FilterCase{"TriangleHalves", D3DX_FILTER_TRIANGLE, {0, 100, 200, 250}, 2, {50, 225}},
        FilterCase{"LinearHalves", D3DX_FILTER_LINEAR, {0, 100, 200, 250}, 2, {50, 225}},
        // Three to two: target pixel 0 covers all of pixel 0 and half of 1.
        FilterCase{
            "BoxThreeToTwo", D3DX_FILTER_BOX, {30, 90, 240}, 2, {(2 * 30 + 90) / 3.0, (90 + 2 * 240) / 3.0}},
        FilterCase{"TriangleFourToOne", D3DX_FILTER_TRIANGLE, {10, 20, 30, 100}, 1, {40}},
        // Doubling: centres a quarter of a pixel from the source centres,
        // the edges clamped.
        FilterCase{"LinearDoubles",
                   D3DX_FILTER_LINEAR,
                   {40, 200},
                   4,
                   {40, 0.75 * 40 + 0.25 * 200, 0.25 * 40 + 0.75 * 200, 200}},
        FilterCase{"TriangleDoublesAsLinear",
                   D3DX_FILTER_TRIANGLE,
                   {40, 200},
                   4,
                   {40, 0.75 * 40 + 0.25 * 200, 0.25 * 40 + 0.75 * 200, 200}},
        // sRGB: averaged in linear light, then encoded again.
        FilterCase{"BoxHalvesInLinearLight",
                   D3DX_FILTER_BOX | D3DX_FILTER_SRGB_IN | D3DX_FILTER_SRGB_OUT,
                   {0, 255},
                   1,
                   {255 * (1.055 * std::pow(0.5, 1 / 2.4) - 0.055)}},
        FilterCase{"BoxHalvesIntoLinear", D3DX_FILTER_BOX | D3DX_FILTER_SRGB_IN, {0, 255}, 1, {127.5}}),
    [](const auto& info) { return std::string(info.param.name); });

// A 4 x 4 image halved by the box filter: each 2 x 2 block averaged.
TEST_F(LoadSurfaceTest, BoxFilterAveragesTwoByTwoBlocks) {
  std::vector<std::uint32_t> source(16);
  for (std::uint32_t i = 0; i < 16; ++i) source[i] = 0xFF000000u | (i * 16) << 16 | (255 - i * 8);
  IDirect3DSurface9* surface = Surface(2, 2, D3DFMT_A8R8G8B8);
  const RECT from{0, 0, 4, 4};
  ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, source.data(), D3DFMT_A8R8G8B8, 16, nullptr,
                                      &from, D3DX_FILTER_BOX, 0),
            S_OK);
  std::vector<std::uint32_t> expected(4);
  for (UINT y = 0; y < 2; ++y)
    for (UINT x = 0; x < 2; ++x) {
      double red = 0, blue = 0;
      for (UINT i : {0u, 1u, 4u, 5u}) {
        const std::uint32_t p = source[(2 * y) * 4 + 2 * x + i];
        red += (p >> 16) & 0xFF;
        blue += p & 0xFF;
      }
      expected[y * 2 + x] = 0xFF000000u | Channel(red / 4 / 255, 8) << 16 | Channel(blue / 4 / 255, 8);
    }
  EXPECT_EQ(Argb(surface), expected);
  surface->Release();
}

// Grey 128 into R5G6B5: 15.56 steps of red. Without dithering every pixel
// rounds to 16; with it the 4 x 4 pattern mixes 15 and 16 so that their
// mean is the value.
TEST_F(LoadSurfaceTest, DitherSpreadsRoundingOverTheBlock) {
  const std::vector<std::uint32_t> source(64, 0xFF808080u);
  const RECT rect{0, 0, 8, 8};
  IDirect3DSurface9* plain = Surface(8, 8, D3DFMT_R5G6B5);
  IDirect3DSurface9* dithered = Surface(8, 8, D3DFMT_R5G6B5);
  ASSERT_EQ(D3DXLoadSurfaceFromMemory(plain, nullptr, nullptr, source.data(), D3DFMT_A8R8G8B8, 32, nullptr,
                                      &rect, D3DX_FILTER_NONE, 0),
            S_OK);
  ASSERT_EQ(D3DXLoadSurfaceFromMemory(dithered, nullptr, nullptr, source.data(), D3DFMT_A8R8G8B8, 32, nullptr,
                                      &rect, D3DX_FILTER_NONE | D3DX_FILTER_DITHER, 0),
            S_OK);
  const auto reds = [](IDirect3DSurface9* s) {
    std::vector<int> out;
    const Bytes& b = Pixels(s);
    for (std::size_t i = 0; i + 1 < b.size(); i += 2) out.push_back((b[i] | b[i + 1] << 8) >> 11);
    return out;
  };
  const double exact = 128.0 / 255.0 * 31.0;
  for (int r : reds(plain)) EXPECT_EQ(r, 16);
  const std::vector<int> mixed = reds(dithered);
  double sum = 0;
  for (int r : mixed) {
    EXPECT_TRUE(r == 15 || r == 16) << r;
    sum += r;
  }
  EXPECT_NEAR(sum / static_cast<double>(mixed.size()), exact, 1.0 / 16);
  plain->Release();
  dithered->Release();
}

// ---- Volumes ----

class LoadVolumeTest : public LoadSurfaceTest {
 protected:
  IDirect3DVolume9* Volume(UINT w, UINT h, UINT d, D3DFORMAT format) {
    IDirect3DVolumeTexture9* texture = nullptr;
    EXPECT_EQ(device_->CreateVolumeTexture(w, h, d, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
    IDirect3DVolume9* volume = nullptr;
    EXPECT_EQ(texture->GetVolumeLevel(0, &volume), S_OK);
    texture->Release();
    return volume;
  }
  static PixelStore& Store(IDirect3DVolume9* volume) {
    return dynamic_cast<RecordingVolume*>(volume)->Pixels();
  }
};

// The same conversions as surfaces get, slice by slice.
TEST_F(LoadVolumeTest, VolumesConvertBetweenFormats) {
  // Two slices of 2 x 1 (X8R8G8B8): red, green / blue, white.
  const std::uint32_t source[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00FFFFFFu};
  const D3DBOX box{0, 0, 2, 1, 0, 2};
  IDirect3DVolume9* wide = Volume(2, 1, 2, D3DFMT_A8R8G8B8);
  ASSERT_EQ(D3DXLoadVolumeFromMemory(wide, nullptr, nullptr, source, D3DFMT_X8R8G8B8, 8, 8, nullptr, &box,
                                     D3DX_FILTER_NONE, 0),
            S_OK);
  std::uint32_t got[4];
  std::memcpy(got, Store(wide).bytes.data(), sizeof got);
  EXPECT_EQ(got[0], 0xFFFF0000u);
  EXPECT_EQ(got[3], 0xFFFFFFFFu);
  EXPECT_EQ(Store(wide).slicePitch, 8u);

  IDirect3DVolume9* narrow = Volume(2, 1, 2, D3DFMT_R5G6B5);
  ASSERT_EQ(D3DXLoadVolumeFromMemory(narrow, nullptr, nullptr, source, D3DFMT_X8R8G8B8, 8, 8, nullptr, &box,
                                     D3DX_FILTER_NONE, 0),
            S_OK);
  EXPECT_EQ(Store(narrow).bytes, Le16({0xF800, 0x07E0, 0x001F, 0xFFFF}));

  // Halved in every direction by the box filter: the mean of the eight.
  IDirect3DVolume9* single = Volume(1, 1, 1, D3DFMT_A8R8G8B8);
  const std::uint32_t cube[8] = {0xFF000000u, 0xFF080808u, 0xFF101010u, 0xFF181818u,
                                 0xFF202020u, 0xFF282828u, 0xFF303030u, 0xFF383838u};
  const D3DBOX whole{0, 0, 2, 2, 0, 2};
  ASSERT_EQ(D3DXLoadVolumeFromMemory(single, nullptr, nullptr, cube, D3DFMT_A8R8G8B8, 8, 16, nullptr, &whole,
                                     D3DX_FILTER_BOX, 0),
            S_OK);
  std::uint32_t mean = 0;
  std::memcpy(&mean, Store(single).bytes.data(), 4);
  EXPECT_EQ(mean, 0xFF1C1C1Cu);
  for (IDirect3DVolume9* v : {wide, narrow, single}) v->Release();
}

}  // namespace
}  // namespace load_surface
}  // namespace Platform::D3D9
