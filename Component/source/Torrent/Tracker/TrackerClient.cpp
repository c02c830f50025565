#include "Component/source/Torrent/Tracker/TrackerClient.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Component/source/Torrent/Peer/TorrentClock.h"
#include "Component/source/Torrent/Tracker/TrackerReply.h"
#include "Component/source/Torrent/UrlEncoding.h"
#include "platform/Kernel/KernelThread.h"
#include "yorb/Http/HttpClient.h"
#include "yorb/Http/HttpHeader.h"
#include "yorb/Http/HttpRequest.h"
#include "yorb/Http/HttpStatusLine.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Misc/Function.h"

namespace Component::Torrent {

namespace {

constexpr std::int32_t kErrorNotStopped = 20027;
constexpr std::int32_t kErrorNoRequest = 20028;
constexpr std::int32_t kErrorWrongState = 20029;
constexpr int kHttpOk = 200;
constexpr int kLogFailure = 3;
constexpr int kLogInfo = 6;
constexpr std::size_t kLogBufferSize = 2048;

using Yorb::Misc::ErrorStack;

}  // namespace

const char* TrackerEventText(TrackerEvent event) {
  switch (event) {
    case TrackerEvent::Started:
      return "started";
    case TrackerEvent::Stopped:
      return "stopped";
    case TrackerEvent::Completed:
      return "completed";
    case TrackerEvent::Regular:
      break;
  }
  return "";
}

TrackerClient::TrackerClient(Yorb::Http::HttpClient* http)
    : http_(http), requests_(kQueueCapacity, "tracker request"), events_(kQueueCapacity, "tracker event") {}

TrackerClient::~TrackerClient() {
  if (request_ != nullptr && http_ != nullptr) http_->ReleaseRequest(request_);
}

void TrackerClient::Log(int level, const char* format, ...) {
  if (!log_) return;
  char text[kLogBufferSize];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  log_(level, text);
}

bool TrackerClient::ChangeState(State from, State to) {
  auto expected = static_cast<std::int32_t>(from);
  return state_.compare_exchange_strong(expected, static_cast<std::int32_t>(to));
}

bool TrackerClient::Start(const Yorb::Misc::Utf8String& announceUrl, const TorrentId& infoHash,
                          const HostPort& local, const TorrentId& peerId, std::uint32_t key) {
  if (!ChangeState(State::Stopped, State::Starting)) {
    ErrorStack::Push(kErrorNotStopped);
    return false;
  }
  announceUrl_ = announceUrl;
  infoHash_ = infoHash;
  local_ = local;
  peerId_ = peerId;
  key_ = key;
  started_ = false;
  lastAnnounce_ = 0;
  if (request_ == nullptr && http_ != nullptr) request_ = http_->CreateRequest();
  if (request_ == nullptr) {
    ErrorStack::Push(kErrorNoRequest);
    ChangeState(State::Starting, State::Stopped);
    return false;
  }
  ChangeState(State::Starting, State::Running);
  return true;
}

void TrackerClient::PostEvent(const TaskCommand& command) {
  events_.Push(command);
}

bool TrackerClient::Stop(bool sendStopped) {
  while (GetState() == State::Starting) Platform::Sleep(1);
  // Set before the state changes: a tick that sees stopping before it has
  // the command must not take an old time for the start of the stop.
  const std::uint64_t previous = stopSince_.exchange(NowSeconds());
  if (!ChangeState(State::Running, State::Stopping)) {
    stopSince_.store(previous);
    ErrorStack::Push(kErrorWrongState);
    return false;
  }
  const std::uint8_t flag = sendStopped ? 1 : 0;
  PostEvent(TaskCommand::Make(kCommandStop, &flag, sizeof flag));
  return true;
}

bool TrackerClient::Completed(std::uint64_t downloaded, std::uint64_t uploaded) {
  if (GetState() != State::Running) {
    ErrorStack::Push(kErrorWrongState);
    return false;
  }
  const std::uint64_t totals[2] = {downloaded, uploaded};
  PostEvent(TaskCommand::Make(kCommandCompleted, totals, sizeof totals));
  return true;
}

bool TrackerClient::AnnounceNow() {
  if (GetState() != State::Running) {
    ErrorStack::Push(kErrorWrongState);
    return false;
  }
  PostEvent(TaskCommand::Make(kCommandAnnounceNow));
  return true;
}

void TrackerClient::QueueRequest(const TrackerRequest& request) {
  // The tick fills and drains this queue; a full one means the tracker has
  // not answered for many announces, and one more changes nothing.
  if (!requests_.TryPush(request)) {
    ++droppedRequests_;
    Log(kLogFailure, "tracker request queue full, announce dropped. (%s)\n", TrackerEventText(request.event));
  }
}

void TrackerClient::Tick(std::uint64_t downloaded, std::uint64_t uploaded, std::uint64_t left) {
  TaskCommand command;
  while (events_.TryPop(command)) {
    switch (command.kind) {
      case kCommandStop:
        if (command.length >= 1 && command.payload[0] != 0 && started_) {
          QueueRequest({0, 0, 0, TrackerEvent::Stopped});
        } else {
          FinishStop();
        }
        break;
      case kCommandCompleted:
        if (GetState() == State::Running) {
          std::uint64_t totals[2] = {0, 0};
          std::memcpy(totals, command.payload, sizeof totals);
          QueueRequest({totals[0], totals[1], 0, TrackerEvent::Completed});
        }
        break;
      case kCommandAnnounceNow:
        if (GetState() == State::Running) announceNow_ = true;
        break;
      default:
        break;
    }
  }
  const std::uint64_t now = NowSeconds();
  if (GetState() == State::Running) {
    const std::uint64_t since = SecondsSince(lastAnnounce_, now);
    if (lastAnnounce_ == 0 || since > interval_ || (noPeers_ && since > minInterval_) || announceNow_) {
      // One due announce at a time: the next comes when this one was sent.
      if (requests_.GetCount() == 0 && !inFlight_) {
        QueueRequest({downloaded, uploaded, left, started_ ? TrackerEvent::Regular : TrackerEvent::Started});
      }
    }
    Poll();
  } else if (GetState() == State::Stopping) {
    Poll();
    if (GetState() == State::Stopping && SecondsSince(stopSince_.load(), now) >= kStopGiveUpSeconds) {
      Log(kLogFailure, "tracker did not answer the stop, given up. %s\n", announceUrl_.GetBuffer());
      FinishStop();
    }
  }
  ErrorStack::Clear();
}

void TrackerClient::FinishStop() {
  if (request_ != nullptr && http_ != nullptr) http_->ReleaseRequest(request_);
  request_ = nullptr;
  inFlight_ = false;
  TrackerRequest dropped;
  while (requests_.TryPop(dropped)) {
  }
  TaskCommand command;
  while (events_.TryPop(command)) {
  }
  ChangeState(State::Stopping, State::Stopped);
}

void TrackerClient::Poll() {
  if (request_ == nullptr) return;
  if (request_->IsBusy()) return;
  if (request_->GetStatus() == Yorb::Http::HttpRequestStatus::Finished) {
    bool succeeded = false;
    if (request_->GetResult(succeeded) && succeeded) HandleReply();
    request_->Close();
    inFlight_ = false;
    if (GetState() == State::Stopping) {
      FinishStop();
      return;
    }
  } else if (inFlight_ && request_->GetStatus() == Yorb::Http::HttpRequestStatus::Idle) {
    inFlight_ = false;
  }
  if (inFlight_) return;
  TrackerRequest next;
  if (!requests_.TryPop(next)) return;
  if (Announce(next)) {
    if (next.event != TrackerEvent::Stopped) lastAnnounce_ = NowSeconds();
    if (next.event == TrackerEvent::Started || next.event == TrackerEvent::Regular) {
      announceNow_ = false;
      noPeers_ = false;
    }
  } else {
    Log(kLogFailure, "tracker announce failed. %s\n", announceUrl_.GetBuffer());
  }
}

void TrackerClient::HandleReply() {
  if (bodyTooLong_) {
    Log(kLogFailure, "tracker reply above %zu bytes dropped. %s\n", kMaxReplyBytes, announceUrl_.GetBuffer());
    return;
  }
  if (statusCode_ != kHttpOk) return;
  TrackerReply reply;
  if (!ParseTrackerReply(reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size(), reply)) {
    Log(kLogFailure, "tracker reply not understood. %s\n", announceUrl_.GetBuffer());
    return;
  }
  if (reply.interval && *reply.interval >= 0) interval_ = static_cast<std::uint64_t>(*reply.interval);
  if (reply.minInterval && *reply.minInterval >= 0)
    minInterval_ = static_cast<std::uint64_t>(*reply.minInterval);
  started_ = true;
  if (!reply.peers.empty()) {
    peers_ = std::move(reply.peers);
    if (onPeers_) onPeers_(peers_);
    peers_.clear();
  } else {
    noPeers_ = true;
  }
}

std::string TrackerClient::MakeAnnounceUrl(const TrackerRequest& request) const {
  std::string hash;
  std::string peer;
  if (!UrlEncode(infoHash_.GetData(), TorrentId::kSize, hash)) return {};
  // A peer id of our own form ("-YB0001-" and base64url) is left as it is
  // by the encoding; any other is kept from changing the URL.
  if (!UrlEncode(peerId_.GetData(), TorrentId::kSize, peer)) return {};
  const std::uint32_t numwant =
      request.event == TrackerEvent::Started || request.event == TrackerEvent::Regular ? kNumWant : 0;
  char numbers[160];
  std::snprintf(numbers, sizeof numbers, "&uploaded=%" PRIu64 "&downloaded=%" PRIu64 "&left=%" PRIu64,
                request.uploaded, request.downloaded, request.left);
  std::string url(announceUrl_.GetBuffer());
  url += "?info_hash=" + hash;
  url += "&peer_id=" + peer;
  url += "&port=";
  url += local_.GetPort().GetBuffer();
  url += numbers;
  url += "&event=";
  url += TrackerEventText(request.event);
  url += "&compact=1&numwant=" + std::to_string(numwant);
  if (!local_.IsHostEmpty() && !local_.IsAny()) {
    std::string host;
    UrlEncode(local_.GetHost().GetBuffer(), local_.GetHost().GetByteLength(), host);
    url += "&ip=" + host;
  }
  if (key_ != 0) {
    char key[16];
    std::snprintf(key, sizeof key, "%08x", key_);
    url += "&key=";
    url += key;
  }
  return url;
}

bool TrackerClient::Announce(const TrackerRequest& request) {
  if (request_ == nullptr) return false;
  const std::string url = MakeAnnounceUrl(request);
  if (url.empty()) {
    ErrorStack::Push(kErrorNoRequest);
    return false;
  }
  if (!request_->Open(url.c_str(), "GET")) return false;
  body_.clear();
  bodyTooLong_ = false;
  statusCode_ = 0;
  request_->OnReceiveHeader().Bind(this, &TrackerClient::OnHeader);
  request_->OnReceiveData().Bind(this, &TrackerClient::OnData);
  if (!request_->Send(nullptr, nullptr, 0, 0, true)) {
    request_->Close();
    return false;
  }
  inFlight_ = true;
  Log(kLogInfo, "tracker announce. (%s)\n", TrackerEventText(request.event));
  return true;
}

bool TrackerClient::OnHeader(Yorb::Http::HttpRequest* /*request*/, const Yorb::Http::HttpStatusLine& status,
                             const Yorb::Http::HttpHeader& /*header*/) {
  statusCode_ = status.GetStatusCode();
  return true;
}

bool TrackerClient::OnData(Yorb::Http::HttpRequest* /*request*/, const std::uint8_t* bytes,
                           std::uint32_t count) {
  if (bodyTooLong_) return true;
  if (body_.size() + count > kMaxReplyBytes) {
    bodyTooLong_ = true;
    body_.clear();
    return true;
  }
  body_.append(reinterpret_cast<const char*>(bytes), count);
  return true;
}

}  // namespace Component::Torrent
