#include "yorb/Socket/PostedWork.h"

#include <algorithm>
#include <cstring>

namespace Yorb::Socket {

int PostedWork::PostSend(const void* data, int length) {
  if (data == nullptr || length <= 0) return 0;
  const std::lock_guard<std::mutex> guard(lock_);
  const std::size_t room = kMaxBytes - std::min(bytes_, kMaxBytes);
  const std::size_t taken = std::min(room, static_cast<std::size_t>(length));
  if (taken == 0) return 0;
  Request request;
  request.bytes.resize(taken);
  std::memcpy(request.bytes.data(), data, taken);
  requests_.push_back(std::move(request));
  bytes_ += taken;
  return static_cast<int>(taken);
}

void PostedWork::PostClose() {
  const std::lock_guard<std::mutex> guard(lock_);
  Request request;
  request.close = true;
  requests_.push_back(std::move(request));
}

bool PostedWork::Empty() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return requests_.empty();
}

std::deque<PostedWork::Request> PostedWork::Take() {
  const std::lock_guard<std::mutex> guard(lock_);
  std::deque<Request> taken;
  taken.swap(requests_);
  bytes_ = 0;
  return taken;
}

void PostedWork::PutBack(std::deque<Request> rest) {
  const std::lock_guard<std::mutex> guard(lock_);
  std::size_t bytes = 0;
  for (const Request& request : rest) bytes += request.bytes.size();
  for (Request& request : requests_) rest.push_back(std::move(request));
  requests_.swap(rest);
  bytes_ += bytes;
}

void PostedWork::Clear() {
  const std::lock_guard<std::mutex> guard(lock_);
  requests_.clear();
  bytes_ = 0;
}

}  // namespace Yorb::Socket
