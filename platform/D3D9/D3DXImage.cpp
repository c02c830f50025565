#include "platform/D3D9/D3DXImage.h"

#include "platform/D3D9/D3DXFilter.h"
#include "platform/D3D9/D3DXPixels.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/D3D9/NotImplemented.h"
#include "platform/D3D9/RecordingResources.h"

namespace Platform::D3D9 {

namespace {

bool IsRgb(D3DFORMAT f) {
  return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8 || f == D3DFMT_R8G8B8;
}

// B, G, R, A of pixel x in a row of an RGB format.
void ReadBgra(D3DFORMAT f, const std::uint8_t* row, UINT x, std::uint8_t out[4]) {
  if (f == D3DFMT_R8G8B8) {
    std::memcpy(out, row + x * 3, 3);
    out[3] = 0xFF;
    return;
  }
  std::memcpy(out, row + x * 4, 4);
  if (f == D3DFMT_X8R8G8B8) out[3] = 0xFF;
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  std::memcpy(b.data() + at, &v, 4);
}
std::uint32_t Get32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

bool EncodeBmp(const PixelStore& s, std::vector<std::uint8_t>& out) {
  if (!IsRgb(s.format)) return false;
  const std::uint32_t row = (s.width * 3 + 3) & ~3u;
  out.assign(54 + static_cast<std::size_t>(row) * s.height, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, static_cast<std::uint32_t>(out.size()));
  Put32(out, 10, 54);
  Put32(out, 14, 40);
  Put32(out, 18, s.width);
  Put32(out, 22, s.height);  // positive: rows bottom-up
  out[26] = 1;
  out[28] = 24;
  Put32(out, 34, row * s.height);
  for (UINT y = 0; y < s.height; ++y) {
    std::uint8_t* dst = out.data() + 54 + static_cast<std::size_t>(s.height - 1 - y) * row;
    for (UINT x = 0; x < s.width; ++x) {
      std::uint8_t bgra[4];
      ReadBgra(s.format, s.Row(y), x, bgra);
      std::memcpy(dst + x * 3, bgra, 3);
    }
  }
  return true;
}

bool EncodeDds(const PixelStore& s, std::vector<std::uint8_t>& out) {
  const bool compressed = IsCompressedFormat(s.format);
  if (!compressed && s.format != D3DFMT_A8R8G8B8 && s.format != D3DFMT_X8R8G8B8) return false;
  out.assign(128, 0);
  std::memcpy(out.data(), "DDS ", 4);
  Put32(out, 4, 124);
  Put32(out, 8, 0x1007 | (compressed ? 0x80000u : 0x8u));
  Put32(out, 12, s.height);
  Put32(out, 16, s.width);
  Put32(out, 20, compressed ? static_cast<std::uint32_t>(s.slicePitch) : s.rowPitch);
  Put32(out, 28, 1);
  Put32(out, 76, 32);
  if (compressed) {
    Put32(out, 80, 0x4);
    Put32(out, 84, s.format);
  } else {
    Put32(out, 80, s.format == D3DFMT_A8R8G8B8 ? 0x41 : 0x40);
    Put32(out, 88, 32);
    Put32(out, 92, 0x00FF0000);
    Put32(out, 96, 0x0000FF00);
    Put32(out, 100, 0x000000FF);
    Put32(out, 104, s.format == D3DFMT_A8R8G8B8 ? 0xFF000000u : 0);
  }
  Put32(out, 108, 0x1000);
  out.insert(out.end(), s.bytes.begin(), s.bytes.begin() + s.slicePitch);
  return true;
}

void PutBig32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

// One PNG chunk: length, type, data, CRC-32 of type and data.
void AppendPngChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
  PutBig32(out, static_cast<std::uint32_t>(crc));
}

// 8-bit RGBA (RGB for formats without alpha), no interlace, every row with
// filter 0, one zlib stream.
bool EncodePng(const PixelStore& s, std::vector<std::uint8_t>& out) {
  if (!IsRgb(s.format)) return false;
  constexpr std::uint8_t kBitDepth = 8;
  constexpr std::uint8_t kColourRgb = 2;
  constexpr std::uint8_t kColourRgba = 6;
  const bool alpha = s.format == D3DFMT_A8R8G8B8;
  const std::size_t channels = alpha ? 4 : 3;
  std::vector<std::uint8_t> raw;
  raw.reserve((static_cast<std::size_t>(s.width) * channels + 1) * s.height);
  for (UINT y = 0; y < s.height; ++y) {
    raw.push_back(0);
    for (UINT x = 0; x < s.width; ++x) {
      std::uint8_t bgra[4];
      ReadBgra(s.format, s.Row(y), x, bgra);
      raw.push_back(bgra[2]);
      raw.push_back(bgra[1]);
      raw.push_back(bgra[0]);
      if (alpha) raw.push_back(bgra[3]);
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK)
    return false;
  packed.resize(packedSize);
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.assign(kSignature, kSignature + sizeof kSignature);
  std::vector<std::uint8_t> header;
  PutBig32(header, s.width);
  PutBig32(header, s.height);
  header.insert(header.end(), {kBitDepth, alpha ? kColourRgba : kColourRgb, 0, 0, 0});
  AppendPngChunk(out, "IHDR", header);
  AppendPngChunk(out, "IDAT", packed);
  AppendPngChunk(out, "IEND", {});
  return true;
}

bool Encode(D3DXIMAGE_FILEFORMAT format, const PixelStore& s, std::vector<std::uint8_t>& out) {
  if (format == D3DXIFF_BMP) return EncodeBmp(s, out);
  if (format == D3DXIFF_PNG) return EncodePng(s, out);
  if (format == D3DXIFF_DDS) return EncodeDds(s, out);
  return false;
}

PixelStore Crop(const PixelStore& s, const RECT* rect) {
  if (!rect || IsCompressedFormat(s.format)) return s;
  PixelStore c;
  const UINT w = static_cast<UINT>(std::max(0, rect->right - rect->left));
  const UINT h = static_cast<UINT>(std::max(0, rect->bottom - rect->top));
  c.Allocate(s.format, w, h, 1);
  const UINT bpp = GetFormatLayout(s.format).bitsPerPixel / 8;
  for (UINT y = 0; y < h; ++y)
    std::memcpy(c.Row(y),
                s.Row(static_cast<UINT>(rect->top) + y) + static_cast<std::size_t>(rect->left) * bpp,
                static_cast<std::size_t>(w) * bpp);
  return c;
}

HRESULT WriteFile(const char* path, const std::vector<std::uint8_t>& bytes) {
  if (!path) return D3DERR_INVALIDCALL;
  std::string name(path);
  std::replace(name.begin(), name.end(), '\\', '/');
  std::ofstream file(name, std::ios::binary);
  if (!file) return E_FAIL;
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return file ? S_OK : E_FAIL;
}

}  // namespace

HRESULT D3DXSaveSurfaceToFileInMemory(ID3DXBuffer** buffer, D3DXIMAGE_FILEFORMAT format,
                                      IDirect3DSurface9* surface, const void*, const RECT* rect) {
  if (!buffer || !surface) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  const RecordingSurface* recorded = AsRecording(surface);
  if (!recorded)
    return ReportNotImplemented("D3DXSaveSurfaceToFileInMemory of another implementation's surface");
  std::vector<std::uint8_t> bytes;
  if (!Encode(format, Crop(recorded->Pixels(), rect), bytes))
    return ReportNotImplemented("D3DXSaveSurfaceToFileInMemory in this file format or pixel format");
  *buffer = new ID3DXBuffer(std::move(bytes));
  return S_OK;
}

HRESULT D3DXSaveSurfaceToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const void*, const RECT* rect) {
  if (!surface) return D3DERR_INVALIDCALL;
  const RecordingSurface* recorded = AsRecording(surface);
  if (!recorded) return ReportNotImplemented("D3DXSaveSurfaceToFile of another implementation's surface");
  std::vector<std::uint8_t> bytes;
  if (!Encode(format, Crop(recorded->Pixels(), rect), bytes))
    return ReportNotImplemented("D3DXSaveSurfaceToFile in this file format or pixel format");
  return WriteFile(path, bytes);
}

HRESULT D3DXSaveTextureToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DBaseTexture9* texture,
                               const void*) {
  if (!dynamic_cast<IDirect3DTexture9*>(texture)) return D3DERR_INVALIDCALL;
  auto* t = dynamic_cast<RecordingTexture*>(texture);
  if (!t) return ReportNotImplemented("D3DXSaveTextureToFile of another implementation's texture");
  if (!t->Level(0)) return D3DERR_INVALIDCALL;
  std::vector<std::uint8_t> bytes;
  if (!Encode(format, t->Level(0)->Pixels(), bytes))
    return ReportNotImplemented("D3DXSaveTextureToFile in this file format or pixel format");
  return WriteFile(path, bytes);
}

namespace {

PixelBox<const std::uint8_t> ReadingOf(const PixelStore& store) {
  PixelBox<const std::uint8_t> box;
  box.format = store.format;
  box.bytes = store.bytes.data();
  box.rowPitch = store.rowPitch;
  box.slicePitch = store.slicePitch;
  box.width = store.width;
  box.height = store.height;
  return box;
}

PixelBox<std::uint8_t> WritingOf(PixelStore& store) {
  PixelBox<std::uint8_t> box;
  box.format = store.format;
  box.bytes = store.bytes.data();
  box.rowPitch = store.rowPitch;
  box.slicePitch = store.slicePitch;
  box.width = store.width;
  box.height = store.height;
  return box;
}

}  // namespace

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            void*, void*, IDirect3DTexture9** texture) {
  if (!device || !data || !texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  const auto* in = static_cast<const std::uint8_t*>(data);
  if (size < 128 || std::memcmp(in, "DDS ", 4) != 0) return D3DXERR_INVALIDDATA;
  const UINT fileHeight = Get32(in + 12), fileWidth = Get32(in + 16);
  const std::uint32_t pfFlags = Get32(in + 80);
  D3DFORMAT fileFormat;
  if (pfFlags & 0x4)
    fileFormat = static_cast<D3DFORMAT>(Get32(in + 84));
  else if (Get32(in + 88) == 32)
    fileFormat = (pfFlags & 0x1) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  else
    return D3DXERR_INVALIDDATA;
  PixelStore source;
  source.Allocate(fileFormat, fileWidth, fileHeight, 1);
  if (size - 128 < source.slicePitch || !GetFormatLayout(fileFormat).known) return D3DXERR_INVALIDDATA;
  std::memcpy(source.bytes.data(), in + 128, source.slicePitch);

  if (width == 0 || width == D3DX_DEFAULT) width = fileWidth;
  if (height == 0 || height == D3DX_DEFAULT) height = fileHeight;
  if (levels == D3DX_DEFAULT) levels = 1;
  if (format == D3DFMT_UNKNOWN) format = fileFormat;
  if (filter == D3DX_DEFAULT) filter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER;
  if (mipFilter == D3DX_DEFAULT) mipFilter = D3DX_FILTER_BOX;
  if ((filter & D3DX_FILTER_KIND_MASK) > D3DX_FILTER_BOX ||
      (mipFilter & D3DX_FILTER_KIND_MASK) > D3DX_FILTER_BOX)
    return D3DERR_INVALIDCALL;
  const bool asStored = format == fileFormat && width == fileWidth && height == fileHeight && colorKey == 0 &&
                        !(filter & (D3DX_FILTER_SRGB_IN | D3DX_FILTER_SRGB_OUT));
  if (!asStored && (!CanReadPixels(fileFormat) || !CanWritePixels(format)))
    return ReportNotImplemented("D3DXCreateTextureFromFileInMemoryEx conversion between these formats");
  IDirect3DTexture9* created = nullptr;
  const HRESULT hr = device->CreateTexture(width, height, levels, usage, format, pool, &created, nullptr);
  if (FAILED(hr)) return hr;
  RecordingTexture* recorded = AsRecording(created);
  if (!recorded || !recorded->Level(0)) {
    created->Release();
    return ReportNotImplemented("D3DXCreateTextureFromFileInMemoryEx on a device of another implementation");
  }
  PixelStore& target = recorded->Level(0)->Pixels();
  if (asStored) {
    target.bytes = source.bytes;
  } else {
    FilterPixels(ReadingOf(source), WritingOf(target), filter, colorKey);
  }
  // The lower levels, each from the one above by the mip filter (none
  // leaves them as they are).
  const UINT made = recorded->GetLevelCount();
  if (made > 1 && (mipFilter & D3DX_FILTER_KIND_MASK) != D3DX_FILTER_NONE) {
    if (!CanReadPixels(format) || !CanWritePixels(format)) {
      ReportNotImplemented("D3DXCreateTextureFromFileInMemoryEx mip levels of a compressed format");
    } else {
      for (UINT level = 1; level < made; ++level)
        FilterPixels(ReadingOf(recorded->Level(level - 1)->Pixels()),
                     WritingOf(recorded->Level(level)->Pixels()), mipFilter, 0);
    }
  }
  *texture = created;
  return S_OK;
}

}  // namespace Platform::D3D9
