#pragma once

// Pixels of the plain and block-compressed formats read into and written
// from floating-point RGBA, as D3DXLoadSurfaceFromMemory converts them.
//
// Reading: normalised channels become value / (2^bits - 1); a channel the
// format lacks reads as the device samples it (alpha 1; A8's colour 0; the
// missing colour channels of the one- and two-channel formats 1);
// luminance goes to red, green and blue. Block-compressed formats are
// decoded (DXT1 with its one-bit alpha, DXT3 explicit alpha, DXT5
// interpolated alpha). Writing: normalised channels are clamped to [0, 1]
// and rounded to the nearest step; luminance is 0.2125 R + 0.7154 G +
// 0.0721 B; float channels are stored as they are (halves rounded).

#include <cstdint>

#include "platform/D3D9/D3D9Types.h"

namespace Platform::D3D9 {

struct Rgba32F {
  float r = 0, g = 0, b = 0, a = 1;
};

bool CanReadPixels(D3DFORMAT format);
// Block-compressed formats are read only.
bool CanWritePixels(D3DFORMAT format);

// The pixel at (x, y) of an image whose rows (block rows for the compressed
// formats) start 'pitch' bytes apart; the caller keeps (x, y) inside it.
Rgba32F ReadPixel(D3DFORMAT format, const std::uint8_t* image, UINT pitch, UINT x, UINT y);
void WritePixel(D3DFORMAT format, const Rgba32F& colour, std::uint8_t* pixel);

// The colour as D3DCOLOR (each channel clamped and rounded to 8 bits).
D3DCOLOR ToD3DColor(const Rgba32F& colour);

float HalfToFloat(std::uint16_t half);

}  // namespace Platform::D3D9
