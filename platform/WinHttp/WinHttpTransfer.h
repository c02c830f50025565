#pragma once

// The inside of the WinHTTP stand-in: handles, the per-request transfer
// state shared by the callers' threads and the session's thread, and the
// session core that runs libcurl's multi interface on its own thread.

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/WinHttp/WinHttp.h"
#include "platform/WinHttp/WinHttpCallbackLock.h"
#include "platform/WinHttp/WinHttpReceiveBuffer.h"

namespace Platform::WinHttpDetail {

enum class HandleKind : std::uint32_t { kSession, kConnection, kRequest };

struct Timeouts {
  int resolveMs = kWinHttpDefaultResolveTimeoutMs;
  int connectMs = kWinHttpDefaultConnectTimeoutMs;
  int sendMs = kWinHttpDefaultSendTimeoutMs;
  int receiveMs = kWinHttpDefaultReceiveTimeoutMs;
  bool operator==(const Timeouts&) const = default;
};

// What a session hands down to its connections and requests.
struct SessionSettings {
  std::string userAgent;
  std::string proxy;        // empty: none
  std::string proxyBypass;  // curl's no-proxy list
  std::string extraCaFile;  // empty: the system's authorities only
  bool followRedirects = true;
  Timeouts timeouts;
  bool operator==(const SessionSettings&) const = default;
};

// Body bytes held for a caller that has not read them yet: libcurl is paused
// above the cap and goes on once the caller has read below the mark. The gap
// is what the caller drains while the session thread wakes to the resume; a
// gap shorter than that wake leaves the caller waiting for bytes.
constexpr std::size_t kReceiveBufferCap = 2 * 1024 * 1024;
constexpr std::size_t kResumeBelow = 1024 * 1024;

class SessionCore;

// One notification, taken out of a transfer's state to be delivered.
struct Notification {
  std::uint32_t status = 0;
  std::uint32_t number = 0;  // the DWORD a notification points to
  WINHTTP_ASYNC_RESULT result;
  void* buffer = nullptr;
  std::uint32_t length = 0;
  bool resume = false;  // a read made room libcurl waits for
  bool more = false;    // something else was due as well when this was taken
};

// One request's transfer. The callers' threads and the session's thread
// meet under `mutex`; libcurl's easy handle is touched only by the session's
// thread. Notifications are delivered by Drive under `callbackMutex`, never
// while `mutex` is held, so a callback may call back into the stand-in.
struct Transfer : std::enable_shared_from_this<Transfer> {
  HINTERNET handle = nullptr;
  std::shared_ptr<SessionCore> session;

  // Fixed once sent.
  std::string url;
  std::string method;
  bool secure = false;
  SessionSettings settings;
  std::vector<std::string> headerLines;
  std::uint64_t totalLength = 0;

  CallbackLock callbackMutex;
  WINHTTP_STATUS_CALLBACK callback = nullptr;  // under callbackMutex
  std::uint32_t notificationFlags = 0;         // under callbackMutex
  bool driving = false;                        // under callbackMutex: a delivery loop runs
  // Under callbackMutex: a data-available or read completion that a call
  // made inside a callback took at once, for the running loop to deliver
  // when the callback returns (it counts as the outstanding query or read);
  // whether that loop must look at the state again; and the transfer kept
  // alive when its handle was closed inside a callback.
  Notification stashed;
  bool hasStashed = false;
  // Under callbackMutex: a data-available notification with bytes is being
  // delivered and its callback has not read yet (see ReadAnnounced).
  bool announced = false;
  bool recheck = false;
  std::shared_ptr<Transfer> keepWhileDriving;
  // Under callbackMutex: the location of the redirect being delivered (a
  // notification itself carries no text, so it is cheap to take and hand on).
  std::u16string redirectText;
  std::atomic<std::uintptr_t> context{0};

  std::mutex mutex;
  // Everything below is under `mutex`.
  bool sent = false;
  bool closed = false;
  // Upload: bytes given by the caller, not yet taken by libcurl.
  std::string upload;
  std::size_t uploadOffset = 0;
  std::uint64_t givenBytes = 0;
  std::uint64_t consumedBytes = 0;
  bool uploadPaused = false;
  bool writePending = false;  // a send or write waits for its data to be taken
  bool writeIsSend = false;
  std::uint64_t writeEnd = 0;
  std::uint32_t writeLength = 0;
  // Response headers: the block of the response being read, and the final one.
  std::string headerBlock;
  bool sawStatusLine = false;
  bool headersFinal = false;
  bool headerOverflow = false;
  std::string finalHeaders;
  long statusCode = 0;
  std::deque<std::u16string> redirects;
  // Body: received bytes not yet read by the caller. Written by libcurl's
  // thread of the moment and read by the delivering thread without this
  // mutex; `receivePaused` is set under it and also read without it by a
  // reader that drained below the resume mark (see OnBody).
  ReceiveBuffer body;
  std::atomic<bool> receivePaused{false};
  // Set under `mutex` by a query that found the body streaming in (headers
  // reported; no redirect, write, end or close due) and cleared under it
  // before any of those changes: while it holds, a query with bytes held
  // needs no look at the rest of the state (see Delivery::TakeHeld).
  std::atomic<bool> bodyOnly{false};
  bool resumePosted = false;  // a resume is on its way to the session thread
  bool changed = false;       // libcurl moved something: the session thread drives it
  // The caller's outstanding operations (one at a time).
  bool receiveRequested = false;
  bool headersReported = false;
  bool queryPending = false;
  bool readPending = false;
  void* readBuffer = nullptr;
  std::uint32_t readLength = 0;
  // The end.
  bool done = false;
  std::uint32_t error = 0;
  bool errorReported = false;
  bool timedOut = false;
  std::uint64_t deadlineMs = 0;

  std::size_t Buffered() const { return body.Size(); }
};

// Delivers every notification the transfer's state calls for, in order.
void Drive(Transfer& transfer);

// The delivery of one call: holds the transfer's callback lock from before
// the call changes the state, so the change and the first notification it
// makes due are one round under the state mutex (TakeLocked), then Run
// delivers it and whatever follows. Inside a callback of the same transfer
// the loop further up this thread delivers instead: a completion taken here
// is handed to it, so a chain of reads is a loop and costs no second look
// at the state.
class Delivery {
 public:
  explicit Delivery(Transfer& transfer);
  ~Delivery();
  Delivery(const Delivery&) = delete;
  Delivery& operator=(const Delivery&) = delete;

  // Under transfer.mutex.
  void TakeLocked();
  // Without it: a query's data-available taken from the bytes held while the
  // body streams in; false when the general path must look.
  bool TakeHeld(std::uint32_t* available);
  void Run();

 private:
  Transfer& t_;
  std::unique_lock<CallbackLock> lock_;
  bool outer_;
  Notification first_;
  bool haveFirst_ = false;
};

// libcurl's multi interface for one session. Its own thread waits on the
// transfers' sockets and drives them; a caller that finds libcurl free runs
// its command at once on its own thread (a request goes out on the wire
// from WinHttpSendRequest, a read that made room resumes the transfer)
// instead of waking the thread and waiting for it. Either way libcurl is
// used under one lock, and notifications are delivered after it is let go.
class SessionCore : public std::enable_shared_from_this<SessionCore> {
 public:
  SessionCore();
  ~SessionCore();
  SessionCore(const SessionCore&) = delete;
  SessionCore& operator=(const SessionCore&) = delete;

  bool Start();
  // Ends every transfer still running (cancelled) and stops the thread.
  void Stop();

  enum class CommandKind { kAdd, kResume, kRemove };
  // False when the session has stopped.
  bool Post(CommandKind kind, const std::shared_ptr<Transfer>& transfer);

 private:
  struct Command {
    CommandKind kind;
    std::shared_ptr<Transfer> transfer;
  };
  // What an easy handle's options were set from, beside the transfer's own
  // pointers, URL and header lines: a handle given back after a transfer
  // that ended normally keeps its options, and one taken for a transfer with
  // the same setup is used as it is, without a reset and the options again.
  struct EasySetup {
    bool valid = false;  // false: reset before use
    std::string method;
    bool secure = false;
    std::uint64_t totalLength = 0;
    SessionSettings settings;
    bool Matches(const Transfer& transfer) const;
    void Assign(const Transfer& transfer);
  };
  struct Active {
    std::shared_ptr<Transfer> transfer;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    EasySetup setup;
  };
  struct Spare {
    CURL* easy = nullptr;
    EasySetup setup;
  };
  struct Watched {
    curl_socket_t socket;
    int what;  // CURL_POLL_IN, _OUT or _INOUT
  };

  static int OnSocket(CURL* easy, curl_socket_t socket, int what, void* user, void* socketData);
  static int OnTimer(CURLM* multi, long timeoutMs, void* user);

  void Run();
  // These run under libcurlMutex_.
  void RunCommand(const Command& command);
  void Act(curl_socket_t socket, int events);
  bool TimerDue() const;
  void CollectDone();
  void Add(const std::shared_ptr<Transfer>& transfer);
  static void Configure(CURL* easy, const Transfer& transfer);
  void Resume(const std::shared_ptr<Transfer>& transfer);
  void Remove(const Transfer* transfer, bool cancelled, std::uint32_t error);
  void Finish(CURL* easy, CURLcode result);
  void CheckDeadlines();
  Active* Find(const Transfer* transfer);
  // Easy handles are kept for the next transfers (reset, not rebuilt). True
  // when the handle taken is set up for the transfer already; null `easy`
  // when none could be made.
  bool TakeEasy(const Transfer& transfer, CURL*& easy, EasySetup& setup);
  // ended: the transfer ran to its end in libcurl (its options may stay).
  void GiveBackEasy(Active& active, bool ended);
  // Takes the transfers found due, to be driven once the lock is let go.
  std::vector<std::shared_ptr<Transfer>> TakeToDrive();
  void Wake();

  std::thread thread_;
  int wakeFd_ = -1;   // an eventfd: ends the thread's wait
  int epollFd_ = -1;  // the thread waits on it: the eventfd and libcurl's sockets
  std::mutex commandMutex_;
  std::deque<Command> commands_;  // under commandMutex_
  bool running_ = false;          // under commandMutex_
  std::atomic<bool> stop_{false};

  std::mutex libcurlMutex_;
  // Everything below is under libcurlMutex_.
  CURLM* multi_ = nullptr;
  bool ended_ = false;  // the thread has cancelled what ran: no more transfers
  std::vector<Active> active_;
  std::vector<Spare> spare_;
  std::vector<Watched> watched_;    // the sockets libcurl waits on (in the epoll set)
  std::int64_t timerDueMs_ = -1;    // libcurl's next time-out, -1: none
  std::int64_t plannedWakeMs_ = 0;  // when the waiting thread looks again at the latest
  std::vector<std::shared_ptr<Transfer>> toDrive_;
};

// Milliseconds of a monotonic clock.
std::uint64_t NowMs();
// The WinHTTP number for a libcurl result.
std::uint32_t ErrorFromCurl(CURLcode code, bool secure);

}  // namespace Platform::WinHttpDetail
