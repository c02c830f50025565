// D3DXLoadSurfaceFromMemory over pixels from outside: the input's first 16
// bytes choose the source and destination formats, the rectangles, the
// filter and the colour key; the rest are the source rows, copied into a
// buffer of exactly the size the source rectangle needs so that any read
// past it is caught.

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3DX9.h"
#include "platform/D3D9/Direct3D9.h"
#include "platform/D3D9/PixelLayout.h"

namespace {

namespace D3D = Platform::D3D9;

constexpr D3D::D3DFORMAT kFormats[] = {
    D3D::D3DFMT_A8R8G8B8,     D3D::D3DFMT_X8R8G8B8, D3D::D3DFMT_R8G8B8,   D3D::D3DFMT_R5G6B5,
    D3D::D3DFMT_A1R5G5B5,     D3D::D3DFMT_A4R4G4B4, D3D::D3DFMT_A8,       D3D::D3DFMT_L8,
    D3D::D3DFMT_A8L8,         D3D::D3DFMT_R16F,     D3D::D3DFMT_G16R16F,  D3D::D3DFMT_A16B16G16R16F,
    D3D::D3DFMT_R32F,         D3D::D3DFMT_DXT1,     D3D::D3DFMT_DXT3,     D3D::D3DFMT_DXT5,
    D3D::D3DFMT_A2R10G10B10,  D3D::D3DFMT_G16R16,   D3D::D3DFMT_A8B8G8R8, D3D::D3DFMT_A32B32G32R32F,
    D3D::D3DFMT_A16B16G16R16, D3D::D3DFMT_V8U8};
constexpr std::size_t kFormatCount = sizeof kFormats / sizeof kFormats[0];
constexpr std::size_t kHeader = 16;
constexpr D3D::UINT kSurfaceEdge = 16;

struct Device {
  Device() {
    d3d = D3D::Direct3DCreate9(D3D::D3D_SDK_VERSION);
    D3D::D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = 4;
    params.BackBufferHeight = 4;
    params.BackBufferFormat = D3D::D3DFMT_X8R8G8B8;
    params.Windowed = 1;
    d3d->CreateDevice(0, D3D::D3DDEVTYPE_HAL, nullptr, 0, &params, &device);
  }
  D3D::IDirect3D9* d3d = nullptr;
  D3D::IDirect3DDevice9* device = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Device stand;
  if (!stand.device || size < kHeader || size > (1u << 16)) return 0;
  const D3D::D3DFORMAT source = kFormats[data[0] % kFormatCount];
  const D3D::D3DFORMAT target = kFormats[data[1] % kFormatCount];
  // Rectangles may lie partly outside: the function must refuse those.
  const auto edge = [&](int i) { return static_cast<std::int32_t>(data[i] % 24); };
  const D3D::RECT sourceRect{edge(2), edge(3), edge(4), edge(5)};
  const D3D::RECT targetRect{edge(6), edge(7), edge(8), edge(9)};
  const bool wholeTarget = (data[10] & 1) != 0;
  D3D::DWORD filter = data[11] % 7;
  if (data[10] & 2) filter |= D3D::D3DX_FILTER_SRGB_IN;
  if (data[10] & 4) filter |= D3D::D3DX_FILTER_SRGB_OUT;
  if (data[10] & 8) filter = D3D::D3DX_DEFAULT;
  D3D::D3DCOLOR key;
  std::memcpy(&key, data + 12, 4);

  // The source holds the rows of its rectangle (block rows for compressed
  // formats) at a pitch of the rectangle's right edge.
  if (sourceRect.right < sourceRect.left || sourceRect.bottom < sourceRect.top) return 0;
  const D3D::UINT pitch = D3D::GetRowPitch(source, static_cast<D3D::UINT>(sourceRect.right));
  const std::size_t bytes =
      static_cast<std::size_t>(pitch) * D3D::GetRowCount(source, static_cast<D3D::UINT>(sourceRect.bottom));
  if (bytes == 0 || size - kHeader < bytes) return 0;
  const std::vector<std::uint8_t> pixels(data + kHeader, data + kHeader + bytes);

  D3D::IDirect3DSurface9* surface = nullptr;
  if (D3D::FAILED(stand.device->CreateOffscreenPlainSurface(kSurfaceEdge, kSurfaceEdge, target,
                                                            D3D::D3DPOOL_SYSTEMMEM, &surface, nullptr)))
    return 0;
  D3D::D3DXLoadSurfaceFromMemory(surface, nullptr, wholeTarget ? nullptr : &targetRect, pixels.data(), source,
                                 pitch, nullptr, &sourceRect, filter, key);
  surface->Release();
  return 0;
}
