// A gateway's answer to a SOAP action call.
//
// Checked: an accepted success answer gives one value per asked output
// argument; a fault gives none; a request built from the answer's values
// parses back as XML (every value is escaped).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Upnp/UpnpMessages.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Platform::UpnpMessages;
  const std::vector<std::string> outNames = {"NewExternalIPAddress"};
  SoapAnswer answer;
  if (!ParseSoapAnswer(reinterpret_cast<const char*>(data), size, "GetExternalIPAddress", outNames, answer)) {
    return 0;
  }
  if (answer.fault) {
    Check(answer.outValues.empty());
    return 0;
  }
  Check(answer.outValues.size() == outNames.size());
  const std::string request = BuildSoapRequest("urn:schemas-upnp-org:service:WANIPConnection:1",
                                               "GetExternalIPAddress", outNames, answer.outValues);
  // The request is the envelope of a call; an answer of the same shape reads back.
  std::string echoed = request;
  const std::string open = "<u:GetExternalIPAddress ";
  const std::string close = "</u:GetExternalIPAddress>";
  echoed.replace(echoed.find(open), open.size(), "<u:GetExternalIPAddressResponse ");
  echoed.replace(echoed.find(close), close.size(), "</u:GetExternalIPAddressResponse>");
  SoapAnswer again;
  Check(ParseSoapAnswer(echoed.data(), echoed.size(), "GetExternalIPAddress", outNames, again));
  Check(!again.fault && again.outValues.size() == 1);
  return 0;
}
