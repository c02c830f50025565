#pragma once

// The device, service and collection objects the finder hands out. Each is
// built whole from a gateway's description before it is reported, so reading
// it never touches the network; only InvokeAction does.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Upnp/Upnp.h"
#include "platform/Upnp/UpnpMessages.h"

namespace Platform::UpnpDetail {

BSTR AllocUtf8(const std::string& text);
std::string BstrToUtf8(BSTR text);

class ServiceObject final : public ComObject<IUPnPService> {
 public:
  ServiceObject(const UpnpMessages::ServiceDescription& description, UpnpMessages::HttpLocation control,
                UpnpMessages::HttpLocation serviceDescription, bool hasServiceDescription);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  HRESULT InvokeAction(BSTR actionName, VARIANT inArguments, VARIANT* outArguments,
                       VARIANT* returnValue) override;
  HRESULT get_ServiceTypeIdentifier(BSTR* value) override;
  HRESULT get_Id(BSTR* value) override;
  HRESULT get_LastTransportStatus(std::int32_t* value) override;

 private:
  bool LoadActions(std::uint32_t& status);

  std::string serviceType_;
  std::string serviceId_;
  UpnpMessages::HttpLocation control_;
  UpnpMessages::HttpLocation description_;
  bool hasDescription_ = false;
  std::mutex actionsMutex_;
  bool actionsLoaded_ = false;
  std::vector<UpnpMessages::ActionDescription> actions_;
  std::atomic<std::int32_t> lastTransportStatus_{0};
};

class DeviceObject final : public ComObject<IUPnPDevice> {
 public:
  // Builds the device and its services and children; a service whose URLs
  // leave the description's host is left out.
  DeviceObject(const UpnpMessages::DeviceDescription& description,
               const UpnpMessages::HttpLocation& location);
  ~DeviceObject() override;
  DeviceObject(const DeviceObject&) = delete;
  DeviceObject& operator=(const DeviceObject&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  HRESULT get_UniqueDeviceName(BSTR* value) override;
  HRESULT get_FriendlyName(BSTR* value) override;
  HRESULT get_Type(BSTR* value) override;
  HRESULT get_PresentationURL(BSTR* value) override;
  HRESULT get_ManufacturerName(BSTR* value) override;
  HRESULT get_ManufacturerURL(BSTR* value) override;
  HRESULT get_ModelName(BSTR* value) override;
  HRESULT get_ModelNumber(BSTR* value) override;
  HRESULT get_Description(BSTR* value) override;
  HRESULT get_ModelURL(BSTR* value) override;
  HRESULT get_UPC(BSTR* value) override;
  HRESULT get_SerialNumber(BSTR* value) override;
  HRESULT get_HasChildren(std::int16_t* value) override;
  HRESULT get_Children(IUPnPDevices** children) override;
  HRESULT get_Services(IUPnPServices** services) override;

 private:
  HRESULT Property(int index, BSTR* value) const;

  UpnpMessages::DeviceDescription description_;
  std::vector<IUnknown*> services_;
  std::vector<IUnknown*> children_;
};

}  // namespace Platform::UpnpDetail
