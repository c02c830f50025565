#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/Kernel/TextConversion.h"
#include "platform/WinHttp/WinHttpTransfer.h"

namespace Platform::WinHttpDetail {
namespace {

// The session thread sleeps at most this long between looks at deadlines.
constexpr int kSessionPollMs = 50;
// Ready sockets taken from one wait.
constexpr int kReadyPerWait = 16;
// Easy handles kept for reuse.
constexpr std::size_t kSpareEasyHandles = 8;
// libcurl's receive buffer.
constexpr long kReceiveChunk = 128 * 1024;
// Bytes kept for a response's header block when its status line comes.
constexpr std::size_t kHeaderBlockReserve = 512;
// Redirects curl follows: the other 3xx codes are final responses.
constexpr long kFollowedRedirects[] = {301, 302, 303, 307, 308};

bool StartsWithNoCase(const char* text, std::size_t length, const char* prefix) {
  const std::size_t prefixLength = std::strlen(prefix);
  if (length < prefixLength) return false;
  for (std::size_t i = 0; i < prefixLength; ++i) {
    const char a = text[i];
    const char b = prefix[i];
    if ((a >= 'A' && a <= 'Z' ? a + 32 : a) != (b >= 'A' && b <= 'Z' ? b + 32 : b)) return false;
  }
  return true;
}

// The Location field of a response's header block, empty when none.
std::string FindLocation(const std::string& block) {
  std::size_t position = 0;
  while (position < block.size()) {
    std::size_t end = block.find('\n', position);
    if (end == std::string::npos) end = block.size();
    const char* line = block.data() + position;
    const std::size_t length = end - position;
    if (StartsWithNoCase(line, length, "location:")) {
      std::string value(line + 9, length - 9);
      const std::size_t first = value.find_first_not_of(" \t");
      const std::size_t last = value.find_last_not_of(" \t\r");
      if (first == std::string::npos) return {};
      return value.substr(first, last - first + 1);
    }
    position = end + 1;
  }
  return {};
}

void Touch(Transfer& transfer, int timeoutMs) {
  transfer.deadlineMs = NowMs() + static_cast<std::uint64_t>(timeoutMs);
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  std::lock_guard<std::mutex> lock(transfer.mutex);
  Touch(transfer, transfer.settings.timeouts.receiveMs);
  if (length >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
    // A new response begins: an earlier interim or redirect block is dropped.
    transfer.headerBlock.clear();
    // Room for a usual block at once, rather than growing line by line.
    transfer.headerBlock.reserve(kHeaderBlockReserve);
    transfer.sawStatusLine = true;
    transfer.headersFinal = false;
  }
  if (transfer.headerBlock.size() + length > kWinHttpMaxHeaderBytes) {
    transfer.headerOverflow = true;
    return 0;
  }
  transfer.headerBlock.append(data, length);
  const bool blank = (length == 2 && data[0] == '\r' && data[1] == '\n') || (length == 1 && data[0] == '\n');
  if (!blank || !transfer.sawStatusLine) return length;
  long code = 0;
  const std::size_t space = transfer.headerBlock.find(' ');
  if (space != std::string::npos) code = std::strtol(transfer.headerBlock.c_str() + space + 1, nullptr, 10);
  if (code >= 100 && code < 200) return length;  // interim: the real response follows
  // Only a redirect libcurl follows needs its Location looked up.
  if (transfer.settings.followRedirects &&
      std::find(std::begin(kFollowedRedirects), std::end(kFollowedRedirects), code) !=
          std::end(kFollowedRedirects)) {
    const std::string location = FindLocation(transfer.headerBlock);
    if (!location.empty()) {
      transfer.bodyOnly.store(false);
      transfer.redirects.push_back(Utf8ToUtf16(location));
      transfer.changed = true;
      return length;
    }
  }
  transfer.bodyOnly.store(false);
  transfer.headersFinal = true;
  transfer.finalHeaders = transfer.headerBlock;
  transfer.statusCode = code;
  transfer.changed = true;
  return length;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  {
    std::lock_guard<std::mutex> lock(transfer.mutex);
    Touch(transfer, transfer.settings.timeouts.receiveMs);
    if (!transfer.headersFinal) {
      if (transfer.sawStatusLine) return length;  // the body of a redirect that is followed
      // A response without a status line: its header block is empty.
      transfer.headersFinal = true;
      transfer.finalHeaders.clear();
    }
    if (transfer.Buffered() >= kReceiveBufferCap) {
      // A reader that drains without this mutex looks at the flag after each
      // read that leaves less than the mark; the count read again after
      // setting it tells whether such a read came first and missed it.
      transfer.receivePaused.store(true);
      if (transfer.Buffered() >= kResumeBelow) return CURL_WRITEFUNC_PAUSE;
      transfer.receivePaused.store(false);
    }
  }
  // Copied in while the reader goes on taking what is held; only libcurl's
  // thread of the moment writes, so the order holds. At most the cap plus
  // one delivery is held.
  transfer.body.Write(data, length);
  std::lock_guard<std::mutex> lock(transfer.mutex);
  // Only a caller that waits for data needs the session thread; one that is
  // reading takes the new bytes itself.
  if (transfer.queryPending || transfer.readPending) transfer.changed = true;
  return length;
}

std::size_t OnUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t capacity = size * count;
  std::lock_guard<std::mutex> lock(transfer.mutex);
  const std::size_t available = transfer.upload.size() - transfer.uploadOffset;
  if (available == 0) {
    if (transfer.givenBytes >= transfer.totalLength) return 0;
    transfer.uploadPaused = true;
    return CURL_READFUNC_PAUSE;
  }
  Touch(transfer, transfer.settings.timeouts.sendMs);
  const std::size_t n = std::min(available, capacity);
  std::memcpy(buffer, transfer.upload.data() + transfer.uploadOffset, n);
  transfer.uploadOffset += n;
  // A body held whole from its first byte stays held, so a send that libcurl
  // starts again (a kept-alive connection the server had closed) can go back
  // to its start; bytes sent again are not counted again.
  const bool heldWhole = transfer.upload.size() == transfer.totalLength;
  transfer.consumedBytes = heldWhole ? std::max<std::uint64_t>(transfer.consumedBytes, transfer.uploadOffset)
                                     : transfer.consumedBytes + n;
  transfer.changed = true;
  if (!heldWhole && transfer.uploadOffset == transfer.upload.size()) {
    transfer.upload.clear();
    transfer.uploadOffset = 0;
  }
  return n;
}

// libcurl asks to go back to the body's start when it sends the request
// again on a new connection; only a body held whole can.
int OnUploadSeek(void* user, curl_off_t offset, int origin) {
  auto& transfer = *static_cast<Transfer*>(user);
  std::lock_guard<std::mutex> lock(transfer.mutex);
  if (origin != SEEK_SET || offset < 0 || transfer.upload.size() != transfer.totalLength ||
      static_cast<std::uint64_t>(offset) > transfer.upload.size()) {
    return CURL_SEEKFUNC_CANTSEEK;
  }
  transfer.uploadOffset = static_cast<std::size_t>(offset);
  return CURL_SEEKFUNC_OK;
}

// The connection stands (new or reused): from here on the send and receive
// time-outs count, no longer the resolve and connect ones.
int OnConnected(void* user, char*, char*, int, int) {
  auto& transfer = *static_cast<Transfer*>(user);
  std::lock_guard<std::mutex> lock(transfer.mutex);
  Touch(transfer, transfer.settings.timeouts.receiveMs);
  return CURL_PREREQFUNC_OK;
}

// Trusts the extra authorities beside the system's: verification stays on.
CURLcode OnSslContext(CURL*, void* sslContext, void* user) {
  const auto& transfer = *static_cast<const Transfer*>(user);
  if (transfer.settings.extraCaFile.empty()) return CURLE_OK;
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  if (store == nullptr || X509_STORE_load_file(store, transfer.settings.extraCaFile.c_str()) != 1) {
    return CURLE_SSL_CACERT_BADFILE;
  }
  return CURLE_OK;
}

std::string NoProxyList(const std::string& bypass) {
  // "<local>" bypasses the names without a dot; the loopback names stand for it.
  if (bypass.empty()) return {};
  std::string list = bypass;
  const std::size_t local = list.find("<local>");
  if (local != std::string::npos) list.replace(local, 7, "localhost,127.0.0.1,::1");
  std::replace(list.begin(), list.end(), ';', ',');
  return list;
}

}  // namespace

std::uint64_t NowMs() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

std::uint32_t ErrorFromCurl(CURLcode code, bool secure) {
  switch (code) {
    case CURLE_OK:
      return 0;
    case CURLE_OPERATION_TIMEDOUT:
      return ERROR_WINHTTP_TIMEOUT;
    case CURLE_URL_MALFORMAT:
      return ERROR_WINHTTP_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return ERROR_WINHTTP_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
      return ERROR_WINHTTP_CANNOT_CONNECT;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      return ERROR_WINHTTP_SECURE_FAILURE;
    case CURLE_UNSUPPORTED_PROTOCOL:
      // Only a redirect can name another scheme; from https that is a
      // downgrade, refused as a security failure.
      return secure ? ERROR_WINHTTP_SECURE_FAILURE : ERROR_WINHTTP_REDIRECT_FAILED;
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_SEND_FAIL_REWIND:
      return ERROR_WINHTTP_REDIRECT_FAILED;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
      return ERROR_WINHTTP_INVALID_SERVER_RESPONSE;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return ERROR_WINHTTP_CONNECTION_ERROR;
    case CURLE_OUT_OF_MEMORY:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_WINHTTP_INTERNAL_ERROR;
  }
}

SessionCore::SessionCore() = default;

SessionCore::~SessionCore() {
  Stop();
}

bool SessionCore::Start() {
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
  epoll_event wake{};
  wake.events = EPOLLIN;
  wake.data.fd = wakeFd_;
  if (wakeFd_ >= 0 && epollFd_ >= 0 && ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &wake) == 0) {
    multi_ = curl_multi_init();
  }
  if (multi_ == nullptr) {
    if (wakeFd_ >= 0) ::close(wakeFd_);
    if (epollFd_ >= 0) ::close(epollFd_);
    wakeFd_ = -1;
    epollFd_ = -1;
    return false;
  }
  curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &SessionCore::OnSocket);
  curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
  curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &SessionCore::OnTimer);
  curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
  {
    std::lock_guard<std::mutex> lock(commandMutex_);
    running_ = true;
  }
  thread_ = std::thread([this] { Run(); });
  return true;
}

void SessionCore::Stop() {
  {
    std::lock_guard<std::mutex> lock(commandMutex_);
    if (!running_) return;
    running_ = false;
  }
  stop_.store(true);
  Wake();
  if (thread_.joinable()) thread_.join();
  {
    // Transfers hold the core; commands left unrun would hold them in turn.
    std::lock_guard<std::mutex> lock(commandMutex_);
    commands_.clear();
  }
  {
    // A caller that ran its command here wakes the thread under this lock.
    std::lock_guard<std::mutex> lock(libcurlMutex_);
    curl_multi_cleanup(multi_);  // may still name sockets to forget
    multi_ = nullptr;
    ::close(wakeFd_);
    ::close(epollFd_);
    wakeFd_ = -1;
    epollFd_ = -1;
  }
}

void SessionCore::Wake() {
  const std::uint64_t one = 1;
  // A full counter already wakes the thread.
  [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof(one));
}

bool SessionCore::Post(CommandKind kind, const std::shared_ptr<Transfer>& transfer) {
  {
    std::lock_guard<std::mutex> lock(commandMutex_);
    if (!running_) return false;
  }
  std::unique_lock<std::mutex> libcurl(libcurlMutex_, std::try_to_lock);
  if (!libcurl.owns_lock()) {
    // The thread is inside libcurl: it takes the command on its next turn.
    // Woken under the lock: Stop closes the eventfd only after it.
    std::lock_guard<std::mutex> lock(commandMutex_);
    if (!running_) return false;
    commands_.push_back(Command{kind, transfer});
    Wake();
    return true;
  }
  if (ended_) return false;
  RunCommand(Command{kind, transfer});
  // A new transfer is due at once: its request goes out from here, while the
  // thread, woken to watch its socket, gets ready for the answer. A resumed
  // one is left to the thread, which reads on while the caller reads what
  // is held.
  if (kind == CommandKind::kAdd && TimerDue()) Act(CURL_SOCKET_TIMEOUT, 0);
  CollectDone();
  // The thread waits on the sockets as they are now; it is woken only for a
  // time-out earlier than the look it planned (libcurl's "at once" of a new
  // transfer was acted on above and replaced by the request's time-out).
  if (timerDueMs_ >= 0 && timerDueMs_ < plannedWakeMs_) Wake();
  std::vector<std::shared_ptr<Transfer>> due = TakeToDrive();
  libcurl.unlock();
  for (auto& t : due) Drive(*t);
  return true;
}

// The sockets go straight into the thread's epoll set, also from a caller's
// thread while the thread waits on it: a request sent from the caller needs
// no wake for the thread to watch for its answer.
int SessionCore::OnSocket(CURL*, curl_socket_t socket, int what, void* user, void*) {
  auto& core = *static_cast<SessionCore*>(user);
  auto it = std::find_if(core.watched_.begin(), core.watched_.end(),
                         [socket](const Watched& watched) { return watched.socket == socket; });
  epoll_event event{};
  event.data.fd = socket;
  if ((what & CURL_POLL_IN) != 0) event.events |= EPOLLIN;
  if ((what & CURL_POLL_OUT) != 0) event.events |= EPOLLOUT;
  if (what == CURL_POLL_REMOVE) {
    if (it != core.watched_.end()) core.watched_.erase(it);
    // libcurl names a socket before it closes it; one closed already has left the set.
    ::epoll_ctl(core.epollFd_, EPOLL_CTL_DEL, socket, &event);
  } else if (it != core.watched_.end()) {
    it->what = what;
    ::epoll_ctl(core.epollFd_, EPOLL_CTL_MOD, socket, &event);
  } else {
    core.watched_.push_back(Watched{socket, what});
    if (::epoll_ctl(core.epollFd_, EPOLL_CTL_ADD, socket, &event) != 0 && errno == EEXIST) {
      ::epoll_ctl(core.epollFd_, EPOLL_CTL_MOD, socket, &event);
    }
  }
  return 0;
}

int SessionCore::OnTimer(CURLM*, long timeoutMs, void* user) {
  auto& core = *static_cast<SessionCore*>(user);
  core.timerDueMs_ = timeoutMs < 0 ? -1 : static_cast<std::int64_t>(NowMs()) + timeoutMs;
  return 0;
}

bool SessionCore::EasySetup::Matches(const Transfer& transfer) const {
  return valid && secure == transfer.secure && totalLength == transfer.totalLength &&
         method == transfer.method && settings == transfer.settings;
}

void SessionCore::EasySetup::Assign(const Transfer& transfer) {
  valid = true;
  method = transfer.method;
  secure = transfer.secure;
  totalLength = transfer.totalLength;
  settings = transfer.settings;
}

bool SessionCore::TakeEasy(const Transfer& transfer, CURL*& easy, EasySetup& setup) {
  for (auto it = spare_.rbegin(); it != spare_.rend(); ++it) {
    if (!it->setup.Matches(transfer)) continue;
    easy = it->easy;
    setup = std::move(it->setup);
    spare_.erase(std::next(it).base());
    return true;
  }
  if (spare_.empty()) {
    easy = curl_easy_init();
  } else {
    easy = spare_.back().easy;
    setup = std::move(spare_.back().setup);
    spare_.pop_back();
    curl_easy_reset(easy);
  }
  setup.valid = false;
  return false;
}

void SessionCore::GiveBackEasy(Active& active, bool ended) {
  if (spare_.size() < kSpareEasyHandles) {
    // A transfer removed on the way (cancelled, closed, late) or ended by an
    // error may leave the handle paused or half through an exchange: it is
    // reset before its next use.
    if (!ended) active.setup.valid = false;
    spare_.push_back(Spare{active.easy, std::move(active.setup)});
  } else {
    curl_easy_cleanup(active.easy);
  }
  active.easy = nullptr;
}

SessionCore::Active* SessionCore::Find(const Transfer* transfer) {
  for (auto& active : active_) {
    if (active.transfer.get() == transfer) return &active;
  }
  return nullptr;
}

std::vector<std::shared_ptr<Transfer>> SessionCore::TakeToDrive() {
  // The transfers libcurl moved, beside those a command or an end named.
  for (auto& active : active_) {
    std::lock_guard<std::mutex> lock(active.transfer->mutex);
    if (active.transfer->changed) toDrive_.push_back(active.transfer);
    active.transfer->changed = false;
  }
  std::vector<std::shared_ptr<Transfer>> due;
  due.swap(toDrive_);
  return due;
}

void SessionCore::RunCommand(const Command& command) {
  switch (command.kind) {
    case CommandKind::kAdd:
      Add(command.transfer);
      break;
    case CommandKind::kResume:
      Resume(command.transfer);
      break;
    case CommandKind::kRemove:
      Remove(command.transfer.get(), false, 0);
      break;
  }
}

bool SessionCore::TimerDue() const {
  return timerDueMs_ >= 0 && static_cast<std::int64_t>(NowMs()) >= timerDueMs_;
}

void SessionCore::Act(curl_socket_t socket, int events) {
  int running = 0;
  curl_multi_socket_action(multi_, socket, events, &running);
}

void SessionCore::CollectDone() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
  }
}

void SessionCore::Run() {
  std::vector<Watched> ready;
  std::deque<Command> commands;  // swapped with the queue: no allocation per turn
  std::vector<std::shared_ptr<Transfer>> due;
  epoll_event events[kReadyPerWait];
  while (!stop_.load()) {
    int waitMs = kSessionPollMs;
    {
      std::lock_guard<std::mutex> libcurl(libcurlMutex_);
      {
        std::lock_guard<std::mutex> lock(commandMutex_);
        commands.swap(commands_);
      }
      for (const auto& command : commands) RunCommand(command);
      commands.clear();
      for (const auto& socket : ready) Act(socket.socket, socket.what);
      ready.clear();
      if (TimerDue()) Act(CURL_SOCKET_TIMEOUT, 0);
      CollectDone();
      CheckDeadlines();
      due = TakeToDrive();
      const auto now = static_cast<std::int64_t>(NowMs());
      if (timerDueMs_ >= 0) {
        waitMs = static_cast<int>(std::clamp<std::int64_t>(timerDueMs_ - now, 0, kSessionPollMs));
      }
      plannedWakeMs_ = now + waitMs;
    }
    for (auto& transfer : due) Drive(*transfer);
    due.clear();
    const int count = ::epoll_wait(epollFd_, events, kReadyPerWait, waitMs);
    for (int i = 0; i < count; ++i) {
      if (events[i].data.fd == wakeFd_) {
        std::uint64_t wakes = 0;
        [[maybe_unused]] const ssize_t taken = ::read(wakeFd_, &wakes, sizeof(wakes));
        continue;
      }
      int what = 0;
      if ((events[i].events & EPOLLIN) != 0) what |= CURL_CSELECT_IN;
      if ((events[i].events & EPOLLOUT) != 0) what |= CURL_CSELECT_OUT;
      if ((events[i].events & (EPOLLERR | EPOLLHUP)) != 0) what |= CURL_CSELECT_ERR;
      if (what != 0) ready.push_back(Watched{events[i].data.fd, what});
    }
  }
  {
    std::lock_guard<std::mutex> libcurl(libcurlMutex_);
    ended_ = true;
    // Whatever still runs ends cancelled.
    while (!active_.empty()) Remove(active_.back().transfer.get(), true, ERROR_WINHTTP_OPERATION_CANCELLED);
    for (const Spare& spare : spare_) curl_easy_cleanup(spare.easy);
    spare_.clear();
    due = TakeToDrive();
  }
  for (auto& transfer : due) Drive(*transfer);
}

void SessionCore::Add(const std::shared_ptr<Transfer>& transfer) {
  {
    std::lock_guard<std::mutex> lock(transfer->mutex);
    if (transfer->closed) return;
  }
  Transfer& t = *transfer;
  CURL* easy = nullptr;
  EasySetup setup;
  const bool setUp = TakeEasy(t, easy, setup);
  if (easy == nullptr) {
    std::lock_guard<std::mutex> lock(transfer->mutex);
    transfer->bodyOnly.store(false);
    transfer->done = true;
    transfer->error = ERROR_NOT_ENOUGH_MEMORY;
    toDrive_.push_back(transfer);
    return;
  }
  if (!setUp) {
    Configure(easy, t);
    setup.Assign(t);
  }
  // The transfer's own: set on every use, also of a handle set up already.
  curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
  curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &t);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(easy, CURLOPT_PREREQDATA, &t);
  if (t.totalLength > 0) {
    curl_easy_setopt(easy, CURLOPT_READDATA, &t);
    curl_easy_setopt(easy, CURLOPT_SEEKDATA, &t);
  }
  curl_slist* headers = nullptr;
  for (const auto& line : t.headerLines) headers = curl_slist_append(headers, line.c_str());
  // No waiting for an interim 100 before the body. A request without a body
  // has none to wait for and sends no such field: an empty list spares
  // libcurl a look through it for every field it adds itself.
  if (t.totalLength > 0) headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    Touch(t, t.settings.timeouts.resolveMs + t.settings.timeouts.connectMs + t.settings.timeouts.receiveMs);
  }
  active_.push_back(Active{transfer, easy, headers, std::move(setup)});
  curl_multi_add_handle(multi_, easy);
  toDrive_.push_back(transfer);  // a send without body data completes at once
}

// The options that follow from the transfer's setup (EasySetup), on a
// handle fresh or reset.
void SessionCore::Configure(CURL* easy, const Transfer& t) {
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, t.secure ? "https" : "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, t.settings.followRedirects ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(kWinHttpMaxRedirects));
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // A response without a status line reaches the caller with an empty
  // header block, which the caller refuses; curl would refuse it itself
  // with a less precise error.
  curl_easy_setopt(easy, CURLOPT_HTTP09_ALLOWED, 1L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &OnSslContext);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, t.settings.userAgent.c_str());
  curl_easy_setopt(easy, CURLOPT_PROXY, t.settings.proxy.c_str());  // "" also ignores the environment
  if (!t.settings.proxy.empty()) {
    const std::string noProxy = NoProxyList(t.settings.proxyBypass);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxy.c_str());
  }
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(t.settings.timeouts.resolveMs) + t.settings.timeouts.connectMs);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  // Fewer, larger receives: the session thread wakes less often per body.
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveChunk);
  curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &OnConnected);

  const bool hasBody = t.totalLength > 0;
  if (t.method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (t.method == "PUT" && hasBody) {
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(t.totalLength));
  } else if (hasBody || t.method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.totalLength));
    if (t.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, t.method.c_str());
  } else if (t.method != "GET") {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, t.method.c_str());
  }
  if (hasBody) {
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &OnUpload);
    curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, &OnUploadSeek);
  }
}

void SessionCore::Resume(const std::shared_ptr<Transfer>& transfer) {
  Active* active = Find(transfer.get());
  if (active == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(transfer->mutex);
    transfer->uploadPaused = false;
    transfer->receivePaused.store(false);
    transfer->resumePosted = false;
  }
  curl_easy_pause(active->easy, CURLPAUSE_CONT);
  toDrive_.push_back(transfer);  // an empty write completes at once
}

void SessionCore::Remove(const Transfer* transfer, bool cancelled, std::uint32_t error) {
  for (auto it = active_.begin(); it != active_.end(); ++it) {
    if (it->transfer.get() != transfer) continue;
    curl_multi_remove_handle(multi_, it->easy);
    GiveBackEasy(*it, false);
    curl_slist_free_all(it->headers);
    std::shared_ptr<Transfer> kept = it->transfer;
    active_.erase(it);
    if (cancelled || error != 0) {
      {
        std::lock_guard<std::mutex> lock(kept->mutex);
        if (!kept->done) {
          kept->bodyOnly.store(false);
          kept->done = true;
          kept->error = error;
        }
      }
      toDrive_.push_back(std::move(kept));
    }
    return;
  }
}

void SessionCore::Finish(CURL* easy, CURLcode result) {
  Transfer* raw = nullptr;
  curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
  if (raw == nullptr) return;
  Active* active = Find(raw);
  if (active == nullptr) return;
  std::shared_ptr<Transfer> transfer = active->transfer;
  {
    std::lock_guard<std::mutex> lock(transfer->mutex);
    transfer->bodyOnly.store(false);
    transfer->done = true;
    if (transfer->headerOverflow) {
      transfer->error = ERROR_WINHTTP_HEADER_SIZE_OVERFLOW;
    } else {
      transfer->error = ErrorFromCurl(result, transfer->secure);
    }
    if (transfer->error == 0 && !transfer->headersFinal) {
      transfer->headersFinal = true;
      transfer->finalHeaders = transfer->sawStatusLine ? transfer->headerBlock : std::string();
    }
  }
  curl_multi_remove_handle(multi_, active->easy);
  GiveBackEasy(*active, result == CURLE_OK);
  curl_slist_free_all(active->headers);
  active_.erase(active_.begin() + (active - active_.data()));
  toDrive_.push_back(std::move(transfer));
}

void SessionCore::CheckDeadlines() {
  const std::uint64_t now = NowMs();
  std::vector<const Transfer*> late;
  for (auto& active : active_) {
    Transfer& transfer = *active.transfer;
    std::lock_guard<std::mutex> lock(transfer.mutex);
    // Waiting on the caller (data to send, room to receive) is not the network's time.
    if (transfer.uploadPaused || transfer.receivePaused) continue;
    if (now > transfer.deadlineMs) {
      transfer.timedOut = true;
      late.push_back(&transfer);
    }
  }
  for (const Transfer* transfer : late) Remove(transfer, false, ERROR_WINHTTP_TIMEOUT);
}

}  // namespace Platform::WinHttpDetail
