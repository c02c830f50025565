#pragma once

// The recording implementation of the Direct3D 9 device. It keeps every state and binding, keeps
// resources in real memory, counts and records draws without rasterising
// them, and can be told to fail the way a real device fails (lost, not reset,
// driver internal error) so that recovery paths can be tested. Every method
// takes the device's own lock, as a device created multithreaded does.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/D3D9/D3D9CallLog.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Types.h"
#include "platform/D3D9/DeviceState.h"
#include "platform/D3D9/RecordingResources.h"

namespace Platform::D3D9 {

class RecordingDirect3D9;

// The device's own lock. It is taken once per Direct3D call: a thread that
// already holds it (a drawing device calling the recording device it is
// built on, an object released inside a device call coming back to the
// device) only counts the nesting, without touching the mutex again.
class DeviceLock {
 public:
  void lock() {
    const std::thread::id self = std::this_thread::get_id();
    // Only this thread stores its own id, so reading it here is exact.
    if (owner_.load(std::memory_order_relaxed) == self) {
      ++depth_;
      return;
    }
    mutex_.lock();
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
  }
  void unlock() {
    if (--depth_ > 0) return;
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
  }

 private:
  std::mutex mutex_;
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;  // written by the holder only
};

// One recorded draw.
struct DrawRecord {
  enum class Kind { Primitive, IndexedPrimitive, PrimitiveUP, IndexedPrimitiveUP };
  Kind kind = Kind::Primitive;
  D3DPRIMITIVETYPE type = D3DPT_POINTLIST;
  UINT primitiveCount = 0;
  std::int32_t baseVertexIndex = 0;
  UINT minVertexIndex = 0;
  UINT numVertices = 0;
  UINT startIndex = 0;  // start vertex for DrawPrimitive
  UINT stride = 0;
  D3DFORMAT indexFormat = D3DFMT_UNKNOWN;
  std::vector<std::uint8_t> vertexData;  // copies for the UP draws
  std::vector<std::uint8_t> indexData;
  IDirect3DVertexDeclaration9* declaration = nullptr;
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;
  IDirect3DSurface9* renderTarget0 = nullptr;
};

struct ClearRecord {
  DWORD count = 0;
  DWORD flags = 0;
  D3DCOLOR color = 0;
  float z = 0;
  DWORD stencil = 0;
};

struct StretchRecord {
  IDirect3DSurface9* source = nullptr;
  IDirect3DSurface9* target = nullptr;
  bool hasSourceRect = false;
  bool hasTargetRect = false;
  RECT sourceRect{};
  RECT targetRect{};
  D3DTEXTUREFILTERTYPE filter = D3DTEXF_NONE;
};

class RecordingSwapChain final : public IDirect3DSwapChain9, public RecordingResource {
 public:
  RecordingSwapChain(RecordingDevice* device, const D3DPRESENT_PARAMETERS& params, bool implicit);
  ~RecordingSwapChain() override;

  HRESULT Present(const RECT* source, const RECT* dest, HWND overrideWindow, const void* dirtyRegion,
                  DWORD flags) override;
  HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
  HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* params) const override;
  std::uint32_t PresentCount() const { return presents_; }
  bool IsImplicit() const { return implicit_; }
  RecordingSurface* BackBuffer() const { return backBuffer_; }

 private:
  friend class RecordingDevice;
  HRESULT Show(RecordingDevice* device);  // the presentation itself, under the device's lock

  D3DPRESENT_PARAMETERS params_;
  RecordingSurface* backBuffer_ = nullptr;
  bool implicit_;
  std::uint32_t presents_ = 0;
};

class RecordingDevice final : public IDirect3DDevice9, public RefCounted {
 public:
  // Largest texture edges the device reports in its caps (and accepts), and
  // a bound on the bytes of one texture's levels and faces: a request beyond
  // them fails as on a real device instead of allocating gigabytes.
  static constexpr UINT kMaxTextureEdge = 8192;
  static constexpr UINT kMaxVolumeExtent = 2048;
  static constexpr std::uint64_t kMaxTextureBytes = std::uint64_t{1} << 30;

  RecordingDevice(RecordingDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                  const D3DPRESENT_PARAMETERS& params);

  // The Direct3D 9 methods.
#define D3D9_DEVICE_METHOD(Result, Name, Parameters, Qualifiers) Result Name Parameters Qualifiers override;
#include "platform/D3D9/D3D9DeviceMethods.inc"

  // ---- Controls and inspection of the stand-in (not part of Direct3D) ----

  // Failure modes. Lost: Present reports D3DERR_DEVICELOST and the device
  // cannot be reset yet. NotReset: Present reports D3DERR_DEVICELOST and
  // TestCooperativeLevel D3DERR_DEVICENOTRESET. DriverInternalError: both
  // report D3DERR_DRIVERINTERNALERROR. A successful Reset returns to Operational.
  enum class Condition { Operational, Lost, NotReset, DriverInternalError };
  void SetCondition(Condition condition);
  Condition GetCondition();
  // The next Reset fails with this result (once).
  void FailNextReset(HRESULT result);
  // The next n creations fail with D3DERR_OUTOFVIDEOMEMORY.
  void FailNextCreations(int count);
  // GetData of a query answers S_FALSE this many times after its end was issued.
  void SetQueryCompletionDelay(int polls);
  int GetQueryCompletionDelay();
  // The visible-pixel count that occlusion queries report.
  void SetOcclusionResult(DWORD pixels);
  DWORD GetOcclusionResult();

  DeviceState GetState();
  // The state itself, and what changed in it since the last take merged into
  // what the reader has not handled yet, for a device drawing from it (the
  // caller holds Lock()).
  const DeviceState& State() const {
    return state_;
  }
  void TakeChangesInto(DeviceStateChanges& pending) {
    pending.Merge(changes_);
    changes_ = DeviceStateChanges::None();
  }
  // Grows whenever the pixels of any surface or volume of this device may
  // have changed (a lock or writable access; see ContentVersion): while it
  // stands still, a copy made elsewhere of any of them stays current. Objects
  // may be written without the device's lock, hence the atomic count.
  std::uint64_t ContentEpoch() const {
    return contentEpoch_.load(std::memory_order_relaxed);
  }
  void NoteContentChange() {
    contentEpoch_.fetch_add(1, std::memory_order_relaxed);
  }
  // Render targets and depth surfaces are drawn by a device built on this
  // one: they get memory only when their pixels are asked for (a lock, a
  // read-back), and this device's own pixel work on them (clears, copies
  // into them) is left to the drawing device. Surfaces alive now drop their
  // memory. The observer runs (under the lock) before a caller reads such a
  // surface's memory through a lock, so that the drawing device can read its
  // pixels back first.
  void SetSurfacesDrawnElsewhere(std::function<void(RecordingSurface*)> beforeLock);
  bool SurfacesDrawnElsewhere() const {
    return static_cast<bool>(beforeLock_);
  }
  void BeforeSurfaceLock(RecordingSurface* surface);
  // Whether draws, clears and copies are recorded (on by default). A device
  // that draws them for real turns it off: nothing reads its records, and a
  // draw's record (with copies of the user-pointer draws' bytes) is work on
  // every draw.
  void KeepRecords(bool keep);
  std::vector<DrawRecord> GetDraws();
  std::vector<ClearRecord> GetClears();
  std::vector<StretchRecord> GetStretches();
  void ClearRecords();
  // How often the method was called (e.g. DeviceMethod::SetRenderState).
  int CallCount(DeviceMethod method);
  void ResetCallCounts();
  // The ordered call records, off until enabled (then every call the counts
  // see appends one record, in the order the device received them, from any
  // thread). Disabling keeps what was recorded; ClearCallLog empties it.
  void EnableCallLog(bool enable);
  bool CallLogEnabled();
  CallRecords CallLog();
  void ClearCallLog();
  std::uint32_t PresentCount();
  std::uint32_t ResetCount();
  // Objects alive in the default pool (swap chains other than the implicit
  // one, render targets, depth surfaces, default-pool textures, buffers and
  // queries); Reset refuses while any is alive.
  int LiveDefaultPoolObjects();
  int LiveObjects();
  const D3DPRESENT_PARAMETERS& PresentParameters() const {
    return params_;
  }
  DWORD BehaviourFlags() const {
    return behaviour_;
  }

  // Used by the resource objects.
  void Track(RecordingResource* resource);
  void Forget(RecordingResource* resource);
  // Called (under the device's lock) for every top-level object that goes, so
  // that a device built on this one can drop what it keeps for the object.
  void SetReleaseObserver(std::function<void(RecordingResource*)> observer);
  void Account(RecordingResource* resource, std::ptrdiff_t bytes);
  std::uint32_t NextCreationIndex();
  // Counts a call and, while the log is on, appends its record; describe
  // (a callable taking CallArguments&) writes the arguments and runs only then.
  // The caller holds Lock() (every device and object call takes it first).
  template <typename Describe>
  void NoteCall(DeviceMethod method, Describe&& describe) {
    ++calls_[static_cast<std::size_t>(method)];
    if (!logging_) return;
    CallArguments arguments;
    describe(arguments);
    log_.push_back(CallRecord{method, arguments.Take()});
  }
  DeviceLock& Lock() {
    return lock_;
  }

 private:
  ~RecordingDevice() override;

  void Count(DeviceMethod method);
  bool ConsumeCreationFailure();
  void CreateImplicitObjects();
  void ReleaseImplicitObjects();
  void ResetStates();
  void Unbind(RecordingResource* resource);
  void RecordDraw(DrawRecord record);
  HRESULT ClearSurface(RecordingSurface* surface, DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color,
                       float z, DWORD stencil, bool depthPart);

  DeviceLock lock_;
  RecordingDirect3D9* d3d_;
  UINT adapter_;
  D3DDEVTYPE deviceType_;
  [[maybe_unused]] HWND focusWindow_;
  DWORD behaviour_;
  D3DPRESENT_PARAMETERS params_;
  RecordingSwapChain* implicitSwapChain_ = nullptr;
  RecordingSurface* autoDepth_ = nullptr;
  DeviceState state_;
  DeviceStateChanges changes_;
  std::atomic<std::uint64_t> contentEpoch_{0};
  std::function<void(RecordingSurface*)> beforeLock_;
  std::set<RecordingResource*> live_;
  std::size_t defaultPoolBytes_ = 0;
  // Indexed by method id: counted on every call, so no lookup by name.
  std::array<int, kDeviceMethodCount> calls_{};
  bool logging_ = false;
  std::vector<CallRecord> log_;
  std::uint32_t creations_ = 0;
  bool keepRecords_ = true;
  std::vector<DrawRecord> draws_;
  std::vector<ClearRecord> clears_;
  std::vector<StretchRecord> stretches_;
  Condition condition_ = Condition::Operational;
  HRESULT nextResetFailure_ = S_OK;
  int failCreations_ = 0;
  int queryDelay_ = 0;
  DWORD occlusionResult_ = 0;
  std::uint32_t presents_ = 0;
  std::uint32_t resets_ = 0;
  bool tearingDown_ = false;
  std::function<void(RecordingResource*)> releaseObserver_;

  friend class RecordingSwapChain;
};

// The recording device behind an interface pointer: the way tests reach the
// stand-in's controls and records. Null for null or another implementation.
RecordingDevice* AsRecording(IDirect3DDevice9* device);
RecordingSwapChain* AsRecording(IDirect3DSwapChain9* swapChain);

// The colour a clear writes while sRGB writes are on: red, green and blue
// encoded with the sRGB curve (12.92 c up to 0.0031308, else
// 1.055 c^(1/2.4) - 0.055), alpha as given.
D3DCOLOR SrgbEncodedColor(D3DCOLOR color);

}  // namespace Platform::D3D9
