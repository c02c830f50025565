#include "platform/D3D9/D3DX9.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/D3D9/D3DXFilter.h"
#include "platform/D3D9/D3DXPixels.h"
#include "platform/D3D9/NotImplemented.h"
#include "platform/D3D9/RecordingResources.h"

namespace Platform::D3D9 {

HRESULT D3DXGetShaderConstantTable(const DWORD* function, ID3DXConstantTable** table) {
  if (!table) return D3DERR_INVALIDCALL;
  *table = nullptr;
  if (!function) return D3DERR_INVALIDCALL;
  const std::size_t total = GetShaderByteCodeSize(function) / sizeof(DWORD);
  if (total == 0) return D3DXERR_INVALIDDATA;
  for (std::size_t i = 1; i < total;) {
    const DWORD token = function[i];
    if (token == 0x0000FFFFu) break;
    if ((token & 0xFFFFu) != 0xFFFEu) {
      ++i;
      continue;
    }
    const std::size_t length = token >> 16;
    if (length >= 1 && i + length < total && function[i + 1] == kFourCC_CTAB) {
      const std::size_t bytes = (length - 1) * sizeof(DWORD);
      if (bytes < 28) return D3DXERR_INVALIDDATA;  // the table header is seven words
      const auto* begin = reinterpret_cast<const std::uint8_t*>(function + i + 2);
      *table = new ID3DXConstantTable(std::vector<std::uint8_t>(begin, begin + bytes));
      return S_OK;
    }
    i += 1 + length;
  }
  return D3DXERR_INVALIDDATA;
}

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture) {
  if (!device) return D3DERR_INVALIDCALL;
  if (width == 0 || width == D3DX_DEFAULT) width = 256;
  if (height == 0 || height == D3DX_DEFAULT) height = 256;
  if (levels == D3DX_DEFAULT) levels = 0;
  return device->CreateTexture(width, height, levels, usage, format, pool, texture, nullptr);
}

HRESULT D3DXCreateVolumeTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT depth, UINT levels,
                                DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DVolumeTexture9** texture) {
  if (!device) return D3DERR_INVALIDCALL;
  if (levels == D3DX_DEFAULT) levels = 0;
  return device->CreateVolumeTexture(width == 0 ? 1 : width, height == 0 ? 1 : height, depth == 0 ? 1 : depth,
                                     levels, usage, format, pool, texture, nullptr);
}

HRESULT D3DXCreateCubeTexture(IDirect3DDevice9* device, UINT size, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DCubeTexture9** texture) {
  if (!device) return D3DERR_INVALIDCALL;
  if (levels == D3DX_DEFAULT) levels = 0;
  return device->CreateCubeTexture(size == 0 ? 1 : size, levels, usage, format, pool, texture, nullptr);
}

namespace {

struct Extent {
  UINT left, top, width, height;
};

bool ToExtent(const RECT* rect, UINT fullWidth, UINT fullHeight, Extent* out) {
  if (!rect) {
    *out = {0, 0, fullWidth, fullHeight};
    return true;
  }
  if (rect->left < 0 || rect->top < 0 || rect->right < rect->left || rect->bottom < rect->top ||
      static_cast<UINT>(rect->right) > fullWidth || static_cast<UINT>(rect->bottom) > fullHeight)
    return false;
  *out = {static_cast<UINT>(rect->left), static_cast<UINT>(rect->top),
          static_cast<UINT>(rect->right - rect->left), static_cast<UINT>(rect->bottom - rect->top)};
  return true;
}

// Byte offset and byte length of a rectangle's rows in a format.
void RowSpan(D3DFORMAT format, UINT left, UINT width, std::size_t* offset, std::size_t* length) {
  const FormatLayout layout = GetFormatLayout(format);
  if (layout.blockBytes) {
    *offset = static_cast<std::size_t>(left / 4) * layout.blockBytes;
    *length = static_cast<std::size_t>((width + 3) / 4) * layout.blockBytes;
  } else {
    *offset = static_cast<std::size_t>(left) * layout.bitsPerPixel / 8;
    *length = static_cast<std::size_t>(width) * layout.bitsPerPixel / 8;
  }
}

}  // namespace

HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface9* destination, const void*, const RECT* destinationRect,
                                  const void* source, D3DFORMAT sourceFormat, UINT sourcePitch, const void*,
                                  const RECT* sourceRect, DWORD filter, D3DCOLOR colorKey) {
  if (!destination || !source || !sourceRect) return D3DERR_INVALIDCALL;
  RecordingSurface* recorded = AsRecording(destination);
  if (!recorded)
    return ReportNotImplemented("D3DXLoadSurfaceFromMemory into a surface of another implementation");
  PixelStore& store = recorded->Pixels();
  Extent d, s;
  if (!ToExtent(destinationRect, store.width, store.height, &d)) return D3DERR_INVALIDCALL;
  if (!ToExtent(sourceRect, static_cast<UINT>(sourceRect->right), static_cast<UINT>(sourceRect->bottom), &s))
    return D3DERR_INVALIDCALL;
  if (filter == D3DX_DEFAULT) filter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER;
  const DWORD kind = filter & D3DX_FILTER_KIND_MASK;
  if (kind > D3DX_FILTER_BOX) return D3DERR_INVALIDCALL;
  const bool sameSize = s.width == d.width && s.height == d.height;
  const bool recode = (filter & (D3DX_FILTER_SRGB_IN | D3DX_FILTER_SRGB_OUT)) != 0 || colorKey != 0;
  if (sourceFormat == store.format && sameSize && !recode) {
    // The pixels as they are (block rows for compressed formats).
    const bool compressed = IsCompressedFormat(sourceFormat);
    if (compressed && ((d.left | d.top | s.left | s.top) & 3)) return D3DERR_INVALIDCALL;
    std::size_t dOffset, sOffset, length;
    RowSpan(sourceFormat, d.left, d.width, &dOffset, &length);
    RowSpan(sourceFormat, s.left, s.width, &sOffset, &length);
    const UINT rows = compressed ? (d.height + 3) / 4 : d.height;
    const UINT dRow0 = compressed ? d.top / 4 : d.top;
    const UINT sRow0 = compressed ? s.top / 4 : s.top;
    const auto* in = static_cast<const std::uint8_t*>(source);
    for (UINT r = 0; r < rows; ++r)
      std::memcpy(store.Row(dRow0 + r) + dOffset,
                  in + static_cast<std::size_t>(sRow0 + r) * sourcePitch + sOffset, length);
    return S_OK;
  }
  if (!CanReadPixels(sourceFormat) || !CanWritePixels(store.format))
    return ReportNotImplemented("D3DXLoadSurfaceFromMemory between these formats");
  PixelBox<const std::uint8_t> from;
  from.format = sourceFormat;
  from.bytes = static_cast<const std::uint8_t*>(source);
  from.rowPitch = sourcePitch;
  from.left = s.left;
  from.top = s.top;
  from.width = s.width;
  from.height = s.height;
  PixelBox<std::uint8_t> to;
  to.format = store.format;
  to.bytes = store.bytes.data();
  to.rowPitch = store.rowPitch;
  to.slicePitch = store.slicePitch;
  to.left = d.left;
  to.top = d.top;
  to.width = d.width;
  to.height = d.height;
  FilterPixels(from, to, filter, colorKey);
  return S_OK;
}

HRESULT D3DXLoadVolumeFromMemory(IDirect3DVolume9* destination, const void*, const D3DBOX* destinationBox,
                                 const void* source, D3DFORMAT sourceFormat, UINT sourceRowPitch,
                                 UINT sourceSlicePitch, const void*, const D3DBOX* sourceBox, DWORD filter,
                                 D3DCOLOR colorKey) {
  if (!destination || !source || !sourceBox) return D3DERR_INVALIDCALL;
  auto* recorded = dynamic_cast<RecordingVolume*>(destination);
  if (!recorded)
    return ReportNotImplemented("D3DXLoadVolumeFromMemory into a volume of another implementation");
  PixelStore& store = recorded->Pixels();
  const D3DBOX whole{0, 0, store.width, store.height, 0, store.depth};
  const D3DBOX d = destinationBox ? *destinationBox : whole;
  const D3DBOX& s = *sourceBox;
  if (d.Right > store.width || d.Bottom > store.height || d.Back > store.depth || d.Right < d.Left ||
      d.Bottom < d.Top || d.Back < d.Front || s.Right < s.Left || s.Bottom < s.Top || s.Back < s.Front)
    return D3DERR_INVALIDCALL;
  if (filter == D3DX_DEFAULT) filter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER;
  if ((filter & D3DX_FILTER_KIND_MASK) > D3DX_FILTER_BOX) return D3DERR_INVALIDCALL;
  const bool sameSize = d.Right - d.Left == s.Right - s.Left && d.Bottom - d.Top == s.Bottom - s.Top &&
                        d.Back - d.Front == s.Back - s.Front;
  const bool recode = (filter & (D3DX_FILTER_SRGB_IN | D3DX_FILTER_SRGB_OUT)) != 0 || colorKey != 0;
  if (sourceFormat != store.format || !sameSize || recode) {
    // Converted and scaled as the surface loader does, slice by slice.
    if (!CanReadPixels(sourceFormat) || !CanWritePixels(store.format))
      return ReportNotImplemented("D3DXLoadVolumeFromMemory between these formats");
    PixelBox<const std::uint8_t> from;
    from.format = sourceFormat;
    from.bytes = static_cast<const std::uint8_t*>(source);
    from.rowPitch = sourceRowPitch;
    from.slicePitch = sourceSlicePitch;
    from.left = s.Left;
    from.top = s.Top;
    from.front = s.Front;
    from.width = s.Right - s.Left;
    from.height = s.Bottom - s.Top;
    from.depth = s.Back - s.Front;
    PixelBox<std::uint8_t> to;
    to.format = store.format;
    to.bytes = store.bytes.data();
    to.rowPitch = store.rowPitch;
    to.slicePitch = store.slicePitch;
    to.left = d.Left;
    to.top = d.Top;
    to.front = d.Front;
    to.width = d.Right - d.Left;
    to.height = d.Bottom - d.Top;
    to.depth = d.Back - d.Front;
    FilterPixels(from, to, filter, colorKey);
    return S_OK;
  }
  const bool compressed = IsCompressedFormat(sourceFormat);
  std::size_t dOffset, sOffset, length;
  RowSpan(sourceFormat, d.Left, d.Right - d.Left, &dOffset, &length);
  RowSpan(sourceFormat, s.Left, s.Right - s.Left, &sOffset, &length);
  const UINT height = d.Bottom - d.Top;
  const UINT rows = compressed ? (height + 3) / 4 : height;
  const auto* in = static_cast<const std::uint8_t*>(source);
  for (UINT z = 0; z < d.Back - d.Front; ++z)
    for (UINT r = 0; r < rows; ++r) {
      const UINT dRow = (compressed ? d.Top / 4 : d.Top) + r;
      const UINT sRow = (compressed ? s.Top / 4 : s.Top) + r;
      std::memcpy(store.Row(dRow, d.Front + z) + dOffset,
                  in + static_cast<std::size_t>(s.Front + z) * sourceSlicePitch +
                      static_cast<std::size_t>(sRow) * sourceRowPitch + sOffset,
                  length);
    }
  return S_OK;
}

const char* D3DXGetVertexShaderProfile(IDirect3DDevice9* device) {
  return device ? "vs_3_0" : nullptr;
}
const char* D3DXGetPixelShaderProfile(IDirect3DDevice9* device) {
  return device ? "ps_3_0" : nullptr;
}

namespace {

// The log keeps the newest events only: a program that brackets every frame
// would otherwise grow it for as long as it runs. It is a ring whose entries
// are overwritten in place, so once it has gone round, a marker reuses the
// storage of the name it replaces and costs no allocation.
struct PerfLog {
  std::mutex mutex;
  std::vector<PerfEvent> ring;
  std::size_t oldest = 0;  // index of the oldest event once the ring is full

  void Add(D3DCOLOR color, const char16_t* name, bool begin) {
    PerfEvent* slot;
    if (ring.size() < kMaxPerfEvents) {
      slot = &ring.emplace_back();
    } else {
      slot = &ring[oldest];
      oldest = (oldest + 1) % kMaxPerfEvents;
    }
    slot->color = color;
    if (name) {
      slot->name.assign(name);
    } else {
      slot->name.clear();
    }
    slot->begin = begin;
  }

  std::vector<PerfEvent> InOrder() const {
    std::vector<PerfEvent> events;
    events.reserve(ring.size());
    for (std::size_t i = 0; i < ring.size(); ++i) events.push_back(ring[(oldest + i) % ring.size()]);
    return events;
  }
};

PerfLog& Perf() {
  static PerfLog log;
  return log;
}

// Live recorders; the markers look at it first and do nothing more while it
// is zero.
std::atomic<int> g_perfRecorders{0};
// Raised by ClearPerfEvents: a thread's nesting counted before the last
// clear is stale and starts again from zero. Each thread counts its own
// nesting, so a marker needs neither a lock nor an atomic update.
std::atomic<std::uint32_t> g_perfClears{0};

struct PerfNesting {
  std::uint32_t clears = 0;
  int depth = 0;
};
thread_local PerfNesting t_perfNesting;

PerfNesting& CurrentNesting() {
  PerfNesting& nesting = t_perfNesting;
  const std::uint32_t clears = g_perfClears.load(std::memory_order_relaxed);
  if (nesting.clears != clears) {
    nesting.clears = clears;
    nesting.depth = 0;
  }
  return nesting;
}

// Out of line and cold: only a capture (a live recorder) takes it, and kept
// apart the markers' common path needs no registers saved around the lock.
[[gnu::noinline, gnu::cold]] void RecordPerfEvent(D3DCOLOR color, const char16_t* name, bool begin) {
  PerfLog& log = Perf();
  std::lock_guard guard(log.mutex);
  log.Add(color, name, begin);
}

}  // namespace

int D3DPERF_BeginEvent(D3DCOLOR color, const char16_t* name) {
  PerfNesting& nesting = CurrentNesting();
  if (g_perfRecorders.load(std::memory_order_relaxed) != 0) [[unlikely]]
    RecordPerfEvent(color, name, true);
  return nesting.depth++;
}

int D3DPERF_EndEvent() {
  PerfNesting& nesting = CurrentNesting();
  if (nesting.depth == 0) return -1;
  if (g_perfRecorders.load(std::memory_order_relaxed) != 0) [[unlikely]]
    RecordPerfEvent(0, nullptr, false);
  return --nesting.depth;
}

std::vector<PerfEvent> GetPerfEvents() {
  PerfLog& log = Perf();
  std::lock_guard guard(log.mutex);
  return log.InOrder();
}

void ClearPerfEvents() {
  PerfLog& log = Perf();
  std::lock_guard guard(log.mutex);
  log.ring.clear();
  log.oldest = 0;
  g_perfClears.fetch_add(1, std::memory_order_relaxed);
}

PerfEventRecorder::PerfEventRecorder() {
  g_perfRecorders.fetch_add(1, std::memory_order_relaxed);
}

PerfEventRecorder::~PerfEventRecorder() {
  g_perfRecorders.fetch_sub(1, std::memory_order_relaxed);
}

bool IsRecordingPerfEvents() {
  return g_perfRecorders.load(std::memory_order_relaxed) != 0;
}

}  // namespace Platform::D3D9
