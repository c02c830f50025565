#include "platform/D3D9/PixelLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Platform::D3D9 {

FormatLayout GetFormatLayout(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8:
    case D3DFMT_L8:
      return {8, 0, true};
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8L8:
    case D3DFMT_V8U8:
    case D3DFMT_D16:
    case D3DFMT_R16F:
      return {16, 0, true};
    case D3DFMT_R8G8B8:
      return {24, 0, true};
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_G16R16:
    case D3DFMT_A2R10G10B10:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24FS8:
    case D3DFMT_G16R16F:
    case D3DFMT_R32F:
      return {32, 0, true};
    case D3DFMT_A16B16G16R16:
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_G32R32F:
      return {64, 0, true};
    case D3DFMT_A32B32G32R32F:
      return {128, 0, true};
    case D3DFMT_DXT1:
      return {0, 8, true};
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
      return {0, 16, true};
    default:
      return {};
  }
}

bool IsDepthFormat(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_D16:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24FS8:
      return true;
    default:
      return false;
  }
}

bool IsCompressedFormat(D3DFORMAT format) {
  return GetFormatLayout(format).blockBytes != 0;
}

UINT GetRowPitch(D3DFORMAT format, UINT width) {
  const FormatLayout layout = GetFormatLayout(format);
  if (layout.blockBytes) return ((width + 3) / 4) * layout.blockBytes;
  return (width * layout.bitsPerPixel + 7) / 8;
}

UINT GetRowCount(D3DFORMAT format, UINT height) {
  return IsCompressedFormat(format) ? (height + 3) / 4 : height;
}

void PixelStore::Allocate(D3DFORMAT f, UINT w, UINT h, UINT d) {
  format = f;
  width = w;
  height = h;
  depth = d == 0 ? 1 : d;
  rowPitch = GetRowPitch(f, w);
  slicePitch = rowPitch * GetRowCount(f, h);
  bytes.assign(static_cast<std::size_t>(slicePitch) * depth, 0);
}

std::uint16_t FloatToHalf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  const std::uint32_t sign = (bits >> 16) & 0x8000u;
  const std::int32_t exponent = static_cast<std::int32_t>((bits >> 23) & 0xFF) - 127 + 15;
  std::uint32_t mantissa = bits & 0x7FFFFFu;
  if (((bits >> 23) & 0xFF) == 0xFF)
    return static_cast<std::uint16_t>(sign | 0x7C00u | (mantissa ? 0x200u : 0));
  if (exponent >= 31) return static_cast<std::uint16_t>(sign | 0x7C00u);
  if (exponent <= 0) {
    if (exponent < -10) return static_cast<std::uint16_t>(sign);
    mantissa |= 0x800000u;
    return static_cast<std::uint16_t>(sign | (mantissa >> (14 - exponent)));
  }
  return static_cast<std::uint16_t>(sign | (static_cast<std::uint32_t>(exponent) << 10) | (mantissa >> 13));
}

namespace {

std::uint32_t Channel(D3DCOLOR color, int shift) {
  return (color >> shift) & 0xFF;
}

std::uint32_t Scale(std::uint32_t v8, int bits) {
  return bits == 0 ? 0 : (v8 * ((1u << bits) - 1) + 127) / 255;
}

void Store16(std::uint8_t* p, std::uint32_t v) {
  const std::uint16_t s = static_cast<std::uint16_t>(v);
  std::memcpy(p, &s, 2);
}
void Store32(std::uint8_t* p, std::uint32_t v) {
  std::memcpy(p, &v, 4);
}

}  // namespace

bool EncodeColor(D3DFORMAT format, D3DCOLOR color, std::uint8_t* pixel) {
  const std::uint32_t a = Channel(color, 24), r = Channel(color, 16), g = Channel(color, 8),
                      b = Channel(color, 0);
  const float fa = a / 255.0f, fr = r / 255.0f, fg = g / 255.0f, fb = b / 255.0f;
  switch (format) {
    case D3DFMT_A8R8G8B8:
      Store32(pixel, color);
      return true;
    case D3DFMT_X8R8G8B8:
      Store32(pixel, color | 0xFF000000u);
      return true;
    case D3DFMT_A8B8G8R8:
      Store32(pixel, (a << 24) | (b << 16) | (g << 8) | r);
      return true;
    case D3DFMT_X8B8G8R8:
      Store32(pixel, 0xFF000000u | (b << 16) | (g << 8) | r);
      return true;
    case D3DFMT_R8G8B8:
      pixel[0] = static_cast<std::uint8_t>(b);
      pixel[1] = static_cast<std::uint8_t>(g);
      pixel[2] = static_cast<std::uint8_t>(r);
      return true;
    case D3DFMT_R5G6B5:
      Store16(pixel, (Scale(r, 5) << 11) | (Scale(g, 6) << 5) | Scale(b, 5));
      return true;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
      Store16(pixel, ((format == D3DFMT_X1R5G5B5 ? 1 : Scale(a, 1)) << 15) | (Scale(r, 5) << 10) |
                         (Scale(g, 5) << 5) | Scale(b, 5));
      return true;
    case D3DFMT_A4R4G4B4:
      Store16(pixel, (Scale(a, 4) << 12) | (Scale(r, 4) << 8) | (Scale(g, 4) << 4) | Scale(b, 4));
      return true;
    case D3DFMT_A8:
      pixel[0] = static_cast<std::uint8_t>(a);
      return true;
    case D3DFMT_L8:
      pixel[0] = static_cast<std::uint8_t>(r);
      return true;
    case D3DFMT_A8L8:
    case D3DFMT_V8U8:
      pixel[0] = static_cast<std::uint8_t>(r);
      pixel[1] = static_cast<std::uint8_t>(a);
      return true;
    case D3DFMT_A2R10G10B10:
      Store32(pixel, (Scale(a, 2) << 30) | (Scale(r, 10) << 20) | (Scale(g, 10) << 10) | Scale(b, 10));
      return true;
    case D3DFMT_A2B10G10R10:
      Store32(pixel, (Scale(a, 2) << 30) | (Scale(b, 10) << 20) | (Scale(g, 10) << 10) | Scale(r, 10));
      return true;
    case D3DFMT_G16R16:
      Store32(pixel, (Scale(g, 16) << 16) | Scale(r, 16));
      return true;
    case D3DFMT_A16B16G16R16: {
      const std::uint16_t v[4] = {
          static_cast<std::uint16_t>(Scale(r, 16)), static_cast<std::uint16_t>(Scale(g, 16)),
          static_cast<std::uint16_t>(Scale(b, 16)), static_cast<std::uint16_t>(Scale(a, 16))};
      std::memcpy(pixel, v, 8);
      return true;
    }
    case D3DFMT_R16F:
      Store16(pixel, FloatToHalf(fr));
      return true;
    case D3DFMT_G16R16F:
      Store32(pixel, (static_cast<std::uint32_t>(FloatToHalf(fg)) << 16) | FloatToHalf(fr));
      return true;
    case D3DFMT_A16B16G16R16F: {
      const std::uint16_t v[4] = {FloatToHalf(fr), FloatToHalf(fg), FloatToHalf(fb), FloatToHalf(fa)};
      std::memcpy(pixel, v, 8);
      return true;
    }
    case D3DFMT_R32F:
      std::memcpy(pixel, &fr, 4);
      return true;
    case D3DFMT_G32R32F: {
      const float v[2] = {fr, fg};
      std::memcpy(pixel, v, 8);
      return true;
    }
    case D3DFMT_A32B32G32R32F: {
      const float v[4] = {fr, fg, fb, fa};
      std::memcpy(pixel, v, 16);
      return true;
    }
    default:
      return false;
  }
}

bool EncodeDepthStencil(D3DFORMAT format, float z, DWORD stencil, DWORD clearFlags, std::uint8_t* pixel) {
  const float clamped = std::clamp(z, 0.0f, 1.0f);
  const bool depth = (clearFlags & D3DCLEAR_ZBUFFER) != 0;
  const bool stencilToo = (clearFlags & D3DCLEAR_STENCIL) != 0;
  switch (format) {
    case D3DFMT_D16:
      if (depth) Store16(pixel, static_cast<std::uint32_t>(std::lround(clamped * 65535.0f)));
      return true;
    case D3DFMT_D32:
      if (depth)
        Store32(pixel, static_cast<std::uint32_t>(std::llround(static_cast<double>(clamped) * 4294967295.0)));
      return true;
    case D3DFMT_D24X8:
    case D3DFMT_D24S8:
    case D3DFMT_D24FS8: {
      std::uint32_t v;
      std::memcpy(&v, pixel, 4);
      if (depth) {
        std::uint32_t d24;
        if (format == D3DFMT_D24FS8) {
          std::uint32_t bits;
          std::memcpy(&bits, &clamped, 4);
          d24 = bits >> 8;
        } else {
          d24 = static_cast<std::uint32_t>(std::lround(static_cast<double>(clamped) * 16777215.0));
        }
        v = (v & 0xFFu) | (d24 << 8);
      }
      if (stencilToo && format != D3DFMT_D24X8) v = (v & 0xFFFFFF00u) | (stencil & 0xFFu);
      Store32(pixel, v);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace Platform::D3D9
