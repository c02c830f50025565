#include "platform/D3D9/GlDirect3D9.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/D3D9/GlContext.h"
#include "platform/D3D9/GlDevice.h"
#include "platform/D3D9/GlFixedFunction.h"
#include "platform/D3D9/NotImplemented.h"

namespace Platform::D3D9 {

GlDirect3D9::GlDirect3D9(AdapterConfiguration configuration)
    : inner_(new RecordingDirect3D9(std::move(configuration))) {}

GlDirect3D9::~GlDirect3D9() {
  inner_->Release();
}

UINT GlDirect3D9::GetAdapterCount() const {
  return inner_->GetAdapterCount();
}

namespace {

void CopyText(char* out, std::size_t room, const std::string& text) {
  const std::size_t n = std::min(room - 1, text.size());
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// PCI vendor ids of the GL vendors that name one; software renderers have none.
DWORD VendorIdOf(const std::string& vendor) {
  struct Known {
    const char* name;
    DWORD id;
  };
  static constexpr Known kKnown[] = {{"NVIDIA", 0x10DE}, {"AMD", 0x1002}, {"ATI", 0x1002}, {"Intel", 0x8086}};
  for (const Known& k : kKnown)
    if (vendor.find(k.name) != std::string::npos) return k.id;
  return 0;
}

}  // namespace

std::int64_t DriverVersionOf(const std::string& version) {
  std::size_t at = version.find("Mesa ");
  at = at == std::string::npos ? 0 : at + 5;
  std::uint64_t packed = 0;
  int parts = 0;
  while (parts < 4 && at < version.size() && std::isdigit(static_cast<unsigned char>(version[at]))) {
    std::uint64_t number = 0;
    while (at < version.size() && std::isdigit(static_cast<unsigned char>(version[at])))
      number = std::min<std::uint64_t>(number * 10 + static_cast<std::uint64_t>(version[at++] - '0'), 0xFFFF);
    packed |= number << (48 - 16 * parts);
    ++parts;
    if (at >= version.size() || version[at] != '.') break;
    ++at;
  }
  return static_cast<std::int64_t>(packed);
}

void AddDrawingCaps(D3DCAPS9* caps, float maxPointSize, bool anisotropic) {
  AddFixedFunctionCaps(caps);
  caps->RasterCaps |= D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_SCISSORTEST |
                      D3DPRASTERCAPS_DEPTHBIAS | D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS;
  if (anisotropic) caps->RasterCaps |= D3DPRASTERCAPS_ANISOTROPY;
  caps->PrimitiveMiscCaps |= D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW |
                             D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP |
                             D3DPMISCCAPS_SEPARATEALPHABLEND;
  caps->MaxPointSize = maxPointSize;
}

const GlAdapterFacts& GlFacts() {
  static const GlAdapterFacts facts = [] {
    GlAdapterFacts f;
    std::string reason;
    std::unique_ptr<GlContext> context = GlContext::Create(&reason);
    if (!context) return f;
    f.known = true;
    f.renderer = context->Renderer();
    f.vendor = context->Vendor();
    f.version = context->Version();
    f.maxPointSize = context->MaxPointSize();
    f.anisotropic = context->Anisotropic();
    return f;
  }();
  return facts;
}

HRESULT GlDirect3D9::GetAdapterIdentifier(UINT adapter, DWORD flags,
                                          D3DADAPTER_IDENTIFIER9* identifier) const {
  const HRESULT hr = inner_->GetAdapterIdentifier(adapter, flags, identifier);
  if (FAILED(hr)) return hr;
  const GlAdapterFacts& facts = GlFacts();
  if (!facts.known) return hr;
  CopyText(identifier->Description, sizeof identifier->Description, facts.renderer);
  CopyText(identifier->Driver, sizeof identifier->Driver, facts.version);
  identifier->DriverVersion = DriverVersionOf(facts.version);
  identifier->VendorId = VendorIdOf(facts.vendor);
  identifier->DeviceId = 0;
  return hr;
}

HRESULT GlDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) const {
  return inner_->GetAdapterDisplayMode(adapter, mode);
}

HRESULT GlDirect3D9::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                     D3DFORMAT backBufferFormat, BOOL windowed) const {
  return inner_->CheckDeviceType(adapter, type, displayFormat, backBufferFormat, windowed);
}

HRESULT GlDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                       D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) const {
  return inner_->CheckDeviceFormat(adapter, type, adapterFormat, usage, resourceType, checkFormat);
}

HRESULT GlDirect3D9::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat,
                                                BOOL windowed, D3DMULTISAMPLE_TYPE multiSample,
                                                DWORD* qualityLevels) const {
  return inner_->CheckDeviceMultiSampleType(adapter, type, surfaceFormat, windowed, multiSample,
                                            qualityLevels);
}

HRESULT GlDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) const {
  const HRESULT hr = inner_->GetDeviceCaps(adapter, type, caps);
  if (SUCCEEDED(hr)) {
    const GlAdapterFacts& facts = GlFacts();
    AddDrawingCaps(caps, facts.maxPointSize, facts.anisotropic);
  }
  return hr;
}

HMONITOR GlDirect3D9::GetAdapterMonitor(UINT adapter) const {
  return inner_->GetAdapterMonitor(adapter);
}

HRESULT GlDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                                  D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  // Read before this device's context exists (a context made later on a
  // thread that holds the device's would take it away).
  GlFacts();
  std::string reason;
  std::unique_ptr<GlContext> context = GlContext::Create(&reason);
  if (!context) {
    ReportNotImplemented(("drawing device: no OpenGL context: " + reason).c_str());
    return D3DERR_NOTAVAILABLE;
  }
  IDirect3DDevice9* inner = nullptr;
  const HRESULT hr = inner_->CreateDevice(adapter, type, focusWindow, behaviour, params, &inner);
  if (FAILED(hr)) return hr;
  *device = new GlDevice(this, AsRecording(inner), std::move(context));
  return hr;
}

}  // namespace Platform::D3D9
