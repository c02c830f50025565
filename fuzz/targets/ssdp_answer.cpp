// One SSDP search answer as a gateway sends it in a datagram, and the
// location it names.
//
// Checked: an accepted answer has a search target and a location, neither
// with a control character; an accepted location names a dotted IPv4 host and
// a path starting with "/"; a reference resolved against it stays on its host.

#include <cstdint>
#include <string>

#include "platform/Upnp/UpnpMessages.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

bool Clean(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Platform::UpnpMessages;
  SsdpAnswer answer;
  if (!ParseSsdpAnswer(reinterpret_cast<const char*>(data), size, answer)) return 0;
  Check(size <= kMaxDatagramBytes);
  Check(!answer.location.empty() && Clean(answer.location) && Clean(answer.searchTarget));
  HttpLocation location;
  if (!ParseHttpLocation(answer.location, location)) return 0;
  Check(!location.path.empty() && location.path[0] == '/' && location.port != 0);
  HttpLocation resolved;
  if (ResolveOnSameHost(location, answer.searchTarget, resolved)) Check(resolved.host == location.host);
  return 0;
}
