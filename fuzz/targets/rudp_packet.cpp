// Datagrams of the first reliable-UDP protocol as they arrive from anyone.
//
// Checked: a datagram is taken only when it is 7 bytes plus its declared
// payload of at most 1393 bytes and a known type; what is taken writes back
// to the same bytes.

#include <cstdint>
#include <cstring>

#include "yorb/Socket/RudpPacket.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Yorb::Socket;
  if (size > 4096) return 0;
  const int length = static_cast<int>(size);
  RudpPacket packet;
  const bool taken = ReadRudpPacket(data, length, &packet);
  if (!taken) return 0;
  Check(length >= kRudpHeaderSize && length <= kRudpMaxDatagram);
  Check(packet.length == length - kRudpHeaderSize);
  std::uint8_t out[kRudpMaxDatagram];
  Check(WriteRudpPacket(packet, out, sizeof out) == length);
  Check(std::memcmp(out, data, size) == 0);
  return 0;
}
