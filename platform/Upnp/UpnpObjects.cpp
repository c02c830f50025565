#include "platform/Upnp/UpnpObjects.h"

#include <utility>

#include "platform/Upnp/UpnpHttpExchange.h"
#include "platform/WinHttp/WinHttp.h"

namespace Platform::UpnpDetail {

namespace {

constexpr std::uint32_t kHttpOk = 200;
constexpr std::uint32_t kHttpServerError = 500;

class EnumeratorObject final : public ComObject<IEnumUnknown> {
 public:
  explicit EnumeratorObject(const std::vector<IUnknown*>& items) : items_(items) {
    for (IUnknown* item : items_) item->AddRef();
  }
  ~EnumeratorObject() override {
    for (IUnknown* item : items_) item->Release();
  }
  EnumeratorObject(const EnumeratorObject&) = delete;
  EnumeratorObject& operator=(const EnumeratorObject&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IEnumUnknown) {
      AddRef();
      *object = static_cast<IEnumUnknown*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT Next(ULONG count, IUnknown** objects, ULONG* fetched) override {
    if (objects == nullptr) return E_POINTER;
    ULONG given = 0;
    while (given < count && next_ < items_.size()) {
      objects[given] = items_[next_++];
      objects[given]->AddRef();
      ++given;
    }
    if (fetched != nullptr) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    next_ = 0;
    return S_OK;
  }

 private:
  std::vector<IUnknown*> items_;
  std::size_t next_ = 0;
};

template <typename Interface>
class CollectionObject final : public ComObject<Interface> {
 public:
  CollectionObject(const std::vector<IUnknown*>& items, const IID& iid) : items_(items), iid_(iid) {
    for (IUnknown* item : items_) item->AddRef();
  }
  ~CollectionObject() override {
    for (IUnknown* item : items_) item->Release();
  }
  CollectionObject(const CollectionObject&) = delete;
  CollectionObject& operator=(const CollectionObject&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == iid_) {
      this->AddRef();
      *object = static_cast<Interface*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT get_Count(std::int32_t* count) override {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<std::int32_t>(items_.size());
    return S_OK;
  }
  HRESULT get__NewEnum(IUnknown** enumerator) override {
    if (enumerator == nullptr) return E_POINTER;
    *enumerator = new EnumeratorObject(items_);
    return S_OK;
  }

 private:
  std::vector<IUnknown*> items_;
  IID iid_;
};

HRESULT GiveText(const std::string& text, BSTR* value) {
  if (value == nullptr) return E_POINTER;
  *value = AllocUtf8(text);
  return *value != nullptr ? S_OK : E_OUTOFMEMORY;
}

// UTF-8 to UTF-16; bad bytes become U+FFFD.
std::u16string ToUtf16(const std::string& text) {
  std::u16string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::uint32_t code = 0xFFFD;
    std::size_t length = 1;
    if (lead < 0x80) {
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
    }
    if (length > 1) {
      bool valid = i + length <= text.size();
      std::uint32_t value = lead & (0x7Fu >> length);
      for (std::size_t k = 1; valid && k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        valid = (next & 0xC0) == 0x80;
        value = (value << 6) | (next & 0x3F);
      }
      constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
      if (valid && value >= kLeast[length] && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) {
        code = value;
      } else {
        length = 1;
      }
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
    i += length;
  }
  return out;
}

}  // namespace

BSTR AllocUtf8(const std::string& text) {
  const std::u16string wide = ToUtf16(text);
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::string BstrToUtf8(BSTR text) {
  std::string out;
  if (text == nullptr) return out;
  const UINT length = SysStringLen(text);
  for (UINT i = 0; i < length; ++i) {
    std::uint32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return out;
}

ServiceObject::ServiceObject(const UpnpMessages::ServiceDescription& description,
                             UpnpMessages::HttpLocation control,
                             UpnpMessages::HttpLocation serviceDescription, bool hasServiceDescription)
    : serviceType_(description.serviceType),
      serviceId_(description.serviceId),
      control_(std::move(control)),
      description_(std::move(serviceDescription)),
      hasDescription_(hasServiceDescription) {}

HRESULT ServiceObject::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IUPnPService) {
    AddRef();
    *object = static_cast<IUPnPService*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT ServiceObject::get_ServiceTypeIdentifier(BSTR* value) {
  return GiveText(serviceType_, value);
}

HRESULT ServiceObject::get_Id(BSTR* value) {
  return GiveText(serviceId_, value);
}

HRESULT ServiceObject::get_LastTransportStatus(std::int32_t* value) {
  if (value == nullptr) return E_POINTER;
  *value = lastTransportStatus_.load();
  return S_OK;
}

bool ServiceObject::LoadActions(std::uint32_t& status) {
  std::lock_guard<std::mutex> lock(actionsMutex_);
  if (actionsLoaded_) return true;
  if (!hasDescription_) return false;
  const HttpExchangeResult fetched = HttpExchange(
      description_, "GET", "", "", UpnpMessages::kMaxDescriptionBytes, GetUpnpSearchSettings().httpTimeoutMs);
  status = fetched.error != 0 ? fetched.error : fetched.status;
  if (fetched.error != 0 || fetched.status != kHttpOk) return false;
  if (!UpnpMessages::ParseServiceDescription(fetched.body.data(), fetched.body.size(), actions_))
    return false;
  actionsLoaded_ = true;
  return true;
}

HRESULT ServiceObject::InvokeAction(BSTR actionName, VARIANT inArguments, VARIANT* outArguments,
                                    VARIANT* returnValue) {
  if (actionName == nullptr) return E_INVALIDARG;
  const std::string action = BstrToUtf8(actionName);
  std::uint32_t status = 0;
  if (!LoadActions(status)) {
    lastTransportStatus_ = static_cast<std::int32_t>(status);
    return UPNP_E_ACTION_REQUEST_FAILED;
  }
  const UpnpMessages::ActionDescription* found = nullptr;
  for (const auto& candidate : actions_) {
    if (candidate.name == action) found = &candidate;
  }
  if (found == nullptr) return UPNP_E_INVALID_ACTION;
  if (inArguments.vt != (VT_ARRAY | VT_VARIANT) || inArguments.parray == nullptr ||
      inArguments.parray->count != found->inArguments.size()) {
    return E_INVALIDARG;
  }
  std::vector<std::string> values;
  for (std::uint32_t i = 0; i < inArguments.parray->count; ++i) {
    const VARIANT& element = inArguments.parray->elements[i];
    if (element.vt == VT_BOOL) {  // SOAP's boolean is "1" or "0"
      values.emplace_back(element.boolVal != VARIANT_FALSE ? "1" : "0");
      continue;
    }
    VARIANT text;
    const HRESULT converted = VariantChangeType(&text, &inArguments.parray->elements[i], 0, VT_BSTR);
    if (Failed(converted)) return converted;
    values.push_back(BstrToUtf8(text.bstrVal));
    VariantClear(&text);
  }
  const std::string body = UpnpMessages::BuildSoapRequest(serviceType_, action, found->inArguments, values);
  const std::string headers =
      "Content-Type: text/xml; charset=\"utf-8\"\r\nSOAPAction: \"" + serviceType_ + "#" + action + "\"\r\n";
  const HttpExchangeResult answer =
      HttpExchange(control_, "POST", headers, body, UpnpMessages::kMaxDescriptionBytes,
                   GetUpnpSearchSettings().httpTimeoutMs);
  if (answer.error != 0) {
    lastTransportStatus_ = static_cast<std::int32_t>(answer.error);
    return UPNP_E_ACTION_REQUEST_FAILED;
  }
  lastTransportStatus_ = static_cast<std::int32_t>(answer.status);
  UpnpMessages::SoapAnswer parsed;
  const bool readable = (answer.status == kHttpOk || answer.status == kHttpServerError) &&
                        UpnpMessages::ParseSoapAnswer(answer.body.data(), answer.body.size(), action,
                                                      found->outArguments, parsed);
  if (!readable) return answer.status == kHttpOk ? UPNP_E_DEVICE_ERROR : UPNP_E_ACTION_REQUEST_FAILED;
  if (parsed.fault) {
    // The fault's own UPnP code is what the caller acts on (718: a
    // conflicting mapping); a fault without one keeps the HTTP status.
    if (parsed.errorCode != 0) lastTransportStatus_ = parsed.errorCode;
    return UPNP_E_ACTION_REQUEST_FAILED;
  }
  if (answer.status != kHttpOk) return UPNP_E_ACTION_REQUEST_FAILED;
  if (outArguments != nullptr) {
    VariantClear(outArguments);
    SAFEARRAY* array =
        SafeArrayCreateVector(VT_VARIANT, 0, static_cast<std::uint32_t>(parsed.outValues.size()));
    if (array == nullptr) return E_OUTOFMEMORY;
    for (std::size_t i = 0; i < parsed.outValues.size(); ++i) {
      array->elements[i].vt = VT_BSTR;
      array->elements[i].bstrVal = AllocUtf8(parsed.outValues[i]);
    }
    outArguments->vt = VT_ARRAY | VT_VARIANT;
    outArguments->parray = array;
  }
  if (returnValue != nullptr) VariantClear(returnValue);
  return S_OK;
}

DeviceObject::DeviceObject(const UpnpMessages::DeviceDescription& description,
                           const UpnpMessages::HttpLocation& location) {
  for (int i = 0; i < UpnpMessages::kPropertyCount; ++i) {
    description_.properties[i] = description.properties[i];
    description_.present[i] = description.present[i];
  }
  for (const auto& service : description.services) {
    UpnpMessages::HttpLocation control;
    UpnpMessages::HttpLocation serviceDescription;
    if (!UpnpMessages::ResolveOnSameHost(location, service.controlUrl, control)) continue;
    const bool hasDescription = !service.descriptionUrl.empty();
    if (hasDescription &&
        !UpnpMessages::ResolveOnSameHost(location, service.descriptionUrl, serviceDescription)) {
      continue;
    }
    services_.push_back(new ServiceObject(service, control, serviceDescription, hasDescription));
  }
  for (const auto& child : description.children) children_.push_back(new DeviceObject(child, location));
}

DeviceObject::~DeviceObject() {
  for (IUnknown* service : services_) service->Release();
  for (IUnknown* child : children_) child->Release();
}

HRESULT DeviceObject::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IUPnPDevice) {
    AddRef();
    *object = static_cast<IUPnPDevice*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT DeviceObject::Property(int index, BSTR* value) const {
  if (value == nullptr) return E_POINTER;
  if (!description_.present[index]) {
    *value = nullptr;
    return S_FALSE;
  }
  return GiveText(description_.properties[index], value);
}

HRESULT DeviceObject::get_UniqueDeviceName(BSTR* value) {
  return Property(UpnpMessages::kUniqueDeviceName, value);
}
HRESULT DeviceObject::get_FriendlyName(BSTR* value) {
  return Property(UpnpMessages::kFriendlyName, value);
}
HRESULT DeviceObject::get_Type(BSTR* value) {
  return Property(UpnpMessages::kDeviceType, value);
}
HRESULT DeviceObject::get_PresentationURL(BSTR* value) {
  return Property(UpnpMessages::kPresentationUrl, value);
}
HRESULT DeviceObject::get_ManufacturerName(BSTR* value) {
  return Property(UpnpMessages::kManufacturer, value);
}
HRESULT DeviceObject::get_ManufacturerURL(BSTR* value) {
  return Property(UpnpMessages::kManufacturerUrl, value);
}
HRESULT DeviceObject::get_ModelName(BSTR* value) {
  return Property(UpnpMessages::kModelName, value);
}
HRESULT DeviceObject::get_ModelNumber(BSTR* value) {
  return Property(UpnpMessages::kModelNumber, value);
}
HRESULT DeviceObject::get_Description(BSTR* value) {
  return Property(UpnpMessages::kModelDescription, value);
}
HRESULT DeviceObject::get_ModelURL(BSTR* value) {
  return Property(UpnpMessages::kModelUrl, value);
}
HRESULT DeviceObject::get_UPC(BSTR* value) {
  return Property(UpnpMessages::kUpc, value);
}
HRESULT DeviceObject::get_SerialNumber(BSTR* value) {
  return Property(UpnpMessages::kSerialNumber, value);
}

HRESULT DeviceObject::get_HasChildren(std::int16_t* value) {
  if (value == nullptr) return E_POINTER;
  *value = children_.empty() ? VARIANT_FALSE : VARIANT_TRUE;
  return S_OK;
}

HRESULT DeviceObject::get_Children(IUPnPDevices** children) {
  if (children == nullptr) return E_POINTER;
  *children = new CollectionObject<IUPnPDevices>(children_, IID_IUPnPDevices);
  return S_OK;
}

HRESULT DeviceObject::get_Services(IUPnPServices** services) {
  if (services == nullptr) return E_POINTER;
  *services = new CollectionObject<IUPnPServices>(services_, IID_IUPnPServices);
  return S_OK;
}

}  // namespace Platform::UpnpDetail
