#pragma once

// The DirectShow and Video Mixing Renderer 9 interfaces movie playback uses,
// declared for this platform. Interface ids are this stand-in's own; the two
// class ids are the platform's.

#include <cstdint>

#include "platform/D3D9/D3D9Types.h"
#include "platform/Shell/Com.h"

namespace Platform::D3D9 {
class IDirect3DDevice9;
class IDirect3DSurface9;
}  // namespace Platform::D3D9

namespace Platform::DirectShow {

using LONGLONG = std::int64_t;
// Positions are counted in 100-nanosecond units.
using REFERENCE_TIME = std::int64_t;
using DWORD_PTR = std::uintptr_t;
using HMONITOR = D3D9::HMONITOR;

extern const CLSID CLSID_FilterGraph;
extern const CLSID CLSID_VideoMixingRenderer9;
extern const IID IID_IBaseFilter;
extern const IID IID_IGraphBuilder;
extern const IID IID_IMediaControl;
extern const IID IID_IMediaSeeking;
extern const IID IID_IVMRFilterConfig9;
extern const IID IID_IVMRSurfaceAllocatorNotify9;
extern const IID IID_IVMRSurfaceAllocator9;
extern const IID IID_IVMRImagePresenter9;
extern const IID IID_IGraphPacing;

constexpr HRESULT VFW_E_NOT_FOUND = MakeHresult(0x80040216u);
constexpr HRESULT VFW_E_WRONG_STATE = MakeHresult(0x80040227u);

// IMediaSeeking::SetPositions flags.
constexpr DWORD AM_SEEKING_NoPositioning = 0x0;
constexpr DWORD AM_SEEKING_AbsolutePositioning = 0x1;

// IVMRFilterConfig9 rendering modes.
constexpr DWORD VMR9Mode_Windowed = 0x1;
constexpr DWORD VMR9Mode_Windowless = 0x2;
constexpr DWORD VMR9Mode_Renderless = 0x4;
constexpr DWORD kMaxVmrStreams = 16;

// VMR9AllocationInfo::dwFlags.
constexpr DWORD VMR9AllocFlag_3DRenderTarget = 0x1;
constexpr DWORD VMR9AllocFlag_DXVATarget = 0x2;
constexpr DWORD VMR9AllocFlag_TextureSurface = 0x4;
constexpr DWORD VMR9AllocFlag_OffscreenSurface = 0x8;

struct SIZE {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
};

struct VMR9AllocationInfo {
  DWORD dwFlags = 0;
  DWORD dwWidth = 0;
  DWORD dwHeight = 0;
  D3D9::D3DFORMAT Format = D3D9::D3DFMT_UNKNOWN;
  D3D9::D3DPOOL Pool = D3D9::D3DPOOL_DEFAULT;
  DWORD MinBuffers = 0;
  SIZE szAspectRatio;
  SIZE szNativeSize;
};

struct VMR9PresentationInfo {
  DWORD dwFlags = 0;
  D3D9::IDirect3DSurface9* lpSurf = nullptr;
  REFERENCE_TIME rtStart = 0;
  REFERENCE_TIME rtEnd = 0;
  SIZE szAspectRatio;
};

class IBaseFilter : public IUnknown {};

class IGraphBuilder : public IUnknown {
 public:
  virtual HRESULT AddFilter(IBaseFilter* filter, const char16_t* name) = 0;
  // Builds the graph that plays the file through the filters added.
  virtual HRESULT RenderFile(const char16_t* file, const char16_t* playList) = 0;
};

class IMediaControl : public IUnknown {
 public:
  virtual HRESULT Run() = 0;
  virtual HRESULT Pause() = 0;
  virtual HRESULT Stop() = 0;
};

class IMediaSeeking : public IUnknown {
 public:
  virtual HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) = 0;
  virtual HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) = 0;
};

class IVMRSurfaceAllocator9;

class IVMRFilterConfig9 : public IUnknown {
 public:
  virtual HRESULT SetRenderingMode(DWORD mode) = 0;
  virtual HRESULT SetNumberOfStreams(DWORD streams) = 0;
};

class IVMRSurfaceAllocatorNotify9 : public IUnknown {
 public:
  virtual HRESULT AdviseSurfaceAllocator(DWORD_PTR userId, IVMRSurfaceAllocator9* allocator) = 0;
  virtual HRESULT SetD3DDevice(D3D9::IDirect3DDevice9* device, HMONITOR monitor) = 0;
  // Creates *bufferCount surfaces as the info asks (textures' top levels when
  // the texture flag is set), each holding one reference, into surfaces.
  virtual HRESULT AllocateSurfaceHelper(VMR9AllocationInfo* info, DWORD* bufferCount,
                                        D3D9::IDirect3DSurface9** surfaces) = 0;
};

class IVMRSurfaceAllocator9 : public IUnknown {
 public:
  virtual HRESULT InitializeDevice(DWORD_PTR userId, VMR9AllocationInfo* info, DWORD* bufferCount) = 0;
  virtual HRESULT TerminateDevice(DWORD_PTR userId) = 0;
  virtual HRESULT GetSurface(DWORD_PTR userId, DWORD index, DWORD flags,
                             D3D9::IDirect3DSurface9** surface) = 0;
  virtual HRESULT AdviseNotify(IVMRSurfaceAllocatorNotify9* notify) = 0;
};

class IVMRImagePresenter9 : public IUnknown {
 public:
  virtual HRESULT StartPresenting(DWORD_PTR userId) = 0;
  virtual HRESULT StopPresenting(DWORD_PTR userId) = 0;
  virtual HRESULT PresentImage(DWORD_PTR userId, VMR9PresentationInfo* info) = 0;
};

// This stand-in's own control of the filter graph object: unpaced, frames
// are delivered as fast as they decode (headless runs and tests).
class IGraphPacing : public IUnknown {
 public:
  virtual HRESULT SetPacing(bool paced) = 0;
};

// Registers the filter graph and the Video Mixing Renderer 9 with the COM
// stand-in (the platform has them registered by the system). Idempotent.
void RegisterDirectShowClasses();

}  // namespace Platform::DirectShow
