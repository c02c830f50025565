// Requests against a scripted loopback server: the listener sequence, the
// body writer, the failures the transport and the parsers report, cancel,
// release while busy and the status rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "HttpHarness.h"
#include "yorb/Http/HttpError.h"
#include "yorb/Misc/ErrorStack.h"

namespace Yorb::Http::request_test {

using harness::Drive;
using harness::Recorder;
using harness::ResultCodes;
using harness::ScriptedServer;
using Misc::ErrorStack;
using S = HttpRequestStatus;

constexpr std::int32_t kSystemMarker = ErrorStack::kSystemErrorMarker;

std::string Answer(const std::string& body, const std::string& extra = {}) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra + "\r\n" + body;
}

bool Contains(const std::vector<std::int32_t>& codes, std::int32_t code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

class RequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HttpClient::Settings settings;
    settings.receiveTimeoutMs = 700;
    settings.connectTimeoutMs = 2000;
    ASSERT_TRUE(client.Open(settings));
  }

  HttpRequest* Start(const std::string& url, Recorder& recorder, const char* method = "GET") {
    HttpRequest* request = client.CreateRequest();
    EXPECT_NE(request, nullptr);
    recorder.Attach(*request);
    EXPECT_TRUE(request->Open(url.c_str(), method));
    return request;
  }

  HttpClient client;
};

TEST_F(RequestTest, GetRunsEveryListenerOnTheOwnerThreadInOrder) {
  const std::string body(5000, 'x');
  ScriptedServer server([&](int fd, const std::string&) { return harness::SendAll(fd, Answer(body)); });
  Recorder recorder;
  HttpRequest* request = Start(server.Url("/file"), recorder);
  harness::Released released(client, request);
  ASSERT_TRUE(request->Send("X-Test: 1\r\n", nullptr, 0, 0, true));
  ASSERT_TRUE(Drive(client, request));
  bool succeeded = false;
  EXPECT_TRUE(ResultCodes(request, &succeeded).empty());
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(recorder.statusCode, 200);
  EXPECT_EQ(recorder.body, body);
  EXPECT_EQ(recorder.completes, 1);
  EXPECT_EQ(recorder.completeTotal, body.size());
  EXPECT_TRUE(recorder.errors.empty());
  EXPECT_TRUE(recorder.writeSizes.empty());
  std::string length;
  EXPECT_TRUE(request->GetHeader().Find("content-length", length));
  EXPECT_EQ(length, "5000");
  client.ReleaseRequest(request);
  EXPECT_EQ(request, nullptr);
  const std::vector<std::pair<S, S>> expected = {{S::Opening, S::Idle},
                                                 {S::Opened, S::Opening},
                                                 {S::Sending, S::Opened},
                                                 {S::AwaitingResponse, S::Sending},
                                                 {S::ReceivingBody, S::AwaitingResponse},
                                                 {S::Finished, S::ReceivingBody},
                                                 {S::Idle, S::Finished}};
  EXPECT_EQ(recorder.statuses, expected);
  EXPECT_EQ(recorder.threads, std::set<std::uint32_t>{Platform::GetCurrentThreadId()});
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_NE(server.Requests()[0].find("X-Test: 1\r\n"), std::string::npos);
  EXPECT_NE(server.Requests()[0].find("User-Agent: HALVORN HTTP CLIENT 0.1\r\n"), std::string::npos);
}

// A body longer than the transport holds, arriving in uneven pieces with
// pauses and then at once, pumped by updates and by a wait: it reaches the
// data listener byte for byte, in steps of at most 1024 bytes (1024 while
// that much is held), on the owner thread, with one completion at the end.
TEST_F(RequestTest, LongBodyReachesTheListenerByteForByteIn1024ByteSteps) {
  std::string body((5U << 19) + 1001, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 29 + i / 1021) & 0xFF);
  ScriptedServer server([&](int fd, const std::string&) {
    const std::string answer = Answer(body);
    const std::size_t head = answer.size() - body.size();
    const std::size_t pieces[] = {head + 3, 700, 1024, 5000, 70000, 1};
    std::size_t at = 0;
    for (int turn = 0; turn < 18; ++turn) {
      const std::size_t n = std::min(pieces[turn % 6], answer.size() - at);
      if (!harness::SendAll(fd, answer.substr(at, n))) return false;
      at += n;
      std::this_thread::sleep_for(std::chrono::milliseconds(turn % 2));
    }
    return harness::SendAll(fd, answer.substr(at));
  });
  for (const bool waits : {false, true}) {
    SCOPED_TRACE(waits ? "pumped by a wait" : "pumped by updates");
    Recorder recorder;
    HttpRequest* request = Start(server.Url("/long"), recorder);
    harness::Released released(client, request);
    ASSERT_TRUE(request->Send(nullptr, nullptr, 0, 0, true));
    if (waits) {
      client.Update();
      request->Wait(S::Finished);
    } else {
      ASSERT_TRUE(Drive(client, request));
    }
    EXPECT_TRUE(ResultCodes(request).empty());
    EXPECT_EQ(recorder.body.size(), body.size());
    EXPECT_TRUE(recorder.body == body);
    EXPECT_EQ(recorder.completes, 1);
    EXPECT_EQ(recorder.completeTotal, body.size());
    EXPECT_EQ(request->GetTotalReceived(), body.size());
    EXPECT_GE(recorder.dataSizes.size(), body.size() / HttpRequest::kBufferSize);
    EXPECT_TRUE(std::all_of(recorder.dataSizes.begin(), recorder.dataSizes.end(),
                            [](std::uint32_t n) { return n >= 1 && n <= HttpRequest::kBufferSize; }));
    EXPECT_EQ(recorder.threads, std::set<std::uint32_t>{Platform::GetCurrentThreadId()});
    ASSERT_FALSE(recorder.statuses.empty());
    EXPECT_EQ(recorder.statuses.back(), std::make_pair(S::Finished, S::ReceivingBody));
  }
}

TEST_F(RequestTest, PostBodyGoesThroughTheWriterIn1024ByteSteps) {
  std::string body(5000, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
  ScriptedServer server([&](int fd, const std::string& request) {
    const std::string received = request.substr(request.find("\r\n\r\n") + 4);
    return harness::SendAll(fd, Answer(received));
  });
  Recorder recorder;
  recorder.bodyToSend = body.substr(100);
  HttpRequest* request = Start(server.Url("/post"), recorder, "POST");
  harness::Released released(client, request);
  ASSERT_TRUE(request->Send(nullptr, body.data(), 100, static_cast<std::uint32_t>(body.size()), true));
  ASSERT_TRUE(Drive(client, request));
  EXPECT_TRUE(ResultCodes(request).empty());
  EXPECT_EQ(recorder.body, body);  // the server echoed what it got
  EXPECT_EQ(recorder.writeSizes, std::vector<std::uint32_t>(5, 1024));
  client.ReleaseRequest(request);
}

TEST_F(RequestTest, DefaultWriterOverrunsAShortRemainder) {
  ScriptedServer server([&](int fd, const std::string&) { return harness::SendAll(fd, Answer("")); });
  HttpRequest* request = client.CreateRequest();
  harness::Released released(client, request);
  ASSERT_TRUE(request->Open(server.Url().c_str(), "PUT"));
  ASSERT_TRUE(request->Send(nullptr, nullptr, 0, 10, true));
  ASSERT_TRUE(Drive(client, request));
  EXPECT_EQ(ResultCodes(request), std::vector<std::int32_t>{kErrorBodyOverrun});
  client.ReleaseRequest(request);
}

// Answers the transport or the parsers refuse, each ending the request.
struct FailureCase {
  const char* name;
  std::function<bool(int, const std::string&)> script;
  std::vector<std::int32_t> codes;  // the exact saved codes, oldest first
};

TEST_F(RequestTest, FailuresEndTheRequestWithTheirCodes) {
  const std::string bigHeader = "HTTP/1.1 200 OK\r\nX-Big: " + std::string(70 * 1024, 'h') + "\r\n\r\n";
  const FailureCase cases[] = {
      {"empty header block",
       [](int fd, const std::string&) { return harness::SendAll(fd, "no status line at all"); },
       {kErrorEmptyHeader}},
      {"bad status line",
       [](int fd, const std::string&) {
         return harness::SendAll(fd, "HTTP/1.1 200\r\nContent-Length: 0\r\n\r\n");
       },
       {kErrorBadStatusLine}},
      {"oversized header block",
       [&](int fd, const std::string&) { return harness::SendAll(fd, bigHeader); },
       {12183, kSystemMarker, kErrorTransport}},
      {"stall past the time-out",
       [](int, const std::string&) {
         std::this_thread::sleep_for(std::chrono::milliseconds(2500));
         return true;
       },
       {kErrorTimeout, kErrorTransport}},
      {"reset mid-body",
       [](int fd, const std::string&) {
         harness::SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(3000, 'b'));
         std::this_thread::sleep_for(std::chrono::milliseconds(100));
         harness::Reset(fd);
         return false;
       },
       {12030, kSystemMarker, kErrorTransport}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(c.script);
    Recorder recorder;
    HttpRequest* request = Start(server.Url(), recorder);
    harness::Released released(client, request);
    ASSERT_TRUE(request->Send(nullptr, nullptr, 0, 0, true));
    ASSERT_TRUE(Drive(client, request));
    bool succeeded = true;
    EXPECT_EQ(ResultCodes(request, &succeeded), c.codes);
    EXPECT_FALSE(succeeded);
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0], c.codes.back());
    EXPECT_EQ(recorder.completes, 0);
    client.ReleaseRequest(request);
  }
}

TEST_F(RequestTest, NotFoundIsAnAnswerNotAFailure) {
  ScriptedServer server([](int fd, const std::string&) {
    return harness::SendAll(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone");
  });
  Recorder recorder;
  HttpRequest* request = Start(server.Url("/missing"), recorder);
  harness::Released released(client, request);
  ASSERT_TRUE(request->Send(nullptr, nullptr, 0, 0, true));
  ASSERT_TRUE(Drive(client, request));
  EXPECT_TRUE(ResultCodes(request).empty());
  EXPECT_EQ(recorder.statusCode, 404);
  EXPECT_EQ(recorder.body, "gone");
  client.ReleaseRequest(request);
}

// Interim and redirect answers never reach the listener: it sees the final
// response's status line and fields only.
TEST_F(RequestTest, OnlyTheFinalResponseReachesTheHeaderListener) {
  ScriptedServer server([](int fd, const std::string& request) {
    if (request.find("GET /first ") == 0) {
      return harness::SendAll(
          fd, "HTTP/1.1 302 Found\r\nLocation: /final\r\nX-Hop: 1\r\nContent-Length: 5\r\n\r\nmoved");
    }
    return harness::SendAll(
        fd, "HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n" + Answer("final", "X-Last: 1\r\n"));
  });
  Recorder recorder;
  HttpRequest* request = Start(server.Url("/first"), recorder);
  harness::Released released(client, request);
  ASSERT_TRUE(request->Send(nullptr, nullptr, 0, 0, true));
  ASSERT_TRUE(Drive(client, request));
  EXPECT_TRUE(ResultCodes(request).empty());
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(recorder.statusCode, 200);
  EXPECT_EQ(recorder.body, "final");
  std::string value;
  EXPECT_TRUE(request->GetHeader().Find("X-Last", value));
  EXPECT_FALSE(request->GetHeader().Find("X-Hop", value));
  EXPECT_FALSE(request->GetHeader().Find("X-Interim", value));
  EXPECT_FALSE(request->GetHeader().Find("Location", value));
}

TEST_F(RequestTest, RedirectsStopAfterTen) {
  ScriptedServer server([](int fd, const std::string&) {
    return harness::SendAll(fd, "HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n");
  });
  Recorder recorder;
  HttpRequest* request = Start(server.Url("/loop"), recorder);
  harness::Released released(client, request);
  ASSERT_TRUE(request->Send(nullptr, nullptr, 0, 0, true));
  ASSERT_TRUE(Drive(client, request));
  EXPECT_EQ(ResultCodes(request), (std::vector<std::int32_t>{12156, kSystemMarker, kErrorTransport}));
  EXPECT_EQ(server.Requests().size(), 11u);
}

TEST_F(RequestTest, RefusedConnectionIsReported) {
  const std::uint16_t port = harness::FreePort();  // nothing listens there
  Recorder recorder;
  HttpRequest* request = Start("http://127.0.0.1:" + std::to_string(port) + "/", recorder);
  harness::Released released(client, request);
  ASSERT_TRUE(request->Send(nullptr, nullptr, 0, 0, true));
  ASSERT_TRUE(Drive(client, request));
  EXPECT_EQ(ResultCodes(request), (std::vector<std::int32_t>{12029, kSystemMarker, kErrorTransport}));
  client.ReleaseRequest(request);
}

TEST_F(RequestTest, HeaderListenerRefusalWithoutCodeGives10015) {
  ScriptedServer server([](int fd, const std::string&) { return harness::SendAll(fd, Answer("abc")); });
  Recorder recorder;
  recorder.refuseHeader = true;
  HttpRequest* request = Start(server.Url(), recorder);
  harness::Released released(client, request);
  ASSERT_TRUE(request->Send(nullptr, nullptr, 0, 0, true));
  ASSERT_TRUE(Drive(client, request));
  EXPECT_EQ(ResultCodes(request), std::vector<std::int32_t>{kErrorListenerRefused});
  EXPECT_EQ(recorder.errors, std::vector<std::int32_t>{kErrorListenerRefused});
  EXPECT_TRUE(recorder.body.empty());
  client.ReleaseRequest(request);
}

TEST_F(RequestTest, CancelEndsABusyRequestWith10001) {
  ScriptedServer server([&](int, const std::string&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return true;
  });
  Recorder recorder;
  HttpRequest* request = Start(server.Url(), recorder);
  harness::Released released(client, request);
  ASSERT_TRUE(request->Send(nullptr, nullptr, 0, 0, true));
  client.Update();
  EXPECT_TRUE(request->IsBusy());
  request->Cancel();
  ASSERT_TRUE(Drive(client, request));
  bool succeeded = true;
  EXPECT_EQ(ResultCodes(request, &succeeded), std::vector<std::int32_t>{kErrorCancelled});
  EXPECT_FALSE(succeeded);
  EXPECT_EQ(ErrorStack::GetLast(), kErrorCancelled);
  // Reusable after close.
  request->Close();
  EXPECT_TRUE(request->IsIdle());
  EXPECT_TRUE(request->Open(server.Url().c_str(), "GET"));
  client.ReleaseRequest(request);
}

TEST_F(RequestTest, ReleasedWhileBusyGoesToTheFinishingList) {
  ScriptedServer server([&](int, const std::string&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return true;
  });
  Recorder recorder;
  HttpRequest* request = Start(server.Url(), recorder);
  harness::Released released(client, request);
  ASSERT_TRUE(request->Send(nullptr, nullptr, 0, 0, true));
  client.Update();
  client.ReleaseRequest(request);
  EXPECT_EQ(request, nullptr);
  EXPECT_EQ(client.GetActiveCount(), 0u);
  EXPECT_EQ(client.GetFinishingCount(), 1u);
  const std::size_t statusesAtRelease = recorder.statuses.size();
  client.Update();  // the cancel ends it, then it is freed
  EXPECT_EQ(client.GetFinishingCount(), 0u);
  // The caller gave it up (and may be gone): the cancel reaches none of its
  // listeners.
  EXPECT_TRUE(recorder.errors.empty());
  EXPECT_EQ(recorder.statuses.size(), statusesAtRelease);
}

// Counts its own end, so a test sees that a released request's listener is freed.
class CountedReady final : public Misc::IFunction<bool, HttpRequest*> {
 public:
  explicit CountedReady(int& ended) : ended_(ended) {}
  ~CountedReady() override { ++ended_; }
  bool Invoke(HttpRequest*) override { return true; }

 private:
  int& ended_;
};

// The client hands a request released idle out again: it must be what a new
// one is (listeners, owner, user value, response, result), or a caller would
// see the last caller's state, listeners or thread.
TEST_F(RequestTest, ARequestReleasedIdleComesBackAsNew) {
  const std::string body(3000, 'r');
  ScriptedServer server(
      [&](int fd, const std::string&) { return harness::SendAll(fd, Answer(body, "X-First: yes\r\n")); });
  Recorder first;
  int ended = 0;
  HttpRequest* request = Start(server.Url("/a"), first);
  request->OnReadyToReceive().Bind(new CountedReady(ended));
  request->SetUserValue(42);
  ASSERT_TRUE(request->Send(nullptr, nullptr, 0, 0, true));
  ASSERT_TRUE(Drive(client, request));
  HttpRequest* const used = request;
  const auto firstStatuses = first.statuses;
  client.ReleaseRequest(request);
  EXPECT_EQ(ended, 1);  // the bound listener went with the release

  // Fetched again from another thread: that thread becomes the owner.
  Recorder second;
  std::uint32_t secondThread = 0;
  HttpRequest* again = nullptr;
  bool fresh = false;
  bool finished = false;
  std::thread other([&] {
    secondThread = Platform::GetCurrentThreadId();
    again = client.CreateRequest();
    if (again == nullptr) return;
    fresh = again->IsIdle() && again->GetUserValue() == 0 && again->GetUrl().empty() &&
            again->GetMethod().empty() && again->GetTotalReceived() == 0 &&
            again->GetStatusLine().GetStatusCode() == -1 && again->GetHeader().GetCount() == 0 &&
            !again->OnReadyToReceive().IsBound() && !again->OnReceiveData().IsBound() &&
            !again->OnStatusChange().IsBound();
    bool succeeded = true;
    fresh = fresh && !again->GetResult(succeeded) && ErrorStack::GetLast() == kErrorNotOpened;
    second.Attach(*again);
    if (!again->Open(server.Url("/b").c_str(), "GET") || !again->Send(nullptr, nullptr, 0, 0, true)) return;
    finished = Drive(client, again);
    harness::Recorder::Detach(*again);
  });
  other.join();
  ASSERT_NE(again, nullptr);
  harness::Released released(client, again);
  EXPECT_EQ(again, used);
  EXPECT_TRUE(fresh);
  ASSERT_TRUE(finished);
  EXPECT_EQ(second.body, body);
  EXPECT_EQ(second.statuses, firstStatuses);
  EXPECT_EQ(second.threads, std::set<std::uint32_t>{secondThread});
  EXPECT_TRUE(first.threads.count(secondThread) == 0);
  std::string value;
  EXPECT_TRUE(again->GetHeader().Find("x-first", value));
  EXPECT_EQ(ended, 1);
}

// The transport keeps its handles' options for the next request of the same
// kind and sets them afresh for any other: what goes on the wire for a run
// of mixed requests on one client equals what a new client sends for each.
TEST_F(RequestTest, MixedRequestsOnOneClientSendWhatANewClientSends) {
  ScriptedServer server([](int fd, const std::string&) { return harness::SendAll(fd, Answer("ok")); });
  struct Case {
    const char* name;
    const char* method;
    std::string body;
  };
  const Case cases[] = {
      {"get", "GET", ""},
      {"head", "HEAD", ""},
      {"get after head", "GET", ""},
      {"post", "POST", "abc"},
      {"post again", "POST", "abc"},
      {"get after post", "GET", ""},
      {"put", "PUT", "12345"},
      {"longer put", "PUT", "123456"},
      {"delete", "DELETE", ""},
      {"last get", "GET", ""},
  };
  const auto fetch = [&](HttpClient& on, const Case& c) {
    Recorder recorder;
    HttpRequest* request = on.CreateRequest();
    harness::Released released(on, request);
    recorder.Attach(*request);
    const auto length = static_cast<std::uint32_t>(c.body.size());
    EXPECT_TRUE(request->Open(server.Url("/mixed").c_str(), c.method)) << c.name;
    EXPECT_TRUE(request->Send(nullptr, length != 0 ? c.body.data() : nullptr, length, length, true))
        << c.name;
    EXPECT_TRUE(Drive(on, request)) << c.name;
    EXPECT_EQ(recorder.statusCode, 200) << c.name;
  };
  for (const Case& c : cases) fetch(client, c);
  for (const Case& c : cases) {
    HttpClient fresh;
    HttpClient::Settings settings;
    settings.receiveTimeoutMs = 700;
    settings.connectTimeoutMs = 2000;
    ASSERT_TRUE(fresh.Open(settings));
    fetch(fresh, c);
  }
  const std::vector<std::string> sent = server.Requests();
  const std::size_t count = std::size(cases);
  ASSERT_EQ(sent.size(), 2 * count);
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(sent[i], sent[count + i]) << cases[i].name;
    EXPECT_EQ(sent[i].rfind(cases[i].method, 0), 0u) << cases[i].name;
  }
}

// A server may close a kept-alive connection just as the next request goes
// out on it; libcurl then sends the request again on a new connection, and a
// request with a body must go back to the body's start for that.
TEST_F(RequestTest, ABodySentAgainOnANewConnectionArrivesWhole) {
  struct Case {
    const char* name;
    const char* method;
    std::string body;
  };
  const Case cases[] = {
      {"put", "PUT", "123456"},
      {"post", "POST", "abc"},
      {"put of a larger body", "PUT", std::string(40000, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first connection answers its first request, takes the second and
    // closes without an answer; every later connection answers.
    std::atomic<int> connections{0};
    std::vector<std::string> retried;
    std::mutex retriedMutex;
    ScriptedServer server([&](int fd, const std::string& request) {
      if (connections.fetch_add(1) != 0) {
        std::lock_guard<std::mutex> lock(retriedMutex);
        retried.push_back(request);
        return harness::SendAll(fd, Answer("ok"));
      }
      harness::SendAll(fd, Answer("first"));
      (void)harness::ReadRequest(fd);
      return true;
    });
    Recorder warm;
    HttpRequest* first = Start(server.Url("/warm"), warm);
    ASSERT_TRUE(first->Send(nullptr, nullptr, 0, 0, true));
    ASSERT_TRUE(Drive(client, first));
    client.ReleaseRequest(first);
    Recorder recorder;
    HttpRequest* request = Start(server.Url("/again"), recorder, c.method);
    harness::Released released(client, request);
    const auto length = static_cast<std::uint32_t>(c.body.size());
    ASSERT_TRUE(request->Send(nullptr, c.body.data(), length, length, true));
    EXPECT_TRUE(Drive(client, request));
    EXPECT_EQ(recorder.statusCode, 200);
    EXPECT_EQ(recorder.body, "ok");
    std::lock_guard<std::mutex> lock(retriedMutex);
    ASSERT_EQ(retried.size(), 1u);
    EXPECT_EQ(retried[0].rfind(c.method, 0), 0u);
    EXPECT_EQ(retried[0].substr(retried[0].size() - std::min(retried[0].size(), c.body.size())), c.body);
  }
}

TEST_F(RequestTest, SynchronousSendPumpsOnTheCaller) {
  ScriptedServer server([](int fd, const std::string&) { return harness::SendAll(fd, Answer("sync")); });
  Recorder recorder;
  HttpRequest* request = Start(server.Url(), recorder);
  harness::Released released(client, request);
  EXPECT_TRUE(request->Send(nullptr, nullptr, 0, 0, false));
  EXPECT_EQ(request->GetStatus(), S::Finished);
  EXPECT_EQ(recorder.body, "sync");
  client.ReleaseRequest(request);
}

TEST_F(RequestTest, StatusRules) {
  HttpClient closed;
  EXPECT_EQ(closed.CreateRequest(), nullptr);
  EXPECT_EQ(ErrorStack::GetLast(), kErrorNoSession);
  HttpClient::Settings other;
  other.userAgent = "other";
  EXPECT_FALSE(client.Open(other));
  EXPECT_EQ(client.GetUserAgent(), HttpClient::kDefaultUserAgent);

  ScriptedServer server([](int fd, const std::string&) { return harness::SendAll(fd, Answer("")); });
  HttpRequest* request = client.CreateRequest();
  harness::Released released(client, request);
  bool succeeded = false;
  EXPECT_FALSE(request->Send(nullptr, nullptr, 0, 0, true));
  EXPECT_EQ(ErrorStack::GetLast(), kErrorNotOpened);
  EXPECT_FALSE(request->GetResult(succeeded));
  EXPECT_EQ(ErrorStack::GetLast(), kErrorNotOpened);
  EXPECT_FALSE(request->Open("ftp://127.0.0.1/x", "GET"));
  EXPECT_TRUE(request->IsIdle());
  ASSERT_TRUE(request->Open(server.Url().c_str(), "GET"));
  EXPECT_FALSE(request->Open(server.Url().c_str(), "GET"));
  EXPECT_EQ(ErrorStack::GetLast(), kErrorNotIdle);
  EXPECT_FALSE(request->GetResult(succeeded));
  EXPECT_EQ(ErrorStack::GetLast(), kErrorNotSent);
  const char data[4] = {1, 2, 3, 4};
  EXPECT_FALSE(request->Send(nullptr, data, 4, 2, true));
  EXPECT_EQ(ErrorStack::GetLast(), kErrorInvalidArgument);
  EXPECT_FALSE(request->Send(nullptr, data, 0, 2, true));
  EXPECT_EQ(ErrorStack::GetLast(), kErrorInvalidArgument);
  EXPECT_EQ(request->GetStatus(), S::Opened);
  ASSERT_TRUE(request->Send(nullptr, nullptr, 0, 0, true));
  EXPECT_FALSE(request->Send(nullptr, nullptr, 0, 0, true));
  EXPECT_EQ(ErrorStack::GetLast(), kErrorWrongStatus);
  ASSERT_TRUE(Drive(client, request));
  EXPECT_EQ(request->SetUserValue(7), 0);
  EXPECT_EQ(request->GetUserValue(), 7);
  client.ReleaseRequest(request);
}

}  // namespace Yorb::Http::request_test
