#include "platform/Shell/DxDiag.h"

#include <sys/utsname.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/Shell/DxDiagProvider.h"
#include "platform/Shell/ShellInternal.h"

namespace Platform {

const CLSID CLSID_DxDiagProvider = {
    0xA65B8071, 0x3BFE, 0x4213, {0x9A, 0x5B, 0x49, 0x1D, 0xA4, 0x46, 0x1C, 0xA7}};
const IID IID_IDxDiagProvider = {
    0x9C6B4CB0, 0x23F8, 0x49CC, {0xA3, 0xED, 0x45, 0xA5, 0x50, 0x00, 0xA6, 0xD2}};
const IID IID_IDxDiagContainer = {
    0x7D0F462F, 0x4064, 0x4862, {0xBC, 0x7F, 0x93, 0x3E, 0x50, 0x58, 0xC1, 0x0F}};

namespace {

std::mutex gSourcesMutex;
DiagnosticsSources& Sources() {
  static DiagnosticsSources* sources = new DiagnosticsSources;
  return *sources;
}

std::string JoinRoot(const std::string& root, const char* relative) {
  if (root.empty() || root == "/") return std::string("/") + relative;
  return root.back() == '/' ? root + relative : root + "/" + relative;
}

// PRETTY_NAME of an os-release file, quotes and escapes removed; empty when absent.
std::string ReadPrettyName(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    std::string value = ShellDetail::Trim(line.substr(12));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '\\' && i + 1 < value.size()) ++i;
      out += value[i];
    }
    return out;
  }
  return {};
}

std::u16string Copy(const std::string& text) {
  return ShellDetail::Widen(text);
}

class Container : public ComObject<IDxDiagContainer> {
 public:
  void AddChild(const std::string& name, Container* child) { children_.emplace_back(Copy(name), child); }
  void AddProperty(const std::string& name, const std::string& value) {
    properties_.emplace_back(Copy(name), Copy(value));
  }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDxDiagContainer) {
      AddRef();
      *object = static_cast<IDxDiagContainer*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

  HRESULT GetNumberOfChildContainers(DWORD* count) override {
    if (count == nullptr) return E_INVALIDARG;
    *count = static_cast<DWORD>(children_.size());
    return S_OK;
  }

  HRESULT EnumChildContainerNames(DWORD index, char16_t* name, DWORD nameSize) override {
    if (index >= children_.size()) return E_INVALIDARG;
    return CopyName(children_[index].first, name, nameSize);
  }

  HRESULT GetChildContainer(const char16_t* name, IDxDiagContainer** child) override {
    if (name == nullptr || child == nullptr) return E_INVALIDARG;
    for (auto& [childName, container] : children_) {
      if (childName == name) {
        container->AddRef();
        *child = container.get();
        return S_OK;
      }
    }
    *child = nullptr;
    return E_INVALIDARG;
  }

  HRESULT GetNumberOfProps(DWORD* count) override {
    if (count == nullptr) return E_INVALIDARG;
    *count = static_cast<DWORD>(properties_.size());
    return S_OK;
  }

  HRESULT EnumPropNames(DWORD index, char16_t* name, DWORD nameSize) override {
    if (index >= properties_.size()) return E_INVALIDARG;
    return CopyName(properties_[index].first, name, nameSize);
  }

  HRESULT GetProp(const char16_t* name, VARIANT* value) override {
    if (name == nullptr || value == nullptr) return E_INVALIDARG;
    for (const auto& [propertyName, text] : properties_) {
      if (propertyName == name) {
        VariantClear(value);
        value->vt = VT_BSTR;
        value->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return value->bstrVal ? S_OK : E_OUTOFMEMORY;
      }
    }
    return E_INVALIDARG;
  }

 private:
  struct Releaser {
    void operator()(Container* container) const { container->Release(); }
  };

  static HRESULT CopyName(const std::u16string& source, char16_t* name, DWORD nameSize) {
    if (name == nullptr) return E_INVALIDARG;
    if (source.size() + 1 > nameSize) return DXDIAG_E_INSUFFICIENT_BUFFER;
    std::copy(source.begin(), source.end(), name);
    name[source.size()] = u'\0';
    return S_OK;
  }

  std::vector<std::pair<std::u16string, std::unique_ptr<Container, Releaser>>> children_;
  std::vector<std::pair<std::u16string, std::u16string>> properties_;
};

class Provider : public ComObject<IDxDiagProvider> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDxDiagProvider) {
      AddRef();
      *object = static_cast<IDxDiagProvider*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

  HRESULT Initialize(DXDIAG_INIT_PARAMS* params) override {
    if (params == nullptr) return E_POINTER;
    if (initialized_) return E_FAIL;
    initialized_ = true;
    return S_OK;
  }

  HRESULT GetRootContainer(IDxDiagContainer** root) override {
    if (root == nullptr) return E_INVALIDARG;
    *root = nullptr;
    if (!initialized_) return CO_E_NOTINITIALIZED;
    DiagnosticsSources sources = GetDiagnosticsSources();
    auto* rootContainer = new Container;
    auto* system = new Container;
    system->AddProperty("szOSExLongLocalized", DiagnosticsOperatingSystemName());
    system->AddProperty("szProcessorEnglish", DiagnosticsProcessorName());
    rootContainer->AddChild("DxDiag_SystemInfo", system);
    auto* displays = new Container;
    for (std::size_t i = 0; i < sources.adapters.size(); ++i) {
      auto* device = new Container;
      device->AddProperty("szDescription", sources.adapters[i]);
      displays->AddChild(std::to_string(i), device);
    }
    rootContainer->AddChild("DxDiag_DisplayDevices", displays);
    *root = rootContainer;
    return S_OK;
  }

 private:
  bool initialized_ = false;
};

}  // namespace

namespace ShellDetail {

HRESULT CreateDxDiagProvider(REFIID iid, void** object) {
  auto* provider = new Provider;
  HRESULT result = provider->QueryInterface(iid, object);
  provider->Release();
  return result;
}

}  // namespace ShellDetail

void SetDiagnosticsSources(const DiagnosticsSources& sources) {
  std::lock_guard<std::mutex> lock(gSourcesMutex);
  Sources() = sources;
}

DiagnosticsSources GetDiagnosticsSources() {
  std::lock_guard<std::mutex> lock(gSourcesMutex);
  return Sources();
}

void ResetDiagnosticsSources() {
  SetDiagnosticsSources(DiagnosticsSources{});
}

void SetDisplayAdapterDescriptions(const std::vector<std::string>& adapters) {
  std::lock_guard<std::mutex> lock(gSourcesMutex);
  Sources().adapters = adapters;
}

std::string DiagnosticsOperatingSystemName() {
  DiagnosticsSources sources = GetDiagnosticsSources();
  std::string name = ReadPrettyName(JoinRoot(sources.fileRoot, "etc/os-release"));
  if (name.empty()) name = ReadPrettyName(JoinRoot(sources.fileRoot, "usr/lib/os-release"));
  std::string kernel;
  if (sources.kernelRelease) {
    kernel = *sources.kernelRelease;
  } else {
    struct utsname system;
    if (::uname(&system) == 0) kernel = system.release;
  }
  if (name.empty()) return kernel.empty() ? "Linux" : "Linux " + kernel;
  return kernel.empty() ? name : name + " (Linux " + kernel + ")";
}

std::string DiagnosticsProcessorName() {
  DiagnosticsSources sources = GetDiagnosticsSources();
  std::ifstream in(JoinRoot(sources.fileRoot, "proc/cpuinfo"));
  std::string line;
  while (std::getline(in, line)) {
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    if (ShellDetail::Trim(line.substr(0, colon)) == "model name")
      return ShellDetail::Trim(line.substr(colon + 1));
  }
  return {};
}

}  // namespace Platform
