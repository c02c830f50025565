#pragma once

// The D3DX 9 helpers the render interface calls: constant tables read from
// shader byte code, texture creation, loading pixels from memory, shader
// profiles, and the performance-event markers.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Types.h"

namespace Platform::D3D9 {

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_FILTER_KIND_MASK = 0xFF;  // the filter; the bits above are flags
constexpr DWORD D3DX_FILTER_DITHER = 0x00080000;
constexpr DWORD D3DX_FILTER_SRGB_IN = 0x00200000;
constexpr DWORD D3DX_FILTER_SRGB_OUT = 0x00400000;

// Four-character code that opens the constant-table comment of shader byte code.
constexpr DWORD kFourCC_CTAB = 0x42415443;  // "CTAB"

class ID3DXBuffer : public RefCounted {
 public:
  explicit ID3DXBuffer(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  void* GetBufferPointer() { return bytes_.data(); }
  DWORD GetBufferSize() const { return static_cast<DWORD>(bytes_.size()); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The constant table of a program: its buffer is the raw table that follows
// the "CTAB" code in the byte code (offsets in it count from its start).
class ID3DXConstantTable : public ID3DXBuffer {
 public:
  using ID3DXBuffer::ID3DXBuffer;
};

// Finds the constant-table comment; D3DXERR_INVALIDDATA when there is none
// or it is too short to hold the table header.
HRESULT D3DXGetShaderConstantTable(const DWORD* function, ID3DXConstantTable** table);

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture);
HRESULT D3DXCreateVolumeTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT depth, UINT levels,
                                DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DVolumeTexture9** texture);
HRESULT D3DXCreateCubeTexture(IDirect3DDevice9* device, UINT size, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DCubeTexture9** texture);

// Copies the source rectangle of pixels of the source format into the
// destination rectangle (the whole surface when null). The same format at
// the same size is copied as it is (block-aligned for compressed formats).
// Otherwise the pixels are converted and scaled through floating-point RGBA
// between the formats D3DXPixels.h reads and writes (compressed sources are
// decoded; compressed destinations of another format are not written) by
// the filter and its flags as D3DXFilter.h describes; D3DX_DEFAULT is
// TRIANGLE with DITHER. The source must hold the rows of its rectangle at
// the given pitch.
HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface9* destination, const void* destinationPalette,
                                  const RECT* destinationRect, const void* source, D3DFORMAT sourceFormat,
                                  UINT sourcePitch, const void* sourcePalette, const RECT* sourceRect,
                                  DWORD filter, D3DCOLOR colorKey);
// The same for a box of a volume, slices 'sourceSlicePitch' bytes apart.
HRESULT D3DXLoadVolumeFromMemory(IDirect3DVolume9* destination, const void* destinationPalette,
                                 const D3DBOX* destinationBox, const void* source, D3DFORMAT sourceFormat,
                                 UINT sourceRowPitch, UINT sourceSlicePitch, const void* sourcePalette,
                                 const D3DBOX* sourceBox, DWORD filter, D3DCOLOR colorKey);

const char* D3DXGetVertexShaderProfile(IDirect3DDevice9* device);
const char* D3DXGetPixelShaderProfile(IDirect3DDevice9* device);

// Performance-event markers. As on Windows without a capture tool attached,
// a marker only counts the nesting of the calling thread's markers (Begin
// answers the level it opens, End the level it returns to, or -1 when none is
// open) and costs next to nothing: programs bracket every frame. While a
// PerfEventRecorder exists the stand-in plays the capture tool and keeps the
// newest kMaxPerfEvents events of the process, so that tests can read which
// operations were bracketed.
inline constexpr std::size_t kMaxPerfEvents = 4096;
struct PerfEvent {
  D3DCOLOR color;
  std::u16string name;  // empty for an end marker
  bool begin;
};
int D3DPERF_BeginEvent(D3DCOLOR color, const char16_t* name);
int D3DPERF_EndEvent();
// The recorded events, oldest first.
std::vector<PerfEvent> GetPerfEvents();
// Forgets the recorded events and closes every thread's open markers.
void ClearPerfEvents();

// Markers are recorded while at least one recorder exists (on any thread).
class PerfEventRecorder {
 public:
  PerfEventRecorder();
  ~PerfEventRecorder();
  PerfEventRecorder(const PerfEventRecorder&) = delete;
  PerfEventRecorder& operator=(const PerfEventRecorder&) = delete;
};
bool IsRecordingPerfEvents();

}  // namespace Platform::D3D9
