// The whole road of a 64 MiB patch on loopback, as the patch phase drives
// it: version check (a signed reply from a lighttpd), download through our
// torrent client from one of our clients seeding through a tracker, and
// installation into an empty root; against the download (a torrent task of
// a fresh client, started and waited for) and the installation (the applier
// in check-then-apply mode) measured alone. Needs lighttpd and python3.

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Component/source/Patch/PatchInstall.h"
#include "Component/source/Patch/PatchTorrentDownload.h"
#include "Component/source/Patch/VersionCheck.h"
#include "Component/source/Patch/ZuDudezApply.h"
#include "Component/source/Torrent/Client/TorrentClient.h"
#include "Component/source/Torrent/Client/TorrentTask.h"
#include "bench/Misc/RatioSummary.h"
#include "tools/Patch/TreePatch.h"
#include "tools/Patch/VersionReplyWriter.h"
#include "tools/Torrent/TorrentWriter.h"
#include "yorb/Crypt/Cert.h"
#include "yorb/Http/HttpClient.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Yorb::Misc::Utf8String;
using namespace Component;

constexpr int kFiles = 16;
constexpr std::size_t kFileSize = std::size_t{4} << 20;
constexpr std::uint32_t kPieceLength = 256 * 1024;
constexpr auto kLimit = std::chrono::seconds(300);
constexpr auto kOwnerTick = std::chrono::microseconds(500);

// Announces are answered with every other peer that announced.
constexpr const char kTrackerScript[] = R"PY(
import http.server, os, socket, struct, sys, time, urllib.parse
root = sys.argv[1]
peers = {}
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.0'
    def do_GET(self):
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query, encoding='latin-1')
        port = int(query.get('port', ['0'])[0])
        key = (self.client_address[0], port)
        if query.get('event', [''])[0] == 'stopped':
            peers.pop(key, None)
        elif port != 0:
            peers[key] = 1
        compact = b''.join(socket.inet_aton(h) + struct.pack('>H', p) for (h, p) in peers if (h, p) != key)
        body = b'd8:intervali1800e12:min intervali1e5:peers%d:%se' % (len(compact), compact)
        self.send_response(200)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
server.timeout = 0.1
print(server.server_address[1], flush=True)
deadline = time.time() + 900
while time.time() < deadline and not os.path.exists(os.path.join(root, 'stop')):
    server.handle_request()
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

bool PortAnswers(std::uint16_t port) {
  const int handle = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool up = ::connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(handle);
  return up;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

template <class Condition>
bool WaitFor(Condition condition) {
  const auto deadline = Clock::now() + kLimit;
  while (Clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

pid_t Spawn(const std::vector<std::string>& arguments, int outFd) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (outFd >= 0) ::dup2(outFd, 1);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

void End(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

// Services the HTTP client from its own thread, as the owner does.
class HttpPump {
 public:
  HttpPump() {
    Yorb::Http::HttpClient::Settings settings;
    settings.connectTimeoutMs = 5000;
    settings.receiveTimeoutMs = 10000;
    open_ = client_.Open(settings);
    thread_ = std::thread([this] {
      while (!stop_.load()) {
        client_.Update();
        std::this_thread::sleep_for(kOwnerTick);
      }
    });
  }
  ~HttpPump() {
    stop_.store(true);
    thread_.join();
    client_.Close();
  }
  Yorb::Http::HttpClient* Get() { return &client_; }
  bool IsOpen() const { return open_; }

 private:
  Yorb::Http::HttpClient client_;
  bool open_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

Torrent::TorrentClient* OpenClient(Yorb::Http::HttpClient* http, const std::string& tag) {
  static std::list<Torrent::TorrentId> ids;
  std::string id = "-YB0001-roadpeer" + tag;
  id.resize(20, '0');
  ids.emplace_back(id);
  Torrent::TorrentClientConfig config;
  config.listenHost = "127.0.0.1";
  config.firstPort = FreePort();
  config.lastPort = static_cast<std::uint16_t>(config.firstPort + 20);
  config.peerId = &ids.back();
  config.announceKey = 7;
  config.protocolName = Patch::GetPatchProtocolName();
  return Torrent::TorrentClient::Create(config, http);
}

// The patch, its metainfo, the signed reply, the tracker, the lighttpd and
// the seeding client; gone at the end.
struct Road {
  bool Start() {
    char pattern[] = "/tmp/corvane_road_bench_XXXXXX";
    if (const char* made = ::mkdtemp(pattern)) folder = made;
    if (folder.empty() || !http.IsOpen()) return false;
    fs::create_directories(folder / "v1");
    std::mt19937_64 generator(5);
    std::string bytes(kFileSize, '\0');
    for (int i = 0; i < kFiles; ++i) {
      for (std::size_t j = 0; j + 8 <= bytes.size(); j += 8) {
        const std::uint64_t word = generator();
        std::memcpy(&bytes[j], &word, 8);
      }
      WriteFile(folder / "v2" / ("dir" + std::to_string(i % 4)) / ("file" + std::to_string(i) + ".bin"),
                bytes);
    }
    patch = folder / "seed" / "p101.zdz";
    fs::create_directories(patch.parent_path());
    std::string error;
    if (!Tools::Patch::WriteTreePatch((folder / "v1").string(), (folder / "v2").string(), patch.string(),
                                      Tools::Patch::TreePatchOptions{}, nullptr, &error)) {
      std::fprintf(stderr, "patch: %s\n", error.c_str());
      return false;
    }
    // Tracker.
    WriteFile(folder / "tracker.py", kTrackerScript);
    int fds[2];
    if (::pipe(fds) != 0) return false;
    tracker = Spawn({"python3", (folder / "tracker.py").string(), folder.string()}, fds[1]);
    ::close(fds[1]);
    FILE* out = ::fdopen(fds[0], "r");
    unsigned port = 0;
    if (out == nullptr || std::fscanf(out, "%u", &port) != 1) return false;
    trackerOut = out;
    Tools::Torrent::MetainfoOptions options;
    options.announce = "http://127.0.0.1:" + std::to_string(port) + "/announce";
    options.pieceLength = kPieceLength;
    if (!Tools::Torrent::WriteMetainfo(patch, options, &metainfo, &error)) return false;
    torrent = folder / "p101.torrent";
    WriteFile(torrent, metainfo);
    // Key, certificate and the reply from lighttpd.
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* x509 = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
    X509_gmtime_adj(X509_getm_notBefore(x509), 0);
    X509_gmtime_adj(X509_getm_notAfter(x509), 3600);
    X509_set_pubkey(x509, key);
    X509_set_issuer_name(x509, X509_get_subject_name(x509));
    X509_sign(x509, key, EVP_sha256());
    unsigned char* der = nullptr;
    const int derLength = i2d_X509(x509, &der);
    certificate.Import(der, static_cast<std::size_t>(derLength));
    OPENSSL_free(der);
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* pem = nullptr;
    const long pemLength = BIO_get_mem_data(bio, &pem);
    Yorb::Crypt::PrivateKey signer;
    signer.ImportPem(pem, static_cast<std::size_t>(pemLength));
    BIO_free(bio);
    X509_free(x509);
    EVP_PKEY_free(key);
    Tools::Patch::VersionReplySpec spec;
    Tools::Patch::ReplyPartSpec part;
    part.location = "p101.torrent";
    part.content = metainfo;
    part.patchLength = static_cast<std::int64_t>(fs::file_size(patch));
    spec.parts.push_back(part);
    WriteFile(folder / "www" / "patch" / "vercheck" / "game" / "100",
              Tools::Patch::WriteMultipartBody(spec, &signer));
    httpPort = FreePort();
    WriteFile(folder / "lighttpd.conf",
              "server.document-root = \"" + (folder / "www").string() +
                  "\"\nserver.port = " + std::to_string(httpPort) +
                  "\nserver.bind = \"127.0.0.1\"\nserver.modules = ( \"mod_setenv\", \"mod_staticfile\" )\n"
                  "server.errorlog = \"" +
                  (folder / "lighttpd.log").string() +
                  "\"\nmimetype.assign = ( \"\" => \"multipart/mixed; boundary=" + spec.boundary +
                  "\" )\nsetenv.add-response-header = ( \"X-Latest-Version\" => \"101\", \"X-Protocol\" => "
                  "\"yorb.torrent\", \"X-Patch-Module\" => \"ZuDudez\", \"X-Info-Url\" => "
                  "\"http://127.0.0.1/info\", \"Content-Location\" => \"reply.body\" )\n");
    lighttpd = Spawn({"/usr/sbin/lighttpd", "-D", "-f", (folder / "lighttpd.conf").string()}, -1);
    if (!WaitFor([&] { return PortAnswers(httpPort); })) return false;
    // The seeder.
    seeder = OpenClient(http.Get(), "seed");
    if (seeder == nullptr) return false;
    Torrent::TorrentTaskConfig config;
    config.torrentPath = Utf8String(torrent.string());
    config.targetDirectory = Utf8String(patch.parent_path().string());
    Torrent::TorrentTask* task = seeder->AddTask(config);
    if (task == nullptr) return false;
    task->Start();
    return WaitFor([&] {
      Torrent::TaskStatusInfo status;
      task->GetStatus(status);
      return status.status == Torrent::TorrentTaskStatus::Started && status.complete;
    });
  }
  ~Road() {
    Torrent::TorrentClient::Destroy(seeder);
    End(lighttpd);
    if (!folder.empty()) WriteFile(folder / "stop", "");
    End(tracker);
    if (trackerOut != nullptr) std::fclose(trackerOut);
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }
  // A fresh download folder and an empty root for one iteration.
  void Fresh() {
    fs::remove_all(folder / "download");
    fs::remove_all(folder / "root");
    fs::create_directories(folder / "download");
    fs::create_directories(folder / "root");
  }
  std::string NextTag() { return std::to_string(++clients); }

  HttpPump http;
  fs::path folder;
  fs::path patch;
  fs::path torrent;
  std::string metainfo;
  Yorb::Crypt::Cert certificate;
  pid_t tracker = -1;
  FILE* trackerOut = nullptr;
  pid_t lighttpd = -1;
  std::uint16_t httpPort = 0;
  Torrent::TorrentClient* seeder = nullptr;
  int clients = 0;
};

Road* g_road = nullptr;

template <class Stage>
bool Drive(const Stage& stage) {
  const auto deadline = Clock::now() + kLimit;
  while (stage.IsBusy() && Clock::now() < deadline) std::this_thread::sleep_for(kOwnerTick);
  return !stage.IsBusy();
}

bool RunRoad(Road& road, Torrent::TorrentClient& leecher) {
  const Utf8String repository("game");
  const Utf8String download((road.folder / "download").string());
  Patch::VersionCheckResult checked;
  {
    Patch::VersionCheck check(*road.http.Get());
    if (!check.Start("127.0.0.1", std::to_string(road.httpPort).c_str(), repository, "100", download,
                     &road.certificate, true) ||
        !Drive(check)) {
      return false;
    }
    std::uint32_t code = 0;
    if (!check.GetResult(code, checked) || code != Patch::VersionCheck::kResultPatches) return false;
  }
  std::vector<Patch::PatchInstallContext> installs;
  {
    Patch::PatchTorrentDownload stage(leecher);
    bool success = false;
    if (!stage.Start(repository, checked.patches, download, true) || !Drive(stage) ||
        !stage.GetResult(success, installs) || !success) {
      return false;
    }
  }
  Patch::PatchInstall install;
  bool installed = false;
  return install.Start(repository, installs, 0, Utf8String((road.folder / "root").string()), true) &&
         Drive(install) && install.GetResult(installed) && installed;
}

void Road_CheckDownloadInstall64MiB(benchmark::State& state) {
  Road& road = *g_road;
  for (auto _ : state) {
    road.Fresh();
    Torrent::TorrentClient* leecher = OpenClient(road.http.Get(), road.NextTag());
    if (leecher == nullptr) {
      state.SkipWithError("the client did not open");
      break;
    }
    const auto start = Clock::now();
    const bool done = RunRoad(road, *leecher);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    Torrent::TorrentClient::Destroy(leecher);
    if (!done) {
      state.SkipWithError("the road did not finish");
      break;
    }
  }
}

void Alone_Download64MiB(benchmark::State& state) {
  Road& road = *g_road;
  for (auto _ : state) {
    road.Fresh();
    Torrent::TorrentClient* leecher = OpenClient(road.http.Get(), road.NextTag());
    Torrent::TorrentTaskConfig config;
    config.torrentPath = Utf8String(road.torrent.string());
    config.targetDirectory = Utf8String((road.folder / "download").string());
    Torrent::TorrentTask* task = leecher != nullptr ? leecher->AddTask(config) : nullptr;
    if (task == nullptr) {
      state.SkipWithError("the client did not open");
      Torrent::TorrentClient::Destroy(leecher);
      break;
    }
    const auto start = Clock::now();
    task->Start();
    const bool done = WaitFor([&] {
      Torrent::TaskStatusInfo status;
      task->GetStatus(status);
      return status.complete && status.status == Torrent::TorrentTaskStatus::Started;
    });
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    Torrent::TorrentClient::Destroy(leecher);
    if (!done) {
      state.SkipWithError("the download did not finish");
      break;
    }
  }
}

void Alone_Install64MiB(benchmark::State& state) {
  Road& road = *g_road;
  for (auto _ : state) {
    road.Fresh();
    const auto start = Clock::now();
    Patch::ZuDudezApply apply(Utf8String(road.patch.string()), Utf8String((road.folder / "root").string()),
                              -1, -1);
    const bool done = apply.ApplyPatch(Patch::Apply::kModeCheckThenApply, nullptr);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!done) {
      state.SkipWithError("the installation failed");
      break;
    }
  }
}

BENCHMARK(Road_CheckDownloadInstall64MiB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(Alone_Download64MiB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(Alone_Install64MiB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Road road;
  if (!road.Start()) {
    std::fprintf(stderr, "cannot set up the road on loopback (lighttpd, python3)\n");
    return 1;
  }
  g_road = &road;
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  const double whole = summary.TimeOf("Road_CheckDownloadInstall64MiB");
  const double download = summary.TimeOf("Alone_Download64MiB");
  const double install = summary.TimeOf("Alone_Install64MiB");
  std::printf("\nRatio (whole road / download alone + installation alone; goal within 1.1):\n");
  if (whole > 0 && download + install > 0) {
    std::printf("  64 MiB patch: %.1f ms / (%.1f + %.1f) ms = %.3f\n", whole / 1e6, download / 1e6,
                install / 1e6, whole / (download + install));
  } else {
    std::printf("  a side did not run\n");
  }
  g_road = nullptr;
  benchmark::Shutdown();
  return 0;
}
