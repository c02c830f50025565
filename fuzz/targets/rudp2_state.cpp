// The second reliable-UDP protocol's connections fed datagrams from several
// loopback ports and clock advances (the operations of ReliableUdpWorld.h).
//
// Checked after every step: the client's unacknowledged segments stay within
// its send window, what it holds received within its receive window, the
// listener's children within their cap, and no handler runs after its
// socket's close handler.

#include <cstdint>

#include "fuzz/ReliableUdpWorld.h"
#include "yorb/Socket/Rudp2Impl.h"
#include "yorb/Socket/SocketResult.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Fuzz::ReliableUdpWorld::Check;
  using Yorb::Socket::RUDP2::RUDPImpl;
  Fuzz::ReliableUdpWorld::World world(Yorb::Socket::kKindReliableUdp2);
  if (!world.Start()) return 0;
  auto* listener = dynamic_cast<RUDPImpl*>(world.Listener().GetReliable());
  auto* client = dynamic_cast<RUDPImpl*>(world.Client().GetReliable());
  Check(listener != nullptr && client != nullptr);
  world.Run(data, size, [&] {
    const auto& parameters = client->GetParameters();
    Check(client->GetUnacknowledgedCount() <= static_cast<std::size_t>(parameters.sendWindow));
    Check(client->GetDeliveryCount() + client->GetOutOfSequenceCount() <=
          static_cast<std::size_t>(parameters.receiveWindow));
    Check(listener->GetChildCount() <= RUDPImpl::kMaxChildren);
  });
  return 0;
}
