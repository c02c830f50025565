#pragma once

// The UPnP control point's COM objects: the device finder, the devices and
// services it reports, and the service's action call. Searches go out as SSDP
// M-SEARCH datagrams over UDP (239.255.255.250:1900 unless configured);
// descriptions and SOAP actions go over the WinHTTP stand-in. A gateway is
// not trusted: see UpnpGatewayRules.h for what is refused.
//
// A finder created with CoCreateInstance(CLSID_UPnPDeviceFinder) on a thread
// reports to its callback on that thread only, from inside the thread's
// message dispatch (PeekMessage and DispatchMessage of its messages).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Shell/Com.h"
#include "platform/Shell/OleAuto.h"

namespace Platform {

class IUPnPDevice;
class IUPnPService;

// An enumerator of objects (the collections' elements).
class IEnumUnknown : public IUnknown {
 public:
  // Hands out up to `count` objects, each with a reference for the caller;
  // S_FALSE when fewer were left.
  virtual HRESULT Next(ULONG count, IUnknown** objects, ULONG* fetched) = 0;
  virtual HRESULT Reset() = 0;
};

class IUPnPServices : public IUnknown {
 public:
  virtual HRESULT get_Count(std::int32_t* count) = 0;
  virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
};

class IUPnPDevices : public IUnknown {
 public:
  virtual HRESULT get_Count(std::int32_t* count) = 0;
  virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
};

// Properties come back as new BSTRs the caller frees; a property the
// description does not give answers S_FALSE and a null BSTR.
class IUPnPDevice : public IUnknown {
 public:
  virtual HRESULT get_UniqueDeviceName(BSTR* value) = 0;
  virtual HRESULT get_FriendlyName(BSTR* value) = 0;
  virtual HRESULT get_Type(BSTR* value) = 0;
  virtual HRESULT get_PresentationURL(BSTR* value) = 0;
  virtual HRESULT get_ManufacturerName(BSTR* value) = 0;
  virtual HRESULT get_ManufacturerURL(BSTR* value) = 0;
  virtual HRESULT get_ModelName(BSTR* value) = 0;
  virtual HRESULT get_ModelNumber(BSTR* value) = 0;
  virtual HRESULT get_Description(BSTR* value) = 0;
  virtual HRESULT get_ModelURL(BSTR* value) = 0;
  virtual HRESULT get_UPC(BSTR* value) = 0;
  virtual HRESULT get_SerialNumber(BSTR* value) = 0;
  virtual HRESULT get_HasChildren(std::int16_t* value) = 0;
  virtual HRESULT get_Children(IUPnPDevices** children) = 0;
  virtual HRESULT get_Services(IUPnPServices** services) = 0;
};

class IUPnPService : public IUnknown {
 public:
  // actionName: the action; inArguments: VT_ARRAY | VT_VARIANT, one element
  // per input argument in the order of the service's description, each sent
  // as its text. outArguments: the output arguments as an array of BSTRs;
  // returnValue: VT_EMPTY. A SOAP fault or a transport failure answers
  // UPNP_E_ACTION_REQUEST_FAILED; get_LastTransportStatus then gives the
  // HTTP status (or the UPnP error code of the fault, see UpnpGatewayRules.h).
  virtual HRESULT InvokeAction(BSTR actionName, VARIANT inArguments, VARIANT* outArguments,
                               VARIANT* returnValue) = 0;
  virtual HRESULT get_ServiceTypeIdentifier(BSTR* value) = 0;
  virtual HRESULT get_Id(BSTR* value) = 0;
  virtual HRESULT get_LastTransportStatus(std::int32_t* value) = 0;
};

class IUPnPDeviceFinderCallback : public IUnknown {
 public:
  virtual HRESULT DeviceAdded(std::int32_t findData, IUPnPDevice* device) = 0;
  virtual HRESULT DeviceRemoved(std::int32_t findData, BSTR uniqueDeviceName) = 0;
  virtual HRESULT SearchComplete(std::int32_t findData) = 0;
};

class IUPnPDeviceFinder : public IUnknown {
 public:
  // Prepares a search for `typeUri` (a device or service type, or
  // "upnp:rootdevice") reporting to `callback` (answering
  // IUPnPDeviceFinderCallback); the handle names it in the calls below.
  virtual HRESULT CreateAsyncFind(BSTR typeUri, std::uint32_t flags, IUnknown* callback,
                                  std::int32_t* findData) = 0;
  virtual HRESULT StartAsyncFind(std::int32_t findData) = 0;
  // Stops the search; no callback of it runs after this returns.
  virtual HRESULT CancelAsyncFind(std::int32_t findData) = 0;
};

extern const CLSID CLSID_UPnPDeviceFinder;
extern const IID IID_IUPnPDeviceFinder;
extern const IID IID_IUPnPDeviceFinderCallback;
extern const IID IID_IUPnPDevice;
extern const IID IID_IUPnPDevices;
extern const IID IID_IUPnPService;
extern const IID IID_IUPnPServices;
extern const IID IID_IEnumUnknown;

constexpr HRESULT UPNP_E_ACTION_REQUEST_FAILED = MakeHresult(0x80040211u);
constexpr HRESULT UPNP_E_INVALID_ACTION = MakeHresult(0x80040212u);
constexpr HRESULT UPNP_E_DEVICE_ERROR = MakeHresult(0x80040213u);

// Registers the finder's class with the COM stand-in (idempotent). The
// stand-in has no system registry, so the first user calls it.
void RegisterUpnpClasses();

// Where searches go and how long a search listens. Process-wide; tests point
// them at their own gateway on loopback.
struct UpnpSearchSettings {
  std::uint32_t address = 0xEFFFFFFAu;  // 239.255.255.250, host order
  std::uint16_t port = 1900;
  std::uint32_t listenMs = 3000;       // how long answers are taken after the search
  std::uint32_t httpTimeoutMs = 3000;  // each description or SOAP exchange
};
void SetUpnpSearchSettings(const UpnpSearchSettings& settings);
UpnpSearchSettings GetUpnpSearchSettings();

}  // namespace Platform

namespace Platform {

// The host's IPv4 addresses as dotted texts, in the resolver's order for the
// host's own name (gethostname, then the name resolved); empty when the name
// does not resolve.
std::vector<std::string> GetHostAddressTexts();

}  // namespace Platform
