// The transport below the client, driven the way a caller that does all its
// work in the status callback drives it: each completion asks for the next
// step from inside the callback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/WinHttp/WinHttp.h"
#include "tests/yorb/Http/HttpHarness.h"

namespace Yorb::Http::transport_test {

using namespace Platform;

// Reads a whole body in small steps, every step asked from the callback.
struct ChainedReader {
  std::vector<char> buffer;
  std::string body;
  std::atomic<bool> done{false};
  std::atomic<std::uint32_t> error{0};
  std::atomic<int> threadsSeen{0};

  void End(std::uint32_t code) {
    error.store(code);
    done.store(true);
  }

  static void Callback(HINTERNET request, std::uintptr_t context, std::uint32_t status, void* information,
                       std::uint32_t length) {
    auto& reader = *reinterpret_cast<ChainedReader*>(context);
    switch (status) {
      case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
        if (!WinHttpReceiveResponse(request, nullptr)) reader.End(GetLastError());
        break;
      case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        if (!WinHttpQueryDataAvailable(request, nullptr)) reader.End(GetLastError());
        break;
      case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE: {
        std::uint32_t available = 0;
        std::memcpy(&available, information, sizeof(available));
        if (available == 0) {
          reader.End(0);
        } else if (!WinHttpReadData(request, reader.buffer.data(),
                                    static_cast<std::uint32_t>(reader.buffer.size()), nullptr)) {
          reader.End(GetLastError());
        }
        break;
      }
      case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        reader.body.append(static_cast<const char*>(information), length);
        if (!WinHttpQueryDataAvailable(request, nullptr)) reader.End(GetLastError());
        break;
      case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
        WINHTTP_ASYNC_RESULT result;
        std::memcpy(&result, information, sizeof(result));
        reader.End(result.dwError);
        break;
      }
      default:
        break;
    }
  }
};

// A long body read in 16-byte steps asked from the callbacks: each step's
// completion is delivered after the callback that asked for it returns, so
// the steps neither nest nor run the thread's stack out.
TEST(TransportTest, ReadsAskedFromCallbacksRunAsALoopNotARecursion) {
  constexpr std::size_t kBodyBytes = 4U << 20;
  constexpr std::size_t kStepBytes = 16;
  std::string body(kBodyBytes, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + (i * 7 + i / 4093) % 26);
  harness::ScriptedServer server([&](int fd, const std::string&) {
    return harness::SendAll(
        fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  });

  HINTERNET session = WinHttpOpen(u"transport-test", WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
  ASSERT_NE(session, nullptr);
  HINTERNET connection = WinHttpConnect(session, u"127.0.0.1", server.Port(), 0);
  ASSERT_NE(connection, nullptr);
  HINTERNET request = WinHttpOpenRequest(connection, u"GET", u"/long", nullptr, nullptr, nullptr, 0);
  ASSERT_NE(request, nullptr);
  ChainedReader reader;
  reader.buffer.resize(kStepBytes);
  const std::uint32_t flags = WINHTTP_CALLBACK_FLAG_SENDREQUEST_COMPLETE |
                              WINHTTP_CALLBACK_FLAG_HEADERS_AVAILABLE | WINHTTP_CALLBACK_FLAG_DATA_AVAILABLE |
                              WINHTTP_CALLBACK_FLAG_READ_COMPLETE | WINHTTP_CALLBACK_FLAG_REQUEST_ERROR;
  ASSERT_NE(WinHttpSetStatusCallback(request, &ChainedReader::Callback, flags, 0),
            WINHTTP_INVALID_STATUS_CALLBACK);
  ASSERT_TRUE(
      WinHttpSendRequest(request, nullptr, 0, nullptr, 0, 0, reinterpret_cast<std::uintptr_t>(&reader)));

  const auto end = harness::Clock::now() + std::chrono::seconds(60);
  while (!reader.done.load() && harness::Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  WinHttpSetStatusCallback(request, nullptr, 0, 0);
  WinHttpCloseHandle(request);
  WinHttpCloseHandle(connection);
  WinHttpCloseHandle(session);
  ASSERT_TRUE(reader.done.load());
  EXPECT_EQ(reader.error.load(), 0U);
  EXPECT_EQ(reader.body.size(), body.size());
  EXPECT_TRUE(reader.body == body);
}

}  // namespace Yorb::Http::transport_test
