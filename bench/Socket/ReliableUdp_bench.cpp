// The reliable-UDP protocols (kinds 2 and 3) on loopback against ENet's
// reliable channel and, as the limits, a plain UDP echo and a TCP stream
// through the same socket library: the round trip of a 64-byte message
// (median and 99th percentile over the iterations) and a 64 MB transfer.
// Everything runs in one thread that steps both ends. Ends with the ratios;
// run with --benchmark_repetitions=N (medians are used).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#if CORVANE_HAVE_ENET
#include <enet/enet.h>
#endif

#include "bench/Misc/RatioSummary.h"
#include "platform/Winsock/Winsock.h"
#include "yorb/Socket/InetAddr.h"
#include "yorb/Socket/RudpPacket.h"
#include "yorb/Socket/Socket.h"
#include "yorb/Socket/SocketContext.h"
#include "yorb/Socket/SocketResult.h"

namespace {

using Yorb::Socket::InetAddr;
using Yorb::Socket::Socket;
using Yorb::Socket::SocketContext;

constexpr std::size_t kMessage = 64;
constexpr std::size_t kTransfer = 64U << 20;
constexpr std::size_t kChunk = 16 * 1024;
constexpr std::uint32_t kLoopback = 0x7f000001U;
// No step loop may run away: a benchmark that cannot finish reports an error.
constexpr long kMaxSteps = 200'000'000;

// Per-round-trip times of a latency benchmark, for the percentiles of the summary.
std::map<std::string, std::vector<double>> g_roundTrips;

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  return values[index];
}

struct Sink {
  std::size_t received = 0;
  bool echo = false;
  std::string pending;
};

Sink* SinkOf(Socket* socket) {
  return static_cast<Sink*>(socket->userData.load());
}

void FlushSink(Socket* socket) {
  Sink* sink = SinkOf(socket);
  while (!sink->pending.empty()) {
    const int sent = socket->Send(sink->pending.data(), static_cast<int>(sink->pending.size()));
    if (sent <= 0) return;
    sink->pending.erase(0, static_cast<std::size_t>(sent));
  }
}

void OnSinkReceive(Socket* socket, const std::uint8_t* data, int length) {
  Sink* sink = SinkOf(socket);
  sink->received += static_cast<std::size_t>(length);
  if (sink->echo && length > 0) {
    sink->pending.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    FlushSink(socket);
  }
}

void OnDatagramEcho(Socket* socket, const std::uint8_t* data, int length, const sockaddr_in& sender) {
  Sink* sink = SinkOf(socket);
  sink->received += static_cast<std::size_t>(length);
  if (sink->echo) socket->SendTo(data, length, InetAddr(sender));
}

std::vector<std::unique_ptr<Sink>> g_acceptedSinks;
std::vector<Socket*> g_accepted;
bool g_echoAccepted = false;

void OnSinkAccept(Socket* /*listener*/, Socket* accepted) {
  auto sink = std::make_unique<Sink>();
  sink->echo = g_echoAccepted;
  accepted->userData.store(sink.get());
  accepted->SetReceiveHandler(&OnSinkReceive);
  g_acceptedSinks.push_back(std::move(sink));
  g_accepted.push_back(accepted);
}

// A connected pair of one kind of the library on one context.
struct LibraryPair {
  SocketContext context;
  Sink listenerSink;
  Sink clientSink;
  Socket listener;
  Socket client;
  bool ok = false;

  LibraryPair(std::int32_t kind, bool echo) : listener(kind), client(kind) {
    g_echoAccepted = echo;
    listener.Open();
    listener.userData.store(&listenerSink);
    listener.SetAcceptHandler(&OnSinkAccept);
    listener.SetReceiveBufferSize(65536);
    listener.Attach(&context);
    listener.Listen(kLoopback, 0);
    InetAddr local;
    listener.GetLocalAddress(&local);
    client.Open();
    client.userData.store(&clientSink);
    client.SetReceiveHandler(&OnSinkReceive);
    client.SetReceiveBufferSize(65536);
    client.Attach(&context);
    client.Connect(InetAddr("127.0.0.1", local.GetPort()));
    for (long step = 0;
         step < 1'000'000 && (g_accepted.empty() || client.GetState() != Yorb::Socket::kStateConnected);
         ++step)
      context.Update();
    ok = !g_accepted.empty() && client.GetState() == Yorb::Socket::kStateConnected;
  }
  ~LibraryPair() {
    for (Socket* socket : g_accepted) {
      socket->SetCloseHandler(nullptr);
      delete socket;
    }
    g_accepted.clear();
    g_acceptedSinks.clear();
    context.CloseAll();
  }
};

void RecordRoundTrip(const char* name, std::vector<double>& times) {
  if (!times.empty()) g_roundTrips[name] = times;
}

void LibraryRoundTrip(benchmark::State& state, std::int32_t kind) {
  LibraryPair pair(kind, true);
  if (!pair.ok) {
    state.SkipWithError("no connection");
    return;
  }
  const std::string message(kMessage, 'm');
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::size_t target = pair.clientSink.received + kMessage;
    pair.client.Send(message.data(), static_cast<int>(kMessage));
    long step = 0;
    while (pair.clientSink.received < target && ++step < kMaxSteps) pair.context.Update();
    if (step >= kMaxSteps) state.SkipWithError("no echo");
    times.push_back(
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  RecordRoundTrip(kind == Yorb::Socket::kKindReliableUdp ? "BM_Rudp_RoundTrip64" : "BM_Rudp2_RoundTrip64",
                  times);
}

void BM_Rudp_RoundTrip64(benchmark::State& state) {
  LibraryRoundTrip(state, Yorb::Socket::kKindReliableUdp);
}
BENCHMARK(BM_Rudp_RoundTrip64)->UseRealTime();

void BM_Rudp2_RoundTrip64(benchmark::State& state) {
  LibraryRoundTrip(state, Yorb::Socket::kKindReliableUdp2);
}
BENCHMARK(BM_Rudp2_RoundTrip64)->UseRealTime();

void BM_UdpEcho_RoundTrip64(benchmark::State& state) {
  SocketContext context;
  Sink serverSink;
  Sink clientSink;
  serverSink.echo = true;
  Socket server(Yorb::Socket::kKindUdp);
  Socket client(Yorb::Socket::kKindUdp);
  server.Open();
  client.Open();
  server.userData.store(&serverSink);
  client.userData.store(&clientSink);
  server.SetReceiveFromHandler(&OnDatagramEcho);
  client.SetReceiveFromHandler(&OnDatagramEcho);
  server.Attach(&context);
  client.Attach(&context);
  server.Bind(kLoopback, 0);
  InetAddr local;
  server.GetLocalAddress(&local);
  const InetAddr to("127.0.0.1", local.GetPort());
  const std::string message(kMessage, 'm');
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::size_t target = clientSink.received + kMessage;
    client.SendTo(message.data(), static_cast<int>(kMessage), to);
    long step = 0;
    while (clientSink.received < target && ++step < kMaxSteps) context.Update();
    if (step >= kMaxSteps) state.SkipWithError("no echo");
    times.push_back(
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  RecordRoundTrip("BM_UdpEcho_RoundTrip64", times);
  context.CloseAll();
}
BENCHMARK(BM_UdpEcho_RoundTrip64)->UseRealTime();

void LibraryTransfer(benchmark::State& state, std::int32_t kind) {
  LibraryPair pair(kind, false);
  if (!pair.ok) {
    state.SkipWithError("no connection");
    return;
  }
  const std::string chunk(kChunk, 't');
  for (auto _ : state) {
    Sink& server = *g_acceptedSinks.front();
    const std::size_t target = server.received + kTransfer;
    std::size_t sent = 0;
    long step = 0;
    while (server.received < target && ++step < kMaxSteps) {
      // Keeps a bounded amount queued, as an application would.
      if (sent < kTransfer && sent - (server.received + kTransfer - target) < (1U << 20)) {
        const std::size_t want = std::min(kChunk, kTransfer - sent);
        const int now = pair.client.Send(chunk.data(), static_cast<int>(want));
        if (now > 0) sent += static_cast<std::size_t>(now);
      }
      pair.context.Update();
    }
    if (step >= kMaxSteps) state.SkipWithError("transfer stalled");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kTransfer));
}

void BM_Rudp_Transfer64MB(benchmark::State& state) {
  LibraryTransfer(state, Yorb::Socket::kKindReliableUdp);
}
BENCHMARK(BM_Rudp_Transfer64MB)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Rudp2_Transfer64MB(benchmark::State& state) {
  LibraryTransfer(state, Yorb::Socket::kKindReliableUdp2);
}
BENCHMARK(BM_Rudp2_Transfer64MB)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Tcp_Transfer64MB(benchmark::State& state) {
  LibraryTransfer(state, Yorb::Socket::kKindTcp);
}
BENCHMARK(BM_Tcp_Transfer64MB)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor of any protocol that moves the stream in kind 2's datagrams:
// full datagrams (7-byte header, 1393-byte payload), a batch of them sent
// and received by plain system calls, one 7-byte acknowledgement back per
// batch, no reliability work at all. The argument is the batch: 32 (the
// receive window) shows the cost of the datagram size alone; 8 is kind 2's
// own shape (16 packets in flight, sequence numbers modulo 64, an
// acknowledgement per eight in-order packets), so every eight packets cost
// a round of both ends' system calls. A second argument of 1 sends each
// batch as one segmented send to a coalescing receiver (what kind 2 does
// where the system can), through the same stand-in calls.
void BM_UdpWindowFloor_Transfer64MB(benchmark::State& state) {
  const int kWindow = static_cast<int>(state.range(0));
  const bool coalesced = state.range(1) != 0;
  constexpr std::size_t kDatagram = Yorb::Socket::kRudpHeaderSize + Yorb::Socket::kRudpMaxPayload;
  constexpr std::size_t kAck = Yorb::Socket::kRudpHeaderSize;
  const int sender = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
  const int receiver = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
  const int bufferSize = 1 << 20;
  ::setsockopt(receiver, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof(bufferSize));
  ::setsockopt(sender, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof(bufferSize));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(receiver, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  ::bind(sender, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  sockaddr_in receiverAddress{};
  sockaddr_in senderAddress{};
  socklen_t length = sizeof(receiverAddress);
  ::getsockname(receiver, reinterpret_cast<sockaddr*>(&receiverAddress), &length);
  length = sizeof(senderAddress);
  ::getsockname(sender, reinterpret_cast<sockaddr*>(&senderAddress), &length);
  ::connect(sender, reinterpret_cast<sockaddr*>(&receiverAddress), sizeof(receiverAddress));
  ::connect(receiver, reinterpret_cast<sockaddr*>(&senderAddress), sizeof(senderAddress));
  if (coalesced && Platform::EnableDatagramCoalescing(receiver) != 0) {
    state.SkipWithError("no UDP offload");
    ::close(sender);
    ::close(receiver);
    return;
  }
  std::vector<char> joined(static_cast<std::size_t>(Platform::kCoalescedDatagramMax) * 4);

  std::vector<std::uint8_t> out(kWindow * kDatagram, 't');
  std::vector<std::uint8_t> in(kWindow * kDatagram);
  std::vector<iovec> outVectors(kWindow);
  std::vector<iovec> inVectors(kWindow);
  std::vector<mmsghdr> outMessages(kWindow);
  std::vector<mmsghdr> inMessages(kWindow);
  for (int i = 0; i < kWindow; ++i) {
    outVectors[i] = {out.data() + i * kDatagram, kDatagram};
    inVectors[i] = {in.data() + i * kDatagram, kDatagram};
    outMessages[i] = {};
    outMessages[i].msg_hdr.msg_iov = &outVectors[i];
    outMessages[i].msg_hdr.msg_iovlen = 1;
    inMessages[i] = {};
    inMessages[i].msg_hdr.msg_iov = &inVectors[i];
    inMessages[i].msg_hdr.msg_iovlen = 1;
  }
  std::uint8_t ack[kAck] = {};
  for (auto _ : state) {
    std::size_t payload = 0;
    long step = 0;
    while (payload < kTransfer && ++step < kMaxSteps) {
      int sent = 0;
      int received = 0;
      if (coalesced) {
        const Platform::DatagramOut run = {reinterpret_cast<const char*>(out.data()),
                                           static_cast<int>(kWindow * kDatagram), nullptr, 0,
                                           static_cast<int>(kDatagram)};
        while (Platform::SendDatagrams(sender, &run, 1) != 1 && ++step < kMaxSteps) {
        }
        std::array<Platform::DatagramIn, 4> records{};
        for (std::size_t i = 0; i < records.size(); ++i)
          records[i] = {joined.data() + i * Platform::kCoalescedDatagramMax, Platform::kCoalescedDatagramMax,
                        nullptr, 0, 0};
        while (received < kWindow && ++step < kMaxSteps) {
          const int n =
              Platform::ReceiveDatagrams(receiver, records.data(), static_cast<int>(records.size()));
          for (int i = 0; i < n; ++i)
            received += (records[i].received + static_cast<int>(kDatagram) - 1) / static_cast<int>(kDatagram);
        }
      } else {
        while (sent < kWindow && ++step < kMaxSteps) {
          const int n =
              ::sendmmsg(sender, outMessages.data() + sent, static_cast<unsigned>(kWindow - sent), 0);
          if (n > 0) sent += n;
        }
        while (received < kWindow && ++step < kMaxSteps) {
          const int n =
              ::recvmmsg(receiver, inMessages.data(), static_cast<unsigned>(kWindow - received), 0, nullptr);
          if (n > 0) received += n;
        }
      }
      ::send(receiver, ack, sizeof(ack), 0);
      while (::recv(sender, ack, sizeof(ack), 0) <= 0 && ++step < kMaxSteps) {
      }
      payload += static_cast<std::size_t>(received) * Yorb::Socket::kRudpMaxPayload;
    }
    if (step >= kMaxSteps) state.SkipWithError("transfer stalled");
  }
  ::close(sender);
  ::close(receiver);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kTransfer));
}
BENCHMARK(BM_UdpWindowFloor_Transfer64MB)
    ->Args({32, 0})
    ->Args({8, 0})
    ->Args({8, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

#if CORVANE_HAVE_ENET
// An ENet server and client host in this thread, one peer each way.
struct EnetPair {
  ENetHost* server = nullptr;
  ENetHost* client = nullptr;
  ENetPeer* toServer = nullptr;
  ENetPeer* toClient = nullptr;
  std::size_t serverReceived = 0;
  std::size_t clientReceived = 0;
  bool echo = false;
  bool ok = false;

  explicit EnetPair(bool echoBack) : echo(echoBack) {
    enet_initialize();
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = 0;
    server = enet_host_create(&address, 4, 2, 0, 0);
    client = enet_host_create(nullptr, 1, 2, 0, 0);
    if (server == nullptr || client == nullptr) return;
    ENetAddress target{};
    enet_address_set_host(&target, "127.0.0.1");
    target.port = server->address.port;
    toServer = enet_host_connect(client, &target, 2, 0);
    for (int i = 0; i < 1'000'000 && (toClient == nullptr || toServer->state != ENET_PEER_STATE_CONNECTED);
         ++i)
      Service();
    ok = toClient != nullptr && toServer->state == ENET_PEER_STATE_CONNECTED;
  }
  ~EnetPair() {
    if (client != nullptr) enet_host_destroy(client);
    if (server != nullptr) enet_host_destroy(server);
    enet_deinitialize();
  }

  void Service() {
    ENetEvent event;
    while (enet_host_service(server, &event, 0) > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) toClient = event.peer;
      if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        serverReceived += event.packet->dataLength;
        if (echo) {
          enet_peer_send(
              event.peer, 0,
              enet_packet_create(event.packet->data, event.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
          enet_host_flush(server);
        }
        enet_packet_destroy(event.packet);
      }
    }
    while (enet_host_service(client, &event, 0) > 0) {
      if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        clientReceived += event.packet->dataLength;
        enet_packet_destroy(event.packet);
      }
    }
  }
};

void BM_Enet_RoundTrip64(benchmark::State& state) {
  EnetPair pair(true);
  if (!pair.ok) {
    state.SkipWithError("no connection");
    return;
  }
  const std::string message(kMessage, 'm');
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::size_t target = pair.clientReceived + kMessage;
    enet_peer_send(pair.toServer, 0, enet_packet_create(message.data(), kMessage, ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(pair.client);
    long step = 0;
    while (pair.clientReceived < target && ++step < kMaxSteps) pair.Service();
    if (step >= kMaxSteps) state.SkipWithError("no echo");
    times.push_back(
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  RecordRoundTrip("BM_Enet_RoundTrip64", times);
}
BENCHMARK(BM_Enet_RoundTrip64)->UseRealTime();

void BM_Enet_Transfer64MB(benchmark::State& state) {
  EnetPair pair(false);
  if (!pair.ok) {
    state.SkipWithError("no connection");
    return;
  }
  const std::string chunk(kChunk, 't');
  for (auto _ : state) {
    const std::size_t base = pair.serverReceived;
    std::size_t sent = 0;
    long step = 0;
    while (pair.serverReceived - base < kTransfer && ++step < kMaxSteps) {
      if (sent < kTransfer && sent - (pair.serverReceived - base) < (1U << 20)) {
        const std::size_t want = std::min(kChunk, kTransfer - sent);
        enet_peer_send(pair.toServer, 0, enet_packet_create(chunk.data(), want, ENET_PACKET_FLAG_RELIABLE));
        sent += want;
      }
      pair.Service();
    }
    if (step >= kMaxSteps) state.SkipWithError("transfer stalled");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kTransfer));
}
BENCHMARK(BM_Enet_Transfer64MB)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

void PrintPercentileRatio(const char* label, const std::string& a, const std::string& b, double fraction) {
  const auto ia = g_roundTrips.find(a);
  const auto ib = g_roundTrips.find(b);
  if (ia == g_roundTrips.end() || ib == g_roundTrips.end()) {
    std::printf("  %s: missing\n", label);
    return;
  }
  const double pa = Percentile(ia->second, fraction);
  const double pb = Percentile(ib->second, fraction);
  std::printf("  %s: %.1f us / %.1f us = %.2f\n", label, pa / 1000, pb / 1000, pb > 0 ? pa / pb : 0);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  std::printf(
      "\nRound trip of 64 bytes, median and 99th percentile of the last run (goal: within 1.5 of the UDP "
      "echo, at or below 1.0 of ENet):\n");
  for (const char* kind : {"BM_Rudp_RoundTrip64", "BM_Rudp2_RoundTrip64"}) {
    for (const auto& [peer, name] :
         {std::pair<const char*, const char*>{"BM_UdpEcho_RoundTrip64", "UDP echo"},
          std::pair<const char*, const char*>{"BM_Enet_RoundTrip64", "ENet"}}) {
      const std::string label50 = std::string(kind) + " / " + name + ", median";
      const std::string label99 = std::string(kind) + " / " + name + ", 99th";
      PrintPercentileRatio(label50.c_str(), kind, peer, 0.5);
      PrintPercentileRatio(label99.c_str(), kind, peer, 0.99);
    }
  }
  std::printf(
      "\nTransfer of 64 MB, time ratios (goal: kind 2 at or below 1.0 of ENet and at or below 3.0 of TCP; "
      "kind 3 reported):\n");
  summary.PrintRatio("kind 2 / ENet", "BM_Rudp_Transfer64MB", "BM_Enet_Transfer64MB");
  summary.PrintRatio("kind 2 / TCP", "BM_Rudp_Transfer64MB", "BM_Tcp_Transfer64MB");
  summary.PrintRatio("kind 2 / datagram floor in kind 2's shape", "BM_Rudp_Transfer64MB",
                     "BM_UdpWindowFloor_Transfer64MB/8/0");
  summary.PrintRatio("kind 2 / coalesced datagram floor in kind 2's shape", "BM_Rudp_Transfer64MB",
                     "BM_UdpWindowFloor_Transfer64MB/8/1");
  summary.PrintRatio("datagram floor in kind 2's shape / TCP", "BM_UdpWindowFloor_Transfer64MB/8/0",
                     "BM_Tcp_Transfer64MB");
  summary.PrintRatio("coalesced datagram floor in kind 2's shape / TCP", "BM_UdpWindowFloor_Transfer64MB/8/1",
                     "BM_Tcp_Transfer64MB");
  summary.PrintRatio("datagram floor, 32 per batch / TCP", "BM_UdpWindowFloor_Transfer64MB/32/0",
                     "BM_Tcp_Transfer64MB");
  summary.PrintRatio("kind 3 / ENet", "BM_Rudp2_Transfer64MB", "BM_Enet_Transfer64MB");
  summary.PrintRatio("kind 3 / TCP", "BM_Rudp2_Transfer64MB", "BM_Tcp_Transfer64MB");
  benchmark::Shutdown();
  return 0;
}
