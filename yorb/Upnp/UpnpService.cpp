#include "yorb/Upnp/UpnpService.h"

#include <cstdio>
#include <string>

#include "platform/Shell/OleAuto.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Upnp/UpnpErrors.h"

namespace Yorb::Upnp {

namespace {

using Misc::ErrorStack;

std::u16string WidenAscii(const char* text) {
  std::u16string out;
  for (; *text != '\0'; ++text) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
  return out;
}

std::u16string Utf8ToWide(const Misc::Utf8String& text) {
  std::u16string out;
  const char* bytes = text.GetBuffer();
  const std::uint32_t length = text.GetByteLength();
  for (std::uint32_t i = 0; i < length;) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::uint32_t code = lead;
    std::uint32_t size = 1;
    if (lead >= 0xF0 && i + 3 < length) {
      code = ((lead & 0x07u) << 18) | ((bytes[i + 1] & 0x3Fu) << 12) | ((bytes[i + 2] & 0x3Fu) << 6) |
             (bytes[i + 3] & 0x3Fu);
      size = 4;
    } else if (lead >= 0xE0 && i + 2 < length) {
      code = ((lead & 0x0Fu) << 12) | ((bytes[i + 1] & 0x3Fu) << 6) | (bytes[i + 2] & 0x3Fu);
      size = 3;
    } else if (lead >= 0xC0 && i + 1 < length) {
      code = ((lead & 0x1Fu) << 6) | (bytes[i + 1] & 0x3Fu);
      size = 2;
    } else if (lead >= 0x80) {
      code = 0xFFFD;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
    i += size;
  }
  return out;
}

// Reads a BSTR property into a string; false when the call fails or gives none.
template <typename Getter>
bool ReadText(Getter getter, Misc::Utf8String& out) {
  Platform::BSTR text = nullptr;
  const Platform::HRESULT result = getter(&text);
  if (Platform::Failed(result) || text == nullptr) {
    if (text != nullptr) Platform::SysFreeString(text);
    return false;
  }
  out = Misc::Utf8String(text);
  Platform::SysFreeString(text);
  return true;
}

}  // namespace

bool MatchWildcard(const char* text, const char* pattern) {
  // Greedy with one back-track point: linear in practice, never recursive.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*text != '\0') {
    if (*pattern == '*') {
      star = pattern++;
      resume = text;
    } else if (*pattern == '?' || *pattern == *text) {
      ++pattern;
      ++text;
    } else if (star != nullptr) {
      pattern = star + 1;
      text = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

void UpnpArgumentList::AddString(const char16_t* text) {
  entries_.push_back({Platform::VT_BSTR, text != nullptr ? std::u16string(text) : std::u16string()});
}

void UpnpArgumentList::AddString(const Misc::Utf8String& text) {
  entries_.push_back({Platform::VT_BSTR, Utf8ToWide(text)});
}

void UpnpArgumentList::AddInt32(std::int32_t value) {
  char text[20];
  std::snprintf(text, sizeof(text), "%d", value);
  entries_.push_back({Platform::VT_I4, WidenAscii(text)});
}

void UpnpArgumentList::AddBool(bool value) {
  char text[10];
  std::snprintf(text, sizeof(text), "%hd", static_cast<short>(value ? -1 : 0));
  entries_.push_back({Platform::VT_BOOL, WidenAscii(text)});
}

void UpnpArgumentList::AddUInt32(std::uint32_t value) {
  char text[20];
  std::snprintf(text, sizeof(text), "%u", value);
  entries_.push_back({Platform::VT_UI4, WidenAscii(text)});
}

void UpnpArgumentList::AddInt16(std::int16_t value) {
  char text[20];
  std::snprintf(text, sizeof(text), "%hd", value);
  entries_.push_back({Platform::VT_I2, WidenAscii(text)});
}

void UpnpArgumentList::AddUInt16(std::uint16_t value) {
  char text[20];
  std::snprintf(text, sizeof(text), "%hu", value);
  entries_.push_back({Platform::VT_UI2, WidenAscii(text)});
}

void UpnpArgumentList::AddTyped(Platform::VARTYPE type, const char16_t* text) {
  entries_.push_back({type, text != nullptr ? std::u16string(text) : std::u16string()});
}

bool UpnpArgumentList::ToVariant(Platform::VARIANT& out) const {
  Platform::SAFEARRAY* array =
      Platform::SafeArrayCreateVector(Platform::VT_VARIANT, 0, static_cast<std::uint32_t>(entries_.size()));
  if (array == nullptr) return false;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Platform::VARIANT element;
    element.bstrVal = Platform::SysAllocStringLen(entries_[i].text.data(),
                                                  static_cast<Platform::UINT>(entries_[i].text.size()));
    if (element.bstrVal == nullptr) continue;
    element.vt = Platform::VT_BSTR;
    if (entries_[i].type != Platform::VT_BSTR &&
        Platform::Failed(Platform::VariantChangeType(&element, &element, Platform::VARIANT_NOUSEROVERRIDE,
                                                     entries_[i].type))) {
      Platform::VariantClear(&element);
      continue;
    }
    const auto index = static_cast<std::int32_t>(i);
    Platform::SafeArrayPutElement(array, &index, &element);
    Platform::VariantClear(&element);
  }
  Platform::VariantClear(&out);
  out.vt = Platform::VT_ARRAY | Platform::VT_VARIANT;
  out.parray = array;
  return true;
}

UpnpService::UpnpService(Platform::IUPnPService* service) : service_(service) {
  service_->AddRef();
  ReadText([this](Platform::BSTR* text) { return service_->get_Id(text); }, id_);
  ReadText([this](Platform::BSTR* text) { return service_->get_ServiceTypeIdentifier(text); }, serviceType_);
}

UpnpService::UpnpService(const UpnpService& other)
    : service_(other.service_), id_(other.id_), serviceType_(other.serviceType_) {
  service_->AddRef();
}

UpnpService::~UpnpService() {
  service_->Release();
}

bool UpnpService::MatchesId(const char* pattern) const {
  return MatchWildcard(id_.GetBuffer(), pattern);
}

bool UpnpService::InvokeAction(const Misc::Utf8String& action, const UpnpArgumentList& arguments) {
  const std::u16string name = Utf8ToWide(action);
  Platform::BSTR actionName =
      Platform::SysAllocStringLen(name.data(), static_cast<Platform::UINT>(name.size()));
  Platform::VARIANT in;
  Platform::VARIANT out;
  Platform::VARIANT result;
  arguments.ToVariant(in);
  const Platform::HRESULT invoked = service_->InvokeAction(actionName, in, &out, &result);
  Platform::SysFreeString(actionName);
  Platform::VariantClear(&in);
  Platform::VariantClear(&out);
  Platform::VariantClear(&result);
  if (Platform::Succeeded(invoked)) return true;
  if (invoked == Platform::UPNP_E_ACTION_REQUEST_FAILED) {
    std::int32_t status = 0;
    const Platform::HRESULT asked = service_->get_LastTransportStatus(&status);
    if (Platform::Succeeded(asked)) {
      ErrorStack::SetPair(kTransportFailed, status);
    } else {
      ErrorStack::SetSystemError(asked);
    }
    ErrorStack::PushSystemError(invoked);
    return false;
  }
  ErrorStack::SetSystemError(invoked);
  return false;
}

UpnpServiceList& UpnpServiceList::operator=(const UpnpServiceList& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

void UpnpServiceList::CopyFrom(const UpnpServiceList& other) {
  services_.clear();
  for (const auto& service : other.services_) services_.push_back(std::make_unique<UpnpService>(*service));
}

void UpnpServiceList::Add(Platform::IUPnPService* service) {
  if (service == nullptr) return;
  Misc::Utf8String id;
  if (!ReadText([service](Platform::BSTR* text) { return service->get_Id(text); }, id)) return;
  for (const auto& listed : services_) {
    if (listed->MatchesId(id.GetBuffer())) return;
  }
  services_.push_back(std::make_unique<UpnpService>(service));
}

UpnpService* UpnpServiceList::Find(const char* pattern) const {
  for (const auto& service : services_) {
    if (service->MatchesId(pattern)) return service.get();
  }
  return nullptr;
}

}  // namespace Yorb::Upnp
