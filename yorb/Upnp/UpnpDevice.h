#pragma once

// A found device as plain records: its twelve properties, its services and its
// child devices, read whole when it is added; and the list of devices.

#include <memory>
#include <vector>

#include "platform/Upnp/Upnp.h"
#include "yorb/Misc/Utf8String.h"
#include "yorb/Socket/InetAddr.h"
#include "yorb/Upnp/UpnpService.h"

namespace Yorb::Upnp {

class UpnpDevice;

class UpnpDeviceList {
 public:
  UpnpDeviceList() = default;
  UpnpDeviceList(const UpnpDeviceList& other) { CopyFrom(other); }
  UpnpDeviceList& operator=(const UpnpDeviceList& other);
  ~UpnpDeviceList();

  // Adds the device unless its unique device name cannot be read or is
  // already listed.
  void Add(Platform::IUPnPDevice* device);
  int GetCount() const { return static_cast<int>(devices_.size()); }
  bool IsEmpty() const { return devices_.empty(); }
  void Clear();
  const UpnpDevice* Get(int index) const;
  // index -1: every device in order, first hit.
  UpnpService* FindService(int index, const char* pattern, bool recursive) const;
  bool GetPresentationAddress(int index, Socket::InetAddr& address) const;

 private:
  void CopyFrom(const UpnpDeviceList& other);
  std::vector<std::unique_ptr<UpnpDevice>> devices_;
};

class UpnpDevice {
 public:
  enum Property : int {
    kUniqueDeviceName,
    kFriendlyName,
    kType,
    kPresentationUrl,
    kManufacturerName,
    kManufacturerUrl,
    kModelName,
    kModelNumber,
    kDescription,
    kModelUrl,
    kUpc,
    kSerialNumber,
    kPropertyCount
  };

  explicit UpnpDevice(Platform::IUPnPDevice* device);
  UpnpDevice(const UpnpDevice& other);
  UpnpDevice& operator=(const UpnpDevice&) = delete;
  ~UpnpDevice();

  Misc::Utf8String GetUniqueDeviceName() const { return properties_[kUniqueDeviceName]; }
  Misc::Utf8String GetFriendlyName() const { return properties_[kFriendlyName]; }
  Misc::Utf8String GetType() const { return properties_[kType]; }
  Misc::Utf8String GetPresentationUrl() const { return properties_[kPresentationUrl]; }
  Misc::Utf8String GetManufacturerName() const { return properties_[kManufacturerName]; }
  Misc::Utf8String GetManufacturerUrl() const { return properties_[kManufacturerUrl]; }
  Misc::Utf8String GetModelName() const { return properties_[kModelName]; }
  Misc::Utf8String GetModelNumber() const { return properties_[kModelNumber]; }
  Misc::Utf8String GetDescription() const { return properties_[kDescription]; }
  Misc::Utf8String GetModelUrl() const { return properties_[kModelUrl]; }
  Misc::Utf8String GetUpc() const { return properties_[kUpc]; }
  Misc::Utf8String GetSerialNumber() const { return properties_[kSerialNumber]; }

  const UpnpServiceList& GetServices() const { return services_; }
  const UpnpDeviceList& GetChildren() const { return children_; }
  UpnpService* FindService(const char* pattern, bool recursive) const;
  // False when there is no presentation URL; otherwise its host and port
  // resolved (true whatever the resolution gave).
  bool GetPresentationAddress(Socket::InetAddr& address) const;

 private:
  Platform::IUPnPDevice* device_;
  Misc::Utf8String properties_[kPropertyCount];
  UpnpServiceList services_;
  UpnpDeviceList children_;
};

}  // namespace Yorb::Upnp
