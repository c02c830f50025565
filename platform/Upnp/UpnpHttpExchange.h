#pragma once

// One blocking HTTP exchange with a gateway over the WinHTTP stand-in: no
// redirects, the answer's body bounded, the whole exchange bounded in time.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Upnp/UpnpMessages.h"

namespace Platform::UpnpDetail {

struct HttpExchangeResult {
  std::uint32_t error = 0;   // a WinHTTP error number; 0 when an answer came
  std::uint32_t status = 0;  // the HTTP status of the answer
  std::string body;
};

// verb "GET" or "POST"; headers: extra request lines, each ending in CR LF.
// A body above maxBodyBytes fails with ERROR_WINHTTP_HEADER_SIZE_OVERFLOW's
// neighbour ERROR_WINHTTP_INVALID_SERVER_RESPONSE.
HttpExchangeResult HttpExchange(const UpnpMessages::HttpLocation& where, const char* verb,
                                const std::string& headers, const std::string& body, std::size_t maxBodyBytes,
                                std::uint32_t timeoutMs);

}  // namespace Platform::UpnpDetail
