#include "yorb/Upnp/UpnpDevice.h"

#include <cstdlib>

#include "yorb/Http/HttpUrl.h"

namespace Yorb::Upnp {

namespace {

using Getter = Platform::HRESULT (Platform::IUPnPDevice::*)(Platform::BSTR*);
constexpr Getter kGetters[UpnpDevice::kPropertyCount] = {&Platform::IUPnPDevice::get_UniqueDeviceName,
                                                         &Platform::IUPnPDevice::get_FriendlyName,
                                                         &Platform::IUPnPDevice::get_Type,
                                                         &Platform::IUPnPDevice::get_PresentationURL,
                                                         &Platform::IUPnPDevice::get_ManufacturerName,
                                                         &Platform::IUPnPDevice::get_ManufacturerURL,
                                                         &Platform::IUPnPDevice::get_ModelName,
                                                         &Platform::IUPnPDevice::get_ModelNumber,
                                                         &Platform::IUPnPDevice::get_Description,
                                                         &Platform::IUPnPDevice::get_ModelURL,
                                                         &Platform::IUPnPDevice::get_UPC,
                                                         &Platform::IUPnPDevice::get_SerialNumber};

bool ReadProperty(Platform::IUPnPDevice* device, Getter getter, Misc::Utf8String& out) {
  Platform::BSTR text = nullptr;
  const Platform::HRESULT result = (device->*getter)(&text);
  const bool read = Platform::Succeeded(result) && text != nullptr;
  if (read) out = Misc::Utf8String(text);
  if (text != nullptr) Platform::SysFreeString(text);
  return read;
}

// Hands every element of a collection that answers `iid` to `add`.
template <typename Collection, typename Add>
void ForEachElement(Collection* collection, const Platform::IID& iid, Add add) {
  std::int32_t count = 0;
  if (Platform::Failed(collection->get_Count(&count)) || count <= 0) return;
  Platform::IUnknown* enumeratorObject = nullptr;
  if (Platform::Failed(collection->get__NewEnum(&enumeratorObject)) || enumeratorObject == nullptr) return;
  Platform::IEnumUnknown* enumerator = nullptr;
  if (Platform::Succeeded(enumeratorObject->QueryInterface(Platform::IID_IEnumUnknown,
                                                           reinterpret_cast<void**>(&enumerator)))) {
    Platform::IUnknown* element = nullptr;
    Platform::ULONG fetched = 0;
    while (enumerator->Next(1, &element, &fetched) == Platform::S_OK && fetched == 1) {
      void* answered = nullptr;
      if (Platform::Succeeded(element->QueryInterface(iid, &answered))) {
        add(answered);
        static_cast<Platform::IUnknown*>(answered)->Release();
      }
      element->Release();
    }
    enumerator->Release();
  }
  enumeratorObject->Release();
}

}  // namespace

UpnpDeviceList& UpnpDeviceList::operator=(const UpnpDeviceList& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

UpnpDeviceList::~UpnpDeviceList() = default;

void UpnpDeviceList::CopyFrom(const UpnpDeviceList& other) {
  devices_.clear();
  for (const auto& device : other.devices_) devices_.push_back(std::make_unique<UpnpDevice>(*device));
}

void UpnpDeviceList::Add(Platform::IUPnPDevice* device) {
  if (device == nullptr) return;
  Misc::Utf8String name;
  if (!ReadProperty(device, kGetters[UpnpDevice::kUniqueDeviceName], name)) return;
  for (const auto& listed : devices_) {
    if (listed->GetUniqueDeviceName().Equals(name)) return;
  }
  devices_.push_back(std::make_unique<UpnpDevice>(device));
}

void UpnpDeviceList::Clear() {
  devices_.clear();
}

const UpnpDevice* UpnpDeviceList::Get(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return devices_[static_cast<std::size_t>(index)].get();
}

UpnpService* UpnpDeviceList::FindService(int index, const char* pattern, bool recursive) const {
  if (index != -1) {
    const UpnpDevice* device = Get(index);
    return device != nullptr ? device->FindService(pattern, recursive) : nullptr;
  }
  for (const auto& device : devices_) {
    if (UpnpService* found = device->FindService(pattern, recursive)) return found;
  }
  return nullptr;
}

bool UpnpDeviceList::GetPresentationAddress(int index, Socket::InetAddr& address) const {
  const UpnpDevice* device = Get(index);
  return device != nullptr && device->GetPresentationAddress(address);
}

UpnpDevice::UpnpDevice(Platform::IUPnPDevice* device) : device_(device) {
  device_->AddRef();
  for (int index = 0; index < kPropertyCount; ++index)
    ReadProperty(device_, kGetters[index], properties_[index]);
  Platform::IUPnPServices* services = nullptr;
  if (Platform::Succeeded(device_->get_Services(&services)) && services != nullptr) {
    ForEachElement(services, Platform::IID_IUPnPService,
                   [this](void* service) { services_.Add(static_cast<Platform::IUPnPService*>(service)); });
    services->Release();
  }
  std::int16_t hasChildren = Platform::VARIANT_FALSE;
  if (Platform::Succeeded(device_->get_HasChildren(&hasChildren)) && hasChildren != Platform::VARIANT_FALSE) {
    Platform::IUPnPDevices* children = nullptr;
    if (Platform::Succeeded(device_->get_Children(&children)) && children != nullptr) {
      ForEachElement(children, Platform::IID_IUPnPDevice,
                     [this](void* child) { children_.Add(static_cast<Platform::IUPnPDevice*>(child)); });
      children->Release();
    }
  }
}

UpnpDevice::UpnpDevice(const UpnpDevice& other)
    : device_(other.device_), services_(other.services_), children_(other.children_) {
  device_->AddRef();
  for (int index = 0; index < kPropertyCount; ++index) properties_[index] = other.properties_[index];
}

UpnpDevice::~UpnpDevice() {
  device_->Release();
}

UpnpService* UpnpDevice::FindService(const char* pattern, bool recursive) const {
  if (UpnpService* found = services_.Find(pattern)) return found;
  return recursive ? children_.FindService(-1, pattern, true) : nullptr;
}

bool UpnpDevice::GetPresentationAddress(Socket::InetAddr& address) const {
  const Misc::Utf8String& url = properties_[kPresentationUrl];
  if (url.IsEmpty()) return false;
  const Http::HttpUrl split(url.GetBuffer());
  const long port = split.GetPort().empty() ? 0 : std::strtol(split.GetPort().c_str(), nullptr, 10);
  // Dotted text only: a name from the gateway is never given to the resolver.
  address.ResolveDotted(split.GetHost().c_str(), static_cast<std::uint16_t>(port));
  return true;
}

}  // namespace Yorb::Upnp
