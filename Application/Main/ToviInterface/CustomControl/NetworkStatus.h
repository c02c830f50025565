#pragma once

// What the custom controls read of the network module: the server clock,
// the lobby connection's two traffic rates and the echo time. The network
// module is optional (the benchmark runs without one): the controls take a
// pointer that may be null and show a placeholder then.

#include <cstdint>

namespace Application::Main::ToviInterface::CustomControl {

class NetworkStatus {
 public:
  virtual ~NetworkStatus() = default;

  // Server time in seconds.
  virtual std::uint32_t GetServerTime() const = 0;
  // The two traffic rates per second ("A" and "B", as the module counts them).
  virtual std::int32_t GetRateA() const = 0;
  virtual std::int32_t GetRateB() const = 0;
  // The last echo time in milliseconds.
  virtual std::int32_t GetEchoTime() const = 0;
};

}  // namespace Application::Main::ToviInterface::CustomControl
