#include "platform/D3D9/D3DXFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/D3D9/D3DX9.h"
#include "platform/D3D9/D3DXPixels.h"
#include "platform/D3D9/PixelLayout.h"

namespace Platform::D3D9 {

namespace {

struct Tap {
  UINT index;
  float weight;
};

float SrgbToLinear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float LinearToSrgb(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// The source pixels (and their weights) each destination pixel of one axis
// reads; an empty list for NONE past the overlap.
std::vector<std::vector<Tap>> AxisTaps(UINT sourceSize, UINT destinationSize, DWORD kind) {
  std::vector<std::vector<Tap>> taps(destinationSize);
  if (sourceSize == 0) return taps;
  for (UINT i = 0; i < destinationSize; ++i) {
    std::vector<Tap>& t = taps[i];
    if (sourceSize == destinationSize || kind == D3DX_FILTER_NONE) {
      if (i < sourceSize) t.push_back({i, 1.0f});
      continue;
    }
    if (kind == D3DX_FILTER_POINT) {
      t.push_back(
          {static_cast<UINT>((2 * std::uint64_t{i} + 1) * sourceSize / (2 * std::uint64_t{destinationSize})),
           1.0f});
      continue;
    }
    const double scale = static_cast<double>(sourceSize) / destinationSize;
    if (kind == D3DX_FILTER_LINEAR || scale < 1.0) {
      // The two nearest source centres, edges clamped.
      const double centre = (i + 0.5) * scale - 0.5;
      const double below = std::floor(centre);
      const float f = static_cast<float>(centre - below);
      const auto clampIndex = [&](double v) {
        return static_cast<UINT>(std::clamp(v, 0.0, static_cast<double>(sourceSize - 1)));
      };
      t.push_back({clampIndex(below), 1.0f - f});
      if (f > 0.0f) t.push_back({clampIndex(below + 1), f});
      continue;
    }
    // Box and triangle when reducing: every covered source pixel by its
    // covered share.
    const double begin = i * scale, end = (i + 1) * scale;
    for (UINT j = static_cast<UINT>(std::floor(begin)); j < sourceSize && j < end; ++j) {
      const double covered = std::min<double>(end, j + 1.0) - std::max<double>(begin, j);
      if (covered > 0) t.push_back({j, static_cast<float>(covered / scale)});
    }
  }
  return taps;
}

// Bits of each channel (r, g, b, a) of the normalised formats whose
// rounding a dither spreads; 0 for a channel it leaves (absent or float).
void ChannelBits(D3DFORMAT format, int bits[4]) {
  const auto set = [&](int r, int g, int b, int a) {
    bits[0] = r;
    bits[1] = g;
    bits[2] = b;
    bits[3] = a;
  };
  switch (format) {
    case D3DFMT_R5G6B5:
      return set(5, 6, 5, 0);
    case D3DFMT_X1R5G5B5:
      return set(5, 5, 5, 0);
    case D3DFMT_A1R5G5B5:
      return set(5, 5, 5, 1);
    case D3DFMT_A4R4G4B4:
      return set(4, 4, 4, 4);
    case D3DFMT_R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_X8B8G8R8:
      return set(8, 8, 8, 0);
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A8B8G8R8:
      return set(8, 8, 8, 8);
    case D3DFMT_A2R10G10B10:
    case D3DFMT_A2B10G10R10:
      return set(10, 10, 10, 2);
    case D3DFMT_L8:
      return set(8, 8, 8, 0);
    case D3DFMT_A8L8:
      return set(8, 8, 8, 8);
    case D3DFMT_A8:
      return set(0, 0, 0, 8);
    default:
      return set(0, 0, 0, 0);
  }
}

// The 4 x 4 ordered-dither thresholds, centred on 0 (in steps of 1/16).
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

void FilterPixels(const PixelBox<const std::uint8_t>& s, const PixelBox<std::uint8_t>& d, DWORD filter,
                  D3DCOLOR colorKey) {
  const DWORD kind = filter & D3DX_FILTER_KIND_MASK;
  const bool srgbIn = (filter & D3DX_FILTER_SRGB_IN) != 0, srgbOut = (filter & D3DX_FILTER_SRGB_OUT) != 0;
  const bool dither = (filter & D3DX_FILTER_DITHER) != 0;
  const auto xs = AxisTaps(s.width, d.width, kind);
  const auto ys = AxisTaps(s.height, d.height, kind);
  const auto zs = AxisTaps(s.depth, d.depth, kind);
  const UINT bytes = GetFormatLayout(d.format).bitsPerPixel / 8;
  int bits[4];
  ChannelBits(d.format, bits);

  const auto read = [&](UINT x, UINT y, UINT z) {
    Rgba32F c = ReadPixel(s.format, s.bytes + static_cast<std::size_t>(s.front + z) * s.slicePitch,
                          s.rowPitch, s.left + x, s.top + y);
    if (colorKey != 0 && ToD3DColor(c) == colorKey) return Rgba32F{0, 0, 0, 0};
    if (srgbIn) {
      c.r = SrgbToLinear(c.r);
      c.g = SrgbToLinear(c.g);
      c.b = SrgbToLinear(c.b);
    }
    return c;
  };

  for (UINT z = 0; z < d.depth; ++z)
    for (UINT y = 0; y < d.height; ++y) {
      std::uint8_t* row = d.bytes + static_cast<std::size_t>(d.front + z) * d.slicePitch +
                          static_cast<std::size_t>(d.top + y) * d.rowPitch +
                          static_cast<std::size_t>(d.left) * bytes;
      for (UINT x = 0; x < d.width; ++x) {
        Rgba32F c{0, 0, 0, 0};
        float total = 0.0f;
        for (const Tap& tz : zs[z])
          for (const Tap& ty : ys[y])
            for (const Tap& tx : xs[x]) {
              const float w = tx.weight * ty.weight * tz.weight;
              const Rgba32F p = read(tx.index, ty.index, tz.index);
              c.r += w * p.r;
              c.g += w * p.g;
              c.b += w * p.b;
              c.a += w * p.a;
              total += w;
            }
        if (total <= 0.0f) c = Rgba32F{0, 0, 0, 0};
        if (srgbOut) {
          c.r = LinearToSrgb(c.r);
          c.g = LinearToSrgb(c.g);
          c.b = LinearToSrgb(c.b);
        }
        if (dither) {
          // Up to half a step either way, by the pixel's place in the pattern.
          const float threshold =
              (static_cast<float>(kBayer[(d.top + y) & 3][(d.left + x) & 3]) + 0.5f) / 16.0f - 0.5f;
          float* channels[4] = {&c.r, &c.g, &c.b, &c.a};
          for (int i = 0; i < 4; ++i)
            if (bits[i] > 0) *channels[i] += threshold / static_cast<float>((1 << bits[i]) - 1);
        }
        WritePixel(d.format, c, row + static_cast<std::size_t>(x) * bytes);
      }
    }
}

}  // namespace Platform::D3D9
