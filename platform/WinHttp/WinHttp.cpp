#include "platform/WinHttp/WinHttp.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/Kernel/TextConversion.h"
#include "platform/WinHttp/WinHttpTransfer.h"

namespace Platform {
namespace {

using WinHttpDetail::HandleKind;
using WinHttpDetail::SessionCore;
using WinHttpDetail::SessionSettings;
using WinHttpDetail::Transfer;

struct HandleBase {
  explicit HandleBase(HandleKind kind) : kind(kind) {}
  virtual ~HandleBase() = default;
  HandleBase(const HandleBase&) = delete;
  HandleBase& operator=(const HandleBase&) = delete;
  HandleKind kind;
};

struct SessionHandle final : HandleBase {
  SessionHandle() : HandleBase(HandleKind::kSession) {}
  std::shared_ptr<SessionCore> core;
  SessionSettings settings;
};

struct ConnectionHandle final : HandleBase {
  ConnectionHandle() : HandleBase(HandleKind::kConnection) {}
  std::shared_ptr<SessionCore> core;
  SessionSettings settings;
  std::string host;
  INTERNET_PORT port = 0;
};

struct RequestHandle final : HandleBase {
  RequestHandle() : HandleBase(HandleKind::kRequest) {}
  std::shared_ptr<Transfer> transfer;
};

// Every open handle: a call with a handle that is not here fails with
// ERROR_INVALID_HANDLE instead of reading freed memory. Each close counts
// up g_handleCloses; a thread remembers the last handle it found open and
// the count it saw then, so a call on the same handle with no close since
// (every step of a long body) is checked without the lock.
std::mutex g_handleMutex;
std::unordered_set<HandleBase*> g_handles;
std::atomic<std::uint64_t> g_handleCloses{0};

struct LastHandle {
  const HandleBase* handle = nullptr;
  std::uint64_t closes = 0;
};
thread_local LastHandle t_lastHandle;

HINTERNET Register(HandleBase* handle) {
  std::lock_guard<std::mutex> lock(g_handleMutex);
  g_handles.insert(handle);
  return handle;
}

template <class T>
T* Lookup(HINTERNET handle, HandleKind kind) {
  auto* base = static_cast<HandleBase*>(handle);
  if (base == nullptr || t_lastHandle.handle != base ||
      t_lastHandle.closes != g_handleCloses.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(g_handleMutex);
    if (g_handles.count(base) == 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    t_lastHandle = LastHandle{base, g_handleCloses.load(std::memory_order_relaxed)};
  }
  if (base->kind != kind) {
    SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
    return nullptr;
  }
  return static_cast<T*>(base);
}

// The request handle's transfer; it lives at least while the handle is open
// (a handle closed inside a callback leaves it to the running delivery).
Transfer* LookupTransfer(HINTERNET handle) {
  auto* request = Lookup<RequestHandle>(handle, HandleKind::kRequest);
  return request != nullptr ? request->transfer.get() : nullptr;
}

std::string ToUtf8(const char16_t* text) {
  if (text == nullptr) return {};
  return Utf16ToUtf8(std::u16string_view(text));
}

void InitializeCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool Fail(std::uint32_t error) {
  SetLastError(error);
  return false;
}

using WinHttpDetail::Notification;

enum class DueKind { kNone, kRedirect, kWrite, kError, kHeaders, kData, kRead };

// What the state calls for next, in the order notifications are delivered.
DueKind FindDue(const Transfer& t) {
  if (t.closed) return DueKind::kNone;
  if (!t.redirects.empty()) return DueKind::kRedirect;
  // A server may answer before it has read the whole body: once the
  // transfer has ended, what is left to send is complete as well.
  if (t.writePending && (t.consumedBytes >= t.writeEnd || (t.done && t.error == 0))) return DueKind::kWrite;
  if (t.done && t.error != 0 && !t.errorReported) return DueKind::kError;
  if (t.errorReported) return DueKind::kNone;
  if (t.receiveRequested && !t.headersReported && t.headersFinal) return DueKind::kHeaders;
  if (!t.headersReported) return DueKind::kNone;
  if (t.queryPending && (t.Buffered() > 0 || t.done)) return DueKind::kData;
  if (t.readPending && (t.Buffered() > 0 || t.done)) return DueKind::kRead;
  return DueKind::kNone;
}

// Under t.mutex: takes the next notification out of the state.
bool TakeDue(Transfer& t, DueKind kind, Notification& due) {
  switch (kind) {
    case DueKind::kNone:
      return false;
    case DueKind::kRedirect:
      due.status = WINHTTP_CALLBACK_STATUS_REDIRECT;
      t.redirectText = std::move(t.redirects.front());
      t.redirects.pop_front();
      break;
    case DueKind::kWrite:
      t.writePending = false;
      due.status = t.writeIsSend ? WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE
                                 : WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE;
      due.number = t.writeLength;
      break;
    case DueKind::kError:
      t.errorReported = true;
      due.status = WINHTTP_CALLBACK_STATUS_REQUEST_ERROR;
      due.result.dwError = t.error;
      due.result.dwResult = t.readPending                              ? API_READ_DATA
                            : t.queryPending                           ? API_QUERY_DATA_AVAILABLE
                            : t.writePending                           ? API_WRITE_DATA
                            : t.receiveRequested && !t.headersReported ? API_RECEIVE_RESPONSE
                                                                       : API_SEND_REQUEST;
      t.readPending = t.queryPending = t.writePending = false;
      break;
    case DueKind::kHeaders:
      t.headersReported = true;
      due.status = WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE;
      break;
    case DueKind::kData:
      t.queryPending = false;
      due.status = WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE;
      due.number = static_cast<std::uint32_t>(std::min<std::size_t>(t.Buffered(), UINT32_MAX));
      break;
    case DueKind::kRead: {
      t.readPending = false;
      const std::size_t n = t.body.Read(t.readBuffer, t.readLength);
      // Room again below half the cap: libcurl, paused on a full buffer, may go on.
      if (t.receivePaused && !t.resumePosted && !t.done && t.Buffered() < WinHttpDetail::kResumeBelow) {
        t.resumePosted = true;
        due.resume = true;
      }
      due.status = WINHTTP_CALLBACK_STATUS_READ_COMPLETE;
      due.buffer = t.readBuffer;
      due.length = static_cast<std::uint32_t>(n);
      break;
    }
  }
  due.more = FindDue(t) != DueKind::kNone;
  return true;
}

// The transfer whose data-available notification this thread is delivering.
thread_local Transfer* t_announcing = nullptr;

// Marks a data-available notification with bytes as being delivered on this
// thread for the length of its callback.
class Announcement {
 public:
  Announcement(Transfer& t, bool bytesHeld) : t_(t), outer_(t_announcing), was_(t.announced) {
    t_announcing = &t;
    t.announced = bytesHeld;
  }
  ~Announcement() {
    t_.announced = was_;
    t_announcing = outer_;
  }
  Announcement(const Announcement&) = delete;
  Announcement& operator=(const Announcement&) = delete;

 private:
  Transfer& t_;
  Transfer* outer_;
  bool was_;
};

// Under the callback lock.
void Deliver(Transfer& t, Notification& due) {
  if (due.resume) t.session->Post(SessionCore::CommandKind::kResume, t.shared_from_this());
  if (t.callback == nullptr || (t.notificationFlags & due.status) == 0) return;
  const std::uintptr_t context = t.context.load(std::memory_order_relaxed);
  switch (due.status) {
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE: {
      const Announcement announcement(t, due.number != 0);
      t.callback(t.handle, context, due.status, &due.number, sizeof(due.number));
      break;
    }
    case WINHTTP_CALLBACK_STATUS_REDIRECT:
      t.callback(t.handle, context, due.status, t.redirectText.data(),
                 static_cast<std::uint32_t>(t.redirectText.size()));
      break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
      t.callback(t.handle, context, due.status, &due.result, sizeof(due.result));
      break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      t.callback(t.handle, context, due.status, due.buffer, due.length);
      break;
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
      t.callback(t.handle, context, due.status, nullptr, 0);
      break;
    default:
      t.callback(t.handle, context, due.status, &due.number, sizeof(due.number));
      break;
  }
}

// A query or read is outstanding, or its completion waits in a delivery loop.
bool ReadOutstanding(const Transfer& t) {
  return t.queryPending || t.readPending || t.hasStashed;
}

// The read of a body's every step: asked from inside the data-available
// notification this thread delivers, with bytes announced. Those bytes are
// still held (only the reader takes bytes, and the delivering thread is the
// only reader), and nothing else of the caller's side can have changed but
// by this callback, which the checks below cover; so the bytes are copied
// without the state mutex and the completion handed to the running loop,
// as the general path does. Anything the transfer's thread makes due
// meanwhile (an end, an error) it drives itself, and the loop delivers it
// after this read, as if it had come a moment later.
bool ReadAnnounced(Transfer& t, void* buffer, std::uint32_t length) {
  // The fields below are written only under the callback lock, which this
  // thread holds while it delivers.
  if (t_announcing != &t || !t.announced || t.hasStashed || t.queryPending || t.readPending ||
      t.errorReported) {
    return false;
  }
  t.announced = false;
  Notification due;
  due.status = WINHTTP_CALLBACK_STATUS_READ_COMPLETE;
  due.buffer = buffer;
  due.length = static_cast<std::uint32_t>(t.body.Read(buffer, length));
  // Below the mark and paused: the resume the general path would make.
  if (t.body.Size() < WinHttpDetail::kResumeBelow && t.receivePaused.load()) {
    std::lock_guard<std::mutex> lock(t.mutex);
    if (t.receivePaused.load() && !t.resumePosted && !t.done && t.Buffered() < WinHttpDetail::kResumeBelow) {
      t.resumePosted = true;
      due.resume = true;
    }
  }
  t.stashed = due;
  t.hasStashed = true;
  return true;
}

}  // namespace

namespace WinHttpDetail {

Delivery::Delivery(Transfer& transfer)
    : t_(transfer), lock_(transfer.callbackMutex), outer_(!transfer.driving) {
  if (outer_) t_.driving = true;
}

Delivery::~Delivery() {
  if (!outer_) return;
  t_.driving = false;
  // A handle closed inside a callback left the transfer to this loop; it may
  // go only once the lock inside it is let go.
  const std::shared_ptr<Transfer> last = std::move(t_.keepWhileDriving);
  lock_.unlock();
}

void Delivery::TakeLocked() {
  const DueKind kind = FindDue(t_);
  if (kind == DueKind::kNone) return;
  // Inside a callback only a query's or a read's completion is taken at
  // once (each call refuses a second one while it waits); anything else is
  // left for the running loop to find.
  if (!outer_ && (t_.hasStashed || (kind != DueKind::kData && kind != DueKind::kRead))) {
    t_.recheck = true;
    return;
  }
  haveFirst_ = TakeDue(t_, kind, first_);
}

// Only the reader takes bytes, so bytes seen held stay held until it reads
// them; the caller's side of the state is under the callback lock held
// here. An end or error the transfer's thread makes due meanwhile it drives
// itself, delivered after this as if it had come a moment later.
bool Delivery::TakeHeld(std::uint32_t* available) {
  if (!outer_ || !t_.bodyOnly.load(std::memory_order_acquire) || !t_.headersReported || ReadOutstanding(t_) ||
      t_.errorReported) {
    return false;
  }
  const std::size_t held = t_.body.Size();
  if (held == 0) return false;
  first_ = Notification();
  first_.status = WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE;
  first_.number = static_cast<std::uint32_t>(std::min<std::size_t>(held, UINT32_MAX));
  haveFirst_ = true;
  if (available != nullptr) *available = first_.number;
  return true;
}

void Delivery::Run() {
  if (!outer_) {
    if (haveFirst_) {
      t_.stashed = first_;
      t_.hasStashed = true;
      if (t_.stashed.more) t_.recheck = true;
    }
    return;
  }
  bool look = false;
  if (haveFirst_) {
    look = first_.more;
    Deliver(t_, first_);
  }
  for (;;) {
    Notification due;
    if (t_.hasStashed) {
      due = t_.stashed;
      t_.hasStashed = false;
    } else if (look || t_.recheck) {
      t_.recheck = false;
      std::lock_guard<std::mutex> lock(t_.mutex);
      if (!TakeDue(t_, FindDue(t_), due)) break;
      look = due.more;
    } else {
      break;
    }
    Deliver(t_, due);
  }
}

void Drive(Transfer& t) {
  Delivery delivery(t);
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    delivery.TakeLocked();
  }
  delivery.Run();
}

}  // namespace WinHttpDetail

HINTERNET WinHttpOpen(const char16_t* userAgent, std::uint32_t accessType, const char16_t* proxyName,
                      const char16_t* proxyBypass, std::uint32_t flags) {
  (void)flags;  // every session is asynchronous
  InitializeCurl();
  auto* session = new SessionHandle();
  session->settings.userAgent = ToUtf8(userAgent);
  if (accessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY) {
    session->settings.proxy = ToUtf8(proxyName);
    session->settings.proxyBypass = ToUtf8(proxyBypass);
  }
  session->core = std::make_shared<SessionCore>();
  if (!session->core->Start()) {
    delete session;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return Register(session);
}

HINTERNET WinHttpConnect(HINTERNET session, const char16_t* serverName, INTERNET_PORT port,
                         std::uint32_t reserved) {
  (void)reserved;
  auto* owner = Lookup<SessionHandle>(session, HandleKind::kSession);
  if (owner == nullptr) return nullptr;
  const std::string host = ToUtf8(serverName);
  // Only a plain host name or address: anything that could change the URL is refused.
  if (host.empty() || host.find_first_of("/?#@ \t\r\n") != std::string::npos) {
    SetLastError(ERROR_WINHTTP_INVALID_URL);
    return nullptr;
  }
  auto* connection = new ConnectionHandle();
  connection->core = owner->core;
  connection->settings = owner->settings;
  connection->host = host;
  connection->port = port;
  return Register(connection);
}

HINTERNET WinHttpOpenRequest(HINTERNET connection, const char16_t* verb, const char16_t* objectName,
                             const char16_t* version, const char16_t* referrer,
                             const char16_t* const* acceptTypes, std::uint32_t flags) {
  (void)version;
  (void)referrer;
  (void)acceptTypes;
  auto* owner = Lookup<ConnectionHandle>(connection, HandleKind::kConnection);
  if (owner == nullptr) return nullptr;
  std::string method = verb != nullptr ? ToUtf8(verb) : "GET";
  std::string path = objectName != nullptr ? ToUtf8(objectName) : "/";
  if (method.empty() || method.find_first_of(" \t\r\n") != std::string::npos || path.empty() ||
      path[0] != '/' || path.find_first_of(" \t\r\n") != std::string::npos) {
    SetLastError(ERROR_WINHTTP_INVALID_URL);
    return nullptr;
  }
  auto* request = new RequestHandle();
  auto transfer = std::make_shared<Transfer>();
  transfer->handle = request;
  transfer->session = owner->core;
  transfer->secure = (flags & WINHTTP_FLAG_SECURE) != 0;
  transfer->settings = owner->settings;
  transfer->method = std::move(method);
  const INTERNET_PORT port =
      owner->port != 0 ? owner->port
                       : (transfer->secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT);
  const bool ipv6 = owner->host.find(':') != std::string::npos;
  transfer->url = std::string(transfer->secure ? "https://" : "http://") + (ipv6 ? "[" : "") + owner->host +
                  (ipv6 ? "]" : "") + ":" + std::to_string(port) + path;
  request->transfer = std::move(transfer);
  return Register(request);
}

bool WinHttpCloseHandle(HINTERNET handle) {
  HandleBase* base = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_handleMutex);
    auto it = g_handles.find(static_cast<HandleBase*>(handle));
    if (it == g_handles.end()) return Fail(ERROR_INVALID_HANDLE);
    base = *it;
    g_handles.erase(it);
    g_handleCloses.fetch_add(1, std::memory_order_release);
  }
  if (base->kind == HandleKind::kRequest) {
    auto transfer = static_cast<RequestHandle*>(base)->transfer;
    {
      std::lock_guard<WinHttpDetail::CallbackLock> callbackLock(transfer->callbackMutex);
      transfer->callback = nullptr;
      // Closed inside one of its callbacks: the loop delivering it lets it go.
      if (transfer->driving) transfer->keepWhileDriving = transfer;
    }
    bool added = false;
    {
      std::lock_guard<std::mutex> lock(transfer->mutex);
      transfer->closed = true;
      transfer->bodyOnly.store(false);
      added = transfer->sent && !transfer->done;
    }
    if (added) transfer->session->Post(SessionCore::CommandKind::kRemove, transfer);
  } else if (base->kind == HandleKind::kSession) {
    static_cast<SessionHandle*>(base)->core->Stop();
  }
  delete base;
  return true;
}

WINHTTP_STATUS_CALLBACK WinHttpSetStatusCallback(HINTERNET handle, WINHTTP_STATUS_CALLBACK callback,
                                                 std::uint32_t notificationFlags, std::uintptr_t reserved) {
  (void)reserved;
  auto transfer = LookupTransfer(handle);
  if (transfer == nullptr) return WINHTTP_INVALID_STATUS_CALLBACK;
  std::lock_guard<WinHttpDetail::CallbackLock> callbackLock(transfer->callbackMutex);
  WINHTTP_STATUS_CALLBACK previous = transfer->callback;
  transfer->callback = callback;
  transfer->notificationFlags = notificationFlags;
  return previous;
}

bool WinHttpSetOption(HINTERNET handle, std::uint32_t option, const void* buffer,
                      std::uint32_t bufferLength) {
  if (buffer == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (option == WINHTTP_OPTION_CONTEXT_VALUE) {
    if (bufferLength != sizeof(std::uintptr_t)) return Fail(ERROR_INSUFFICIENT_BUFFER);
    auto transfer = LookupTransfer(handle);
    if (transfer == nullptr) return false;
    std::uintptr_t value = 0;
    std::memcpy(&value, buffer, sizeof(value));
    transfer->context.store(value);
    return true;
  }
  if (option == WINHTTP_OPTION_EXTRA_CA_FILE) {
    auto* session = Lookup<SessionHandle>(handle, HandleKind::kSession);
    if (session == nullptr) return false;
    const auto* text = static_cast<const char16_t*>(buffer);
    session->settings.extraCaFile = Utf16ToUtf8(std::u16string_view(text, bufferLength / sizeof(char16_t)));
    while (!session->settings.extraCaFile.empty() && session->settings.extraCaFile.back() == '\0') {
      session->settings.extraCaFile.pop_back();
    }
    return true;
  }
  if (option == WINHTTP_OPTION_DISABLE_FEATURE) {
    auto* session = Lookup<SessionHandle>(handle, HandleKind::kSession);
    if (session == nullptr) return false;
    if (bufferLength != sizeof(std::uint32_t)) return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::uint32_t features = 0;
    std::memcpy(&features, buffer, sizeof(features));
    if ((features & ~WINHTTP_DISABLE_REDIRECTS) != 0) return Fail(ERROR_WINHTTP_INVALID_OPTION);
    if ((features & WINHTTP_DISABLE_REDIRECTS) != 0) session->settings.followRedirects = false;
    return true;
  }
  return Fail(ERROR_WINHTTP_INVALID_OPTION);
}

bool WinHttpSetTimeouts(HINTERNET handle, int resolveTimeoutMs, int connectTimeoutMs, int sendTimeoutMs,
                        int receiveTimeoutMs) {
  if (resolveTimeoutMs < 0 || connectTimeoutMs < 0 || sendTimeoutMs < 0 || receiveTimeoutMs < 0) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  WinHttpDetail::Timeouts timeouts;
  if (resolveTimeoutMs > 0) timeouts.resolveMs = resolveTimeoutMs;
  if (connectTimeoutMs > 0) timeouts.connectMs = connectTimeoutMs;
  if (sendTimeoutMs > 0) timeouts.sendMs = sendTimeoutMs;
  if (receiveTimeoutMs > 0) timeouts.receiveMs = receiveTimeoutMs;
  HandleKind kind = HandleKind::kSession;
  {
    std::lock_guard<std::mutex> lock(g_handleMutex);
    auto it = g_handles.find(static_cast<HandleBase*>(handle));
    if (it == g_handles.end()) return Fail(ERROR_INVALID_HANDLE);
    kind = (*it)->kind;
  }
  if (kind == HandleKind::kSession) {
    auto* session = Lookup<SessionHandle>(handle, kind);
    if (session == nullptr) return false;
    session->settings.timeouts = timeouts;
    return true;
  }
  auto transfer = LookupTransfer(handle);
  if (transfer == nullptr) return false;
  std::lock_guard<std::mutex> lock(transfer->mutex);
  if (transfer->sent) return Fail(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  transfer->settings.timeouts = timeouts;
  return true;
}

bool WinHttpSendRequest(HINTERNET request, const char16_t* headers, std::int32_t headersLength,
                        const void* optional, std::uint32_t optionalLength, std::uint32_t totalLength,
                        std::uintptr_t context) {
  auto transfer = LookupTransfer(request);
  if (transfer == nullptr) return false;
  if (optionalLength > totalLength || (optional == nullptr && optionalLength != 0)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  std::vector<std::string> lines;
  if (headers != nullptr && headersLength != 0) {
    const std::u16string_view view =
        headersLength < 0 ? std::u16string_view(headers)
                          : std::u16string_view(headers, static_cast<std::size_t>(headersLength));
    const std::string text = Utf16ToUtf8(view);
    std::size_t position = 0;
    while (position < text.size()) {
      std::size_t end = text.find('\n', position);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(position, end - position);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // A line with a stray CR would split into a second header on the wire.
      if (line.find('\r') != std::string::npos) return Fail(ERROR_INVALID_PARAMETER);
      if (!line.empty()) lines.push_back(std::move(line));
      position = end + 1;
    }
  }
  {
    std::lock_guard<std::mutex> lock(transfer->mutex);
    if (transfer->sent || transfer->closed) return Fail(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
    transfer->sent = true;
    transfer->headerLines = std::move(lines);
    transfer->totalLength = totalLength;
    if (optionalLength != 0) transfer->upload.assign(static_cast<const char*>(optional), optionalLength);
    transfer->givenBytes = optionalLength;
    transfer->writePending = true;
    transfer->bodyOnly.store(false);
    transfer->writeIsSend = true;
    transfer->writeEnd = optionalLength;
    transfer->writeLength = optionalLength;
  }
  transfer->context.store(context);
  if (!transfer->session->Post(SessionCore::CommandKind::kAdd, transfer->shared_from_this())) {
    std::lock_guard<std::mutex> lock(transfer->mutex);
    transfer->sent = false;
    transfer->writePending = false;
    return Fail(ERROR_WINHTTP_OPERATION_CANCELLED);
  }
  return true;
}

bool WinHttpWriteData(HINTERNET request, const void* buffer, std::uint32_t length, std::uint32_t* written) {
  auto transfer = LookupTransfer(request);
  if (transfer == nullptr) return false;
  if (buffer == nullptr && length != 0) return Fail(ERROR_INVALID_PARAMETER);
  bool resume = false;
  bool ended = false;
  {
    std::lock_guard<std::mutex> lock(transfer->mutex);
    if (!transfer->sent || transfer->writePending || (transfer->done && transfer->error != 0)) {
      return Fail(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
    }
    if (transfer->givenBytes + length > transfer->totalLength) return Fail(ERROR_INVALID_PARAMETER);
    transfer->upload.append(static_cast<const char*>(buffer), length);
    transfer->givenBytes += length;
    transfer->writePending = true;
    transfer->bodyOnly.store(false);
    transfer->writeIsSend = false;
    transfer->writeEnd = transfer->givenBytes;
    transfer->writeLength = length;
    resume = transfer->uploadPaused && !transfer->resumePosted;
    if (resume) transfer->resumePosted = true;
    ended = transfer->done;
  }
  if (written != nullptr) *written = length;
  if (ended) {
    WinHttpDetail::Drive(*transfer);  // the server no longer reads: complete at once
  } else if (resume || length == 0) {
    // An empty write completes on the session's thread, not inside this call.
    transfer->session->Post(SessionCore::CommandKind::kResume, transfer->shared_from_this());
  }
  return true;
}

bool WinHttpReceiveResponse(HINTERNET request, void* reserved) {
  (void)reserved;
  Transfer* transfer = LookupTransfer(request);
  if (transfer == nullptr) return false;
  WinHttpDetail::Delivery delivery(*transfer);
  {
    std::lock_guard<std::mutex> lock(transfer->mutex);
    // The whole announced body must have been given first.
    if (!transfer->sent || transfer->receiveRequested ||
        (transfer->givenBytes < transfer->totalLength && !transfer->done)) {
      return Fail(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
    }
    transfer->receiveRequested = true;
    delivery.TakeLocked();
  }
  delivery.Run();
  return true;
}

bool WinHttpQueryHeaders(HINTERNET request, std::uint32_t infoLevel, const char16_t* name, void* buffer,
                         std::uint32_t* bufferLength, std::uint32_t* index) {
  (void)name;
  (void)index;
  auto transfer = LookupTransfer(request);
  if (transfer == nullptr) return false;
  if (bufferLength == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> lock(transfer->mutex);
  if (!transfer->headersFinal) return Fail(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  // The block is read in place under the mutex (a size query, then the
  // copy) rather than taken out as a string for each of the two calls.
  const std::string& raw = transfer->finalHeaders;
  if (infoLevel == (WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER)) {
    if (raw.empty()) return Fail(ERROR_WINHTTP_HEADER_NOT_FOUND);
    if (buffer == nullptr || *bufferLength < sizeof(std::uint32_t)) {
      *bufferLength = sizeof(std::uint32_t);
      return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    const auto value = static_cast<std::uint32_t>(transfer->statusCode);
    std::memcpy(buffer, &value, sizeof(value));
    *bufferLength = sizeof(value);
    return true;
  }
  if (infoLevel != WINHTTP_QUERY_RAW_HEADERS_CRLF) return Fail(ERROR_WINHTTP_INVALID_OPTION);
  // Header bytes are widened one by one (ISO-8859-1), as WinHTTP hands them over.
  const std::uint32_t needed = static_cast<std::uint32_t>((raw.size() + 1) * sizeof(char16_t));
  if (buffer == nullptr || *bufferLength < needed) {
    *bufferLength = needed;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  auto* out = static_cast<char16_t*>(buffer);
  for (std::size_t i = 0; i < raw.size(); ++i) out[i] = static_cast<unsigned char>(raw[i]);
  out[raw.size()] = u'\0';
  *bufferLength = needed - sizeof(char16_t);
  return true;
}

bool WinHttpQueryDataAvailable(HINTERNET request, std::uint32_t* available) {
  Transfer* transfer = LookupTransfer(request);
  if (transfer == nullptr) return false;
  WinHttpDetail::Delivery delivery(*transfer);
  if (delivery.TakeHeld(available)) {
    delivery.Run();
    return true;
  }
  {
    std::lock_guard<std::mutex> lock(transfer->mutex);
    if (!transfer->headersReported || ReadOutstanding(*transfer)) {
      return Fail(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
    }
    if (transfer->errorReported) return Fail(transfer->error);
    transfer->bodyOnly.store(
        !transfer->closed && transfer->redirects.empty() && !transfer->writePending && !transfer->done,
        std::memory_order_release);
    transfer->queryPending = true;
    if (available != nullptr) *available = static_cast<std::uint32_t>(transfer->Buffered());
    delivery.TakeLocked();
  }
  delivery.Run();
  return true;
}

bool WinHttpReadData(HINTERNET request, void* buffer, std::uint32_t length, std::uint32_t* read) {
  Transfer* transfer = LookupTransfer(request);
  if (transfer == nullptr) return false;
  if (buffer == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (read != nullptr) *read = 0;
  if (ReadAnnounced(*transfer, buffer, length)) return true;
  WinHttpDetail::Delivery delivery(*transfer);
  {
    std::lock_guard<std::mutex> lock(transfer->mutex);
    if (!transfer->headersReported || ReadOutstanding(*transfer)) {
      return Fail(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
    }
    if (transfer->errorReported) return Fail(transfer->error);
    transfer->readPending = true;
    transfer->readBuffer = buffer;
    transfer->readLength = length;
    // Buffered bytes are copied into the caller's buffer here, in this round.
    delivery.TakeLocked();
  }
  delivery.Run();
  return true;
}

}  // namespace Platform
