#pragma once

// Memory layout of the pixel formats the stand-in device keeps in real memory,
// and the encoders that Clear uses to fill them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/D3D9/D3D9Types.h"

namespace Platform::D3D9 {

// Bits per pixel for plain formats; for block-compressed formats the bytes of
// one 4x4 block are in blockBytes and bitsPerPixel is 0.
struct FormatLayout {
  UINT bitsPerPixel = 0;
  UINT blockBytes = 0;
  bool known = false;
};

FormatLayout GetFormatLayout(D3DFORMAT format);
bool IsDepthFormat(D3DFORMAT format);
bool IsCompressedFormat(D3DFORMAT format);
UINT GetRowPitch(D3DFORMAT format, UINT width);
// Number of stored rows: block rows for compressed formats.
UINT GetRowCount(D3DFORMAT format, UINT height);

// One image (or one volume of slices) in system memory.
struct PixelStore {
  D3DFORMAT format = D3DFMT_UNKNOWN;
  UINT width = 0;
  UINT height = 0;
  UINT depth = 1;
  UINT rowPitch = 0;
  UINT slicePitch = 0;
  std::vector<std::uint8_t> bytes;

  void Allocate(D3DFORMAT f, UINT w, UINT h, UINT d);
  std::uint8_t* Row(UINT y, UINT z = 0) { return bytes.data() + z * slicePitch + y * rowPitch; }
  const std::uint8_t* Row(UINT y, UINT z = 0) const { return bytes.data() + z * slicePitch + y * rowPitch; }
};

// Writes the ARGB colour in the pixel's format; false when the format has no
// colour encoding here.
bool EncodeColor(D3DFORMAT format, D3DCOLOR color, std::uint8_t* pixel);
// Writes the depth and/or stencil part of one depth pixel as the flags say.
bool EncodeDepthStencil(D3DFORMAT format, float z, DWORD stencil, DWORD clearFlags, std::uint8_t* pixel);

std::uint16_t FloatToHalf(float value);

}  // namespace Platform::D3D9
