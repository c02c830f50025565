#include "yorb/Http/HttpClient.h"

#include <algorithm>
#include <vector>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/TextConversion.h"
#include "yorb/Misc/ErrorStack.h"

namespace Yorb::Http {
namespace {

constexpr char16_t kProxyBypassLocal[] = u"<local>";
constexpr long kHighestPort = 65535;

}  // namespace

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
  Close();
  for (HttpRequest* request : active_) delete request;
  for (HttpRequest* request : finishing_) delete request;
  for (HttpRequest* request : spare_) delete request;
}

bool HttpClient::Open(const Settings& settings) {
  Thread::MutexLock lock(mutex_);
  if (session_ != nullptr) return false;
  userAgent_ = settings.userAgent;
  proxy_ = settings.proxy;
  const std::u16string agent = Platform::Utf8ToUtf16(userAgent_);
  const std::u16string proxy = Platform::Utf8ToUtf16(proxy_);
  if (proxy_.empty()) {
    session_ = Platform::WinHttpOpen(agent.c_str(), Platform::WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr,
                                     Platform::WINHTTP_FLAG_ASYNC);
  } else {
    session_ = Platform::WinHttpOpen(agent.c_str(), Platform::WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.c_str(),
                                     kProxyBypassLocal, Platform::WINHTTP_FLAG_ASYNC);
  }
  if (session_ == nullptr) return false;
  Platform::WinHttpSetTimeouts(session_, settings.resolveTimeoutMs, settings.connectTimeoutMs,
                               settings.sendTimeoutMs, settings.receiveTimeoutMs);
  if (!settings.extraCaFile.empty()) {
    const std::u16string path = Platform::Utf8ToUtf16(settings.extraCaFile);
    Platform::WinHttpSetOption(session_, Platform::WINHTTP_OPTION_EXTRA_CA_FILE, path.c_str(),
                               static_cast<std::uint32_t>(path.size() * sizeof(char16_t)));
  }
  return true;
}

bool HttpClient::IsOpen() const {
  Thread::MutexLock lock(mutex_);
  return session_ != nullptr;
}

Platform::HINTERNET HttpClient::Connect(const HttpUrl& url) {
  long port = 0;
  for (char c : url.GetPort()) {
    if (c < '0' || c > '9' || port > kHighestPort) break;
    port = port * 10 + (c - '0');
  }
  if (port > kHighestPort) {
    Platform::SetLastError(Platform::ERROR_WINHTTP_INVALID_URL);
    return nullptr;
  }
  const std::u16string host = Platform::Utf8ToUtf16(url.GetHost());
  return Platform::WinHttpConnect(session_, host.c_str(), static_cast<Platform::INTERNET_PORT>(port), 0);
}

HttpRequest* HttpClient::CreateRequest() {
  Thread::MutexLock lock(mutex_);
  if (session_ == nullptr) {
    Misc::ErrorStack::Set(kErrorNoSession);
    return nullptr;
  }
  HttpRequest* request = nullptr;
  if (!spare_.empty()) {
    request = spare_.back();
    spare_.pop_back();
  } else {
    request = new HttpRequest(this);
  }
  active_.push_back(request);
  return request;
}

void HttpClient::ReleaseRequest(HttpRequest*& request) {
  Thread::MutexLock lock(mutex_);
  ReleaseLocked(request);
}

void HttpClient::ReleaseLocked(HttpRequest*& request) {
  const auto it = std::find(active_.begin(), active_.end(), request);
  if (it == active_.end()) return;
  request->Close();
  active_.erase(it);
  // A request whose own listener releases it is still in its pump: it is
  // freed by the next Update, like a busy one.
  if (request->IsIdle() && !request->IsPumping()) {
    if (spare_.size() < kSpareRequests) {
      request->Recycle();
      spare_.push_back(request);
    } else {
      delete request;
    }
  } else {
    // Its caller may be gone before the cancel is pumped: the last events
    // of a released request reach no listener.
    request->DetachListeners();
    finishing_.push_back(request);
  }
  request = nullptr;
}

void HttpClient::Update() {
  Thread::MutexLock lock(mutex_);
  // A listener may release requests while this runs: walk copies and skip
  // those that are gone.
  const std::vector<HttpRequest*> active(active_.begin(), active_.end());
  for (HttpRequest* request : active) {
    if (std::find(active_.begin(), active_.end(), request) != active_.end()) request->Update();
  }
  const std::vector<HttpRequest*> finishing(finishing_.begin(), finishing_.end());
  for (HttpRequest* request : finishing) request->Update();
  for (auto it = finishing_.begin(); it != finishing_.end();) {
    HttpRequest* request = *it;
    if (request->IsBusy() || request->IsPumping()) {
      ++it;
      continue;
    }
    request->Close();
    delete request;
    it = finishing_.erase(it);
  }
  Misc::ErrorStack::Clear();
}

void HttpClient::Close() {
  Thread::MutexLock lock(mutex_);
  if (session_ == nullptr) return;
  while (!active_.empty()) {
    HttpRequest* request = active_.front();
    ReleaseLocked(request);
  }
  while (!finishing_.empty()) {
    Update();
    if (!finishing_.empty()) Platform::SwitchToThread();
  }
  for (HttpRequest* request : spare_) delete request;
  spare_.clear();
  Platform::WinHttpCloseHandle(session_);
  session_ = nullptr;
}

std::size_t HttpClient::GetActiveCount() const {
  Thread::MutexLock lock(mutex_);
  return active_.size();
}

std::size_t HttpClient::GetFinishingCount() const {
  Thread::MutexLock lock(mutex_);
  return finishing_.size();
}

}  // namespace Yorb::Http
