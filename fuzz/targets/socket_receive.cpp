// Bytes from the network through the library's receive paths on loopback:
// the input goes out as datagrams (split at every 0xff byte, so empty ones
// occur) between two UDP sockets and as one stream over a TCP connection,
// all on one socket context, stepped a bounded number of times.
//
// Checked: every datagram arrives whole and in order with its length (an
// empty one included) and the UDP socket stays open; the stream arrives
// byte for byte, ends with exactly one receive of length 0 and then one close.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "yorb/Socket/InetAddr.h"
#include "yorb/Socket/Socket.h"
#include "yorb/Socket/SocketContext.h"
#include "yorb/Socket/SocketResult.h"

namespace {

using Yorb::Socket::InetAddr;
using Yorb::Socket::Socket;

constexpr int kMaxSteps = 20000;
constexpr std::uint32_t kLoopback = 0x7f000001U;
constexpr std::uint8_t kDatagramSeparator = 0xff;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

struct Seen {
  std::vector<std::string> datagrams;
  std::string stream;
  int emptyReceives = 0;
  int closes = 0;
  bool closedAfterEmpty = false;
  std::vector<Socket*> accepted;
};

Seen* SeenOf(Socket* socket) {
  return static_cast<Seen*>(socket->userData.load());
}

void OnDatagram(Socket* socket, const std::uint8_t* data, int length, const sockaddr_in& /*sender*/) {
  SeenOf(socket)->datagrams.emplace_back(reinterpret_cast<const char*>(data),
                                         static_cast<std::size_t>(length));
}

void OnStream(Socket* socket, const std::uint8_t* data, int length) {
  Seen* seen = SeenOf(socket);
  Check(seen->closes == 0);
  if (length == 0) ++seen->emptyReceives;
  seen->stream.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
}

bool OnStreamClose(Socket* socket) {
  Seen* seen = SeenOf(socket);
  ++seen->closes;
  seen->closedAfterEmpty = seen->emptyReceives == 1;
  return false;
}

void OnAccept(Socket* listener, Socket* accepted) {
  Seen* seen = SeenOf(listener);
  accepted->userData.store(seen);
  accepted->SetReceiveHandler(&OnStream);
  accepted->SetCloseHandler(&OnStreamClose);
  seen->accepted.push_back(accepted);
}

std::vector<std::string> SplitDatagrams(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == kDatagramSeparator) {
      parts.emplace_back();
    } else {
      parts.back().push_back(static_cast<char>(data[i]));
    }
  }
  return parts;
}

void Datagrams(const std::uint8_t* data, std::size_t size) {
  Yorb::Socket::SocketContext context;
  Seen seen;
  Socket sender(Yorb::Socket::kKindUdp);
  Socket receiver(Yorb::Socket::kKindUdp);
  Check(sender.Open() == 0 && receiver.Open() == 0);
  receiver.userData.store(&seen);
  receiver.SetReceiveFromHandler(&OnDatagram);
  receiver.SetReceiveBufferSize(65536);
  Check(receiver.Attach(&context) == 0 && receiver.Bind(kLoopback, 0) == 0);
  InetAddr to;
  Check(receiver.GetLocalAddress(&to) == 0);
  const std::vector<std::string> parts = SplitDatagrams(data, size);
  // In small batches, so that the receiving socket's buffer never drops one.
  constexpr std::size_t kBatch = 32;
  for (std::size_t next = 0; next < parts.size();) {
    const std::size_t end = std::min(parts.size(), next + kBatch);
    for (; next < end; ++next) {
      const std::string& part = parts[next];
      Check(sender.SendTo(part.data(), static_cast<int>(part.size()), to) == static_cast<int>(part.size()));
    }
    for (int step = 0; step < kMaxSteps && seen.datagrams.size() < end; ++step) context.Update();
  }
  Check(seen.datagrams == parts);
  Check(receiver.GetState() == Yorb::Socket::kStateDatagram);
  receiver.Close();
  sender.Close();
}

void Stream(const std::uint8_t* data, std::size_t size) {
  Yorb::Socket::SocketContext context;
  Seen seen;
  Socket listener(Yorb::Socket::kKindTcp);
  Socket client(Yorb::Socket::kKindTcp);
  Check(listener.Open() == 0 && client.Open() == 0);
  listener.userData.store(&seen);
  listener.SetAcceptHandler(&OnAccept);
  Check(listener.Attach(&context) == 0 && listener.Listen(kLoopback, 0) == 0);
  InetAddr to;
  Check(listener.GetLocalAddress(&to) == 0);
  Check(client.Attach(&context) == 0 && client.Connect(to) == 0);
  std::size_t sent = 0;
  for (int step = 0; step < kMaxSteps && (sent < size || seen.stream.size() < size); ++step) {
    if (client.GetState() == Yorb::Socket::kStateConnected && sent < size) {
      const int now = client.Send(data + sent, static_cast<int>(size - sent));
      if (now > 0) sent += static_cast<std::size_t>(now);
    }
    context.Update();
  }
  client.Close();
  for (int step = 0; step < kMaxSteps && seen.closes == 0; ++step) context.Update();
  Check(seen.stream == std::string(reinterpret_cast<const char*>(data), size));
  Check(seen.closes == 1 && seen.closedAfterEmpty);
  listener.Close();
  for (Socket* accepted : seen.accepted) delete accepted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kLargestDatagramInput = 8192;
  if (size > kLargestDatagramInput) return 0;
  Datagrams(data, size);
  Stream(data, size);
  return 0;
}
