#pragma once

// The drawing implementation of the Direct3D 9 device: OpenGL 3.3 core
// through EGL (GlContext). It is built on a recording device that keeps the
// objects, their memory, the device state (DeviceState.h) and the validation
// (so D3DX helpers and the call counts work unchanged). The drawing device
// keeps no state of its own: at a draw it reads the shared state and gives GL
// the parts that changed since the last draw (the state's change bits, then
// a cache of the GL values): vertex declarations become vertex attributes,
// shader byte code becomes GLSL (GlShaderTranslator), render and sampler
// states become GL state, textures and surfaces become GL textures.
//
// Which copy is current: textures and plain surfaces are filled through
// memory (locks, D3DX) and uploaded when their content version moves; render
// targets and depth surfaces live in OpenGL only and get memory when a
// caller sees their pixels (a lock, GetRenderTargetData, StretchRect into a
// plain surface, Present), read back then.
//
// Rows are kept in Direct3D order (row 0 at the top) in every GL texture;
// the translated vertex programs flip y, so render targets need no flip on
// readback. The device's lock (the recording device's) covers the GL work.
//
// The sections live in files of their own: GlDevice.cpp (life, objects,
// creation), GlDeviceStates.cpp (state mapping), GlDevicePrograms.cpp,
// GlDeviceDraws.cpp, GlDevicePresentation.cpp, GlDevicePixelTransfers.cpp,
// GlDeviceSwapChains.cpp and GlDeviceQueries.cpp; GlDeviceParts.h is what
// they share.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/GlContext.h"
#include "platform/D3D9/GlShaderTranslator.h"
#include "platform/D3D9/RecordingDevice.h"

namespace Platform::D3D9 {

class GlDirect3D9;
class GlDevice;
namespace GlParts {
class Guard;
struct TextureMirror;
struct BufferMirror;
}  // namespace GlParts

class GlSwapChain final : public IDirect3DSwapChain9, public RefCounted {
 public:
  GlSwapChain(GlDevice* device, IDirect3DSwapChain9* inner);

  HRESULT GetDevice(IDirect3DDevice9** device) override;
  D3DRESOURCETYPE GetType() const override { return D3DRTYPE_SURFACE; }
  D3DPOOL GetPool() const override { return D3DPOOL_DEFAULT; }
  HRESULT Present(const RECT* source, const RECT* dest, HWND overrideWindow, const void* dirtyRegion,
                  DWORD flags) override;
  HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
  HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* params) const override;
  IDirect3DSwapChain9* Inner() const { return inner_; }
  void Orphan() { device_ = nullptr; }

 private:
  ~GlSwapChain() override;

  GlDevice* device_;
  IDirect3DSwapChain9* inner_;
};

// A query whose occlusion counts come from GL (samples passed between the
// begin and end issues); event queries answer done once GL has finished the
// work issued before them. Validation stays the recording query's.
class GlQuery final : public IDirect3DQuery9, public RefCounted {
 public:
  GlQuery(GlDevice* device, IDirect3DQuery9* inner);

  HRESULT GetDevice(IDirect3DDevice9** device) override;
  D3DRESOURCETYPE GetType() const override { return inner_->GetType(); }
  D3DPOOL GetPool() const override { return inner_->GetPool(); }
  D3DQUERYTYPE GetQueryType() const override { return inner_->GetQueryType(); }
  DWORD GetDataSize() const override { return inner_->GetDataSize(); }
  HRESULT Issue(DWORD flags) override;
  HRESULT GetData(void* data, DWORD size, DWORD flags) override;
  IDirect3DQuery9* Inner() const { return inner_; }

 private:
  friend class GlDevice;
  ~GlQuery() override;

  GlDevice* device_;
  IDirect3DQuery9* inner_;
  std::uint32_t name_ = 0;  // GL query object (occlusion) once begun
  bool begun_ = false;
  bool ended_ = false;
};

// Where a presented frame goes besides the back buffer's memory: a window
// shows it (platform/Shell windows register a sink); headless frames are only
// kept for GlDevice::LastPresentedFrame.
struct PresentedFrame {
  UINT width = 0;
  UINT height = 0;
  std::vector<std::uint32_t> pixels;  // ARGB, row 0 at the top
};
using PresentSink = std::function<void(HWND window, const PresentedFrame& frame)>;
void SetPresentSink(PresentSink sink);

class GlDevice final : public IDirect3DDevice9, public RefCounted {
 public:
  GlDevice(GlDirect3D9* d3d, RecordingDevice* inner, std::unique_ptr<GlContext> context);

  // The Direct3D 9 methods.
#define D3D9_DEVICE_METHOD(Result, Name, Parameters, Qualifiers) Result Name Parameters Qualifiers override;
#include "platform/D3D9/D3D9DeviceMethods.inc"

  // ---- Inspection (not part of Direct3D) ----
  RecordingDevice* Inner() const {
    return inner_;
  }
  const GlContext& Context() const {
    return *context_;
  }
  // The last frame Present showed (of any swap chain).
  PresentedFrame LastPresentedFrame();
  // The calling thread lets the GL context go when it holds it (LeaveDevice).
  void Leave();
  // Draws that reached OpenGL, and draws skipped (with the reason reported once).
  std::uint64_t DrawnCount();
  std::uint64_t SkippedDrawCount();
  // GL state changes made and those the state cache filtered out.
  std::uint64_t StateChangesApplied();
  std::uint64_t StateChangesFiltered();

  HRESULT PresentChain(GlSwapChain* chain, IDirect3DSwapChain9* inner, const RECT* source, const RECT* dest,
                       HWND overrideWindow, const void* dirtyRegion, DWORD flags);
  void ForgetSwapChain(GlSwapChain* chain);
  HRESULT IssueQuery(GlQuery* query, DWORD flags);
  HRESULT QueryData(GlQuery* query, void* data, DWORD size, DWORD flags);
  void ForgetQuery(GlQuery* query);

 private:
  struct Impl;
  struct GlPlace;
  ~GlDevice() override;

  // Every GL-touching call starts here (under the device's lock): the context
  // current on this thread, objects that went dropped, the state's changes
  // taken over.
  //
  // A GL context is current on one thread at a time, and the device is
  // called from several (the thread that makes it, a render thread that
  // draws, the thread that presents or reads pixels back). Calls within a
  // scene's drawing (draws, clears, queries: 'keep') leave the context
  // current on their thread for the next one; every other call, and
  // EndScene, gives it up when the call ends. A thread that finds the
  // context current on another one asks for it and waits, without the
  // device's lock, until the holder gives it up at the end of its call; after
  // kContextWait the call goes without GL, said once.
  // Draws ask for their time to be sampled (DeviceCpuClock.h); every other
  // call that enters GL is timed.
  enum class CallTiming { Every, Sampled };
  bool Enter(bool keep = false, CallTiming timing = CallTiming::Every);
  // The end of the outermost call of a thread that entered (GlParts::Guard).
  void EndCall(bool keep);
  // Makes the context current on no thread when this thread holds it.
  void GiveContextUp();
  void ProcessDead();
  void RegisterLevels(RecordingResource* texture);
  bool PlaceOf(IDirect3DSurface9* surface, GlPlace* place);
  // The GL texture of a texture or surface, made or refreshed as needed;
  // null when it cannot be had.
  GlParts::TextureMirror* UploadIfChanged(RecordingResource* owner);
  bool ReadBack(IDirect3DSurface9* surface);
  // Reads a colour target into 'out' (rows of the format's bytes, no gaps).
  bool ReadBackInto(IDirect3DSurface9* surface, void* out);
  // Before a caller reads a render target's memory through a lock.
  void BeforeLock(RecordingSurface* surface);
  // Resolves a multisample target into the single-sample resolve texture.
  bool Resolve(const GlPlace& place);
  bool BindTargets(std::uint32_t framebuffer, IDirect3DSurface9* const* colors, int colorCount,
                   IDirect3DSurface9* depth);
  // Binds the texture of a unit (refreshing its GL copy); false for none.
  bool BindBaseTexture(int unit, IDirect3DBaseTexture9* texture);
  // Maps the render states of the groups that changed (RenderStateGroup
  // bits), the viewport and scissor rectangle when they moved, and the depth
  // and stencil tests when the targets did.
  void ApplyRenderStates(std::uint32_t groups, bool viewportChanged, bool targetsChanged);
  void ApplyBlendStates();
  void ApplyStencilStates();
  void ApplySamplers();
  // Chooses (making when new) the program of the current shaders or
  // fixed-function state into Impl::currentProgram.
  bool ChooseProgram(const char** reason);
  bool PrepareDraw(D3DPRIMITIVETYPE type, const char** reason);
  // Finds or makes the fixed-function program of one side for the current
  // state (into Impl::fixedChosen).
  bool FixedShader(bool vertex, const char** reason);
  // The vertex layout of the draw: the declaration's elements or those of
  // the flexible vertex format; null when neither is set.
  const std::vector<D3DVERTEXELEMENT9>* CurrentElements();
  bool SetupAttributes(std::uint32_t upBuffer, UINT upStride, bool instanced, const char** reason);
  // Uploads a vertex or index buffer's bytes when they changed since.
  GlParts::BufferMirror& SyncBuffer(RecordingResource* buffer, const BufferStorage& storage,
                                    std::uint32_t bindTarget);
  GlParts::BufferMirror& UploadBuffer(RecordingResource* buffer, const BufferStorage& storage,
                                      std::uint32_t bindTarget);
  // The instance count of an indexed draw (1 without instancing), or 0 when
  // an instance stream does not hold that many instances.
  UINT InstanceCount(const char** reason);
  // Counts and says why a draw was skipped; answers hr, or
  // D3DERR_DRIVERINTERNALERROR when a texture upload for it failed.
  HRESULT DrawFailed(const char* reason, HRESULT hr = S_OK);
  const DeviceState& State() const {
    return inner_->State();
  }

  static constexpr std::chrono::seconds kContextWait{2};

  GlDirect3D9* d3d_;
  RecordingDevice* inner_;
  std::unique_ptr<GlContext> context_;
  std::unique_ptr<Impl> impl_;
  // Under the device's lock: the thread the context is current on (none
  // between calls, or the last drawing thread), whether another thread
  // waits for it, and the signal that it was given up.
  std::thread::id holder_;
  bool wanted_ = false;
  std::condition_variable_any contextFree_;

  friend class GlParts::Guard;
};

GlDevice* AsDrawing(IDirect3DDevice9* device);

}  // namespace Platform::D3D9
