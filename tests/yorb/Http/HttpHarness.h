#pragma once

// Test harness of the HTTP client: a loopback server thread with a scripted
// answer per connection, a listener recorder, a bounded driver loop and
// helpers that start outside servers (lighttpd, openssl, socat) on free
// loopback ports.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Kernel/KernelThread.h"
#include "yorb/Http/HttpClient.h"
#include "yorb/Http/HttpRequest.h"

namespace Yorb::Http::harness {

using Clock = std::chrono::steady_clock;
constexpr int kServerPollMs = 20;
constexpr auto kDriveLimit = std::chrono::seconds(15);

inline std::uint16_t PortOf(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof(address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

// A free loopback port for an outside server (bound once and released).
inline std::uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  const std::uint16_t port = PortOf(fd);
  ::close(fd);
  return port;
}

// Waits until something accepts on the loopback port; false after the limit.
inline bool WaitForPort(std::uint16_t port,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    if (up) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

inline bool SendAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads one request (headers and a Content-Length body), bounded in time.
inline std::string ReadRequest(int fd) {
  std::string data;
  const auto end = Clock::now() + std::chrono::seconds(5);
  std::size_t wanted = std::string::npos;
  while (Clock::now() < end) {
    const std::size_t headerEnd = data.find("\r\n\r\n");
    if (headerEnd != std::string::npos && wanted == std::string::npos) {
      wanted = headerEnd + 4;
      const std::size_t field = data.find("Content-Length:");
      if (field != std::string::npos && field < headerEnd)
        wanted += std::strtoul(data.c_str() + field + 15, nullptr, 10);
    }
    if (wanted != std::string::npos && data.size() >= wanted) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kServerPollMs) <= 0) continue;
    char buffer[16384];
    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    if (n <= 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

// Ends a connection with a reset instead of an orderly close.
inline void Reset(int fd) {
  linger option{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &option, sizeof(option));
  ::close(fd);
}

// Accepts connections on a loopback port and gives each, with the request
// read from it, to the script; the script owns the descriptor's answer and
// returns whether to close it (false: it was closed or reset already).
class ScriptedServer {
 public:
  using Script = std::function<bool(int fd, const std::string& request)>;

  explicit ScriptedServer(Script script) : script_(std::move(script)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener_, 8);
    port_ = PortOf(listener_);
    thread_ = std::thread([this] { Run(); });
  }
  ~ScriptedServer() {
    stop_.store(true);
    thread_.join();
    ::close(listener_);
  }
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  std::uint16_t Port() const { return port_; }
  std::string Url(const char* path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  bool Stopping() const { return stop_.load(); }
  std::vector<std::string> Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  void Run() {
    while (!stop_.load()) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, kServerPollMs) <= 0) continue;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      const std::string request = ReadRequest(fd);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
      }
      if (script_(fd, request)) ::close(fd);
    }
  }

  Script script_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
};

// Everything the listeners of one request saw.
struct Recorder {
  std::vector<std::pair<HttpRequestStatus, HttpRequestStatus>> statuses;
  std::string headerText;  // status line and fields as the listener saw them
  int statusCode = -1;
  std::string body;
  std::vector<std::uint32_t> dataSizes;  // each OnReceiveData's count
  int completes = 0;
  std::uint32_t completeTotal = 0;
  std::vector<std::int32_t> errors;
  std::vector<std::uint32_t> writeSizes;
  std::string bodyToSend;
  std::size_t sentOffset = 0;
  std::set<std::uint32_t> threads;
  bool refuseHeader = false;

  void Attach(HttpRequest& request) {
    request.OnReadyToReceive().Bind(this, &Recorder::ReadyToReceive);
    request.OnWriteBody().Bind(this, &Recorder::WriteBody);
    request.OnReceiveHeader().Bind(this, &Recorder::ReceiveHeader);
    request.OnReceiveData().Bind(this, &Recorder::ReceiveData);
    request.OnReceiveComplete().Bind(this, &Recorder::ReceiveComplete);
    request.OnStatusChange().Bind(this, &Recorder::StatusChange);
    request.OnRequestError().Bind(this, &Recorder::RequestError);
  }
  // Unbinds every listener, so a request that outlives the recorder calls none of it.
  static void Detach(HttpRequest& request) {
    request.OnReadyToReceive().Bind(static_cast<HttpRequest::ReadyToReceiveListener::Interface*>(nullptr));
    request.OnWriteBody().Bind(static_cast<HttpRequest::WriteBodyListener::Interface*>(nullptr));
    request.OnReceiveHeader().Bind(static_cast<HttpRequest::ReceiveHeaderListener::Interface*>(nullptr));
    request.OnReceiveData().Bind(static_cast<HttpRequest::ReceiveDataListener::Interface*>(nullptr));
    request.OnReceiveComplete().Bind(static_cast<HttpRequest::ReceiveCompleteListener::Interface*>(nullptr));
    request.OnStatusChange().Bind(static_cast<HttpRequest::StatusChangeListener::Interface*>(nullptr));
    request.OnRequestError().Bind(static_cast<HttpRequest::RequestErrorListener::Interface*>(nullptr));
  }
  void Note() { threads.insert(Platform::GetCurrentThreadId()); }
  bool ReadyToReceive(HttpRequest*) {
    Note();
    return true;
  }
  bool WriteBody(HttpRequest*, void* buffer, std::uint32_t size, std::uint32_t remaining,
                 std::uint32_t& written) {
    Note();
    writeSizes.push_back(size);
    const std::size_t n = std::min<std::size_t>({size, remaining, bodyToSend.size() - sentOffset});
    std::memcpy(buffer, bodyToSend.data() + sentOffset, n);
    sentOffset += n;
    written = static_cast<std::uint32_t>(n);
    return true;
  }
  bool ReceiveHeader(HttpRequest*, const HttpStatusLine& line, const HttpHeader&) {
    Note();
    statusCode = line.GetStatusCode();
    return !refuseHeader;
  }
  bool ReceiveData(HttpRequest*, const std::uint8_t* data, std::uint32_t count) {
    Note();
    body.append(reinterpret_cast<const char*>(data), count);
    dataSizes.push_back(count);
    return true;
  }
  bool ReceiveComplete(HttpRequest*, std::uint32_t total) {
    Note();
    ++completes;
    completeTotal = total;
    return true;
  }
  void StatusChange(HttpRequest*, HttpRequestStatus now, HttpRequestStatus old) {
    Note();
    statuses.emplace_back(now, old);
  }
  void RequestError(HttpRequest*, std::int32_t code) {
    Note();
    errors.push_back(code);
  }
};

// Releases a request at the end of a scope, also when an assertion left it
// early: its listeners are unbound first, since their recorder goes too.
class Released {
 public:
  Released(HttpClient& client, HttpRequest*& request) : client_(client), request_(request) {}
  ~Released() {
    if (request_ == nullptr) return;
    Recorder::Detach(*request_);
    client_.ReleaseRequest(request_);
  }
  Released(const Released&) = delete;
  Released& operator=(const Released&) = delete;

 private:
  HttpClient& client_;
  HttpRequest*& request_;
};

// Updates the client until the request is no longer busy; false past the limit.
inline bool Drive(HttpClient& client, HttpRequest* request) {
  const auto end = Clock::now() + kDriveLimit;
  while (Clock::now() < end) {
    client.Update();
    if (!request->IsBusy()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

// The codes a finished request hands back (empty on success).
inline std::vector<std::int32_t> ResultCodes(HttpRequest* request, bool* succeeded = nullptr) {
  bool ok = false;
  std::vector<std::int32_t> codes;
  if (!request->GetResult(ok)) return {-1};
  if (succeeded != nullptr) *succeeded = ok;
  if (!ok) {
    Misc::ErrorStack::Codes saved;
    Misc::ErrorStack::Save(saved);
    codes.assign(saved.begin(), saved.end());
  }
  return codes;
}

// A child process started with /bin/sh -c, killed and reaped at the end.
class Process {
 public:
  explicit Process(const std::string& command) {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setpgid(0, 0);
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives a test that crashed
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~Process() {
    if (pid_ > 0) {
      ::kill(-pid_, SIGTERM);  // the whole group: the shell and what it started
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

 private:
  pid_t pid_ = -1;
};

// A fresh folder under the temporary directory, removed at the end.
class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/corvane-http-XXXXXX";
    if (::mkdtemp(name) != nullptr) path_ = name;
  }
  ~TempDir() {
    if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void WriteFile(const std::string& path, const std::string& data) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  std::fwrite(data.data(), 1, data.size(), file);
  std::fclose(file);
}

inline std::string ReadFile(const std::string& path) {
  std::string data;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return data;
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) data.append(buffer, n);
  std::fclose(file);
  return data;
}

// Runs a command and returns its standard output.
inline std::string Capture(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

inline bool HaveProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace Yorb::Http::harness
