// The cut-tool link against plain references, side by side in one run:
//   100,000 mixed packets received on one thread (the transport's) and
//   dispatched on another (the link's update) through the receiver, its
//   queue and its command container, against the same buffers copied into a
//   std::mutex-guarded std::deque, looked up in an unordered_map and run
//   through a virtual call (goal 1.3x);
//   a 16 MiB "BinaryData" transfer sent by a tool thread over the local
//   socket and assembled into a switch resource through the transport's
//   pump and the link's update, against plain send/recv of the same bytes
//   over a socket pair (goal 1.3x).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "src/Util/Cut/Communicator.h"
#include "src/Util/Cut/CutScenePlayerControl.h"
#include "src/Util/Cut/IPacketCommand.h"
#include "src/Util/Cut/PacketCommandContainer.h"
#include "src/Util/Cut/PacketCommandQueue.h"
#include "src/Util/Cut/PacketCommandReader.h"
#include "src/Util/Cut/PacketReceiver.h"
#include "src/Util/Cut/SwitchResource.h"
#include "src/Util/IToolTransport.h"
#include "src/Util/LocalToolTransport.h"
#include "tests/support/TempFolder.h"
#include "tools/CutToolPacket/CutToolPacketWriter.h"

namespace {

namespace Link = YORB::Ulka::Util::Cut::CutToolCommunicator;
namespace P = Tools::CutToolPacket;
using YORB::Ulka::Util::ToolFrame;

constexpr int kPackets = 100000;
constexpr std::size_t kTransferSize = 16u << 20;

// Four kinds of packet in turn, each naming a command that reads one value.
std::vector<P::Bytes> MixedPackets() {
  const P::Bytes kinds[] = {P::SetCurrentFrame(7), P::ReplyEndOfBlock(1), P::ResetTarget(2),
                            P::PacketWriter("StopSchedule").U32(3).bytes()};
  std::vector<P::Bytes> packets;
  packets.reserve(kPackets);
  for (int i = 0; i < kPackets; ++i) packets.push_back(kinds[i % 4]);
  return packets;
}
const char* const kNames[] = {"SetCurrentFrame", "ReplyEndOfBlock", "ResetTarget", "StopSchedule"};

std::atomic<int> g_executed{0};

class CountingCommand : public Link::IPacketCommand {
 public:
  void Execute(Link::PacketCommandReader* reader) override {
    benchmark::DoNotOptimize(reader->ReadUInt32());
    g_executed.fetch_add(1, std::memory_order_relaxed);
    delete reader;
  }
};

class NullTransport : public YORB::Ulka::Util::IToolTransport {
 public:
  bool RegisterReceiveFunction(std::uint32_t, YORB::Ulka::Util::ToolReceiveFunction f, void* c) override {
    function = f;
    context = c;
    return true;
  }
  YORB::Ulka::Util::ToolReceiveFunction function = nullptr;
  void* context = nullptr;
};

void BM_LinkReceiveAndDispatch(benchmark::State& state) {
  const std::vector<P::Bytes> packets = MixedPackets();
  NullTransport transport;
  Link::PacketReceiver receiver(&transport);
  auto* container = new Link::PacketCommandContainer();
  for (const char* name : kNames) container->Register(name, new CountingCommand());
  receiver.SetContainer(container);
  receiver.SetQueue(new Link::PacketCommandQueue());
  for (auto _ : state) {
    g_executed = 0;
    std::thread transportThread([&] {
      for (const P::Bytes& p : packets) {
        ToolFrame frame{0, 0, p.data(), static_cast<std::uint32_t>(p.size())};
        transport.function(transport.context, frame);
      }
    });
    for (long spins = 0; g_executed.load(std::memory_order_relaxed) < kPackets && spins < 100'000'000;
         ++spins)
      receiver.Dispatch();
    transportThread.join();
    receiver.Dispatch();
    if (g_executed != kPackets) {
      state.SkipWithError("packets lost");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kPackets);
}
BENCHMARK(BM_LinkReceiveAndDispatch)->Unit(benchmark::kMillisecond)->UseRealTime();

// The limit: the same buffers copied into a locked deque, their names
// looked up in a hash map and run through a virtual call.
class PlainCommand {
 public:
  virtual ~PlainCommand() = default;
  virtual void Execute(const std::vector<std::uint8_t>& packet) {
    const std::size_t at = 4 + packet[4];
    std::uint32_t value = 0;
    if (at + 4 <= packet.size()) std::memcpy(&value, packet.data() + at, 4);
    benchmark::DoNotOptimize(value);
    g_executed.fetch_add(1, std::memory_order_relaxed);
  }
};

void BM_MutexDequeMapAndVirtualCall(benchmark::State& state) {
  const std::vector<P::Bytes> packets = MixedPackets();
  PlainCommand command;
  std::unordered_map<std::string_view, PlainCommand*> commands;
  for (const char* name : kNames) commands.emplace(name, &command);
  std::mutex lock;
  std::deque<std::vector<std::uint8_t>> queue;
  for (auto _ : state) {
    g_executed = 0;
    std::thread transportThread([&] {
      for (const P::Bytes& p : packets) {
        std::vector<std::uint8_t> copy(p.begin(), p.end());
        std::lock_guard<std::mutex> guard(lock);
        queue.push_back(std::move(copy));
      }
    });
    for (long spins = 0; g_executed.load(std::memory_order_relaxed) < kPackets && spins < 100'000'000;
         ++spins) {
      while (true) {
        std::vector<std::uint8_t> packet;
        {
          std::lock_guard<std::mutex> guard(lock);
          if (queue.empty()) break;
          packet = std::move(queue.front());
          queue.pop_front();
        }
        const char* name = reinterpret_cast<const char*>(packet.data() + 5);
        const auto found = commands.find(std::string_view(name, strnlen(name, packet.size() - 5)));
        if (found != commands.end()) found->second->Execute(packet);
      }
    }
    transportThread.join();
  }
  state.SetItemsProcessed(state.iterations() * kPackets);
}
BENCHMARK(BM_MutexDequeMapAndVirtualCall)->Unit(benchmark::kMillisecond)->UseRealTime();

// CPU time in milliseconds: the calling thread's, and the whole process's.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
double ThreadSystemMs() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return static_cast<double>(usage.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(usage.ru_stime.tv_usec) * 1e-3;
}
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The process's page faults and context switches (every thread's, the
// finished ones' too) so far.
struct ProcessEvents {
  double faults = 0;
  double voluntary = 0;
  double involuntary = 0;
  static ProcessEvents Now() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {static_cast<double>(usage.ru_minflt + usage.ru_majflt), static_cast<double>(usage.ru_nvcsw),
            static_cast<double>(usage.ru_nivcsw)};
  }
};

// The CPU each thread spent in the timed part of the iterations, per
// iteration: the sending tool's, the receiving (benchmark) thread's, and
// the rest (the transport's reading thread); the threads' sum; and the
// page faults and context switches (waits, and preemptions by other
// programs on the core) a transfer.
struct CpuShares {
  double tool = 0;
  double receiver = 0;
  double receiverSystem = 0;
  double process = 0;
  ProcessEvents events;
  void Add(const ProcessEvents& from, const ProcessEvents& to) {
    events.faults += to.faults - from.faults;
    events.voluntary += to.voluntary - from.voluntary;
    events.involuntary += to.involuntary - from.involuntary;
  }
  void Report(benchmark::State& state) const {
    const auto perIteration = benchmark::Counter::kAvgIterations;
    state.counters["tool_cpu_ms"] = benchmark::Counter(tool, perIteration);
    state.counters["recv_cpu_ms"] = benchmark::Counter(receiver, perIteration);
    state.counters["recv_sys_ms"] = benchmark::Counter(receiverSystem, perIteration);
    state.counters["other_cpu_ms"] = benchmark::Counter(process - tool - receiver, perIteration);
    state.counters["sum_cpu_ms"] = benchmark::Counter(process, perIteration);
    state.counters["faults"] = benchmark::Counter(events.faults, perIteration);
    state.counters["waits"] = benchmark::Counter(events.voluntary, perIteration);
    state.counters["preempted"] = benchmark::Counter(events.involuntary, perIteration);
  }
};

// The same bytes for both transfers.
P::Bytes TransferBytes() {
  P::Bytes data(kTransferSize);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 31 + (i >> 12));
  return data;
}

// Every transfer starts from the same caches on both sides: after the
// check, which reads the assembled bytes and a copy of the data, a pass
// over memory twice the size of the last-level cache leaves neither the
// sender's nor the receiver's buffer cached. (Without it the reference's
// one receive buffer, just read by its check, starts warm, while the link,
// which assembles each transfer in the memory of the one before last,
// writes into colder memory: the ratio then moved with the cache's state.)
class CacheSweep {
 public:
  void Run() {
    if (memory_.empty()) memory_.assign(kSize, 1);
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < memory_.size(); i += 64) sum += memory_[i];
    benchmark::DoNotOptimize(sum);
  }

 private:
  static constexpr std::size_t kSize = 64u << 20;
  std::vector<std::uint8_t> memory_;
};

bool SendAll(int fd, const std::uint8_t* data, std::size_t size) {
  for (std::size_t at = 0; at < size;) {
    const ssize_t n = send(fd, data + at, size - at, MSG_NOSIGNAL);
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

int ConnectTo(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void BM_BinaryDataOverLocalSocket(benchmark::State& state) {
  TestSupport::TempFolder folder{"corvane_cutlinkbench_"};
  const std::string path = (folder.Path() / "cut.sock").string();
  YORB::Ulka::Util::LocalToolTransport transport;
  if (!transport.Open(path)) {
    state.SkipWithError("no socket");
    return;
  }
  Link::Communicator link;
  link.SetTransport(&transport);
  link.Initialize(nullptr, nullptr, nullptr);
  const P::Bytes data = TransferBytes();
  // The tool's records, built once: the benchmark measures the link. One
  // stream whose serial fields are set anew before each transfer (found
  // where the streams of two serials differ), so the sender reads the same
  // memory every time, as the reference's does.
  std::vector<P::Bytes> streams;
  for (std::uint16_t serial = 1; serial <= 2; ++serial) {
    P::Bytes stream;
    for (const P::Bytes& packet : P::BinaryDataTransfer(0x77, serial, data)) {
      const P::Bytes record = P::TransportRecord(P::kMessageId, 0, packet);
      stream.insert(stream.end(), record.begin(), record.end());
    }
    streams.push_back(std::move(stream));
  }
  std::vector<std::size_t> serialBytes;
  for (std::size_t i = 0; i < streams[0].size(); ++i)
    if (streams[0][i] != streams[1][i]) serialBytes.push_back(i);
  P::Bytes records = std::move(streams[0]);
  streams.clear();
  std::uint16_t serial = 0;
  CpuShares cpu;
  std::set<const std::uint8_t*> buffers;
  CacheSweep sweep;
  Link::SwitchResourceContainer* container = link.GetControl()->GetSwitchResourceContainer();
  for (auto _ : state) {
    state.PauseTiming();
    ++serial;
    const auto serialByte = static_cast<std::uint8_t>((serial - 1) % 2 + 1);
    for (const std::size_t at : serialBytes) records[at] = serialByte;
    state.ResumeTiming();
    const ProcessEvents events0 = ProcessEvents::Now();
    const double process0 = ProcessCpuMs();
    const double receiver0 = ThreadCpuMs();
    const double receiverSystem0 = ThreadSystemMs();
    double toolCpu = 0;
    std::thread tool([&] {
      const double start = ThreadCpuMs();
      const int fd = ConnectTo(path);
      if (fd < 0) return;
      SendAll(fd, records.data(), records.size());
      close(fd);
      toolCpu = ThreadCpuMs() - start;
    });
    Link::SwitchResource* done = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (long spins = 0; done == nullptr && spins < 50'000'000 && std::chrono::steady_clock::now() < deadline;
         ++spins) {
      transport.Pump();
      link.Update();
      done = container->Query(0x77);
      if (done != nullptr && done->GetSerial() != static_cast<std::uint16_t>((serial - 1) % 2 + 1)) {
        done->Release();
        done = nullptr;
      }
      // Nothing else to do until more records come: wait for them, as the
      // reference's receiving thread waits in recv.
      if (done == nullptr) transport.WaitForRecords(std::chrono::milliseconds(2));
    }
    tool.join();
    for (int i = 0; i < 100 && transport.IsConnected(); ++i) transport.Pump();
    cpu.receiver += ThreadCpuMs() - receiver0;
    cpu.receiverSystem += ThreadSystemMs() - receiverSystem0;
    cpu.process += ProcessCpuMs() - process0;
    cpu.tool += toolCpu;
    cpu.Add(events0, ProcessEvents::Now());
    // The check of the assembled bytes is not the link's work.
    state.PauseTiming();
    const bool whole = done != nullptr && std::memcmp(done->GetData(), data.data(), data.size()) == 0;
    if (done != nullptr) buffers.insert(done->GetData());
    sweep.Run();
    state.ResumeTiming();
    if (!whole) {
      if (done != nullptr) done->Release();
      state.SkipWithError("transfer incomplete");
      break;
    }
    done->Release();
  }
  link.Finalize();
  cpu.Report(state);
  // The distinct memory the transfers were assembled in.
  state.counters["buffers"] = static_cast<double>(buffers.size());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kTransferSize));
}
BENCHMARK(BM_BinaryDataOverLocalSocket)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainSendRecvOverSocketPair(benchmark::State& state) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
    state.SkipWithError("no socket pair");
    return;
  }
  const P::Bytes data = TransferBytes();
  // Checked against a copy of its own, as the link's transfer is: the
  // check leaves the sender's bytes out of the caches in both.
  const P::Bytes expected = TransferBytes();
  P::Bytes in(kTransferSize);
  CpuShares cpu;
  CacheSweep sweep;
  for (auto _ : state) {
    const ProcessEvents events0 = ProcessEvents::Now();
    const double process0 = ProcessCpuMs();
    const double receiver0 = ThreadCpuMs();
    const double receiverSystem0 = ThreadSystemMs();
    double toolCpu = 0;
    std::thread tool([&] {
      const double start = ThreadCpuMs();
      SendAll(pair[0], data.data(), data.size());
      toolCpu = ThreadCpuMs() - start;
    });
    std::size_t at = 0;
    while (at < kTransferSize) {
      const ssize_t n = recv(pair[1], in.data() + at, kTransferSize - at, 0);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    tool.join();
    cpu.receiver += ThreadCpuMs() - receiver0;
    cpu.receiverSystem += ThreadSystemMs() - receiverSystem0;
    cpu.process += ProcessCpuMs() - process0;
    cpu.tool += toolCpu;
    cpu.Add(events0, ProcessEvents::Now());
    // The same check as the link's, outside the timing as there: both
    // transfers start with the caches it leaves.
    state.PauseTiming();
    const bool whole = at == kTransferSize && std::memcmp(in.data(), expected.data(), expected.size()) == 0;
    sweep.Run();
    state.ResumeTiming();
    if (!whole) {
      state.SkipWithError("transfer incomplete");
      break;
    }
  }
  cpu.Report(state);
  close(pair[0]);
  close(pair[1]);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kTransferSize));
}
BENCHMARK(BM_PlainSendRecvOverSocketPair)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
