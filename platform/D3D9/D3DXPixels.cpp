#include "platform/D3D9/D3DXPixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/D3D9/PixelLayout.h"

namespace Platform::D3D9 {

namespace {

constexpr float kLumaRed = 0.2125f, kLumaGreen = 0.7154f, kLumaBlue = 0.0721f;

std::uint32_t Load16(const std::uint8_t* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
std::uint32_t Load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
float LoadFloat(const std::uint8_t* p) {
  float v;
  std::memcpy(&v, p, 4);
  return v;
}
void Store16(std::uint8_t* p, std::uint32_t v) {
  const auto s = static_cast<std::uint16_t>(v);
  std::memcpy(p, &s, 2);
}
void Store32(std::uint8_t* p, std::uint32_t v) {
  std::memcpy(p, &v, 4);
}

// The field of 'bits' bits at 'shift' as a value in [0, 1].
float Unorm(std::uint32_t word, int shift, int bits) {
  const std::uint32_t max = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  return static_cast<float>((word >> shift) & max) / static_cast<float>(max);
}

// The value in [0, 1] as a field of 'bits' bits at 'shift'.
std::uint32_t Quantise(float v, int shift, int bits) {
  const std::uint32_t max = (1u << bits) - 1;
  const float clamped = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
  // At least one half, so the truncation is the floor (without a library call).
  return static_cast<std::uint32_t>(clamped * static_cast<float>(max) + 0.5f) << shift;
}

// 5:6:5 colour of a compressed block, widened to 8 bits per channel as the
// blocks decode.
void Expand565(std::uint32_t c, int out[3]) {
  const int r = static_cast<int>((c >> 11) & 31), g = static_cast<int>((c >> 5) & 63),
            b = static_cast<int>(c & 31);
  out[0] = (r << 3) | (r >> 2);
  out[1] = (g << 2) | (g >> 4);
  out[2] = (b << 3) | (b >> 2);
}

// Pixel (px, py) of the 4 x 4 block: the DXT colour block at 'colour'; the
// alpha comes separately for DXT3 and DXT5.
Rgba32F BlockColour(const std::uint8_t* colour, int px, int py, bool oneBitAlpha) {
  const std::uint32_t c0 = Load16(colour), c1 = Load16(colour + 2);
  const std::uint32_t indices = Load32(colour + 4);
  const std::uint32_t index = (indices >> (2 * (py * 4 + px))) & 3;
  int e0[3], e1[3];
  Expand565(c0, e0);
  Expand565(c1, e1);
  int v[3];
  float alpha = 1.0f;
  const bool fourColours = !oneBitAlpha || c0 > c1;
  for (int i = 0; i < 3; ++i) {
    switch (index) {
      case 0:
        v[i] = e0[i];
        break;
      case 1:
        v[i] = e1[i];
        break;
      case 2:
        v[i] = fourColours ? (2 * e0[i] + e1[i]) / 3 : (e0[i] + e1[i]) / 2;
        break;
      default:
        v[i] = fourColours ? (e0[i] + 2 * e1[i]) / 3 : 0;
        break;
    }
  }
  if (!fourColours && index == 3) alpha = 0.0f;
  return {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, alpha};
}

float Dxt5Alpha(const std::uint8_t* block, int px, int py) {
  const int a0 = block[0], a1 = block[1];
  std::uint64_t bits = 0;
  for (int i = 0; i < 6; ++i) bits |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
  const int index = static_cast<int>((bits >> (3 * (py * 4 + px))) & 7);
  int a;
  if (index == 0) {
    a = a0;
  } else if (index == 1) {
    a = a1;
  } else if (a0 > a1) {
    a = ((8 - index) * a0 + (index - 1) * a1) / 7;
  } else if (index < 6) {
    a = ((6 - index) * a0 + (index - 1) * a1) / 5;
  } else {
    a = index == 6 ? 0 : 255;
  }
  return static_cast<float>(a) / 255.0f;
}

}  // namespace

float HalfToFloat(std::uint16_t half) {
  const int sign = half >> 15, exponent = (half >> 10) & 31, mantissa = half & 1023;
  float v;
  if (exponent == 0)
    v = std::ldexp(static_cast<float>(mantissa), -24);
  else if (exponent == 31)
    v = mantissa ? std::nanf("") : INFINITY;
  else
    v = std::ldexp(static_cast<float>(mantissa | 1024), exponent - 25);
  return sign ? -v : v;
}

bool CanReadPixels(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
      return true;
    default:
      return CanWritePixels(format);
  }
}

bool CanWritePixels(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A2R10G10B10:
    case D3DFMT_A2B10G10R10:
    case D3DFMT_G16R16:
    case D3DFMT_A16B16G16R16:
    case D3DFMT_A8:
    case D3DFMT_L8:
    case D3DFMT_A8L8:
    case D3DFMT_R16F:
    case D3DFMT_G16R16F:
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_R32F:
    case D3DFMT_G32R32F:
    case D3DFMT_A32B32G32R32F:
      return true;
    default:
      return false;
  }
}

Rgba32F ReadPixel(D3DFORMAT format, const std::uint8_t* image, UINT pitch, UINT x, UINT y) {
  const FormatLayout layout = GetFormatLayout(format);
  if (layout.blockBytes) {
    const std::uint8_t* block =
        image + static_cast<std::size_t>(y / 4) * pitch + static_cast<std::size_t>(x / 4) * layout.blockBytes;
    const int px = static_cast<int>(x % 4), py = static_cast<int>(y % 4);
    if (format == D3DFMT_DXT1) return BlockColour(block, px, py, true);
    Rgba32F c = BlockColour(block + 8, px, py, false);
    if (format == D3DFMT_DXT3) {
      const int nibble = static_cast<int>((block[(py * 4 + px) / 2] >> (4 * (px % 2))) & 15);
      c.a = static_cast<float>(nibble * 17) / 255.0f;
    } else {
      c.a = Dxt5Alpha(block, px, py);
    }
    return c;
  }
  const std::uint8_t* p =
      image + static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x) * (layout.bitsPerPixel / 8);
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: {
      const std::uint32_t w = Load32(p);
      return {Unorm(w, 16, 8), Unorm(w, 8, 8), Unorm(w, 0, 8),
              format == D3DFMT_A8R8G8B8 ? Unorm(w, 24, 8) : 1};
    }
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8: {
      const std::uint32_t w = Load32(p);
      return {Unorm(w, 0, 8), Unorm(w, 8, 8), Unorm(w, 16, 8),
              format == D3DFMT_A8B8G8R8 ? Unorm(w, 24, 8) : 1};
    }
    case D3DFMT_R8G8B8:
      return {p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, 1};
    case D3DFMT_R5G6B5: {
      const std::uint32_t w = Load16(p);
      return {Unorm(w, 11, 5), Unorm(w, 5, 6), Unorm(w, 0, 5), 1};
    }
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
      const std::uint32_t w = Load16(p);
      return {Unorm(w, 10, 5), Unorm(w, 5, 5), Unorm(w, 0, 5),
              format == D3DFMT_A1R5G5B5 ? Unorm(w, 15, 1) : 1};
    }
    case D3DFMT_A4R4G4B4: {
      const std::uint32_t w = Load16(p);
      return {Unorm(w, 8, 4), Unorm(w, 4, 4), Unorm(w, 0, 4), Unorm(w, 12, 4)};
    }
    case D3DFMT_A2R10G10B10: {
      const std::uint32_t w = Load32(p);
      return {Unorm(w, 20, 10), Unorm(w, 10, 10), Unorm(w, 0, 10), Unorm(w, 30, 2)};
    }
    case D3DFMT_A2B10G10R10: {
      const std::uint32_t w = Load32(p);
      return {Unorm(w, 0, 10), Unorm(w, 10, 10), Unorm(w, 20, 10), Unorm(w, 30, 2)};
    }
    case D3DFMT_G16R16: {
      const std::uint32_t w = Load32(p);
      return {Unorm(w, 0, 16), Unorm(w, 16, 16), 1, 1};
    }
    case D3DFMT_A16B16G16R16:
      return {Unorm(Load16(p), 0, 16), Unorm(Load16(p + 2), 0, 16), Unorm(Load16(p + 4), 0, 16),
              Unorm(Load16(p + 6), 0, 16)};
    case D3DFMT_A8:
      return {0, 0, 0, p[0] / 255.0f};
    case D3DFMT_L8:
      return {p[0] / 255.0f, p[0] / 255.0f, p[0] / 255.0f, 1};
    case D3DFMT_A8L8:
      return {p[0] / 255.0f, p[0] / 255.0f, p[0] / 255.0f, p[1] / 255.0f};
    case D3DFMT_R16F:
      return {HalfToFloat(static_cast<std::uint16_t>(Load16(p))), 1, 1, 1};
    case D3DFMT_G16R16F:
      return {HalfToFloat(static_cast<std::uint16_t>(Load16(p))),
              HalfToFloat(static_cast<std::uint16_t>(Load16(p + 2))), 1, 1};
    case D3DFMT_A16B16G16R16F:
      return {HalfToFloat(static_cast<std::uint16_t>(Load16(p))),
              HalfToFloat(static_cast<std::uint16_t>(Load16(p + 2))),
              HalfToFloat(static_cast<std::uint16_t>(Load16(p + 4))),
              HalfToFloat(static_cast<std::uint16_t>(Load16(p + 6)))};
    case D3DFMT_R32F:
      return {LoadFloat(p), 1, 1, 1};
    case D3DFMT_G32R32F:
      return {LoadFloat(p), LoadFloat(p + 4), 1, 1};
    case D3DFMT_A32B32G32R32F:
      return {LoadFloat(p), LoadFloat(p + 4), LoadFloat(p + 8), LoadFloat(p + 12)};
    default:
      return {};
  }
}

void WritePixel(D3DFORMAT format, const Rgba32F& c, std::uint8_t* p) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      Store32(p, Quantise(format == D3DFMT_A8R8G8B8 ? c.a : 1.0f, 24, 8) | Quantise(c.r, 16, 8) |
                     Quantise(c.g, 8, 8) | Quantise(c.b, 0, 8));
      return;
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
      Store32(p, Quantise(format == D3DFMT_A8B8G8R8 ? c.a : 1.0f, 24, 8) | Quantise(c.b, 16, 8) |
                     Quantise(c.g, 8, 8) | Quantise(c.r, 0, 8));
      return;
    case D3DFMT_R8G8B8:
      p[0] = static_cast<std::uint8_t>(Quantise(c.b, 0, 8));
      p[1] = static_cast<std::uint8_t>(Quantise(c.g, 0, 8));
      p[2] = static_cast<std::uint8_t>(Quantise(c.r, 0, 8));
      return;
    case D3DFMT_R5G6B5:
      Store16(p, Quantise(c.r, 11, 5) | Quantise(c.g, 5, 6) | Quantise(c.b, 0, 5));
      return;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
      Store16(p, Quantise(format == D3DFMT_A1R5G5B5 ? c.a : 1.0f, 15, 1) | Quantise(c.r, 10, 5) |
                     Quantise(c.g, 5, 5) | Quantise(c.b, 0, 5));
      return;
    case D3DFMT_A4R4G4B4:
      Store16(p, Quantise(c.a, 12, 4) | Quantise(c.r, 8, 4) | Quantise(c.g, 4, 4) | Quantise(c.b, 0, 4));
      return;
    case D3DFMT_A2R10G10B10:
      Store32(p, Quantise(c.a, 30, 2) | Quantise(c.r, 20, 10) | Quantise(c.g, 10, 10) | Quantise(c.b, 0, 10));
      return;
    case D3DFMT_A2B10G10R10:
      Store32(p, Quantise(c.a, 30, 2) | Quantise(c.b, 20, 10) | Quantise(c.g, 10, 10) | Quantise(c.r, 0, 10));
      return;
    case D3DFMT_G16R16:
      Store32(p, Quantise(c.g, 16, 16) | Quantise(c.r, 0, 16));
      return;
    case D3DFMT_A16B16G16R16:
      Store16(p, Quantise(c.r, 0, 16));
      Store16(p + 2, Quantise(c.g, 0, 16));
      Store16(p + 4, Quantise(c.b, 0, 16));
      Store16(p + 6, Quantise(c.a, 0, 16));
      return;
    case D3DFMT_A8:
      p[0] = static_cast<std::uint8_t>(Quantise(c.a, 0, 8));
      return;
    case D3DFMT_L8:
    case D3DFMT_A8L8:
      p[0] = static_cast<std::uint8_t>(Quantise(kLumaRed * c.r + kLumaGreen * c.g + kLumaBlue * c.b, 0, 8));
      if (format == D3DFMT_A8L8) p[1] = static_cast<std::uint8_t>(Quantise(c.a, 0, 8));
      return;
    case D3DFMT_R16F:
      Store16(p, FloatToHalf(c.r));
      return;
    case D3DFMT_G16R16F:
      Store16(p, FloatToHalf(c.r));
      Store16(p + 2, FloatToHalf(c.g));
      return;
    case D3DFMT_A16B16G16R16F:
      Store16(p, FloatToHalf(c.r));
      Store16(p + 2, FloatToHalf(c.g));
      Store16(p + 4, FloatToHalf(c.b));
      Store16(p + 6, FloatToHalf(c.a));
      return;
    case D3DFMT_R32F:
      std::memcpy(p, &c.r, 4);
      return;
    case D3DFMT_G32R32F:
      std::memcpy(p, &c.r, 4);
      std::memcpy(p + 4, &c.g, 4);
      return;
    case D3DFMT_A32B32G32R32F: {
      const float v[4] = {c.r, c.g, c.b, c.a};
      std::memcpy(p, v, 16);
      return;
    }
    default:
      return;
  }
}

D3DCOLOR ToD3DColor(const Rgba32F& c) {
  return Quantise(c.a, 24, 8) | Quantise(c.r, 16, 8) | Quantise(c.g, 8, 8) | Quantise(c.b, 0, 8);
}

}  // namespace Platform::D3D9
