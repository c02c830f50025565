#include "src/Dw/Device/PixelFormat.h"

#include <strings.h>

#include <cstring>

namespace YORB::Ulka::Engine::Dw::RenderInterface {

namespace {

using namespace Platform::D3D9;

struct FormatRow {
  const char* name;
  int color, r, g, b, a, depthStencil, depth, stencil;
  bool compressed;
  D3DFORMAT d3d;
};

constexpr FormatRow kFormats[PixelFormat::kCount] = {
    {"none", 0, 0, 0, 0, 0, 0, 0, 0, false, D3DFMT_UNKNOWN},
    {"X1R5G5B5", 16, 5, 5, 5, 1, 0, 0, 0, false, D3DFMT_X1R5G5B5},
    {"R5G6B5", 16, 5, 6, 5, 0, 0, 0, 0, false, D3DFMT_R5G6B5},
    {"X8R8G8B8", 32, 8, 8, 8, 0, 0, 0, 0, false, D3DFMT_X8R8G8B8},
    {"A8R8G8B8", 32, 8, 8, 8, 8, 0, 0, 0, false, D3DFMT_A8R8G8B8},
    {"B8", 8, 0, 0, 8, 0, 0, 0, 0, false, D3DFMT_L8},
    {"G8B8", 16, 0, 8, 8, 0, 0, 0, 0, false, D3DFMT_UNKNOWN},
    {"A16B16G16R16F", 64, 16, 16, 16, 16, 0, 0, 0, false, D3DFMT_A16B16G16R16F},
    {"A32B32G32R32F", 128, 32, 32, 32, 32, 0, 0, 0, false, D3DFMT_A32B32G32R32F},
    {"R32F", 32, 32, 0, 0, 0, 0, 0, 0, false, D3DFMT_R32F},
    {"X8B8G8R8", 32, 8, 8, 8, 0, 0, 0, 0, false, D3DFMT_X8B8G8R8},
    {"A8B8G8R8", 32, 8, 8, 8, 8, 0, 0, 0, false, D3DFMT_A8B8G8R8},
    {"D16", 0, 0, 0, 0, 0, 16, 16, 0, false, D3DFMT_D16},
    {"D16F", 0, 0, 0, 0, 0, 16, 16, 0, false, D3DFMT_D16},
    {"D24X8", 0, 0, 0, 0, 0, 32, 24, 0, false, D3DFMT_D24X8},
    {"D24S8", 0, 0, 0, 0, 0, 32, 24, 8, false, D3DFMT_D24S8},
    {"D24S8F", 0, 0, 0, 0, 0, 32, 24, 8, false, D3DFMT_D24FS8},
    {"R6G5B5", 16, 5, 6, 5, 0, 0, 0, 0, false, D3DFMT_UNKNOWN},
    {"G16R16F", 32, 0, 16, 16, 0, 0, 0, 0, false, D3DFMT_G16R16F},
    {"G16R16", 32, 0, 16, 16, 0, 0, 0, 0, false, D3DFMT_G16R16},
    {"R16", 16, 16, 0, 0, 0, 0, 0, 0, false, D3DFMT_UNKNOWN},
    {"A1R5G5B5", 16, 5, 5, 5, 1, 0, 0, 0, false, D3DFMT_A1R5G5B5},
    {"A4R4G4B4", 16, 4, 4, 4, 4, 0, 0, 0, false, D3DFMT_A4R4G4B4},
    {"R5G5B5A1", 16, 5, 5, 5, 1, 0, 0, 0, false, D3DFMT_UNKNOWN},
    {"DXT1", 4, 0, 0, 0, 0, 0, 0, 0, true, D3DFMT_DXT1},
    {"DXT3", 8, 0, 0, 0, 0, 0, 0, 0, true, D3DFMT_DXT3},
    {"DXT5", 8, 0, 0, 0, 0, 0, 0, 0, true, D3DFMT_DXT5},
    {"V8U8", 16, 0, 8, 8, 0, 0, 0, 0, false, D3DFMT_A8L8},
    {"X2R10G10B10", 32, 10, 10, 10, 0, 0, 0, 0, false, D3DFMT_A2R10G10B10},
    {"A2R10G10B10", 32, 10, 10, 10, 2, 0, 0, 0, false, D3DFMT_A2R10G10B10},
    {"X8R8G8B8_LE", 32, 8, 8, 8, 0, 0, 0, 0, false, D3DFMT_X8B8G8R8},
    {"A8R8G8B8_LE", 32, 8, 8, 8, 8, 0, 0, 0, false, D3DFMT_A8B8G8R8},
    {"X2R10G10B10_LE", 32, 10, 10, 10, 0, 0, 0, 0, false, D3DFMT_A2B10G10R10},
    {"A2R10G10B10_LE", 32, 10, 10, 10, 2, 0, 0, 0, false, D3DFMT_A2B10G10R10},
};

const FormatRow* Row(int code) {
  return code >= 0 && code < PixelFormat::kCount ? &kFormats[code] : nullptr;
}

struct ModeSize {
  std::uint32_t width, height;
};

constexpr ModeSize kModes[ScreenMode::kCount] = {
    {0, 0},       {720, 480},   {1280, 720},  {1920, 1080}, {320, 240},   {320, 240},
    {640, 480},   {640, 480},   {800, 600},   {800, 600},   {1024, 768},  {1024, 768},
    {1280, 1024}, {1280, 1024}, {1600, 1200}, {1600, 1200}, {1920, 1200}, {1920, 1200},
    {2048, 1536}, {2048, 1536}, {2560, 1600}, {2560, 1600},
};

// The text from the last '.', or null when the name has none.
const char* Extension(const char* name) {
  return name ? std::strrchr(name, '.') : nullptr;
}

bool Is(const char* extension, const char* wanted) {
  return strcasecmp(extension, wanted) == 0;
}

}  // namespace

const char* PixelFormat::GetName(int code) {
  const FormatRow* row = Row(code);
  return row ? row->name : "";
}

int PixelFormat::FindByName(const char* name) {
  if (!name) return -1;
  for (int code = 0; code < kCount; ++code)
    if (strcasecmp(kFormats[code].name, name) == 0) return code;
  return -1;
}

int PixelFormat::GetColorBits(int code) {
  return Row(code) ? Row(code)->color : 0;
}
int PixelFormat::GetRedBits(int code) {
  return Row(code) ? Row(code)->r : 0;
}
int PixelFormat::GetGreenBits(int code) {
  return Row(code) ? Row(code)->g : 0;
}
int PixelFormat::GetBlueBits(int code) {
  return Row(code) ? Row(code)->b : 0;
}
int PixelFormat::GetAlphaBits(int code) {
  return Row(code) ? Row(code)->a : 0;
}
int PixelFormat::GetDepthStencilBits(int code) {
  return Row(code) ? Row(code)->depthStencil : 0;
}
int PixelFormat::GetDepthBits(int code) {
  return Row(code) ? Row(code)->depth : 0;
}
int PixelFormat::GetStencilBits(int code) {
  return Row(code) ? Row(code)->stencil : 0;
}
int PixelFormat::GetTotalBits(int code) {
  return GetColorBits(code) + GetDepthStencilBits(code);
}
bool PixelFormat::IsColor(int code) {
  return GetColorBits(code) != 0;
}
bool PixelFormat::IsDepth(int code) {
  return GetDepthBits(code) != 0;
}
bool PixelFormat::IsCompressed(int code) {
  return Row(code) && Row(code)->compressed;
}

std::uint32_t PixelFormat::GetImageSize(std::uint32_t width, std::uint32_t height, int code) {
  if (IsCompressed(code)) return ((width + 3) / 4) * ((height + 3) / 4) * (code == 24 ? 8u : 16u);
  return width * static_cast<std::uint32_t>(GetColorBits(code)) * height / 8;
}

int PixelFormat::FromColorBits(int r, int g, int b, int a, bool isFloat) {
  if (!isFloat && r == 8 && g == 8 && b == 8 && a == 8) return 4;
  if (!isFloat && r == 8 && g == 8 && b == 8 && a == 0) return 3;
  if (isFloat && r == 16 && g == 16 && b == 16 && a == 16) return 7;
  return -1;
}

int PixelFormat::FromDepthBits(int depth, int stencil) {
  if (depth == 24 && stencil == 8) return 15;
  if (depth == 24 && stencil == 0) return 14;
  if (depth == 16 && stencil == 0) return 12;
  return -1;
}

D3DFORMAT PixelFormat::ToD3D(int code) {
  return Row(code) ? Row(code)->d3d : D3DFMT_UNKNOWN;
}

int PixelFormat::FromD3D(D3DFORMAT format) {
  for (int code = 0; code < kCount; ++code)
    if (kFormats[code].d3d == format) return code;
  return 0;
}

D3DMULTISAMPLE_TYPE MultiSample::ToD3D(int code) {
  if (code <= 0 || code > 15) return D3DMULTISAMPLE_NONE;
  return static_cast<D3DMULTISAMPLE_TYPE>(code + 1);
}

int MultiSample::FromD3D(D3DMULTISAMPLE_TYPE type) {
  for (int code = 0; code <= 15; ++code)
    if (ToD3D(code) == type) return code;
  return 0;
}

D3DPOOL Pool::ToD3D(int code) {
  switch (code) {
    case 1:
      return D3DPOOL_SYSTEMMEM;
    case 2:
      return D3DPOOL_MANAGED;
    default:
      return D3DPOOL_DEFAULT;
  }
}

int Pool::FromD3D(D3DPOOL pool) {
  for (int code = 0; code <= 2; ++code)
    if (ToD3D(code) == pool) return code;
  return 0;
}

DWORD Usage::ToD3D(std::uint32_t bits) {
  DWORD usage = 0;
  if (bits & kRenderTarget) usage |= D3DUSAGE_RENDERTARGET;
  if (bits & kDepthStencil) usage |= D3DUSAGE_DEPTHSTENCIL;
  if (bits & kAutoGenMipMap) usage |= D3DUSAGE_AUTOGENMIPMAP;
  if (bits & kDynamic) usage |= D3DUSAGE_DYNAMIC;
  if (bits & kWriteOnly) usage |= D3DUSAGE_WRITEONLY;
  return usage;
}

std::uint32_t Usage::FromD3D(DWORD usage) {
  std::uint32_t bits = 0;
  if (usage & D3DUSAGE_RENDERTARGET) bits |= kRenderTarget;
  if (usage & D3DUSAGE_DEPTHSTENCIL) bits |= kDepthStencil;
  if (usage & D3DUSAGE_AUTOGENMIPMAP) bits |= kAutoGenMipMap;
  if (usage & D3DUSAGE_DYNAMIC) bits |= kDynamic | kWriteOnly;
  return bits;
}

std::uint32_t VertexFormat::GetStride(std::uint32_t code) {
  std::uint32_t stride = 0;
  if (code & 0x2) stride += 12;
  if (code & 0x4) stride += 16;
  if (code & 0x8) stride += 16;
  if (code & 0x10) stride += 12;
  if (code & 0x20) stride += 4;
  if (code & 0x40) stride += 4;
  const std::uint32_t sets = (code >> 8) & 15;
  for (std::uint32_t i = 0; i < sets; ++i)
    stride +=
        static_cast<std::uint32_t>(4 * (((static_cast<std::uint64_t>(code) >> (16 + 2 * i)) + 1) & 3) + 4);
  return stride;
}

std::uint32_t ScreenMode::GetWidth(int code) {
  return code >= 0 && code < kCount ? kModes[code].width : 0;
}
std::uint32_t ScreenMode::GetHeight(int code) {
  return code >= 0 && code < kCount ? kModes[code].height : 0;
}
bool ScreenMode::IsFullScreen(int code) {
  return code >= 5 && code <= 21 && (code & 1);
}

int GetShaderFileKind(const char* name) {
  const char* ext = Extension(name);
  if (!ext) return 0;
  if (Is(ext, ".vpo") || Is(ext, ".fpo")) return 2;
  if (Is(ext, ".cg") || Is(ext, ".cgfx") || Is(ext, ".fx") || Is(ext, ".vsh") || Is(ext, ".psh")) return 1;
  return 0;
}

int GetImageFileKind(const char* name) {
  const char* ext = Extension(name);
  if (!ext) return kImageKindUnknown;
  if (Is(ext, ".tga")) return kImageKindTga;
  if (Is(ext, ".dds")) return kImageKindDds;
  return kImageKindUnknown;
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
