#include "platform/Upnp/UpnpHttpExchange.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/Kernel/ErrorMap.h"
#include "platform/WinHttp/WinHttp.h"

namespace Platform::UpnpDetail {

namespace {

constexpr std::uint32_t kReadChunkBytes = 16 * 1024;
// Beyond the transport's own time-outs: the longest wait for the end.
constexpr std::uint32_t kWaitMarginMs = 1000;
constexpr std::uint32_t kNotifications =
    WINHTTP_CALLBACK_FLAG_SENDREQUEST_COMPLETE | WINHTTP_CALLBACK_FLAG_HEADERS_AVAILABLE |
    WINHTTP_CALLBACK_FLAG_DATA_AVAILABLE | WINHTTP_CALLBACK_FLAG_READ_COMPLETE |
    WINHTTP_CALLBACK_FLAG_REQUEST_ERROR | WINHTTP_CALLBACK_FLAG_REDIRECT;

std::u16string Widen(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

struct Exchange {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::size_t maxBodyBytes = 0;
  HttpExchangeResult result;
  std::vector<char> buffer = std::vector<char>(kReadChunkBytes);

  void Finish(std::uint32_t error) {
    std::lock_guard<std::mutex> lock(mutex);
    if (done) return;
    if (error != 0) result.error = error;
    done = true;
    finished.notify_all();
  }
};

void ReadNext(HINTERNET request, Exchange& exchange) {
  if (!WinHttpQueryDataAvailable(request, nullptr)) exchange.Finish(GetLastError());
}

void Notify(HINTERNET request, std::uintptr_t context, std::uint32_t status, void* information,
            std::uint32_t informationLength) {
  auto& exchange = *reinterpret_cast<Exchange*>(context);
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
      if (!WinHttpReceiveResponse(request, nullptr)) exchange.Finish(GetLastError());
      break;
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE: {
      std::uint32_t code = 0;
      std::uint32_t length = sizeof(code);
      if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, nullptr, &code,
                               &length, nullptr)) {
        exchange.Finish(GetLastError());
        break;
      }
      {
        std::lock_guard<std::mutex> lock(exchange.mutex);
        exchange.result.status = code;
      }
      ReadNext(request, exchange);
      break;
    }
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE: {
      std::uint32_t available = 0;
      if (information != nullptr && informationLength >= sizeof(available)) {
        std::memcpy(&available, information, sizeof(available));
      }
      if (available == 0) {
        exchange.Finish(0);
      } else if (!WinHttpReadData(request, exchange.buffer.data(), kReadChunkBytes, nullptr)) {
        exchange.Finish(GetLastError());
      }
      break;
    }
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE: {
      if (informationLength == 0) {
        exchange.Finish(0);
        break;
      }
      bool tooLong = false;
      {
        std::lock_guard<std::mutex> lock(exchange.mutex);
        if (exchange.result.body.size() + informationLength > exchange.maxBodyBytes) {
          tooLong = true;
        } else {
          exchange.result.body.append(exchange.buffer.data(), informationLength);
        }
      }
      if (tooLong) {
        exchange.Finish(ERROR_WINHTTP_INVALID_SERVER_RESPONSE);
      } else {
        ReadNext(request, exchange);
      }
      break;
    }
    case WINHTTP_CALLBACK_STATUS_REDIRECT:
      exchange.Finish(ERROR_WINHTTP_REDIRECT_FAILED);
      break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
      WINHTTP_ASYNC_RESULT failure;
      if (information != nullptr && informationLength >= sizeof(failure)) {
        std::memcpy(&failure, information, sizeof(failure));
      }
      exchange.Finish(failure.dwError != 0 ? failure.dwError : ERROR_WINHTTP_INTERNAL_ERROR);
      break;
    }
    default:
      break;
  }
}

// Closes the handles on every path; the callback is removed first, so no
// notification reaches the exchange after it is gone.
struct Handles {
  HINTERNET session = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;
  Handles() = default;
  Handles(const Handles&) = delete;
  Handles& operator=(const Handles&) = delete;
  ~Handles() {
    if (request != nullptr) {
      WinHttpSetStatusCallback(request, nullptr, 0, 0);
      WinHttpCloseHandle(request);
    }
    if (connection != nullptr) WinHttpCloseHandle(connection);
    if (session != nullptr) WinHttpCloseHandle(session);
  }
};

}  // namespace

HttpExchangeResult HttpExchange(const UpnpMessages::HttpLocation& where, const char* verb,
                                const std::string& headers, const std::string& body, std::size_t maxBodyBytes,
                                std::uint32_t timeoutMs) {
  Exchange exchange;
  exchange.maxBodyBytes = maxBodyBytes;
  HttpExchangeResult failed;
  {
    Handles handles;
    handles.session =
        WinHttpOpen(u"Corvane UPnP/1.0", WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, WINHTTP_FLAG_ASYNC);
    const std::uint32_t noRedirects = WINHTTP_DISABLE_REDIRECTS;
    const int timeout = static_cast<int>(timeoutMs);
    if (handles.session == nullptr ||
        !WinHttpSetOption(handles.session, WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects,
                          sizeof(noRedirects)) ||
        !WinHttpSetTimeouts(handles.session, timeout, timeout, timeout, timeout)) {
      failed.error = GetLastError();
      return failed;
    }
    handles.connection = WinHttpConnect(handles.session, Widen(where.host).c_str(), where.port, 0);
    if (handles.connection == nullptr) {
      failed.error = GetLastError();
      return failed;
    }
    handles.request = WinHttpOpenRequest(handles.connection, Widen(verb).c_str(), Widen(where.path).c_str(),
                                         nullptr, nullptr, nullptr, 0);
    if (handles.request == nullptr || WinHttpSetStatusCallback(handles.request, &Notify, kNotifications, 0) ==
                                          WINHTTP_INVALID_STATUS_CALLBACK) {
      failed.error = GetLastError();
      return failed;
    }
    const std::u16string extra = Widen(headers);
    if (!WinHttpSendRequest(handles.request, extra.empty() ? nullptr : extra.c_str(),
                            extra.empty() ? 0 : static_cast<std::int32_t>(extra.size()),
                            body.empty() ? nullptr : body.data(), static_cast<std::uint32_t>(body.size()),
                            static_cast<std::uint32_t>(body.size()),
                            reinterpret_cast<std::uintptr_t>(&exchange))) {
      failed.error = GetLastError();
      return failed;
    }
    std::unique_lock<std::mutex> lock(exchange.mutex);
    const bool ended = exchange.finished.wait_for(lock, std::chrono::milliseconds(timeoutMs + kWaitMarginMs),
                                                  [&exchange] { return exchange.done; });
    if (!ended) {
      exchange.done = true;
      exchange.result.error = ERROR_WINHTTP_TIMEOUT;
    }
  }
  // The handles are closed: no notification runs any more.
  return std::move(exchange.result);
}

}  // namespace Platform::UpnpDetail
