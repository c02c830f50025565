#pragma once

// The render interface's own codes for pixel formats, multisampling, pools,
// usages, screen modes and file kinds, with their Direct3D translations.

#include <cstdint>

#include "platform/D3D9/D3D9Types.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

struct PixelFormat {
  static constexpr int kCount = 34;

  static const char* GetName(int code);     // "" above 33
  static int FindByName(const char* name);  // case-insensitive; -1 when unknown
  static int GetColorBits(int code);
  static int GetRedBits(int code);
  static int GetGreenBits(int code);
  static int GetBlueBits(int code);
  static int GetAlphaBits(int code);
  static int GetDepthStencilBits(int code);
  static int GetDepthBits(int code);
  static int GetStencilBits(int code);
  static int GetTotalBits(int code);
  static bool IsColor(int code);
  static bool IsDepth(int code);
  static bool IsCompressed(int code);
  static std::uint32_t GetImageSize(std::uint32_t width, std::uint32_t height, int code);
  static int FromColorBits(int r, int g, int b, int a, bool isFloat);
  static int FromDepthBits(int depth, int stencil);
  static Platform::D3D9::D3DFORMAT ToD3D(int code);      // D3DFMT_UNKNOWN when the device has none
  static int FromD3D(Platform::D3D9::D3DFORMAT format);  // first matching code, else 0
};

struct MultiSample {
  static Platform::D3D9::D3DMULTISAMPLE_TYPE ToD3D(int code);  // 0 none, n: n + 1 samples
  static int FromD3D(Platform::D3D9::D3DMULTISAMPLE_TYPE type);
};

struct Pool {
  static Platform::D3D9::D3DPOOL ToD3D(int code);  // 0 default, 1 system memory, 2 managed
  static int FromD3D(Platform::D3D9::D3DPOOL pool);
};

struct Usage {
  static constexpr std::uint32_t kRenderTarget = 1u << 0;
  static constexpr std::uint32_t kDepthStencil = 1u << 1;
  static constexpr std::uint32_t kAutoGenMipMap = 1u << 8;
  static constexpr std::uint32_t kDynamic = 1u << 16;
  static constexpr std::uint32_t kWriteOnly = 1u << 17;

  static Platform::D3D9::DWORD ToD3D(std::uint32_t bits);
  static std::uint32_t FromD3D(Platform::D3D9::DWORD usage);
};

struct VertexFormat {
  // Bytes of one vertex of an immediate-layer vertex-format code.
  static std::uint32_t GetStride(std::uint32_t code);
};

struct ScreenMode {
  static constexpr int kCount = 22;
  static std::uint32_t GetWidth(int code);
  static std::uint32_t GetHeight(int code);
  static bool IsFullScreen(int code);
};

// 2 for compiled shader objects (".vpo", ".fpo"), 1 for shader source
// (".cg", ".cgfx", ".fx", ".vsh", ".psh"), 0 otherwise.
int GetShaderFileKind(const char* name);
// Image file kinds: what GetImageFileKind answers and
// BaseTexture::CreateFromImageOfKind reads.
inline constexpr int kImageKindUnknown = 0;
inline constexpr int kImageKindTga = 1;
inline constexpr int kImageKindDds = 2;
// kImageKindTga for ".tga", kImageKindDds for ".dds", kImageKindUnknown otherwise.
int GetImageFileKind(const char* name);

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
