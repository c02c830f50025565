#include "platform/D3D9/RecordingDirect3D9.h"

#include <algorithm>
#include <cstring>

#include "platform/D3D9/RecordingDevice.h"

namespace Platform::D3D9 {

namespace {

void CopyAdapterText(char* out, std::size_t room, const std::string& text) {
  const std::size_t n = std::min(room - 1, text.size());
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

RecordingDirect3D9::RecordingDirect3D9(AdapterConfiguration configuration)
    : configuration_(std::move(configuration)) {}

const AdapterDescription* RecordingDirect3D9::Adapter(UINT adapter) const {
  return adapter < configuration_.adapters.size() ? &configuration_.adapters[adapter] : nullptr;
}

UINT RecordingDirect3D9::GetAdapterCount() const {
  return static_cast<UINT>(configuration_.adapters.size());
}

HRESULT RecordingDirect3D9::GetAdapterIdentifier(UINT adapter, DWORD,
                                                 D3DADAPTER_IDENTIFIER9* identifier) const {
  const AdapterDescription* a = Adapter(adapter);
  if (!a || !identifier) return D3DERR_INVALIDCALL;
  *identifier = D3DADAPTER_IDENTIFIER9{};
  CopyAdapterText(identifier->Driver, sizeof identifier->Driver, a->driver);
  CopyAdapterText(identifier->Description, sizeof identifier->Description, a->description);
  CopyAdapterText(identifier->DeviceName, sizeof identifier->DeviceName, a->deviceName);
  identifier->VendorId = a->vendorId;
  identifier->DeviceId = a->deviceId;
  return S_OK;
}

HRESULT RecordingDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) const {
  const AdapterDescription* a = Adapter(adapter);
  if (!a || !mode) return D3DERR_INVALIDCALL;
  *mode = a->displayMode;
  return S_OK;
}

HRESULT RecordingDirect3D9::CheckDeviceType(UINT adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT backBufferFormat,
                                            BOOL) const {
  if (!Adapter(adapter)) return D3DERR_INVALIDCALL;
  return IsSupportedFormat(backBufferFormat) && !IsDepthFormat(backBufferFormat) ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT, DWORD usage,
                                              D3DRESOURCETYPE, D3DFORMAT checkFormat) const {
  const AdapterDescription* a = Adapter(adapter);
  if (!a) return D3DERR_INVALIDCALL;
  if (checkFormat == static_cast<D3DFORMAT>(kFourCC_ATOC))
    return a->alphaToCoverage ? S_OK : D3DERR_NOTAVAILABLE;
  if (!IsSupportedFormat(checkFormat)) return D3DERR_NOTAVAILABLE;
  if ((usage & D3DUSAGE_DEPTHSTENCIL) && !IsDepthFormat(checkFormat)) return D3DERR_NOTAVAILABLE;
  if ((usage & D3DUSAGE_RENDERTARGET) && (IsDepthFormat(checkFormat) || IsCompressedFormat(checkFormat)))
    return D3DERR_NOTAVAILABLE;
  return S_OK;
}

HRESULT RecordingDirect3D9::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE, D3DFORMAT surfaceFormat,
                                                       BOOL, D3DMULTISAMPLE_TYPE multiSample,
                                                       DWORD* qualityLevels) const {
  const AdapterDescription* a = Adapter(adapter);
  if (!a) return D3DERR_INVALIDCALL;
  const bool supported = IsSupportedFormat(surfaceFormat) && !IsCompressedFormat(surfaceFormat) &&
                         (multiSample == D3DMULTISAMPLE_NONE ||
                          (multiSample >= D3DMULTISAMPLE_2_SAMPLES && multiSample <= a->maxMultiSampleType) ||
                          multiSample == D3DMULTISAMPLE_NONMASKABLE);
  if (qualityLevels)
    *qualityLevels = supported ? (multiSample == D3DMULTISAMPLE_NONE ? 1 : a->maxMultiSampleQuality) : 0;
  return supported ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) const {
  if (!Adapter(adapter) || !caps) return D3DERR_INVALIDCALL;
  *caps = D3DCAPS9{};
  caps->DeviceType = type;
  caps->AdapterOrdinal = adapter;
  caps->MaxTextureWidth = RecordingDevice::kMaxTextureEdge;
  caps->MaxTextureHeight = RecordingDevice::kMaxTextureEdge;
  caps->MaxVolumeExtent = RecordingDevice::kMaxVolumeExtent;
  caps->MaxAnisotropy = 16;
  caps->NumSimultaneousRTs = 4;
  caps->VertexShaderVersion = 0xFFFE0300u;
  caps->PixelShaderVersion = 0xFFFF0300u;
  caps->MaxVertexShaderConst = 256;
  return S_OK;
}

HMONITOR RecordingDirect3D9::GetAdapterMonitor(UINT adapter) const {
  if (!Adapter(adapter)) return nullptr;
  // A stable, non-null token per adapter; nothing dereferences it.
  return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(0x10000 + adapter));
}

HRESULT RecordingDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) {
  if (!Adapter(adapter) || !params || !device) return D3DERR_INVALIDCALL;
  if (failDevices_ > 0) {
    --failDevices_;
    *device = nullptr;
    return D3DERR_NOTAVAILABLE;
  }
  if (params->BackBufferFormat != D3DFMT_UNKNOWN && !IsSupportedFormat(params->BackBufferFormat))
    return D3DERR_INVALIDCALL;
  if (params->EnableAutoDepthStencil && !IsDepthFormat(params->AutoDepthStencilFormat))
    return D3DERR_INVALIDCALL;
  auto* created = new RecordingDevice(this, adapter, type, focusWindow, behaviour, *params);
  if (!keepDeviceRecords_) created->KeepRecords(false);
  *params = created->PresentParameters();
  *device = created;
  return S_OK;
}

}  // namespace Platform::D3D9
