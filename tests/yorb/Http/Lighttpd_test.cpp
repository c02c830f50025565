// Requests against a lighttpd the test starts on loopback: every listener,
// the body and the header block equal what the curl program receives.

#include <gtest/gtest.h>

#include <string>

#include "HttpHarness.h"

namespace Yorb::Http::lighttpd_test {

using harness::Drive;
using harness::Recorder;
using harness::ResultCodes;

std::string Pattern(std::size_t size) {
  std::string data(size, '\0');
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
  return data;
}

class LighttpdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!harness::HaveProgram("lighttpd") || !harness::HaveProgram("curl"))
      GTEST_SKIP() << "lighttpd or curl missing";
    port_ = harness::FreePort();
    ASSERT_EQ(std::system(("mkdir -p " + dir_.File("doc")).c_str()), 0);
    harness::WriteFile(dir_.File("doc/small.txt"), "hello, world\n");
    harness::WriteFile(dir_.File("doc/big.bin"), Pattern(300 * 1024));
    harness::WriteFile(dir_.File("lighttpd.conf"),
                       "server.document-root = \"" + dir_.File("doc") +
                           "\"\nserver.port = " + std::to_string(port_) +
                           "\nserver.bind = \"127.0.0.1\"\nserver.modules = ( \"mod_staticfile\" )\n"
                           "server.errorlog = \"" +
                           dir_.File("error.log") +
                           "\"\nmimetype.assign = ( \".txt\" => \"text/plain\", \".bin\" => "
                           "\"application/octet-stream\" )\n");
    server_ = std::make_unique<harness::Process>("exec lighttpd -D -f " + dir_.File("lighttpd.conf"));
    ASSERT_TRUE(harness::WaitForPort(port_));
    ASSERT_TRUE(client_.Open(HttpClient::Settings()));
  }

  std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // What the curl program receives: the header block and the body.
  std::pair<std::string, std::string> CurlFetch(const std::string& url, const std::string& postFile = {}) {
    const std::string headers = dir_.File("curl-headers");
    const std::string body = dir_.File("curl-body");
    std::string command = "curl -s -D " + headers + " -o " + body + " ";
    if (!postFile.empty()) command += "--data-binary @" + postFile + " -H 'Content-Type:' ";
    EXPECT_EQ(std::system((command + "'" + url + "'").c_str()), 0);
    return {harness::ReadFile(headers), harness::ReadFile(body)};
  }

  harness::TempDir dir_;
  std::uint16_t port_ = 0;
  std::unique_ptr<harness::Process> server_;
  HttpClient client_;
};

TEST_F(LighttpdTest, GetMatchesCurl) {
  for (const char* path : {"/small.txt", "/big.bin", "/missing"}) {
    SCOPED_TRACE(path);
    Recorder recorder;
    HttpRequest* request = client_.CreateRequest();
    harness::Released released(client_, request);
    recorder.Attach(*request);
    ASSERT_TRUE(request->Open(Url(path).c_str(), "GET"));
    ASSERT_TRUE(request->Send(nullptr, nullptr, 0, 0, true));
    ASSERT_TRUE(Drive(client_, request));
    EXPECT_TRUE(ResultCodes(request).empty());
    const auto [curlHeaders, curlBody] = CurlFetch(Url(path));
    EXPECT_EQ(recorder.body, curlBody);
    EXPECT_EQ(recorder.completeTotal, curlBody.size());
    EXPECT_EQ(recorder.completes, 1);
    EXPECT_TRUE(recorder.errors.empty());
    const int expectedCode = std::string(path) == "/missing" ? 404 : 200;
    EXPECT_EQ(recorder.statusCode, expectedCode);
    // The block the listener got: status line plus fields, as curl printed them.
    const std::string block = std::string("HTTP/1.1 ") +
                              std::to_string(request->GetStatusLine().GetStatusCode()) + " " +
                              request->GetStatusLine().GetReason() + "\r\n";
    EXPECT_EQ(curlHeaders.compare(0, block.size(), block), 0) << curlHeaders;
    EXPECT_EQ(request->GetStatusLine().GetLength() + request->GetHeader().GetLength(),
              static_cast<int>(curlHeaders.size()));
    // Every field curl saw, with the same value (the date may tick between the two fetches).
    const HttpHeader curlHeader(curlHeaders.c_str() + curlHeaders.find("\r\n") + 2);
    EXPECT_EQ(request->GetHeader().GetCount(), curlHeader.GetCount());
    for (const auto& [name, value] : curlHeader.GetFields()) {
      std::string ours;
      EXPECT_TRUE(request->GetHeader().Find(name.c_str(), ours)) << name;
      if (name != "Date") {
        EXPECT_EQ(ours, value) << name;
      }
    }
    client_.ReleaseRequest(request);
  }
}

TEST_F(LighttpdTest, PostMatchesCurl) {
  const std::string body = Pattern(4000);
  harness::WriteFile(dir_.File("post.bin"), body);
  Recorder recorder;
  recorder.bodyToSend = body;
  HttpRequest* request = client_.CreateRequest();
  harness::Released released(client_, request);
  recorder.Attach(*request);
  ASSERT_TRUE(request->Open(Url("/small.txt").c_str(), "POST"));
  ASSERT_TRUE(request->Send(nullptr, nullptr, 0, static_cast<std::uint32_t>(body.size()), true));
  ASSERT_TRUE(Drive(client_, request));
  EXPECT_TRUE(ResultCodes(request).empty());
  EXPECT_EQ(recorder.writeSizes, std::vector<std::uint32_t>(4, 1024));
  const auto [curlHeaders, curlBody] = CurlFetch(Url("/small.txt"), dir_.File("post.bin"));
  EXPECT_EQ(recorder.body, curlBody);
  EXPECT_EQ(recorder.statusCode, 200);
  client_.ReleaseRequest(request);
}

}  // namespace Yorb::Http::lighttpd_test
