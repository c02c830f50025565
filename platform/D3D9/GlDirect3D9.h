#pragma once

// The drawing implementation of the Direct3D 9 object: the adapters of the
// recording one (the process-wide configuration), and devices that draw
// with OpenGL (GlDevice).

#include <string>

#include "platform/D3D9/Direct3D9.h"
#include "platform/D3D9/RecordingDirect3D9.h"

namespace Platform::D3D9 {

// What the GL the devices draw with says of itself.
struct GlAdapterFacts {
  bool known = false;  // false when no context could be made
  std::string renderer, vendor, version;
  float maxPointSize = 1.0f;
  bool anisotropic = false;
};

// The caps of what the drawing device does, added to the recording device's:
// the fixed-function programs' (AddFixedFunctionCaps), depth bias, points up
// to the GL limit, culling, colour write masks, blending operations.
void AddDrawingCaps(D3DCAPS9* caps, float maxPointSize, bool anisotropic);

// The driver version of a GL_VERSION text: the numbers after "Mesa " (or
// else the first numbers of the text), up to four, each in one 16-bit word
// from the high word down.
std::int64_t DriverVersionOf(const std::string& version);

class GlDirect3D9 final : public IDirect3D9, public RefCounted {
 public:
  explicit GlDirect3D9(AdapterConfiguration configuration);

  UINT GetAdapterCount() const override;
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) const override;
  HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                          BOOL windowed) const override;
  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                            D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) const override;
  HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                     D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels) const override;
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) const override;
  HMONITOR GetAdapterMonitor(UINT adapter) const override;
  // Description: GL_RENDERER; Driver: GL_VERSION, also in DriverVersion;
  // the vendor's PCI id where GL_VENDOR names a known one (0 otherwise).
  // The adapter's own answer when no GL context can be made.
  HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) const override;
  // D3DERR_NOTAVAILABLE when no OpenGL context can be made.
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                       D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override;

 private:
  ~GlDirect3D9() override;

  RecordingDirect3D9* inner_;
};

// The GL's facts, read once per process with a context of their own (made
// and released on the calling thread: first asked before any device exists,
// as CreateDevice asks).
const GlAdapterFacts& GlFacts();

}  // namespace Platform::D3D9
