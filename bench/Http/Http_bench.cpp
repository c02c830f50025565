// The HTTP client against libcurl's easy interface, side by side, fetching
// from a lighttpd on loopback that the benchmark starts: one 64 MB body, and
// 1,000 small bodies on a kept-alive connection. The curl program doing the
// same fetches is reported. Ends with the ratios; run with
// --benchmark_repetitions=N (medians are used); --server_cpu=N pins the
// lighttpd to that processor. Needs lighttpd and curl.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "bench/Misc/RatioSummary.h"
#include "yorb/Http/HttpClient.h"
#include "yorb/Http/HttpRequest.h"

namespace {

using Yorb::Http::HttpClient;
using Yorb::Http::HttpRequest;
using Yorb::Http::HttpRequestStatus;

constexpr std::size_t kBigBody = 64U << 20;
constexpr std::size_t kSmallBody = 256;
constexpr int kSmallFetches = 1000;

std::string g_base;  // "http://127.0.0.1:<port>"

// Counts the body bytes of a request.
struct Counter {
  std::size_t bytes = 0;
  bool Data(HttpRequest*, const std::uint8_t*, std::uint32_t count) {
    bytes += count;
    return true;
  }
};

// One GET through the client; the bytes of the body, 0 on failure.
std::size_t ClientFetch(HttpClient& client, const std::string& url) {
  Counter counter;
  HttpRequest* request = client.CreateRequest();
  request->OnReceiveData().Bind(&counter, &Counter::Data);
  if (!request->Open(url.c_str(), "GET") || !request->Send(nullptr, nullptr, 0, 0, true)) {
    client.ReleaseRequest(request);
    return 0;
  }
  client.Update();
  request->Wait(HttpRequestStatus::Finished);
  bool succeeded = false;
  request->GetResult(succeeded);
  client.ReleaseRequest(request);
  return succeeded ? counter.bytes : 0;
}

std::size_t CountBytes(char*, std::size_t size, std::size_t count, void* user) {
  *static_cast<std::size_t*>(user) += size * count;
  return size * count;
}

std::size_t EasyFetch(CURL* easy, const std::string& url) {
  std::size_t bytes = 0;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CountBytes);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bytes);
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  return curl_easy_perform(easy) == CURLE_OK ? bytes : 0;
}

void BM_ClientBody64MB(benchmark::State& state) {
  HttpClient client;
  client.Open(HttpClient::Settings());
  const std::string url = g_base + "/big.bin";
  for (auto _ : state) {
    if (ClientFetch(client, url) != kBigBody) state.SkipWithError("fetch failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBigBody));
}
BENCHMARK(BM_ClientBody64MB)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CurlEasyBody64MB(benchmark::State& state) {
  CURL* easy = curl_easy_init();
  const std::string url = g_base + "/big.bin";
  for (auto _ : state) {
    if (EasyFetch(easy, url) != kBigBody) state.SkipWithError("fetch failed");
  }
  curl_easy_cleanup(easy);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBigBody));
}
BENCHMARK(BM_CurlEasyBody64MB)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CurlProgramBody64MB(benchmark::State& state) {
  const std::string command = "curl -s -f -o /dev/null " + g_base + "/big.bin";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  }
}
BENCHMARK(BM_CurlProgramBody64MB)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ClientSmall1000(benchmark::State& state) {
  HttpClient client;
  client.Open(HttpClient::Settings());
  const std::string url = g_base + "/small.txt";
  for (auto _ : state) {
    for (int i = 0; i < kSmallFetches; ++i) {
      if (ClientFetch(client, url) != kSmallBody) state.SkipWithError("fetch failed");
    }
  }
}
BENCHMARK(BM_ClientSmall1000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CurlEasySmall1000(benchmark::State& state) {
  CURL* easy = curl_easy_init();
  const std::string url = g_base + "/small.txt";
  for (auto _ : state) {
    for (int i = 0; i < kSmallFetches; ++i) {
      if (EasyFetch(easy, url) != kSmallBody) state.SkipWithError("fetch failed");
    }
  }
  curl_easy_cleanup(easy);
}
BENCHMARK(BM_CurlEasySmall1000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CurlProgramSmall1000(benchmark::State& state) {
  // One process, 1,000 URLs on its kept-alive connection.
  const std::string command =
      "curl -s -f '" + g_base + "/small.txt?[1-" + std::to_string(kSmallFetches) + "]' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  }
}
BENCHMARK(BM_CurlProgramSmall1000)->UseRealTime()->Unit(benchmark::kMillisecond);

std::uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

bool WaitForPort(std::uint16_t port) {
  for (int attempt = 0; attempt < 250; ++attempt) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    if (up) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The lighttpd of the run, with a folder of the two bodies; gone at the end.
class Server {
 public:
  // serverCpu: the processor lighttpd runs on, -1 for wherever the benchmark may run.
  bool Start(int serverCpu) {
    char name[] = "/tmp/corvane-http-bench-XXXXXX";
    if (::mkdtemp(name) == nullptr) return false;
    dir_ = name;
    const std::uint16_t port = FreePort();
    const std::string setup =
        "head -c " + std::to_string(kBigBody) + " /dev/urandom > " + dir_ + "/big.bin && head -c " +
        std::to_string(kSmallBody) + " /dev/urandom > " + dir_ + "/small.txt && printf '" +
        "server.document-root = \"" + dir_ + "\"\\nserver.port = " + std::to_string(port) +
        "\\nserver.bind = \"127.0.0.1\"\\nserver.modules = ( \"mod_staticfile\" )\\nserver.errorlog = \"" +
        dir_ + "/error.log\"\\nserver.max-keep-alive-requests = 100000\\n' > " + dir_ + "/lighttpd.conf";
    if (std::system(setup.c_str()) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (serverCpu >= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(serverCpu, &set);
        if (::sched_setaffinity(0, sizeof(set), &set) != 0) ::_exit(126);
      }
      const std::string conf = dir_ + "/lighttpd.conf";
      ::execlp("lighttpd", "lighttpd", "-D", "-f", conf.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    g_base = "http://127.0.0.1:" + std::to_string(port);
    return WaitForPort(port);
  }
  ~Server() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }

 private:
  std::string dir_;
  pid_t pid_ = -1;
};

// Takes --server_cpu=N out of the arguments; -1 when not given.
int TakeServerCpu(int& argc, char** argv) {
  constexpr const char* kFlag = "--server_cpu=";
  int cpu = -1;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) == 0) {
      cpu = std::atoi(argv[i] + std::strlen(kFlag));
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return cpu;
}

}  // namespace

int main(int argc, char** argv) {
  const int serverCpu = TakeServerCpu(argc, argv);
  benchmark::Initialize(&argc, argv);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  Server server;
  if (!server.Start(serverCpu)) {
    std::fprintf(stderr, "cannot start lighttpd on loopback\n");
    return 1;
  }
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  std::printf("\nRatios (client / libcurl easy; goal: 64 MB within 1.2, 1,000 small bodies within 1.5):\n");
  summary.PrintRatio("one 64 MB body", "BM_ClientBody64MB", "BM_CurlEasyBody64MB");
  summary.PrintRatio("1,000 small bodies", "BM_ClientSmall1000", "BM_CurlEasySmall1000");
  std::printf("Reported (client / curl program):\n");
  summary.PrintRatio("one 64 MB body", "BM_ClientBody64MB", "BM_CurlProgramBody64MB");
  summary.PrintRatio("1,000 small bodies", "BM_ClientSmall1000", "BM_CurlProgramSmall1000");
  benchmark::Shutdown();
  curl_global_cleanup();
  return 0;
}
