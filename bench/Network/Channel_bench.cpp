// The channel framework against plain loops doing the same work, side by
// side: 100,000 zone messages of 16 to 256 bytes bundled, sent over a
// loopback TCP pair, parsed back and dispatched, against a loop that writes
// and walks the same bundle, segment and message headers over the same pair;
// and 10,000 entities whose coalescing send queues are flushed every tick,
// against an unordered_map of deques. Ends with the ratios; run with
// --benchmark_repetitions=N (medians are used).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Application/Network/ZoneProto.h"
#include "Component/source/Network/ChannelManager.h"
#include "Component/source/Network/ConnectionManager.h"
#include "bench/Misc/RatioSummary.h"

namespace {

namespace IpcChannel = Component::Network::IpcChannel;
using Up = Application::Network::ZoneProtoChannel::TZoneProtoUp;
using Down = Application::Network::ZoneProtoChannel::TZoneProtoDown;

constexpr int kMessages = 100'000;
constexpr int kEntities = 10'000;
constexpr std::uint32_t kConnectionId = 0x1234;
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr long kMaxSteps = 50'000'000;

// Message lengths 16 to 256 from a fixed sequence.
std::vector<std::uint16_t> MessageLengths() {
  std::vector<std::uint16_t> lengths(kMessages);
  std::uint32_t state = 12345;
  for (auto& length : lengths) {
    state = state * 1103515245u + 12345u;
    length = static_cast<std::uint16_t>(16 + (state >> 16) % 241);
  }
  return lengths;
}

// A connected loopback TCP pair, both ends non-blocking.
struct TcpPair {
  TcpPair() {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener, 1);
    socklen_t length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    sender = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    receiver = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    ::fcntl(sender, F_SETFL, O_NONBLOCK);
    ::fcntl(receiver, F_SETFL, O_NONBLOCK);
  }
  ~TcpPair() {
    ::close(sender);
    ::close(receiver);
  }
  int sender = -1;
  int receiver = -1;
};

// A connection on one end of the pair: sends what the socket takes, pumps
// what it reads into the receive buffer (staged like a consumer connection).
class FdConnection : public IpcChannel::ConnectionData {
 public:
  explicit FdConnection(int descriptor) : descriptor_(descriptor), staging_(kReadChunk) {
    keepAlivePeriod = 0xFFFFFFFFu;
    lastKeepAliveTime = 0xFFFFFFF0u;
  }
  void Send() override {
    const ssize_t n = ::send(descriptor_, sendBuffer.Unsent(), sendBuffer.UnsentLength(), MSG_NOSIGNAL);
    if (n > 0) sendBuffer.MarkSent(static_cast<std::uint32_t>(n));
  }
  void Pump() override {
    while (receiveBuffer.Wanted() > 0) {
      if (read_ == fill_) {
        const ssize_t n = ::recv(descriptor_, staging_.data(), staging_.size(), 0);
        if (n <= 0) return;
        read_ = 0;
        fill_ = static_cast<std::size_t>(n);
      }
      read_ += receiveBuffer.Append(staging_.data() + read_, static_cast<std::uint32_t>(fill_ - read_));
    }
  }
  bool IsDead() override { return false; }
  void CloseForFault(const char* /*reason*/) override { std::abort(); }

 private:
  int descriptor_;
  std::vector<std::uint8_t> staging_;
  std::size_t read_ = 0;
  std::size_t fill_ = 0;
};

class BenchConnections : public IpcChannel::ConnectionManagerTmpl<Up, Down> {
 public:
  using ConnectionManagerTmpl::ConnectionManagerTmpl;
  void Update() override { KeepAliveAndFlush(); }
  template <typename Connection, typename... Args>
  Connection* Add(std::uint32_t id, Args... args) {
    auto* connection = new Connection(args...);
    connection->id = id;
    InsertConnection(id, connection);
    return connection;
  }
};

class Manager : public IpcChannel::ChannelManagerOnSingleConnectionTmpl<Up, Down> {
 public:
  Manager() : ChannelManagerOnSingleConnectionTmpl(nullptr, nullptr, 1), connections(this) {
    SetConnectionManager(&connections);
  }
  ~Manager() override { SetConnectionManager(nullptr); }
  BenchConnections connections;
};

class CountingCallback : public IpcChannel::RecvCallbackInterface<Up, Down> {
 public:
  void onRecv(int /*context*/, const IpcChannel::PacketBufferTmpl<Down>& holder) override {
    ++messages;
    bytes += holder.Get()->GetLength();
  }
  std::uint64_t messages = 0;
  std::uint64_t bytes = 0;
};

class Builder : public IpcChannel::PacketDataBuilder<Up> {
 public:
  Builder(std::uint16_t opcode, std::uint16_t size, std::uint32_t keyA = 0, std::uint32_t keyB = 0) {
    info_.opcode = opcode;
    info_.size = size;
    info_.keyA = keyA;
    info_.keyB = keyB;
  }
  const IpcChannel::PacketInfo& GetPacketInfo() const override { return info_; }
  void WriteHeader(std::uint8_t* message) override {
    IpcChannel::WriteMessageHeader(message, info_.opcode, 1);
  }

 private:
  IpcChannel::PacketInfo info_;
};

void BM_ChannelBundleParse(benchmark::State& state) {
  const auto lengths = MessageLengths();
  for (auto _ : state) {
    TcpPair pair;
    Manager sender;
    Manager receiver;
    sender.connections.Add<FdConnection>(kConnectionId, pair.sender);
    receiver.connections.Add<FdConnection>(kConnectionId, pair.receiver);
    sender.CreatePrimaryEntity(kConnectionId);
    receiver.CreatePrimaryEntity(kConnectionId);
    CountingCallback callback;
    receiver.FindEntity(kConnectionId)->SetRecvCallback(&callback);
    auto* target = sender.FindTarget(sender.FindEntity(kConnectionId), kConnectionId);
    auto* queue = sender.FindEntity(kConnectionId)->GetSendQueue();
    long steps = 0;
    for (int i = 0; i < kMessages; ++i) {
      Builder builder(static_cast<std::uint16_t>(300 + i % 50), lengths[i]);
      sender.Begin(*target, builder);
      sender.Commit(*target, builder);
      while (!queue->IsEmpty() && ++steps < kMaxSteps) {
        sender.connections.Update();
        sender.FlushAll();
        receiver.ProcessAll();
      }
    }
    while (!sender.connections.FindConnection(kConnectionId)->sendBuffer.IsEmpty() && ++steps < kMaxSteps) {
      sender.connections.Update();
      receiver.ProcessAll();
    }
    while (callback.messages < static_cast<std::uint64_t>(kMessages) && ++steps < kMaxSteps)
      receiver.ProcessAll();
    if (callback.messages != static_cast<std::uint64_t>(kMessages)) state.SkipWithError("messages lost");
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_ChannelBundleParse)->UseRealTime()->Unit(benchmark::kMillisecond);

// The limit: the same bundles written by hand into a 4096-byte buffer and
// walked by hand on the other end.
void BM_PlainBundleWalk(benchmark::State& state) {
  const auto lengths = MessageLengths();
  std::vector<std::uint8_t> bundle(4096);
  std::vector<std::uint8_t> in(kReadChunk);
  std::vector<std::uint8_t> pending;
  for (auto _ : state) {
    TcpPair pair;
    std::uint64_t received = 0;
    std::uint64_t bytes = 0;
    std::size_t used = 0;
    std::size_t sent = 0;
    const auto drain = [&] {
      const ssize_t n = ::recv(pair.receiver, in.data(), in.size(), 0);
      if (n <= 0) return;
      pending.insert(pending.end(), in.data(), in.data() + n);
      std::size_t at = 0;
      while (pending.size() - at >= 16) {
        std::uint16_t length;
        std::memcpy(&length, pending.data() + at + 4, 2);
        if (pending.size() - at < length) break;
        for (std::size_t segment = at + 16; segment + 16 <= at + length;) {
          std::uint16_t size;
          std::uint16_t type;
          std::memcpy(&size, pending.data() + segment, 2);
          std::memcpy(&type, pending.data() + segment + 2, 2);
          if (type == 3) {
            std::uint16_t opcode;
            std::memcpy(&opcode, pending.data() + segment + 18, 2);
            received += opcode != 0 ? 1 : 0;
            bytes += size - 16u;
          }
          segment += size;
        }
        at += length;
      }
      pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
    };
    const auto flush = [&] {
      long steps = 0;
      while (sent < used && ++steps < kMaxSteps) {
        const ssize_t n = ::send(pair.sender, bundle.data() + sent, used - sent, MSG_NOSIGNAL);
        if (n > 0) sent += static_cast<std::size_t>(n);
        drain();
      }
      used = sent = 0;
    };
    for (int i = 0; i < kMessages; ++i) {
      const std::size_t size = (16u + lengths[i] + 3u) & ~std::size_t{3};
      if (used + size > bundle.size()) flush();
      if (used == 0) {
        std::memset(bundle.data(), 0, 16);
        used = 16;
      }
      std::uint8_t* segment = bundle.data() + used;
      std::memset(segment, 0, size);
      const std::uint16_t header[2] = {static_cast<std::uint16_t>(size), 3};
      std::memcpy(segment, header, 4);
      std::memcpy(segment + 4, &kConnectionId, 4);
      std::memcpy(segment + 8, &kConnectionId, 4);
      IpcChannel::WriteMessageHeader(segment + 16, static_cast<std::uint16_t>(300 + i % 50), 1);
      used += size;
      const auto length = static_cast<std::uint16_t>(used);
      std::memcpy(bundle.data() + 4, &length, 2);
    }
    flush();
    for (long steps = 0; received < static_cast<std::uint64_t>(kMessages) && steps < kMaxSteps; ++steps)
      drain();
    if (received != static_cast<std::uint64_t>(kMessages)) state.SkipWithError("messages lost");
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_PlainBundleWalk)->UseRealTime()->Unit(benchmark::kMillisecond);

// A connection that takes every bundle at once (the wire is not the point here).
class SinkConnection : public IpcChannel::ConnectionData {
 public:
  SinkConnection() {
    keepAlivePeriod = 0xFFFFFFFFu;
    lastKeepAliveTime = 0xFFFFFFF0u;
  }
  void Send() override {
    bytes += sendBuffer.UnsentLength();
    sendBuffer.Clear();
  }
  void Pump() override {}
  bool IsDead() override { return false; }
  void CloseForFault(const char* /*reason*/) override {}
  std::uint64_t bytes = 0;
};

constexpr int kTicks = 10;
constexpr std::uint16_t kEntityMessage = 24;

using EntityTarget = IpcChannel::TargetEntityTmpl<Up, Down>;

// The ticks: every entity commits one keyed message (the oldest and newest
// of a key pair may wait, so nothing is replaced) and the queues are
// flushed. Out of line so that an instruction count can be taken of the
// ticks alone, as of the peer's.
[[gnu::noinline]] void EntityTicks(Manager& manager, const std::vector<EntityTarget*>& targets) {
  for (int tick = 0; tick < kTicks; ++tick) {
    for (std::size_t i = 0; i < targets.size(); ++i) {
      Builder builder(6, kEntityMessage, static_cast<std::uint32_t>(i + 1), 1);
      manager.Begin(*targets[i], builder);
      manager.Commit(*targets[i], builder);
    }
    manager.FlushAll();
    manager.connections.Update();
  }
}

void BM_EntityQueuesFlush(benchmark::State& state) {
  Manager manager;
  std::vector<EntityTarget*> targets;
  for (int i = 0; i < kEntities; ++i) {
    const std::uint32_t id = 0x100 + static_cast<std::uint32_t>(i);
    manager.connections.Add<SinkConnection>(id);
    manager.CreatePrimaryEntity(id);
  }
  // One route per entity: from the local entity to it.
  for (auto& [id, entity] : manager.Entities()) targets.push_back(manager.FindTarget(entity.get(), id));
  for (auto _ : state) EntityTicks(manager, targets);
  state.SetItemsProcessed(state.iterations() * kTicks * kEntities);
}
BENCHMARK(BM_EntityQueuesFlush)->UseRealTime()->Unit(benchmark::kMillisecond);

// The peer: an unordered_map of deques of heap messages, each flushed into
// the entity's bundle buffer.
struct PeerMessage {
  std::uint32_t keyA;
  std::uint32_t keyB;
  std::vector<std::uint8_t> bytes;
};
struct PeerSink {
  std::vector<std::uint8_t> bundle = std::vector<std::uint8_t>(4096);
  std::size_t used = 0;
  std::uint64_t bytes = 0;
};
using PeerQueues = std::unordered_map<std::uint32_t, std::deque<std::unique_ptr<PeerMessage>>>;
using PeerSinks = std::unordered_map<std::uint32_t, PeerSink>;

// The peer's ticks, out of line like the framework's.
[[gnu::noinline]] void PeerTicks(PeerQueues& queues, PeerSinks& sinks,
                                 const std::vector<std::uint32_t>& ids) {
  using Message = PeerMessage;
  using Sink = PeerSink;
  for (int tick = 0; tick < kTicks; ++tick) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      auto message = std::make_unique<Message>();
      message->keyA = static_cast<std::uint32_t>(i + 1);
      message->keyB = 1;
      message->bytes.assign(kEntityMessage, 0);
      IpcChannel::WriteMessageHeader(message->bytes.data(), 6, 1);
      auto& queue = queues[ids[i]];
      // The same coalescing rule: drop the second of a key pair.
      int seen = 0;
      for (auto it = queue.begin(); it != queue.end(); ++it) {
        if ((*it)->keyA == message->keyA && (*it)->keyB == message->keyB && ++seen == 2) {
          queue.erase(it);
          break;
        }
      }
      queue.push_back(std::move(message));
      Sink& sink = sinks[ids[i]];
      while (!queue.empty()) {
        const auto& front = queue.front();
        const std::size_t size = (16 + front->bytes.size() + 3) & ~std::size_t{3};
        if (sink.used == 0) sink.used = 16;
        std::memcpy(sink.bundle.data() + sink.used + 16, front->bytes.data(), front->bytes.size());
        sink.used += size;
        queue.pop_front();
      }
    }
    for (auto& [id, sink] : sinks) {
      sink.bytes += sink.used;
      sink.used = 0;
    }
  }
}

void BM_UnorderedMapDequeFlush(benchmark::State& state) {
  PeerQueues queues;
  PeerSinks sinks;
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < kEntities; ++i) {
    const std::uint32_t id = 0x100 + static_cast<std::uint32_t>(i);
    queues[id];
    sinks[id];
    ids.push_back(id);
  }
  for (auto _ : state) PeerTicks(queues, sinks, ids);
  state.SetItemsProcessed(state.iterations() * kTicks * kEntities);
}
BENCHMARK(BM_UnorderedMapDequeFlush)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  std::printf("\nRatios (channel / plain; goals: bundling within 1.5, entity queues at or below 1.2):\n");
  summary.PrintRatio("100,000 zone messages bundled and parsed", "BM_ChannelBundleParse",
                     "BM_PlainBundleWalk");
  summary.PrintRatio("10,000 entity queues flushed per tick", "BM_EntityQueuesFlush",
                     "BM_UnorderedMapDequeFlush");
  benchmark::Shutdown();
  return 0;
}
