#pragma once

// Forward declarations of the Direct3D 9 interfaces, for headers that only
// pass the objects around.

namespace Platform::D3D9 {

class IUnknown;
class IDirect3D9;
class IDirect3DDevice9;
class IDirect3DSwapChain9;
class IDirect3DResource9;
class IDirect3DSurface9;
class IDirect3DVolume9;
class IDirect3DBaseTexture9;
class IDirect3DTexture9;
class IDirect3DCubeTexture9;
class IDirect3DVolumeTexture9;
class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;
class IDirect3DVertexDeclaration9;
class IDirect3DVertexShader9;
class IDirect3DPixelShader9;
class IDirect3DQuery9;

}  // namespace Platform::D3D9
