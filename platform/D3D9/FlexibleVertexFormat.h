#pragma once

// The vertex layout a flexible vertex format code stands for, as the
// declaration elements that describe it (all in stream 0, in the order
// Direct3D packs the parts: position, blend weights, normal, point size,
// diffuse, specular, texture coordinate sets).

#include <vector>

#include "platform/D3D9/D3D9Types.h"

namespace Platform::D3D9 {

// Fills the elements (ending with D3DDECL_END) and the vertex size in bytes.
// False for codes with parts the drawing device does not lay out (blend
// weights, or a position kind Direct3D does not define).
bool ElementsFromFvf(DWORD fvf, std::vector<D3DVERTEXELEMENT9>* elements, UINT* stride);

}  // namespace Platform::D3D9
