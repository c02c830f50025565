// The socket library's stepping against the limit, a plain loop over
// non-blocking loopback sockets and poll, side by side: the round trip of a
// 64-byte message, a 64 MB transfer, and one step over 256 idle sockets
// against one poll call over the same descriptors. Ends with the ratios; run
// with --benchmark_repetitions=N (medians are used).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/Misc/RatioSummary.h"
#include "yorb/Socket/InetAddr.h"
#include "yorb/Socket/Socket.h"
#include "yorb/Socket/SocketContext.h"
#include "yorb/Socket/SocketResult.h"

namespace {

using Yorb::Socket::InetAddr;
using Yorb::Socket::Socket;
using Yorb::Socket::SocketContext;

constexpr std::size_t kMessage = 64;
constexpr std::size_t kTransfer = 64U << 20;
constexpr std::size_t kChunk = 64 * 1024;
constexpr int kIdleSockets = 256;
constexpr std::uint32_t kLoopback = 0x7f000001U;
// No step loop may run away: a benchmark that cannot finish reports an error.
constexpr long kMaxSteps = 50'000'000;

// Counts what a socket received; an echoing one sends it back at once.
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

// A connected pair of the library on one context: a listener, its accepted
// connection and the client.
struct LibraryPair {
  SocketContext context;
  Sink listenerSink;
  Sink clientSink;
  Socket listener{Yorb::Socket::kKindTcp};
  Socket client{Yorb::Socket::kKindTcp};
  bool ok = false;

  explicit LibraryPair(bool echo, int receiveBuffer) {
    g_echoAccepted = echo;
    listener.Open();
    listener.userData.store(&listenerSink);
    listener.SetAcceptHandler(&OnSinkAccept);
    listener.SetReceiveBufferSize(receiveBuffer);
    listener.Attach(&context);
    listener.Listen(kLoopback, 0);
    InetAddr local;
    listener.GetLocalAddress(&local);
    client.Open();
    client.userData.store(&clientSink);
    client.SetReceiveHandler(&OnSinkReceive);
    client.SetReceiveBufferSize(receiveBuffer);
    client.Attach(&context);
    client.Connect(InetAddr("127.0.0.1", local.GetPort()));
    for (long step = 0; step < kMaxSteps && (g_accepted.empty() || client.GetState() != 4); ++step)
      context.Update();
    ok = !g_accepted.empty() && client.GetState() == 4;
  }
  ~LibraryPair() {
    context.CloseAll();
    for (Socket* socket : g_accepted) delete socket;
    g_accepted.clear();
    g_acceptedSinks.clear();
  }
};

// The same over plain non-blocking sockets.
struct PlainPair {
  int listener = -1;
  int client = -1;
  int server = -1;
  bool ok = false;

  PlainPair() {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(kLoopback);
    socklen_t length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    client = ::socket(AF_INET, SOCK_STREAM, 0);
    ok = ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    server = ::accept(listener, nullptr, nullptr);
    const int on = 1;
    for (int s : {client, server}) {
      ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) | O_NONBLOCK);
    }
    ok = ok && server >= 0;
  }
  ~PlainPair() {
    ::close(client);
    ::close(server);
    ::close(listener);
  }
};

// Round trip ------------------------------------------------------------------

void BM_LibraryRoundTrip64(benchmark::State& state) {
  LibraryPair pair(true, 4096);
  if (!pair.ok) {
    state.SkipWithError("no connection");
    return;
  }
  const std::string message(kMessage, 'm');
  for (auto _ : state) {
    const std::size_t target = pair.clientSink.received + kMessage;
    pair.client.Send(message.data(), static_cast<int>(kMessage));
    long step = 0;
    while (pair.clientSink.received < target && ++step < kMaxSteps) pair.context.Update();
    if (step >= kMaxSteps) state.SkipWithError("no echo");
  }
}
BENCHMARK(BM_LibraryRoundTrip64)->UseRealTime();

void BM_PlainRoundTrip64(benchmark::State& state) {
  PlainPair pair;
  if (!pair.ok) {
    state.SkipWithError("no connection");
    return;
  }
  const std::string message(kMessage, 'm');
  char buffer[4096];
  std::size_t received = 0;
  std::string pending;
  for (auto _ : state) {
    const std::size_t target = received + kMessage;
    ::send(pair.client, message.data(), kMessage, MSG_NOSIGNAL);
    long step = 0;
    while (received < target && ++step < kMaxSteps) {
      pollfd fds[2] = {{pair.server, POLLIN, 0}, {pair.client, POLLIN, 0}};
      if (::poll(fds, 2, 0) <= 0) continue;
      if (fds[0].revents != 0) {
        const ssize_t got = ::recv(pair.server, buffer, sizeof buffer, 0);
        if (got > 0) ::send(pair.server, buffer, static_cast<std::size_t>(got), MSG_NOSIGNAL);
      }
      if (fds[1].revents != 0) {
        const ssize_t got = ::recv(pair.client, buffer, sizeof buffer, 0);
        if (got > 0) received += static_cast<std::size_t>(got);
      }
    }
    if (step >= kMaxSteps) state.SkipWithError("no echo");
  }
}
BENCHMARK(BM_PlainRoundTrip64)->UseRealTime();

// Transfer ----------------------------------------------------------------------

void BM_LibraryTransfer64MB(benchmark::State& state) {
  const int receiveBuffer = static_cast<int>(state.range(0));
  LibraryPair pair(false, receiveBuffer);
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
      if (sent < kTransfer) {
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
BENCHMARK(BM_LibraryTransfer64MB)->Arg(4096)->Arg(65536)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlainTransfer64MB(benchmark::State& state) {
  const std::size_t receiveBuffer = static_cast<std::size_t>(state.range(0));
  PlainPair pair;
  if (!pair.ok) {
    state.SkipWithError("no connection");
    return;
  }
  const std::string chunk(kChunk, 't');
  std::vector<char> buffer(receiveBuffer);
  for (auto _ : state) {
    std::size_t sent = 0;
    std::size_t received = 0;
    long step = 0;
    while (received < kTransfer && ++step < kMaxSteps) {
      if (sent < kTransfer) {
        const std::size_t want = std::min(kChunk, kTransfer - sent);
        const ssize_t now = ::send(pair.client, chunk.data(), want, MSG_NOSIGNAL);
        if (now > 0) sent += static_cast<std::size_t>(now);
      }
      pollfd fds[2] = {{pair.server, POLLIN, 0}, {pair.client, POLLIN, 0}};
      if (::poll(fds, 2, 0) <= 0) continue;
      if (fds[0].revents != 0) {
        const ssize_t got = ::recv(pair.server, buffer.data(), buffer.size(), 0);
        if (got > 0) received += static_cast<std::size_t>(got);
      }
    }
    if (step >= kMaxSteps) state.SkipWithError("transfer stalled");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kTransfer));
}
BENCHMARK(BM_PlainTransfer64MB)->Arg(4096)->Arg(65536)->UseRealTime()->Unit(benchmark::kMillisecond);

// Idle step ---------------------------------------------------------------------

void BM_LibraryIdleStep256(benchmark::State& state) {
  SocketContext context;
  std::vector<std::unique_ptr<Socket>> sockets;
  for (int i = 0; i < kIdleSockets; ++i) {
    auto socket = std::make_unique<Socket>(Yorb::Socket::kKindUdp);
    socket->Open();
    socket->Attach(&context);
    socket->Bind(kLoopback, 0);
    sockets.push_back(std::move(socket));
  }
  for (auto _ : state) benchmark::DoNotOptimize(context.Update());
  context.CloseAll();
}
BENCHMARK(BM_LibraryIdleStep256)->UseRealTime();

void BM_PlainIdlePoll256(benchmark::State& state) {
  std::vector<pollfd> fds;
  for (int i = 0; i < kIdleSockets; ++i) {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(kLoopback);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fds.push_back({s, POLLIN, 0});
  }
  for (auto _ : state) benchmark::DoNotOptimize(::poll(fds.data(), fds.size(), 0));
  for (const pollfd& fd : fds) ::close(fd.fd);
}
BENCHMARK(BM_PlainIdlePoll256)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  std::printf(
      "\nRatios (library / plain poll loop; goal: round trip and transfer within 1.2, idle step within "
      "1.5):\n");
  summary.PrintRatio("round trip, 64 bytes", "BM_LibraryRoundTrip64", "BM_PlainRoundTrip64");
  summary.PrintRatio("transfer 64 MB, 4 KiB receives", "BM_LibraryTransfer64MB/4096",
                     "BM_PlainTransfer64MB/4096");
  summary.PrintRatio("transfer 64 MB, 64 KiB receives", "BM_LibraryTransfer64MB/65536",
                     "BM_PlainTransfer64MB/65536");
  summary.PrintRatio("one step over 256 idle sockets", "BM_LibraryIdleStep256", "BM_PlainIdlePoll256");
  benchmark::Shutdown();
  return 0;
}
