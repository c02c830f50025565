#include "src/Dw/Device/CompactVertexDeclaration.h"

#include "platform/D3D9/D3D9Device.h"
#include "src/Dw/Device/RenderDevice.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

using namespace Platform::D3D9;

HRESULT CreateVertexDeclaration(IDirect3DVertexDeclaration9** declaration, const VertexElement* elements) {
  if (!declaration) return D3DERR_INVALIDCALL;
  *declaration = nullptr;
  D3DVERTEXELEMENT9 converted[kMaxVertexElements + 1];
  ConvertVertexElements(elements, converted);
  IDirect3DDevice9* device = GRC::GetDevice();
  if (!device) return D3DERR_INVALIDCALL;
  return device->CreateVertexDeclaration(converted, declaration);
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
