#include "Application/Misc/SystemInfo.h"

#include "platform/Shell/Com.h"
#include "platform/Shell/DxDiag.h"

namespace Application::Misc {

namespace {

using Platform::IDxDiagContainer;

// Adds the property's text when it is a non-empty BSTR.
void AddProperty(IDxDiagContainer* container, const char16_t* name) {
  Platform::VARIANT value;
  Platform::VariantInit(&value);
  if (Platform::Succeeded(container->GetProp(name, &value)) && value.vt == Platform::VT_BSTR &&
      Platform::SysStringLen(value.bstrVal) != 0) {
    SystemInfoEntry entry;
    entry.text = Yorb::Misc::Utf8String(value.bstrVal);
    GetSystemInfoList().push_back(entry);
  }
  Platform::VariantClear(&value);
}

}  // namespace

SystemInfoList& GetSystemInfoList() {
  static SystemInfoList list;
  return list;
}

bool ProbeSystemInfo() {
  if (Platform::Failed(Platform::CoInitializeEx(nullptr, Platform::COINIT_APARTMENTTHREADED))) return false;
  Platform::IDxDiagProvider* provider = nullptr;
  if (Platform::Failed(
          Platform::CoCreateInstance(Platform::CLSID_DxDiagProvider, nullptr, Platform::CLSCTX_INPROC_SERVER,
                                     Platform::IID_IDxDiagProvider, reinterpret_cast<void**>(&provider))) ||
      provider == nullptr) {
    Platform::CoUninitialize();
    return false;
  }
  Platform::DXDIAG_INIT_PARAMS params;
  params.dwSize = 16;
  params.dwDxDiagHeaderVersion = Platform::DXDIAG_DX9_SDK_VERSION;
  params.bAllowWHQLChecks = Platform::FALSE;
  params.pReserved = nullptr;
  IDxDiagContainer* root = nullptr;
  if (Platform::Failed(provider->Initialize(&params)) ||
      Platform::Failed(provider->GetRootContainer(&root)) || root == nullptr) {
    provider->Release();
    Platform::CoUninitialize();
    return false;
  }

  IDxDiagContainer* system = nullptr;
  if (Platform::Succeeded(root->GetChildContainer(u"DxDiag_SystemInfo", &system)) && system != nullptr) {
    AddProperty(system, u"szOSExLongLocalized");
    AddProperty(system, u"szProcessorEnglish");
    system->Release();
  }

  IDxDiagContainer* displays = nullptr;
  if (Platform::Succeeded(root->GetChildContainer(u"DxDiag_DisplayDevices", &displays)) &&
      displays != nullptr) {
    Platform::DWORD count = 0;
    if (Platform::Succeeded(displays->GetNumberOfChildContainers(&count))) {
      for (Platform::DWORD index = 0; index < count; ++index) {
        char16_t name[100] = {};
        if (Platform::Failed(displays->EnumChildContainerNames(index, name, 100))) continue;
        IDxDiagContainer* device = nullptr;
        if (Platform::Failed(displays->GetChildContainer(name, &device)) || device == nullptr) continue;
        AddProperty(device, u"szDescription");
        device->Release();
      }
    }
    displays->Release();
  }

  root->Release();
  provider->Release();
  Platform::CoUninitialize();
  return true;
}

}  // namespace Application::Misc
