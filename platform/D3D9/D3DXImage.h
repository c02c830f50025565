#pragma once

// Saving surfaces and textures as image files, and textures from image files
// in memory. The stand-in writes BMP (24-bit), PNG (8-bit RGB or RGBA) and DDS
// (32-bit or block compressed) images and reads the DDS images it writes.

#include "platform/D3D9/D3DX9.h"

namespace Platform::D3D9 {

enum D3DXIMAGE_FILEFORMAT : DWORD {
  D3DXIFF_BMP = 0,
  D3DXIFF_JPG = 1,
  D3DXIFF_TGA = 2,
  D3DXIFF_PNG = 3,
  D3DXIFF_DDS = 4
};

HRESULT D3DXSaveSurfaceToFileInMemory(ID3DXBuffer** buffer, D3DXIMAGE_FILEFORMAT format,
                                      IDirect3DSurface9* surface, const void* palette, const RECT* rect);
// The path may use either separator.
HRESULT D3DXSaveSurfaceToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const void* palette, const RECT* rect);
HRESULT D3DXSaveTextureToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DBaseTexture9* texture,
                               const void* palette);
// Width and height D3DX_DEFAULT take the image's, levels D3DX_DEFAULT one
// level; the image is converted and scaled into level 0 by 'filter' and each
// further level made from the one above by 'mipFilter' (D3DX_DEFAULT: BOX;
// NONE leaves them), as D3DXFilter.h describes.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            void* info, void* palette, IDirect3DTexture9** texture);

}  // namespace Platform::D3D9
