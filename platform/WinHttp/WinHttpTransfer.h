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
#include "platform/WinHttp/WinHttpReceiveBuffer.h"

namespace Platform::WinHttpDetail {

enum class HandleKind : std::uint32_t { kSession, kConnection, kRequest };

struct Timeouts {
  int resolveMs = kWinHttpDefaultResolveTimeoutMs;
  int connectMs = kWinHttpDefaultConnectTimeoutMs;
  int sendMs = kWinHttpDefaultSendTimeoutMs;
  int receiveMs = kWinHttpDefaultReceiveTimeoutMs;
};

// What a session hands down to its connections and requests.
struct SessionSettings {
  std::string userAgent;
  std::string proxy;        // empty: none
  std::string proxyBypass;  // curl's no-proxy list
  std::string extraCaFile;  // empty: the system's authorities only
  bool followRedirects = true;
  Timeouts timeouts;
};

// Body bytes held for a caller that has not read them yet: libcurl is paused
// above the cap and goes on once the caller has read below the mark. The gap
// is what the caller drains while the session thread wakes to the resume; a
// gap shorter than that wake leaves the caller waiting for bytes.
constexpr std::size_t kReceiveBufferCap = 8 * 1024 * 1024;
constexpr std::size_t kResumeBelow = 4 * 1024 * 1024;

class SessionCore;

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

  std::recursive_mutex callbackMutex;
  WINHTTP_STATUS_CALLBACK callback = nullptr;  // under callbackMutex
  std::uint32_t notificationFlags = 0;         // under callbackMutex
  bool driving = false;                        // under callbackMutex: Drive's loop runs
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
  // Body: received bytes not yet read by the caller.
  ReceiveBuffer body;
  bool receivePaused = false;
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

// The session's thread: libcurl's multi interface, fed by commands.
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
  // False when the thread is not running.
  bool Post(CommandKind kind, const std::shared_ptr<Transfer>& transfer);

 private:
  struct Command {
    CommandKind kind;
    std::shared_ptr<Transfer> transfer;
  };
  struct Active {
    std::shared_ptr<Transfer> transfer;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
  };

  void Run();
  void Add(const std::shared_ptr<Transfer>& transfer);
  void Resume(const std::shared_ptr<Transfer>& transfer);
  void Remove(const Transfer* transfer, bool cancelled, std::uint32_t error);
  void Finish(CURL* easy, CURLcode result);
  void CheckDeadlines();
  Active* Find(const Transfer* transfer);
  // Easy handles are kept for the next transfers (reset, not rebuilt).
  CURL* TakeEasy();
  void GiveBackEasy(CURL* easy);

  CURLM* multi_ = nullptr;
  std::thread thread_;
  std::mutex commandMutex_;
  std::deque<Command> commands_;
  bool running_ = false;  // under commandMutex_
  std::atomic<bool> stop_{false};
  std::vector<Active> active_;  // the session thread's own
  std::vector<CURL*> spare_;    // the session thread's own
};

// Milliseconds of a monotonic clock.
std::uint64_t NowMs();
// The WinHTTP number for a libcurl result.
std::uint32_t ErrorFromCurl(CURLcode code, bool secure);

}  // namespace Platform::WinHttpDetail
