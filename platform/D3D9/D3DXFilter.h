#pragma once

// The pixel conversion and scaling the D3DX loaders share: a box of pixels
// of one format read into floating-point RGBA, filtered to the destination
// box's size and written in the destination's format.
//
// Filters (D3DX_FILTER_*): NONE copies where the boxes overlap and leaves
// the rest transparent black; POINT takes the source pixel under each
// destination pixel's centre; LINEAR blends the two nearest source pixels
// along each axis (edges clamped); BOX and TRIANGLE average every source
// pixel a destination pixel covers, weighted by how much of it is covered
// (for the halving of mip levels: the 2 x 2 (x 2) box), and enlarge as
// LINEAR does. SRGB_IN decodes the source before filtering, SRGB_OUT encodes
// the result; DITHER spreads the rounding of formats of fewer than 8 bits
// a channel (and 8-bit ones from finer values) by a 4 x 4 ordered pattern.
// The colour key (ARGB, 0 for none) turns matching source pixels
// transparent black before filtering.

#include <cstdint>

#include "platform/D3D9/D3D9Types.h"

namespace Platform::D3D9 {

// A box within an image (or volume) in memory; rows (block rows for the
// compressed formats) 'rowPitch' bytes apart, slices 'slicePitch' apart.
template <typename Byte>
struct PixelBox {
  D3DFORMAT format = D3DFMT_UNKNOWN;
  Byte* bytes = nullptr;
  UINT rowPitch = 0, slicePitch = 0;
  UINT left = 0, top = 0, front = 0;
  UINT width = 0, height = 0, depth = 1;
};

// The source format must be readable and the destination's writable
// (D3DXPixels.h); the boxes lie inside their images.
void FilterPixels(const PixelBox<const std::uint8_t>& source, const PixelBox<std::uint8_t>& destination,
                  DWORD filter, D3DCOLOR colorKey);

}  // namespace Platform::D3D9
