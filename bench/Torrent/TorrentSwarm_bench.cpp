// A 256 MiB single-file torrent from one of our clients to another on
// loopback, against the same transfer between two libtorrent-rasterbar
// sessions in two python3 processes, and a plain copy of the file (the
// least the work can cost: read it once, write it once). Each side's time
// runs from the leecher's start until it holds every verified piece; the
// seeder is up and has checked its data before. Ends with a summary of
// ratios; run with --benchmark_repetitions=N (medians are used).
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Component/source/Torrent/Client/TorrentClient.h"
#include "Component/source/Torrent/Client/TorrentTask.h"
#include "bench/Misc/RatioSummary.h"
#include "tools/Torrent/TorrentWriter.h"

namespace {

namespace fs = std::filesystem;
using namespace Component::Torrent;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kTotal = std::uint64_t{256} << 20;
constexpr std::uint32_t kPieceLength = 256 * 1024;
constexpr auto kLimit = std::chrono::seconds(300);

// The libtorrent side: "seed" serves the folder until a "stop" file appears;
// "leech" connects to the seeder, downloads and prints the seconds from its
// start to its last piece.
constexpr const char kLibtorrentScript[] = R"PY(
import os, sys, time
import libtorrent as lt
role, torrent, folder, port = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
settings = {'listen_interfaces': '127.0.0.1:%d' % (port if role == 'seed' else 0), 'enable_dht': False,
            'enable_lsd': False, 'enable_upnp': False, 'enable_natpmp': False,
            'enable_outgoing_utp': False, 'enable_incoming_utp': False,
            'allow_multiple_connections_per_ip': True}
session = lt.session(settings)
info = lt.torrent_info(torrent)
if role == 'seed':
    # The seeder checks its data first, as ours does, and is ready once it seeds.
    handle = session.add_torrent({'ti': info, 'save_path': folder})
    deadline = time.monotonic() + 300
    while not handle.status().is_seeding and time.monotonic() < deadline:
        time.sleep(0.01)
    print('ready', flush=True)
    while not os.path.exists(os.path.join(folder, 'stop')):
        time.sleep(0.05)
else:
    start = time.monotonic()
    handle = session.add_torrent({'ti': info, 'save_path': folder})
    handle.connect_peer(('127.0.0.1', port))
    deadline = start + 300
    while not handle.status().is_seeding and time.monotonic() < deadline:
        time.sleep(0.001)
    print('%.6f' % (time.monotonic() - start if handle.status().is_seeding else -1), flush=True)
)PY";

std::uint16_t FreePort() {
  const int handle = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  std::uint16_t port = 0;
  if (::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(handle);
  return port;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Payload {
  Payload() {
    char pattern[] = "/tmp/corvane_swarm_bench_XXXXXX";
    if (const char* made = ::mkdtemp(pattern)) folder = made;
    seed = folder / "seed";
    fs::create_directories(seed);
    file = seed / "payload.bin";
    {
      std::ofstream out(file, std::ios::binary);
      std::mt19937_64 generator(42);
      std::vector<std::uint64_t> block(1 << 17);
      for (std::uint64_t written = 0; written < kTotal; written += block.size() * 8) {
        for (auto& word : block) word = generator();
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(block.size() * 8));
      }
    }
    Tools::Torrent::MetainfoOptions options;
    options.announce = "http://127.0.0.1:1/announce";
    options.pieceLength = kPieceLength;
    std::string document;
    std::string error;
    if (Tools::Torrent::WriteMetainfo(file, options, &document, &error)) {
      torrent = folder / "payload.torrent";
      WriteFile(torrent, document);
    }
    WriteFile(folder / "swarm_side.py", kLibtorrentScript);
  }
  ~Payload() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  fs::path folder;
  fs::path seed;
  fs::path file;
  fs::path torrent;
};

Payload& Shared() {
  static Payload payload;
  return payload;
}

// Our client with the standard protocol, no tracker.
TorrentClient* OpenClient(char tag, std::uint16_t port) {
  static std::list<TorrentId> ids;
  ids.emplace_back(std::string("-YB0001-benchpeer00") + tag);
  TorrentClientConfig config;
  config.firstPort = port;
  config.lastPort = static_cast<std::uint16_t>(port + 20);
  config.peerId = &ids.back();
  config.announceKey = 1;
  config.optionFlags = 0;
  return TorrentClient::Create(config, nullptr);
}

bool Complete(const TorrentTask* task) {
  TaskStatusInfo status;
  task->GetStatus(status);
  return status.complete;
}

bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = Clock::now() + kLimit;
  while (Clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

void Own_Transfer256MiB(benchmark::State& state) {
  Payload& payload = Shared();
  TorrentClient* seeder = OpenClient('s', FreePort());
  if (seeder == nullptr) {
    state.SkipWithError("the seeding client did not open");
    return;
  }
  TorrentTaskConfig seedConfig;
  seedConfig.torrentPath = payload.torrent.string();
  seedConfig.targetDirectory = payload.seed.string();
  seedConfig.flags = TorrentTaskBase::kFlagNoTracker;
  TorrentTask* seed = seeder->AddTask(seedConfig);
  if (seed != nullptr) seed->Start();
  if (seed == nullptr || !WaitFor([&] { return Complete(seed); })) {
    state.SkipWithError("the seeder did not start");
    TorrentClient::Destroy(seeder);
    return;
  }
  std::list<PreferredPeer> initial(1);
  initial.front().address = seeder->GetListenEndpoint();
  initial.front().address.SetHost("127.0.0.1");
  for (auto _ : state) {
    const fs::path leech = payload.folder / "own-leech";
    fs::create_directories(leech);
    TorrentClient* leecher = OpenClient('l', FreePort());
    TorrentTaskConfig config;
    config.torrentPath = payload.torrent.string();
    config.targetDirectory = leech.string();
    config.initialPeers = &initial;
    config.flags = TorrentTaskBase::kFlagInitialPeersOnly | TorrentTaskBase::kFlagSkipRecheck;
    TorrentTask* task = leecher != nullptr ? leecher->AddTask(config) : nullptr;
    if (task == nullptr) {
      state.SkipWithError("the leeching client did not open");
      TorrentClient::Destroy(leecher);
      break;
    }
    const auto start = Clock::now();
    task->Start();
    const bool done = WaitFor([&] { return Complete(task); });
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!done) state.SkipWithError("the transfer did not finish");
    TorrentClient::Destroy(leecher);
    fs::remove_all(leech);
    if (!done) break;
  }
  TorrentClient::Destroy(seeder);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

struct Child {
  explicit Child(const std::vector<std::string>& arguments) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(fds[1], 1);
      ::close(fds[0]);
      std::vector<char*> argv;
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    out = ::fdopen(fds[0], "r");
  }
  ~Child() {
    if (out != nullptr) std::fclose(out);
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
  std::string Line() {
    char line[128] = {};
    if (out == nullptr || std::fgets(line, sizeof line, out) == nullptr) return {};
    return line;
  }
  pid_t pid = -1;
  FILE* out = nullptr;
};

void Peer_Libtorrent256MiB(benchmark::State& state) {
  Payload& payload = Shared();
  if (std::system("/usr/bin/python3 -c 'import libtorrent' > /dev/null 2>&1") != 0) {
    state.SkipWithError("python3-libtorrent is not installed");
    return;
  }
  const std::string script = (payload.folder / "swarm_side.py").string();
  const std::string port = std::to_string(FreePort());
  fs::remove(payload.seed / "stop");
  Child seeder({"/usr/bin/python3", script, "seed", payload.torrent.string(), payload.seed.string(), port});
  if (seeder.Line().rfind("ready", 0) != 0) {
    state.SkipWithError("the libtorrent seeder did not start");
    return;
  }
  for (auto _ : state) {
    const fs::path leech = payload.folder / "lt-leech";
    fs::create_directories(leech);
    Child leecher({"/usr/bin/python3", script, "leech", payload.torrent.string(), leech.string(), port});
    const double seconds = std::atof(leecher.Line().c_str());
    fs::remove_all(leech);
    if (seconds <= 0) {
      state.SkipWithError("the libtorrent transfer did not finish");
      break;
    }
    state.SetIterationTime(seconds);
  }
  WriteFile(payload.seed / "stop", "");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

void Limit_Copy256MiB(benchmark::State& state) {
  Payload& payload = Shared();
  const fs::path copy = payload.folder / "copy.bin";
  for (auto _ : state) {
    const auto start = Clock::now();
    fs::copy_file(payload.file, copy, fs::copy_options::overwrite_existing);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    fs::remove(copy);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

BENCHMARK(Own_Transfer256MiB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(Peer_Libtorrent256MiB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(Limit_Copy256MiB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (Shared().torrent.empty()) {
    std::fprintf(stderr, "could not write the payload\n");
    return 1;
  }
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintRatio("own transfer / libtorrent transfer (goal 1.2)", "Own_Transfer256MiB",
                     "Peer_Libtorrent256MiB");
  summary.PrintRatio("own transfer / plain copy (goal 4)", "Own_Transfer256MiB", "Limit_Copy256MiB");
  benchmark::Shutdown();
  return 0;
}
