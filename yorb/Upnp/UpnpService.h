#pragma once

// A gateway service as a plain record (id and type) holding its control
// point object, its list, and the action arguments.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Upnp/Upnp.h"
#include "yorb/Misc/Utf8String.h"

namespace Yorb::Upnp {

// '*' any run (also none), '?' one character, anything else itself; the whole
// text must be consumed. Case-sensitive.
bool MatchWildcard(const char* text, const char* pattern);

class UpnpArgumentList {
 public:
  struct Entry {
    Platform::VARTYPE type = Platform::VT_BSTR;
    std::u16string text;
  };

  void AddString(const char16_t* text);
  void AddString(const Misc::Utf8String& text);
  void AddInt32(std::int32_t value);
  void AddBool(bool value);
  void AddUInt32(std::uint32_t value);
  void AddInt16(std::int16_t value);
  void AddUInt16(std::uint16_t value);
  void AddTyped(Platform::VARTYPE type, const char16_t* text);
  void Clear() { entries_.clear(); }

  const std::vector<Entry>& GetEntries() const { return entries_; }
  // A VT_ARRAY | VT_VARIANT holding one element per entry (each the entry's
  // text converted to its type; an element that does not convert stays
  // empty). False when the array cannot be made.
  bool ToVariant(Platform::VARIANT& out) const;

 private:
  std::vector<Entry> entries_;
};

class UpnpService {
 public:
  explicit UpnpService(Platform::IUPnPService* service);
  UpnpService(const UpnpService& other);
  UpnpService& operator=(const UpnpService&) = delete;
  virtual ~UpnpService();

  const Misc::Utf8String& GetId() const { return id_; }
  const Misc::Utf8String& GetServiceType() const { return serviceType_; }
  bool MatchesId(const char* pattern) const;
  // Sends the action; false with the codes on the error stack: a failure of
  // the transport or a SOAP fault gives {status or UPnP error code, 10331,
  // 0x80040211, 19900}.
  bool InvokeAction(const Misc::Utf8String& action, const UpnpArgumentList& arguments);

 private:
  Platform::IUPnPService* service_;
  Misc::Utf8String id_;
  Misc::Utf8String serviceType_;
};

class UpnpServiceList {
 public:
  UpnpServiceList() = default;
  UpnpServiceList(const UpnpServiceList& other) { CopyFrom(other); }
  UpnpServiceList& operator=(const UpnpServiceList& other);

  // Adds the service unless its id cannot be read or is already listed.
  void Add(Platform::IUPnPService* service);
  UpnpService* Find(const char* pattern) const;
  int GetCount() const { return static_cast<int>(services_.size()); }
  UpnpService* Get(int index) const { return services_[static_cast<std::size_t>(index)].get(); }
  void Clear() { services_.clear(); }

 private:
  void CopyFrom(const UpnpServiceList& other);
  std::vector<std::unique_ptr<UpnpService>> services_;
};

}  // namespace Yorb::Upnp
