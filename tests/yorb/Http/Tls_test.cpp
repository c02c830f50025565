// https against openssl s_server with a test authority made at test time:
// accepted when the client names the authority, refused without it, for a
// certificate of another host and on a redirect from https to http.

#include <gtest/gtest.h>

#include <string>

#include "HttpHarness.h"
#include "yorb/Misc/ErrorStack.h"

namespace Yorb::Http::tls_test {

using harness::Drive;
using harness::Recorder;
using harness::ResultCodes;

constexpr std::int32_t kSecureFailure = 12175;
const std::vector<std::int32_t> kRefused = {kSecureFailure, Misc::ErrorStack::kSystemErrorMarker,
                                            kErrorTransport};

class TlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!harness::HaveProgram("openssl")) GTEST_SKIP() << "openssl missing";
    const std::string d = dir_.Path();
    // A test authority and a certificate for "localhost" only, signed by it.
    const std::string make =
        "cd " + d +
        " && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out "
        "ca.crt"
        " -days 2 -subj /CN=CorvaneTestAuthority"
        " && openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key -out "
        "server.csr"
        " -subj /CN=localhost"
        " && printf 'subjectAltName=DNS:localhost\\nbasicConstraints=CA:FALSE\\n' > server.ext"
        " && openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out server.crt -days "
        "2"
        " -extfile server.ext && mkdir -p www && printf 'secret page\\n' > www/page.txt";
    ASSERT_EQ(std::system(("(" + make + ") >/dev/null 2>&1").c_str()), 0);
    port_ = harness::FreePort();
    server_ = std::make_unique<harness::Process>(
        "cd " + d + "/www && exec openssl s_server -quiet -accept 127.0.0.1:" + std::to_string(port_) +
        " -cert ../server.crt -key ../server.key" + " -WWW >/dev/null 2>&1");
    ASSERT_TRUE(harness::WaitForPort(port_));
  }

  // Fetches the URL with or without the test authority; the saved codes.
  std::vector<std::int32_t> Fetch(const std::string& url, bool withAuthority, std::string* body = nullptr) {
    HttpClient client;
    HttpClient::Settings settings;
    if (withAuthority) settings.extraCaFile = dir_.File("ca.crt");
    settings.receiveTimeoutMs = 3000;
    EXPECT_TRUE(client.Open(settings));
    Recorder recorder;
    HttpRequest* request = client.CreateRequest();
    harness::Released released(client, request);
    recorder.Attach(*request);
    EXPECT_TRUE(request->Open(url.c_str(), "GET"));
    EXPECT_TRUE(request->Send(nullptr, nullptr, 0, 0, true));
    EXPECT_TRUE(Drive(client, request));
    if (body != nullptr) *body = recorder.body;
    statusCode_ = recorder.statusCode;
    completes_ = recorder.completes;
    return ResultCodes(request);
  }

  std::string Url(const char* host) const {
    return std::string("https://") + host + ":" + std::to_string(port_) + "/page.txt";
  }

  harness::TempDir dir_;
  std::uint16_t port_ = 0;
  std::unique_ptr<harness::Process> server_;
  int statusCode_ = -1;
  int completes_ = 0;
};

TEST_F(TlsTest, AcceptedWithTheTestAuthority) {
  std::string body;
  EXPECT_TRUE(Fetch(Url("localhost"), true, &body).empty());
  EXPECT_EQ(body, "secret page\n");
  EXPECT_EQ(statusCode_, 200);
  EXPECT_EQ(completes_, 1);
}

TEST_F(TlsTest, RefusedWithoutItAndForAnotherHost) {
  EXPECT_EQ(Fetch(Url("localhost"), false), kRefused);
  // The certificate names localhost, not the address.
  EXPECT_EQ(Fetch(Url("127.0.0.1"), true), kRefused);
}

TEST_F(TlsTest, RedirectFromHttpsToHttpIsRefused) {
  if (!harness::HaveProgram("socat")) GTEST_SKIP() << "socat missing";
  harness::ScriptedServer plain([](int fd, const std::string&) {
    return harness::SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nplain");
  });
  const std::uint16_t port = harness::FreePort();
  harness::WriteFile(dir_.File("redirect.txt"),
                     "HTTP/1.1 302 Found\r\nLocation: " + plain.Url("/") + "\r\nContent-Length: 0\r\n\r\n");
  harness::Process redirector("exec socat OPENSSL-LISTEN:" + std::to_string(port) +
                              ",bind=127.0.0.1,reuseaddr,fork,verify=0,cert=" + dir_.File("server.crt") +
                              ",key=" + dir_.File("server.key") + " SYSTEM:'cat " +
                              dir_.File("redirect.txt") + "; sleep 1' >/dev/null 2>&1");
  ASSERT_TRUE(harness::WaitForPort(port));
  std::string body;
  EXPECT_EQ(Fetch("https://localhost:" + std::to_string(port) + "/", true, &body), kRefused);
  EXPECT_TRUE(body.empty());
  EXPECT_TRUE(plain.Requests().empty());
}

}  // namespace Yorb::Http::tls_test
