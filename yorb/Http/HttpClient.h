#pragma once

#include <list>
#include <string>
#include <vector>

#include "platform/WinHttp/WinHttp.h"
#include "yorb/Http/HttpRequest.h"
#include "yorb/Http/HttpUrl.h"
#include "yorb/Thread/Mutex.h"

namespace Yorb::Http {

// One transport session and the requests made from it. The owner opens it,
// calls Update once a frame (which pumps every request's events and frees
// the requests released while busy) and closes it.
class HttpClient {
 public:
  static constexpr const char* kDefaultUserAgent = "HALVORN HTTP CLIENT 0.1";

  struct Settings {
    std::string userAgent = kDefaultUserAgent;
    std::string proxy;  // empty: no proxy
    // A PEM file of authorities trusted beside the system's (tests); empty: none.
    std::string extraCaFile;
    // Transport time-outs in milliseconds; 0 keeps the transport's default.
    int resolveTimeoutMs = 0;
    int connectTimeoutMs = 0;
    int sendTimeoutMs = 0;
    int receiveTimeoutMs = 0;
  };

  HttpClient();
  virtual ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // True when this call opened the session; false when one is open already
  // (the first settings stay) or the transport refused (no code is pushed).
  bool Open(const Settings& settings);
  void Close();
  void Update();
  bool IsOpen() const;

  // Null with 10014 while no session is open.
  HttpRequest* CreateRequest();
  // Closes the request and frees it now, or after it has stopped when it is
  // still busy; the caller's pointer is set to null either way.
  void ReleaseRequest(HttpRequest*& request);

  // A transport connection for the URL's host and port (0: the scheme's).
  Platform::HINTERNET Connect(const HttpUrl& url);

  const std::string& GetUserAgent() const { return userAgent_; }
  const std::string& GetProxy() const { return proxy_; }
  std::size_t GetActiveCount() const;
  std::size_t GetFinishingCount() const;

 private:
  void ReleaseLocked(HttpRequest*& request);

  mutable Thread::Mutex mutex_;
  Platform::HINTERNET session_ = nullptr;
  std::string userAgent_ = kDefaultUserAgent;
  std::string proxy_;
  std::list<HttpRequest*> active_;
  std::list<HttpRequest*> finishing_;
  // Requests released idle, made new again for the next CreateRequest: a
  // request's records, listener defaults and buffers cost more to build and
  // free than its whole exchange takes on a kept-alive connection.
  static constexpr std::size_t kSpareRequests = 4;
  std::vector<HttpRequest*> spare_;
};

}  // namespace Yorb::Http
