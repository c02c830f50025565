#pragma once

#include <string>
#include <vector>

namespace Component::Torrent {

// The IPv4 addresses of this machine as dotted texts, which a configured
// listen host must be one of. Tests give their own list.
class LocalAddressSource {
 public:
  virtual ~LocalAddressSource() = default;
  virtual std::vector<std::string> EnumerateLocalAddresses() const = 0;
};

// The addresses the host name resolves to, then those of the interfaces.
class HostLocalAddresses final : public LocalAddressSource {
 public:
  std::vector<std::string> EnumerateLocalAddresses() const override;
};

}  // namespace Component::Torrent
