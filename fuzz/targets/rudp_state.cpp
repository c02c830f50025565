// The first reliable-UDP protocol's connections fed datagrams from several
// loopback ports and clock advances (the operations of ReliableUdpWorld.h).
//
// Checked after every step: the client keeps at most 32 packets in its
// window, the listener at most its cap of connections, and no handler runs
// after its socket's close handler.

#include <cstdint>

#include "fuzz/ReliableUdpWorld.h"
#include "yorb/Socket/RUDPSocket.h"
#include "yorb/Socket/SocketResult.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Fuzz::ReliableUdpWorld::Check;
  using Yorb::Socket::RUDPSocket;
  Fuzz::ReliableUdpWorld::World world(Yorb::Socket::kKindReliableUdp);
  if (!world.Start()) return 0;
  auto* listener = dynamic_cast<RUDPSocket*>(world.Listener().GetReliable());
  auto* client = dynamic_cast<RUDPSocket*>(world.Client().GetReliable());
  Check(listener != nullptr && client != nullptr);
  world.Run(data, size, [&] {
    Check(client->GetOutstanding() <= RUDPSocket::kWindow);
    Check(listener->GetChildCount() <= RUDPSocket::kMaxChildren);
  });
  return 0;
}
