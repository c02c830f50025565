// The version check of a 50-part signed reply (64 KiB metainfo files) from a
// lighttpd on loopback that the benchmark starts: fetched, stored, split,
// each part's signature verified and the parts named; against the curl
// program saving the same body plus sha1sum over the 50 part files. Needs
// lighttpd, curl and sha1sum.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Component/source/Patch/VersionCheck.h"
#include "bench/Misc/RatioSummary.h"
#include "tools/Patch/VersionReplyWriter.h"
#include "yorb/Crypt/Cert.h"
#include "yorb/Http/HttpClient.h"

namespace {

constexpr int kParts = 50;
constexpr std::size_t kPartSize = 64 * 1024;
constexpr auto kCheckLimit = std::chrono::seconds(30);
// The owner services the client this often (a busy loop would compete with the
// transport and worker threads for the processor).
constexpr int kOwnerTickUs = 200;

std::string g_dir;
std::uint16_t g_port = 0;
Yorb::Crypt::Cert* g_certificate = nullptr;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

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

// A key, its certificate, the reply's body and fields, and the lighttpd that
// serves them; gone at the end.
class Server {
 public:
  bool Start() {
    char name[] = "/tmp/corvane-vercheck-bench-XXXXXX";
    if (::mkdtemp(name) == nullptr) return false;
    g_dir = name;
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
    certificate_.Import(der, static_cast<std::size_t>(derLength));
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
    g_certificate = &certificate_;

    Tools::Patch::VersionReplySpec spec;
    std::filesystem::create_directories(g_dir + "/www/patch/vercheck/game");
    std::filesystem::create_directories(g_dir + "/parts");
    std::uint32_t state = 7;
    for (int i = 0; i < kParts; ++i) {
      Tools::Patch::ReplyPartSpec part;
      part.location = "P" + std::to_string(100 + i) + ".torrent";
      part.content.resize(kPartSize);
      for (char& c : part.content) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
      }
      part.patchLength = 1 << 20;
      WriteFile(g_dir + "/parts/" + part.location, part.content);
      spec.parts.push_back(std::move(part));
    }
    WriteFile(g_dir + "/www/patch/vercheck/game/100", Tools::Patch::WriteMultipartBody(spec, &signer));
    g_port = FreePort();
    const std::string conf =
        "server.document-root = \"" + g_dir + "/www\"\nserver.port = " + std::to_string(g_port) +
        "\nserver.bind = \"127.0.0.1\"\nserver.modules = ( \"mod_setenv\", \"mod_staticfile\" )\n"
        "server.errorlog = \"" +
        g_dir + "/error.log\"\nmimetype.assign = ( \"\" => \"multipart/mixed; boundary=" + spec.boundary +
        "\" )\nsetenv.add-response-header = ( \"X-Latest-Version\" => \"150\", \"X-Protocol\" => "
        "\"yorb.torrent\", \"X-Patch-Module\" => \"ZuDudez\", \"X-Info-Url\" => "
        "\"http://127.0.0.1/info\", \"Content-Location\" => \"reply.body\" )\n";
    WriteFile(g_dir + "/lighttpd.conf", conf);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      const std::string path = g_dir + "/lighttpd.conf";
      ::execlp("lighttpd", "lighttpd", "-D", "-f", path.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return WaitForPort(g_port);
  }
  ~Server() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (!g_dir.empty()) std::filesystem::remove_all(g_dir);
  }

 private:
  Yorb::Crypt::Cert certificate_;
  pid_t pid_ = -1;
};

void BM_VersionCheck50Parts(benchmark::State& state) {
  Yorb::Http::HttpClient client;
  client.Open(Yorb::Http::HttpClient::Settings{});
  const std::string download = g_dir + "/download";
  const std::string port = std::to_string(g_port);
  for (auto _ : state) {
    Component::Patch::VersionCheck check(client);
    if (!check.Start("127.0.0.1", port.c_str(), Yorb::Misc::Utf8String("game"), "100",
                     Yorb::Misc::Utf8String(download), g_certificate, true)) {
      state.SkipWithError("start failed");
      break;
    }
    const auto deadline = std::chrono::steady_clock::now() + kCheckLimit;
    while (check.IsBusy() && std::chrono::steady_clock::now() < deadline) {
      client.Update();
      std::this_thread::sleep_for(std::chrono::microseconds(kOwnerTickUs));
    }
    std::uint32_t code = 0;
    Component::Patch::VersionCheckResult result;
    if (!check.GetResult(code, result) || code != Component::Patch::VersionCheck::kResultPatches ||
        result.patches.size() != kParts) {
      state.SkipWithError("check failed");
      break;
    }
  }
  client.Close();
}

void BM_CurlAndSha1sum50Parts(benchmark::State& state) {
  const std::string command = "curl -s -o " + g_dir +
                              "/curl.body http://127.0.0.1:" + std::to_string(g_port) +
                              "/patch/vercheck/game/100 && sha1sum " + g_dir + "/parts/* > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("curl or sha1sum failed");
      break;
    }
  }
}

BENCHMARK(BM_VersionCheck50Parts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlAndSha1sum50Parts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Server server;
  if (!server.Start()) {
    std::fprintf(stderr, "cannot start lighttpd on loopback\n");
    return 1;
  }
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  std::printf("\nRatio (version check / curl + sha1sum; goal within 1.5):\n");
  summary.PrintRatio("50-part reply", "BM_VersionCheck50Parts", "BM_CurlAndSha1sum50Parts");
  benchmark::Shutdown();
  return 0;
}
