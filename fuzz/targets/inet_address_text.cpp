// Address text as servers and configuration hand it over: two bytes of port,
// then the text. Only dotted IPv4 text is taken (no name lookups here).
//
// Checked: text that parses gives a usable address whose dotted form parses
// back to the same address and key; text that does not leaves the address
// unusable with the port kept; equality is reflexive, and an address with a
// sub-id matches its plain form only from the plain side.

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/Winsock/Winsock.h"
#include "yorb/Socket/InetAddr.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const auto port = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  Yorb::Socket::InetAddr address;
  const bool parsed = address.ResolveDotted(text.c_str(), port);
  Check(parsed == address.IsValid());
  Check(address.GetPort() == port);
  Check(address == address);
  if (!parsed) return 0;
  char dotted[Yorb::Socket::InetAddr::kTextSize];
  std::memcpy(dotted, address.ToString(), sizeof dotted);
  Check(dotted[sizeof dotted - 1] == '\0');
  Yorb::Socket::InetAddr again;
  Check(again.ResolveDotted(dotted, port));
  Check(again.GetAddressValue() == address.GetAddressValue());
  Check(again.GetKey() == address.GetKey());
  const Yorb::Socket::InetAddr withId(address, static_cast<std::uint16_t>(port | 1));
  Check(address == withId);
  Check(!(withId == Yorb::Socket::InetAddr(address, static_cast<std::uint16_t>((port | 1) + 1))));
  Check((withId.GetKey() & 0xffff) == static_cast<std::uint16_t>(port | 1));
  (void)address.IsPrivate();
  return 0;
}
