#include "yorb/Http/HttpRequest.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/TextConversion.h"
#include "yorb/Http/HttpClient.h"
#include "yorb/Http/HttpHeaderText.h"
#include "yorb/Http/HttpUrl.h"
#include "yorb/Http/HttpWaitSlice.h"

namespace Yorb::Http {
namespace {

using Misc::ErrorStack;

// The listeners' defaults: accept everything, do nothing.
template <class R, class... Args>
class RequestAccept final : public Misc::IFunction<R, Args...> {
 public:
  R Invoke(Args...) override {
    if constexpr (!std::is_void_v<R>) return R(true);
  }
};

// The body writer's default fills the whole buffer with zero bytes.
class RequestZeroWriter final
    : public Misc::IFunction<bool, HttpRequest*, void*, std::uint32_t, std::uint32_t, std::uint32_t&> {
 public:
  bool Invoke(HttpRequest*, void* buffer, std::uint32_t size, std::uint32_t,
              std::uint32_t& written) override {
    std::memset(buffer, 0, size);
    written = size;
    return true;
  }
};

constexpr std::uint32_t kRequestNotifications =
    Platform::WINHTTP_CALLBACK_FLAG_SENDREQUEST_COMPLETE | Platform::WINHTTP_CALLBACK_FLAG_WRITE_COMPLETE |
    Platform::WINHTTP_CALLBACK_FLAG_HEADERS_AVAILABLE | Platform::WINHTTP_CALLBACK_FLAG_DATA_AVAILABLE |
    Platform::WINHTTP_CALLBACK_FLAG_READ_COMPLETE | Platform::WINHTTP_CALLBACK_FLAG_REQUEST_ERROR |
    Platform::WINHTTP_CALLBACK_FLAG_REDIRECT;

bool RequestFailSystem() {
  ErrorStack::SetSystemError(static_cast<ErrorStack::Code>(Platform::GetLastError()));
  return false;
}

// The request this thread is pumping (its events' listeners run now).
thread_local const HttpRequest* t_pumping = nullptr;

// Waits of this thread left to sleep at once, after a yield came back late.
thread_local std::int32_t t_sleepsLeft = 0;

bool IsBusyStatus(HttpRequestStatus status) {
  return status == HttpRequestStatus::Sending || status == HttpRequestStatus::AwaitingResponse ||
         status == HttpRequestStatus::ReceivingBody;
}

}  // namespace

HttpRequest::HttpRequest(HttpClient* client)
    : onReadyToReceive_(new RequestAccept<bool, HttpRequest*>()),
      onWriteBody_(new RequestZeroWriter()),
      onReceiveHeader_(new RequestAccept<bool, HttpRequest*, const HttpStatusLine&, const HttpHeader&>()),
      onReceiveData_(new RequestAccept<bool, HttpRequest*, const std::uint8_t*, std::uint32_t>()),
      onReceiveComplete_(new RequestAccept<bool, HttpRequest*, std::uint32_t>()),
      onStatusChange_(new RequestAccept<void, HttpRequest*, HttpRequestStatus, HttpRequestStatus>()),
      onRequestError_(new RequestAccept<void, HttpRequest*, std::int32_t>()),
      client_(client),
      receiveBuffer_(new std::uint8_t[kBufferSize]),
      sendBuffer_(new std::uint8_t[kBufferSize]),
      events_(kEventCapacity, "HttpRequest") {}

HttpRequest::~HttpRequest() {
  ReleaseHandles();
  DropEvents();
}

void HttpRequest::DetachListeners() {
  onReadyToReceive_.Detach();
  onWriteBody_.Detach();
  onReceiveHeader_.Detach();
  onReceiveData_.Detach();
  onReceiveComplete_.Detach();
  onStatusChange_.Detach();
  onRequestError_.Detach();
}

void HttpRequest::Recycle() {
  onReadyToReceive_.Reset();
  onWriteBody_.Reset();
  onReceiveHeader_.Reset();
  onReceiveData_.Reset();
  onReceiveComplete_.Reset();
  onStatusChange_.Reset();
  onRequestError_.Reset();
  ReleaseHandles();
  DropEvents();
  ownerThread_.store(kNoOwner);
  async_.store(false);
  url_.clear();
  method_.clear();
  statusLine_ = HttpStatusLine();
  header_.Clear();
  totalReceived_ = 0;
  totalLength_ = 0;
  remaining_ = 0;
  userValue_ = 0;
  savedErrors_.clear();
}

bool HttpRequest::IsBusy() const {
  return IsBusyStatus(GetStatus());
}

bool HttpRequest::IsOwnerThread() const {
  const std::uint32_t owner = ownerThread_.load();
  return owner == kNoOwner || owner == Platform::GetCurrentThreadId();
}

std::int32_t HttpRequest::SetUserValue(std::int32_t value) {
  const std::int32_t previous = userValue_;
  userValue_ = value;
  return previous;
}

bool HttpRequest::ChangeStatus(HttpRequestStatus from, HttpRequestStatus to) {
  auto expected = static_cast<std::int32_t>(from);
  if (!status_.compare_exchange_strong(expected, static_cast<std::int32_t>(to))) return false;
  wake_.Wake();
  if (from != to) onStatusChange_(this, to, from);
  return true;
}

bool HttpRequest::Open(const char* url, const char* method) {
  if (url == nullptr || method == nullptr) {
    ErrorStack::Push(kErrorInvalidArgument);
    return false;
  }
  if (!ChangeStatus(HttpRequestStatus::Idle, HttpRequestStatus::Opening)) {
    ErrorStack::Set(kErrorNotIdle);
    return false;
  }
  const HttpUrl parts(url);
  url_ = url;
  method_ = method;
  totalReceived_ = 0;
  totalLength_ = 0;
  remaining_ = 0;
  bool opened = false;
  if (parts.GetScheme() != "http" && parts.GetScheme() != "https") {
    // Only the two schemes the transport speaks; another would be fetched as http.
    Platform::SetLastError(Platform::ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
  } else if ((connection_ = client_->Connect(parts)) != nullptr) {
    const std::u16string verb = Platform::Utf8ToUtf16(method_);
    const std::u16string path = Platform::Utf8ToUtf16(parts.GetPath());
    request_ =
        Platform::WinHttpOpenRequest(connection_, verb.c_str(), path.c_str(), nullptr, nullptr, nullptr,
                                     parts.GetScheme() == "https" ? Platform::WINHTTP_FLAG_SECURE : 0);
    if (request_ != nullptr) {
      const auto context = reinterpret_cast<std::uintptr_t>(this);
      opened = Platform::WinHttpSetOption(request_, Platform::WINHTTP_OPTION_CONTEXT_VALUE, &context,
                                          sizeof(context)) &&
               Platform::WinHttpSetStatusCallback(request_, &HttpRequest::Notify, kRequestNotifications, 0) !=
                   Platform::WINHTTP_INVALID_STATUS_CALLBACK;
    }
  }
  if (!opened) {
    RequestFailSystem();
    ReleaseHandles();
    ChangeStatus(HttpRequestStatus::Opening, HttpRequestStatus::Idle);
    return false;
  }
  ChangeStatus(HttpRequestStatus::Opening, HttpRequestStatus::Opened);
  return true;
}

bool HttpRequest::Send(const char* headers, const void* data, std::uint32_t dataLength,
                       std::uint32_t totalLength, bool async) {
  if (GetStatus() == HttpRequestStatus::Idle) {
    ErrorStack::Set(kErrorNotOpened);
    return false;
  }
  if (!ChangeStatus(HttpRequestStatus::Opened, HttpRequestStatus::Sending)) {
    ErrorStack::Set(kErrorWrongStatus);
    return false;
  }
  if (totalLength < dataLength || (data != nullptr && dataLength == 0)) {
    ErrorStack::Set(kErrorInvalidArgument);
    ChangeStatus(HttpRequestStatus::Sending, HttpRequestStatus::Opened);
    return false;
  }
  async_.store(async);
  totalLength_ = totalLength;
  remaining_ = totalLength - dataLength;
  savedErrors_.clear();
  const std::u16string extra = headers != nullptr ? Platform::Utf8ToUtf16(headers) : std::u16string();
  if (!Platform::WinHttpSendRequest(request_, headers != nullptr ? extra.c_str() : nullptr,
                                    headers != nullptr ? -1 : 0, data, dataLength, totalLength,
                                    reinterpret_cast<std::uintptr_t>(this))) {
    RequestFailSystem();
    ChangeStatus(HttpRequestStatus::Sending, HttpRequestStatus::Opened);
    return false;
  }
  if (async) return true;
  Wait(HttpRequestStatus::Finished);
  if (!savedErrors_.empty()) {
    ErrorStack::Restore(savedErrors_);
    return false;
  }
  return true;
}

void HttpRequest::Update() {
  if (!async_.load()) return;
  std::uint32_t expected = kNoOwner;
  ownerThread_.compare_exchange_strong(expected, Platform::GetCurrentThreadId());
  if (IsOwnerThread()) Pump();
}

void HttpRequest::Wait(HttpRequestStatus status) {
  if (GetStatus() == status) return;
  const HttpWaitSlice slice;
  while (GetStatus() != status) {
    const bool pumps = !async_.load() || IsOwnerThread();
    if (pumps) Pump();
    if (GetStatus() == status) return;
    if (YieldBriefly(status, pumps)) continue;
    // Registered before the last look, so an event queued or a status
    // changed after it ends the sleep. The pump above ran unregistered: the
    // events it makes due on this thread need no wake.
    HttpWakeSignal::Waiter waiter(wake_);
    if (HasWork(status, pumps)) continue;
    waiter.Sleep();
  }
}

// The status waited for came, or (for a thread that can pump them now, not
// from inside a listener the pump called) events wait to be pumped.
bool HttpRequest::HasWork(HttpRequestStatus status, bool pumps) const {
  return GetStatus() == status || (pumps && IsBusy() && !pumping_ && events_.GetCount() > 0);
}

// A hand-off to the transfer thread and back takes tens of microseconds on a
// short exchange; waking a thread that sleeps takes about as long again, and
// longer when its processor went idle (a virtual processor that halts waits
// for its host to run it again). So a wait first yields for a short while
// and sleeps only when nothing came in that time: a long wait still costs
// no processor time, a quick answer is taken at once, and a transfer thread
// on the same processor runs as soon as it can.
// On a processor shared with other busy work a yield hands that work its
// whole turn (milliseconds) before the thread looks again, while a thread
// woken from sleep is let run at once: a yield that comes back late makes
// this thread's next waits sleep at once for a while.
bool HttpRequest::YieldBriefly(HttpRequestStatus status, bool pumps) {
  if (t_sleepsLeft > 0) {
    --t_sleepsLeft;
    return false;
  }
  auto last = std::chrono::steady_clock::now();
  const auto end = last + kYieldBeforeSleep;
  do {
    std::this_thread::yield();
    if (HasWork(status, pumps)) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - last >= kLateYield) {
      t_sleepsLeft = kSleepsAfterLateYield;
      return false;
    }
    last = now;
  } while (last < end);
  return false;
}

void HttpRequest::Cancel() {
  for (;;) {
    const HttpRequestStatus status = GetStatus();
    if (status == HttpRequestStatus::Idle || status == HttpRequestStatus::Opened ||
        status == HttpRequestStatus::Finished) {
      return;
    }
    if (status == HttpRequestStatus::Opening) {
      Platform::SwitchToThread();
      continue;
    }
    Post(new HttpEvent(HttpEvent::kCancel));
    if (async_.load()) return;
    Wait(HttpRequestStatus::Finished);
  }
}

void HttpRequest::Close() {
  HttpRequestStatus old = HttpRequestStatus::Idle;
  for (;;) {
    if (GetStatus() == HttpRequestStatus::Idle) return;
    if (CloseFrom(HttpRequestStatus::Finished)) {
      old = HttpRequestStatus::Finished;
      break;
    }
    if (CloseFrom(HttpRequestStatus::Opened)) {
      old = HttpRequestStatus::Opened;
      break;
    }
    if (IsBusy()) {
      Cancel();
      // The owner's next pump ends it with the cancel; a later Close completes it.
      if (async_.load()) return;
    } else {
      Platform::SwitchToThread();
    }
  }
  onStatusChange_(this, HttpRequestStatus::Idle, old);
  ReleaseHandles();
  DropEvents();
  async_.store(false);
}

// The status change of Close, whose listener call comes after the loop.
bool HttpRequest::CloseFrom(HttpRequestStatus from) {
  auto expected = static_cast<std::int32_t>(from);
  if (!status_.compare_exchange_strong(expected, static_cast<std::int32_t>(HttpRequestStatus::Idle))) {
    return false;
  }
  wake_.Wake();
  return true;
}

bool HttpRequest::GetResult(bool& succeeded) {
  switch (GetStatus()) {
    case HttpRequestStatus::Idle:
      ErrorStack::Set(kErrorNotOpened);
      return false;
    case HttpRequestStatus::Opening:
    case HttpRequestStatus::Opened:
      ErrorStack::Set(kErrorNotSent);
      return false;
    case HttpRequestStatus::Finished: {
      const std::lock_guard<std::recursive_mutex> guard(resultLock_);
      succeeded = savedErrors_.empty();
      if (!succeeded) ErrorStack::Restore(savedErrors_);
      return true;
    }
    default:
      ErrorStack::Set(kErrorWrongStatus);
      return false;
  }
}

void HttpRequest::ReleaseHandles() {
  if (request_ != nullptr) {
    // After this returns no notification runs or will start for this request.
    Platform::WinHttpSetStatusCallback(request_, nullptr, 0, 0);
  }
  if (connection_ != nullptr) Platform::WinHttpCloseHandle(connection_);
  if (request_ != nullptr) Platform::WinHttpCloseHandle(request_);
  connection_ = nullptr;
  request_ = nullptr;
}

void HttpRequest::DropEvents() {
  pumpedRead_.store(kNoReadCount, std::memory_order_relaxed);
  HttpEvent* event = nullptr;
  while (events_.TryPop(event)) delete event;
}

void HttpRequest::Post(HttpEvent* event) {
  events_.Push(event);
  wake_.Wake();
}

void HttpRequest::Notify(Platform::HINTERNET handle, std::uintptr_t context, std::uint32_t status,
                         void* information, std::uint32_t informationLength) {
  auto* request = reinterpret_cast<HttpRequest*>(context);
  if (request == nullptr) return;
  switch (status) {
    case Platform::WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
      request->Post(new HttpEvent(HttpEvent::kSendRequestHeaderComplete));
      break;
    case Platform::WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE:
      request->Post(new HttpEvent(HttpEvent::kWriteComplete));
      break;
    case Platform::WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE: {
      std::uint32_t bytes = 0;
      Platform::WinHttpQueryHeaders(handle, Platform::WINHTTP_QUERY_RAW_HEADERS_CRLF, nullptr, nullptr,
                                    &bytes, nullptr);
      const std::uint32_t characters = bytes / sizeof(char16_t);
      auto* event = new ReceiveHeaderEvent(characters);
      std::uint32_t size = (characters + 1) * sizeof(char16_t);
      if (!Platform::WinHttpQueryHeaders(handle, Platform::WINHTTP_QUERY_RAW_HEADERS_CRLF, nullptr,
                                         event->text.get(), &size, nullptr)) {
        // The headers could not be read: the request ends with the transport's error.
        delete event;
        request->Post(new AsyncErrorEvent(Platform::API_RECEIVE_RESPONSE, Platform::GetLastError()));
        break;
      }
      // Bytes already held make the data-available and the read complete
      // at once, right after this notification: the read's event wakes the
      // owner then, with the header and the first bytes queued, instead of
      // once for each (each wake lets the owner take the processor from
      // the transfer thread, and on a busy processor may cost a turn).
      request->events_.Push(event);
      std::uint32_t available = 0;
      if (!Platform::WinHttpQueryDataAvailable(handle, &available)) {
        request->Post(new AsyncErrorEvent(Platform::API_QUERY_DATA_AVAILABLE, Platform::GetLastError()));
      } else if (available == 0) {
        request->wake_.Wake();
      }
      break;
    }
    case Platform::WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE: {
      std::uint32_t available = 0;
      if (information != nullptr && informationLength >= sizeof(available)) {
        std::memcpy(&available, information, sizeof(available));
      }
      if (available == 0) {
        request->Post(new HttpEvent(HttpEvent::kReceiveComplete));
      } else if (!Platform::WinHttpReadData(handle, request->receiveBuffer_.get(),
                                            available < kBufferSize ? available : kBufferSize, nullptr)) {
        request->Post(new AsyncErrorEvent(Platform::API_READ_DATA, Platform::GetLastError()));
      }
      break;
    }
    case Platform::WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      // A body's steps complete inside the pump's own call for the next one;
      // with nothing queued before it, the pump takes the step as it returns.
      if (t_pumping == request && request->events_.GetCount() == 0 &&
          request->pumpedRead_.load(std::memory_order_relaxed) == kNoReadCount) {
        request->pumpedRead_.store(informationLength, std::memory_order_relaxed);
      } else {
        request->Post(new ReceiveDataEvent(informationLength));
      }
      break;
    case Platform::WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
      Platform::WINHTTP_ASYNC_RESULT result;
      if (information != nullptr) std::memcpy(&result, information, sizeof(result));
      request->Post(new AsyncErrorEvent(result.dwResult, result.dwError));
      break;
    }
    default:  // redirects are followed by the transport
      break;
  }
}

void HttpRequest::Pump() {
  if (!IsBusy() || pumping_) return;
  pumping_ = true;
  const HttpRequest* const outer = t_pumping;
  t_pumping = this;
  ErrorStack::Clear();
  HttpEvent* event = nullptr;
  while (IsBusy()) {
    bool handled = true;
    const std::uint32_t read = pumpedRead_.load(std::memory_order_relaxed);
    if (read != kNoReadCount) {
      pumpedRead_.store(kNoReadCount, std::memory_order_relaxed);
      handled = ReceiveData(read);
    } else if (events_.TryPop(event)) {
      const std::unique_ptr<HttpEvent> owned(event);
      handled = Handle(*owned);
    } else {
      break;
    }
    if (!handled) {
      EndWithError();
      break;
    }
  }
  t_pumping = outer;
  pumping_ = false;
}

bool HttpRequest::Handle(const HttpEvent& event) {
  switch (event.type) {
    case HttpEvent::kSendRequestHeaderComplete:
    case HttpEvent::kWriteComplete:
      return SendOrReceive();
    case HttpEvent::kReceiveHeader:
      return ReceiveHeader(static_cast<const ReceiveHeaderEvent&>(event));
    case HttpEvent::kReceiveData:
      return ReceiveData(static_cast<const ReceiveDataEvent&>(event).count);
    case HttpEvent::kReceiveComplete:
      if (!onReceiveComplete_(this, totalReceived_)) return ListenerRefused();
      ChangeStatus(HttpRequestStatus::ReceivingBody, HttpRequestStatus::Finished);
      return true;
    case HttpEvent::kAsyncError:
      ErrorStack::SetSystemError(
          static_cast<ErrorStack::Code>(static_cast<const AsyncErrorEvent&>(event).error));
      ErrorStack::Push(kErrorTransport);
      return false;
    case HttpEvent::kCancel:
      ErrorStack::Set(kErrorCancelled);
      return false;
  }
  return true;
}

bool HttpRequest::ReceiveData(std::uint32_t count) {
  totalReceived_ += count;
  if (!onReceiveData_(this, receiveBuffer_.get(), count)) return ListenerRefused();
  if (!Platform::WinHttpQueryDataAvailable(request_, nullptr)) return RequestFailSystem();
  return true;
}

bool HttpRequest::SendOrReceive() {
  ErrorStack::Clear();
  if (remaining_ == 0 || (method_ != "POST" && method_ != "PUT")) {
    ChangeStatus(HttpRequestStatus::Sending, HttpRequestStatus::AwaitingResponse);
    if (!onReadyToReceive_(this)) return ListenerRefused();
    if (!Platform::WinHttpReceiveResponse(request_, nullptr)) return RequestFailSystem();
    return true;
  }
  std::uint32_t written = 0;
  if (!onWriteBody_(this, sendBuffer_.get(), kBufferSize, remaining_, written)) return ListenerRefused();
  if (written > remaining_) {
    ErrorStack::Set(kErrorBodyOverrun);
    return false;
  }
  remaining_ -= written;
  if (!Platform::WinHttpWriteData(request_, sendBuffer_.get(), written, nullptr)) return RequestFailSystem();
  return true;
}

bool HttpRequest::ReceiveHeader(const ReceiveHeaderEvent& event) {
  const std::string text = HeaderTextToUtf8(event.text.get());
  if (text.empty()) {
    ErrorStack::Set(kErrorEmptyHeader);
    return false;
  }
  if (!statusLine_.Parse(text.c_str())) {
    ErrorStack::Set(kErrorBadStatusLine);
    return false;
  }
  const std::size_t lineEnd = text.find("\r\n");
  if (lineEnd == std::string::npos || !header_.Parse(text.c_str() + lineEnd + 2)) {
    ErrorStack::Set(kErrorBadHeaderBlock);
    return false;
  }
  if (!onReceiveHeader_(this, statusLine_, header_)) return ListenerRefused();
  ChangeStatus(HttpRequestStatus::AwaitingResponse, HttpRequestStatus::ReceivingBody);
  return true;
}

bool HttpRequest::ListenerRefused() {
  if (ErrorStack::IsEmpty()) ErrorStack::Push(kErrorListenerRefused);
  return false;
}

void HttpRequest::EndWithError() {
  const std::lock_guard<std::recursive_mutex> guard(resultLock_);
  const auto old = static_cast<HttpRequestStatus>(
      status_.exchange(static_cast<std::int32_t>(HttpRequestStatus::Finished)));
  if (old != HttpRequestStatus::Finished) onStatusChange_(this, HttpRequestStatus::Finished, old);
  onRequestError_(this, ErrorStack::GetLast());
  ErrorStack::Save(savedErrors_);
  DropEvents();
  wake_.Wake();
}

}  // namespace Yorb::Http
