#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/WinHttp/WinHttp.h"
#include "yorb/Http/HttpEvent.h"
#include "yorb/Http/HttpHeader.h"
#include "yorb/Http/HttpListener.h"
#include "yorb/Http/HttpRequestStatus.h"
#include "yorb/Http/HttpStatusLine.h"
#include "yorb/Http/HttpWakeSignal.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Thread/Queue.h"

namespace Yorb::Http {

class HttpClient;

// One HTTP request from opening to closing. The transport's notifications
// become events in a lock-free queue; the owner thread (the first to call
// Update) pumps them and calls the listeners, so no listener runs on a
// transport thread. Every status change is a compare-exchange followed by
// OnStatusChange on the thread that made it. Created and released by an
// HttpClient; reusable after Close.
class HttpRequest {
 public:
  static constexpr std::uint32_t kBufferSize = 1024;
  static constexpr std::int32_t kEventCapacity = 256;
  static constexpr std::uint32_t kNoOwner = 0xFFFFFFFFu;

  using ReadyToReceiveListener = HttpListener<bool, HttpRequest*>;
  using WriteBodyListener =
      HttpListener<bool, HttpRequest*, void*, std::uint32_t, std::uint32_t, std::uint32_t&>;
  using ReceiveHeaderListener = HttpListener<bool, HttpRequest*, const HttpStatusLine&, const HttpHeader&>;
  using ReceiveDataListener = HttpListener<bool, HttpRequest*, const std::uint8_t*, std::uint32_t>;
  using ReceiveCompleteListener = HttpListener<bool, HttpRequest*, std::uint32_t>;
  using StatusChangeListener = HttpListener<void, HttpRequest*, HttpRequestStatus, HttpRequestStatus>;
  using RequestErrorListener = HttpListener<void, HttpRequest*, std::int32_t>;

  virtual ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // url and method are UTF-8; only http and https URLs open.
  bool Open(const char* url, const char* method);
  // headers: extra request header lines (CR LF separated) or null; data:
  // the body's first part or null; the rest of a POST or PUT body of
  // totalLength bytes comes from OnWriteBody.
  bool Send(const char* headers, const void* data, std::uint32_t dataLength, std::uint32_t totalLength,
            bool async);
  void Update();
  // Returns when the status equals the value. The owner (or any thread of a
  // synchronous request) pumps the events; between looks the thread sleeps
  // until an event is queued or the status changes.
  void Wait(HttpRequestStatus status);
  void Cancel();
  void Close();

  bool IsBusy() const;
  bool IsIdle() const { return GetStatus() == HttpRequestStatus::Idle; }
  HttpRequestStatus GetStatus() const { return static_cast<HttpRequestStatus>(status_.load()); }
  bool GetResult(bool& succeeded);
  bool IsOwnerThread() const;

  std::int32_t SetUserValue(std::int32_t value);
  std::int32_t GetUserValue() const { return userValue_; }
  const std::string& GetUrl() const { return url_; }
  const std::string& GetMethod() const { return method_; }
  const HttpStatusLine& GetStatusLine() const { return statusLine_; }
  const HttpHeader& GetHeader() const { return header_; }
  std::uint32_t GetTotalReceived() const { return totalReceived_; }

  ReadyToReceiveListener& OnReadyToReceive() { return onReadyToReceive_; }
  WriteBodyListener& OnWriteBody() { return onWriteBody_; }
  ReceiveHeaderListener& OnReceiveHeader() { return onReceiveHeader_; }
  ReceiveDataListener& OnReceiveData() { return onReceiveData_; }
  ReceiveCompleteListener& OnReceiveComplete() { return onReceiveComplete_; }
  StatusChangeListener& OnStatusChange() { return onStatusChange_; }
  RequestErrorListener& OnRequestError() { return onRequestError_; }

 private:
  // How long a wait yields before it sleeps.
  static constexpr std::chrono::microseconds kYieldBeforeSleep{200};
  // A yield that comes back this late found the processor shared with other
  // work; the thread's next looks sleep at once, and only after this many
  // of them does it try yielding again.
  static constexpr std::chrono::microseconds kLateYield{500};
  static constexpr std::int32_t kSleepsAfterLateYield = 64;
  bool YieldBriefly(HttpRequestStatus status, bool pumps);
  bool HasWork(HttpRequestStatus status, bool pumps) const;
  friend class HttpClient;
  explicit HttpRequest(HttpClient* client);

  static void Notify(Platform::HINTERNET handle, std::uintptr_t context, std::uint32_t status,
                     void* information, std::uint32_t informationLength);
  void Post(HttpEvent* event);
  void Pump();
  bool Handle(const HttpEvent& event);
  bool ReceiveData(std::uint32_t count);
  bool SendOrReceive();
  bool ReceiveHeader(const ReceiveHeaderEvent& event);
  bool ListenerRefused();
  void EndWithError();
  bool ChangeStatus(HttpRequestStatus from, HttpRequestStatus to);
  bool CloseFrom(HttpRequestStatus from);
  void ReleaseHandles();
  void DropEvents();
  bool IsPumping() const { return pumping_; }
  void DetachListeners();
  // Back to what a new request is, for the client to hand out again: only
  // for a request that is Idle, not pumping and given up by its caller.
  void Recycle();

  ReadyToReceiveListener onReadyToReceive_;
  WriteBodyListener onWriteBody_;
  ReceiveHeaderListener onReceiveHeader_;
  ReceiveDataListener onReceiveData_;
  ReceiveCompleteListener onReceiveComplete_;
  StatusChangeListener onStatusChange_;
  RequestErrorListener onRequestError_;

  HttpClient* client_;
  std::atomic<std::uint32_t> ownerThread_{kNoOwner};
  std::atomic<std::int32_t> status_{static_cast<std::int32_t>(HttpRequestStatus::Idle)};
  std::string url_;
  std::string method_;
  std::atomic<bool> async_{false};
  Platform::HINTERNET connection_ = nullptr;
  Platform::HINTERNET request_ = nullptr;
  HttpStatusLine statusLine_;
  HttpHeader header_;
  std::uint32_t totalReceived_ = 0;
  std::unique_ptr<std::uint8_t[]> receiveBuffer_;
  std::unique_ptr<std::uint8_t[]> sendBuffer_;
  std::uint32_t totalLength_ = 0;
  std::uint32_t remaining_ = 0;
  std::int32_t userValue_ = 0;
  Thread::Queue<HttpEvent*> events_;
  // A read completion made on the pumping thread itself while nothing was
  // queued: the pump takes it before the queue, which keeps the order, and
  // a body's steps need no record and no trip through the queue. Written
  // only by the pumping thread (and by the drop of a request no longer
  // busy); kNoReadCount when empty.
  static constexpr std::uint32_t kNoReadCount = 0xFFFFFFFFu;
  std::atomic<std::uint32_t> pumpedRead_{kNoReadCount};
  // Woken after every queued event and every status change.
  HttpWakeSignal wake_;
  Misc::ErrorStack::Codes savedErrors_;
  // Held while a failure finishes the request and saves its errors, and by
  // GetResult reading them: a thread that polls the status may see Finished
  // before the owner's thread has saved why (and report success).
  mutable std::recursive_mutex resultLock_;
  bool pumping_ = false;
};

}  // namespace Yorb::Http
