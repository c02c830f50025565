// The transport below the client, driven the way a caller that does all its
// work in the status callback drives it: each completion asks for the next
// step from inside the callback.
#include <gtest/gtest.h>

#include <algorithm>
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
// With `closeAfterBytes`, closes the request inside the read completion that
// brings it past that many bytes. Every data-available notification also
// asks for a second read and a query, which must be refused while the first
// read is outstanding.
struct ChainedReader {
  std::vector<char> buffer;
  std::string body;
  std::atomic<bool> done{false};
  std::atomic<std::uint32_t> error{0};
  std::size_t closeAfterBytes = 0;
  // The first query is left to the test's thread, which asks it once the
  // headers are in.
  bool firstQueryOutside = false;
  std::atomic<bool> headersSeen{false};
  bool closed = false;
  int callsAfterClose = 0;
  int secondCallsAccepted = 0;
  int secondCallsRefusedOther = 0;
  // Every how many steps the next read is asked through a query (and taken
  // on its data-available); the other steps ask the read at once, before
  // the data may have arrived. 0: never a query.
  int queryEvery = 1;
  int steps = 0;

  bool QueriesNext() const { return queryEvery != 0 && steps % queryEvery == 0; }
  bool AskNext(HINTERNET request) {
    return QueriesNext()
               ? WinHttpQueryDataAvailable(request, nullptr)
               : WinHttpReadData(request, buffer.data(), static_cast<std::uint32_t>(buffer.size()), nullptr);
  }

  void End(std::uint32_t code) {
    error.store(code);
    done.store(true);
  }

  static void Callback(HINTERNET request, std::uintptr_t context, std::uint32_t status, void* information,
                       std::uint32_t length) {
    auto& reader = *reinterpret_cast<ChainedReader*>(context);
    if (reader.closed) {
      ++reader.callsAfterClose;
      return;
    }
    switch (status) {
      case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
        if (!WinHttpReceiveResponse(request, nullptr)) reader.End(GetLastError());
        break;
      case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        if (reader.firstQueryOutside) {
          reader.headersSeen.store(true);
        } else if (!reader.AskNext(request)) {
          reader.End(GetLastError());
        }
        break;
      case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE: {
        std::uint32_t available = 0;
        std::memcpy(&available, information, sizeof(available));
        if (available == 0) {
          reader.End(0);
        } else if (!WinHttpReadData(request, reader.buffer.data(),
                                    static_cast<std::uint32_t>(reader.buffer.size()), nullptr)) {
          reader.End(GetLastError());
        } else {
          reader.CountSecond(WinHttpReadData(request, reader.buffer.data(), 1, nullptr));
          reader.CountSecond(WinHttpQueryDataAvailable(request, nullptr));
        }
        break;
      }
      case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        reader.body.append(static_cast<const char*>(information), length);
        ++reader.steps;
        if (reader.closeAfterBytes != 0 && reader.body.size() >= reader.closeAfterBytes) {
          reader.closed = true;
          const bool closedOk = WinHttpCloseHandle(request);
          reader.End(closedOk ? 0 : GetLastError());
        } else if (length == 0) {
          reader.End(0);  // a read asked at once ends the body with nothing
        } else if (!reader.AskNext(request)) {
          reader.End(GetLastError());
        }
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

  void CountSecond(bool accepted) {
    if (accepted) {
      ++secondCallsAccepted;
    } else if (GetLastError() != ERROR_WINHTTP_INCORRECT_HANDLE_STATE) {
      ++secondCallsRefusedOther;
    }
  }
};

// A request handle of its own, opened on a fresh session and connection.
struct OpenRequest {
  explicit OpenRequest(std::uint16_t port) {
    session = WinHttpOpen(u"transport-test", WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
    connection = session != nullptr ? WinHttpConnect(session, u"127.0.0.1", port, 0) : nullptr;
    request = connection != nullptr
                  ? WinHttpOpenRequest(connection, u"GET", u"/long", nullptr, nullptr, nullptr, 0)
                  : nullptr;
  }
  ~OpenRequest() {
    if (request != nullptr) WinHttpCloseHandle(request);
    if (connection != nullptr) WinHttpCloseHandle(connection);
    if (session != nullptr) WinHttpCloseHandle(session);
  }
  OpenRequest(const OpenRequest&) = delete;
  OpenRequest& operator=(const OpenRequest&) = delete;

  // Sends with `reader` as context and waits (bounded) until it is done.
  bool Run(ChainedReader& reader) {
    const std::uint32_t flags = WINHTTP_CALLBACK_FLAG_SENDREQUEST_COMPLETE |
                                WINHTTP_CALLBACK_FLAG_HEADERS_AVAILABLE |
                                WINHTTP_CALLBACK_FLAG_DATA_AVAILABLE | WINHTTP_CALLBACK_FLAG_READ_COMPLETE |
                                WINHTTP_CALLBACK_FLAG_REQUEST_ERROR;
    if (WinHttpSetStatusCallback(request, &ChainedReader::Callback, flags, 0) ==
            WINHTTP_INVALID_STATUS_CALLBACK ||
        !WinHttpSendRequest(request, nullptr, 0, nullptr, 0, 0, reinterpret_cast<std::uintptr_t>(&reader))) {
      return false;
    }
    const auto end = harness::Clock::now() + std::chrono::seconds(60);
    if (reader.firstQueryOutside) {
      while (!reader.headersSeen.load() && harness::Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      // Some of the body is held by then: the notifications run on this
      // thread, inside the call.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (!WinHttpQueryDataAvailable(request, nullptr)) reader.End(GetLastError());
    }
    while (!reader.done.load() && harness::Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (reader.closed) {
      request = nullptr;  // closed by the reader
    } else {
      WinHttpSetStatusCallback(request, nullptr, 0, 0);
    }
    return reader.done.load();
  }

  HINTERNET session = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;
};

std::string LongBody(std::size_t bytes) {
  std::string body(bytes, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + (i * 7 + i / 4093) % 26);
  return body;
}

// A long body read in 16-byte steps asked from the callbacks: each step's
// completion is delivered after the callback that asked for it returns, so
// the steps neither nest nor run the thread's stack out.
TEST(TransportTest, ReadsAskedFromCallbacksRunAsALoopNotARecursion) {
  constexpr std::size_t kStepBytes = 16;
  const std::string body = LongBody(4U << 20);
  harness::ScriptedServer server([&](int fd, const std::string&) {
    return harness::SendAll(
        fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  });
  OpenRequest open(server.Port());
  ASSERT_NE(open.request, nullptr);
  ChainedReader reader;
  reader.buffer.resize(kStepBytes);
  ASSERT_TRUE(open.Run(reader));
  EXPECT_EQ(reader.error.load(), 0U);
  EXPECT_EQ(reader.body.size(), body.size());
  EXPECT_TRUE(reader.body == body);
  // One read or query at a time, also while a completion waits to be delivered.
  EXPECT_EQ(reader.secondCallsAccepted, 0);
  EXPECT_EQ(reader.secondCallsRefusedOther, 0);
}

// A body arriving in uneven pieces with pauses, then the rest at once
// (more than the transport holds, so it pauses and resumes libcurl), read
// through buffers of several sizes: after a data-available notification
// (bytes already held), asked at once from the read completion (before the
// bytes arrive), or the two in turn. Every byte arrives once, in order.
TEST(TransportTest, BodyArrivesWholeThroughReadsOfEverySize) {
  const std::string body = LongBody((5U << 19) + 4099);
  harness::ScriptedServer server([&](int fd, const std::string&) {
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    if (!harness::SendAll(fd, head)) return false;
    const std::size_t pieces[] = {1, 511, 4096, 65537, 1000, 130000};
    std::size_t at = 0;
    for (int turn = 0; turn < 24 && at < body.size() / 2; ++turn) {
      const std::size_t n = std::min(pieces[turn % 6], body.size() - at);
      if (!harness::SendAll(fd, body.substr(at, n))) return false;
      at += n;
      std::this_thread::sleep_for(std::chrono::milliseconds(turn % 3));
    }
    return harness::SendAll(fd, body.substr(at));
  });
  struct Case {
    const char* name;
    std::size_t bufferBytes;
    int queryEvery;
  };
  const Case cases[] = {
      {"1 KiB reads after each data-available", 1024, 1},
      {"100-byte reads after each data-available", 100, 1},
      {"reads of a block and 3 bytes after each data-available", 65539, 1},
      {"1 KiB reads asked at once", 1024, 0},
      {"reads larger than the body asked at once", 4U << 20, 0},
      {"4 KiB reads, a query and a read at once in turn", 4096, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenRequest open(server.Port());
    ASSERT_NE(open.request, nullptr);
    ChainedReader reader;
    reader.buffer.resize(c.bufferBytes);
    reader.queryEvery = c.queryEvery;
    ASSERT_TRUE(open.Run(reader));
    EXPECT_EQ(reader.error.load(), 0U);
    EXPECT_EQ(reader.body.size(), body.size());
    EXPECT_TRUE(reader.body == body);
    EXPECT_EQ(reader.secondCallsAccepted, 0);
    EXPECT_EQ(reader.secondCallsRefusedOther, 0);
  }
}

// A request closed inside its own read completion, in the middle of a body
// that is still arriving and partly held: no notification follows, and the
// transfer outlives the loop that was delivering it, whether that loop runs
// on the session's thread or inside a call of the test's thread.
TEST(TransportTest, RequestClosedInsideItsReadCompletionGetsNoMoreNotifications) {
  const std::string body = LongBody(1U << 20);
  harness::ScriptedServer server([&](int fd, const std::string&) {
    return harness::SendAll(
        fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  });
  for (const bool outside : {false, true}) {
    SCOPED_TRACE(outside ? "first query from the test's thread" : "every step from the callbacks");
    OpenRequest open(server.Port());
    ASSERT_NE(open.request, nullptr);
    ChainedReader reader;
    reader.buffer.resize(1024);
    reader.closeAfterBytes = outside ? 1 : 64 * 1024;
    reader.firstQueryOutside = outside;
    ASSERT_TRUE(open.Run(reader));
    EXPECT_EQ(reader.error.load(), 0U);
    EXPECT_TRUE(reader.closed);
    EXPECT_EQ(reader.callsAfterClose, 0);
    EXPECT_EQ(reader.body, body.substr(0, reader.body.size()));
  }
}

// A handle is refused once closed, also on the thread that used it just
// before (which checks a handle it used last without the handle lock), and
// on another thread; a handle opened after it works.
TEST(TransportTest, ClosedHandleIsRefusedOnTheThreadThatUsedItLast) {
  const std::uintptr_t context = 1;
  auto setContext = [&](HINTERNET handle) {
    return WinHttpSetOption(handle, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof(context));
  };
  OpenRequest first(9);
  ASSERT_NE(first.request, nullptr);
  HINTERNET stale = first.request;
  ASSERT_TRUE(setContext(stale));
  ASSERT_TRUE(setContext(stale));
  ASSERT_TRUE(WinHttpCloseHandle(stale));
  first.request = nullptr;

  struct Case {
    const char* name;
    bool (*call)(HINTERNET);
  };
  const Case cases[] = {
      {"set option",
       [](HINTERNET h) {
         const std::uintptr_t value = 2;
         return WinHttpSetOption(h, WINHTTP_OPTION_CONTEXT_VALUE, &value, sizeof(value));
       }},
      {"query data", [](HINTERNET h) { return WinHttpQueryDataAvailable(h, nullptr); }},
      {"read data",
       [](HINTERNET h) {
         char byte = 0;
         return WinHttpReadData(h, &byte, 1, nullptr);
       }},
      {"close", [](HINTERNET h) { return WinHttpCloseHandle(h); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.call(stale));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    std::uint32_t otherError = 0;
    bool otherResult = true;
    std::thread other([&] {
      otherResult = c.call(stale);
      otherError = GetLastError();
    });
    other.join();
    EXPECT_FALSE(otherResult);
    EXPECT_EQ(otherError, ERROR_INVALID_HANDLE);
  }
  OpenRequest second(9);
  ASSERT_NE(second.request, nullptr);
  EXPECT_TRUE(setContext(second.request));
  EXPECT_TRUE(setContext(second.request));
}

}  // namespace Yorb::Http::transport_test
