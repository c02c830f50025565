#pragma once

// A Direct3D 9 vertex declaration straight from a compact vertex-element
// list (eight bytes an element, ended by stream 0xFF), for callers that keep
// the bare declaration rather than a VertexDeclaration object.

#include "platform/D3D9/D3D9Types.h"
#include "src/Dw/Device/VertexDeclaration.h"

namespace Platform::D3D9 {
class IDirect3DVertexDeclaration9;
}

namespace YORB::Ulka::Engine::Dw::RenderInterface {

// Sets *declaration to null, converts the elements up to the end mark (at
// most kMaxVertexElements; further ones are not read) and creates the
// declaration on the render interface's device. Answers the device's result,
// or D3DERR_INVALIDCALL when there is no output or no device.
Platform::D3D9::HRESULT CreateVertexDeclaration(Platform::D3D9::IDirect3DVertexDeclaration9** declaration,
                                                const VertexElement* elements);

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
