#pragma once

// Helpers of the swarm tests: a tracker the test runs as a child process on
// loopback, a thread that services the HTTP client as its owner would, a
// payload of random files with its metainfo, and bounded waits.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tools/Torrent/TorrentWriter.h"
#include "yorb/Http/HttpClient.h"

namespace Component::Torrent::SwarmTest {

// Announces are answered with every other peer that announced, whatever
// info hash it named: two clients that scramble their hashes with their own
// peer ids still meet. Every query string is appended to "announces.log".
// Ends after two minutes or when a "stop" file appears.
inline constexpr const char kTrackerScript[] = R"PY(
import http.server, os, socket, struct, sys, time, urllib.parse
root = sys.argv[1]
peers = {}
def bencode(value):
    if isinstance(value, int):
        return b'i%de' % value
    if isinstance(value, bytes):
        return b'%d:%s' % (len(value), value)
    if isinstance(value, dict):
        return b'd' + b''.join(bencode(k) + bencode(value[k]) for k in sorted(value)) + b'e'
    raise TypeError(value)
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.0'
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        with open(os.path.join(root, 'announces.log'), 'a') as log:
            log.write(url.query + '\n')
        query = urllib.parse.parse_qs(url.query, encoding='latin-1')
        port = int(query.get('port', ['0'])[0])
        event = query.get('event', [''])[0]
        peer_id = query.get('peer_id', [''])[0]
        key = (self.client_address[0], port)
        if event == 'stopped':
            peers.pop(key, None)
        elif port != 0:
            peers[key] = peer_id
        compact = b''.join(socket.inet_aton(h) + struct.pack('>H', p) for (h, p) in peers if (h, p) != key)
        body = bencode({b'interval': 1800, b'min interval': 1, b'peers': compact})
        self.send_response(200)
        self.send_header('Content-Type', 'text/plain')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
server.timeout = 0.1
print(server.server_address[1], flush=True)
deadline = time.time() + 120
while time.time() < deadline and not os.path.exists(os.path.join(root, 'stop')):
    server.handle_request()
)PY";

class PythonTracker {
 public:
  PythonTracker() {
    TestSupport::TempFolder::Write(folder_.Path() / "tracker.py", kTrackerScript);
    const std::string command =
        "python3 " + (folder_.Path() / "tracker.py").string() + " " + folder_.Path().string();
    pipe_ = ::popen(command.c_str(), "r");
    unsigned port = 0;
    if (pipe_ != nullptr && std::fscanf(pipe_, "%u", &port) == 1) port_ = port;
  }
  ~PythonTracker() {
    TestSupport::TempFolder::Write(folder_.Path() / "stop", "");
    if (pipe_ != nullptr) ::pclose(pipe_);
  }
  PythonTracker(const PythonTracker&) = delete;
  PythonTracker& operator=(const PythonTracker&) = delete;

  unsigned Port() const { return port_; }
  std::string AnnounceUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/announce"; }
  std::vector<std::string> Announces() const {
    std::vector<std::string> lines;
    std::ifstream in(folder_.Path() / "announces.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  TestSupport::TempFolder folder_{"corvane_tracker_"};
  FILE* pipe_ = nullptr;
  unsigned port_ = 0;
};

// Services the HTTP client from its own thread, as the patch controller
// does every tick.
class HttpPump {
 public:
  HttpPump() {
    Yorb::Http::HttpClient::Settings settings;
    settings.connectTimeoutMs = 5000;
    settings.receiveTimeoutMs = 10000;
    open_ = client_.Open(settings);
    thread_ = std::thread([this]() {
      while (!stop_.load()) {
        client_.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~HttpPump() {
    stop_.store(true);
    thread_.join();
    client_.Close();
  }
  HttpPump(const HttpPump&) = delete;
  HttpPump& operator=(const HttpPump&) = delete;
  Yorb::Http::HttpClient* Get() { return &client_; }
  bool IsOpen() const { return open_; }

 private:
  Yorb::Http::HttpClient client_;
  bool open_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Random bytes, the same for one seed.
inline std::string RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the metainfo of a file or folder; empty on failure.
inline std::string WriteTorrent(const std::filesystem::path& source, const std::string& announce,
                                std::uint32_t pieceLength, const std::filesystem::path& torrentFile) {
  Tools::Torrent::MetainfoOptions options;
  options.announce = announce;
  options.pieceLength = pieceLength;
  std::string document;
  std::string error;
  if (!Tools::Torrent::WriteMetainfo(source, options, &document, &error)) return {};
  TestSupport::TempFolder::Write(torrentFile, document);
  return document;
}

// Polls until the condition holds or the limit passes; answers the condition.
inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

// A child process the test starts and ends (SIGTERM, then SIGKILL).
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& output = {}) {
    pid_ = ::fork();
    if (pid_ == 0) {
      if (!output.empty()) {
        FILE* out = std::freopen(output.c_str(), "w", stdout);
        if (out != nullptr) ::dup2(::fileno(out), 2);
      }
      std::vector<char*> argv;
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~ChildProcess() { Kill(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  bool Started() const { return pid_ > 0; }
  // True when the child ended by itself within the limit with status 0.
  bool WaitExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace Component::Torrent::SwarmTest
