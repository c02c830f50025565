#include "yorb/Socket/ReliableSocket.h"

#include <utility>

#include "yorb/Socket/SocketContext.h"
#include "yorb/Socket/SocketResult.h"

namespace Yorb::Socket {

ReliableSocket::~ReliableSocket() {
  if (SocketContext* where = postedTo_.exchange(nullptr)) where->ForgetPosted(this);
}

void ReliableSocket::postTo(SocketContext* where) {
  SocketContext* expected = nullptr;
  if (postedTo_.compare_exchange_strong(expected, where) || expected == where) where->AddPosted(this);
}

int ReliableSocket::SendFromAnyThread(const void* data, int length) {
  SocketContext* where = GetSteppingContext();
  if (where == nullptr) return Send(data, length);
  const auto step = where->TryEnterStep();
  if (step.owns_lock()) {
    // Earlier requests from other threads go first, so every thread's bytes
    // keep their order.
    if (!RunPosted()) return kResultFailed;
    return Send(data, length);
  }
  if (GetState() != kStateConnected) return kResultFailed;
  if (data == nullptr || length <= 0) return 0;
  const int taken = posted_.PostSend(data, length);
  if (taken > 0) postTo(where);
  return taken;
}

int ReliableSocket::CloseFromAnyThread() {
  SocketContext* where = GetSteppingContext();
  if (where == nullptr) return Close();
  const auto step = where->TryEnterStep();
  if (step.owns_lock()) {
    if (!RunPosted()) return 0;
    return Close();
  }
  posted_.PostClose();
  postTo(where);
  return 0;
}

bool ReliableSocket::RunPosted() {
  if (posted_.Empty()) return true;
  std::deque<PostedWork::Request> requests = posted_.Take();
  while (!requests.empty()) {
    PostedWork::Request& request = requests.front();
    if (request.close) {
      // Nothing asked after a close can be carried out, and the close may
      // delete this connection: it is the last thing done here.
      posted_.Clear();
      Close();
      return false;
    }
    const int length = static_cast<int>(request.bytes.size());
    const int sent = Send(request.bytes.data(), length);
    if (sent < 0) {
      // The connection no longer sends (closed by its peer or failed): what
      // waited cannot go, as with a send on the closed connection itself.
      requests.pop_front();
      continue;
    }
    if (sent < length) {
      // The protocol's own queue is full: the rest waits for a later step.
      request.bytes.erase(request.bytes.begin(), request.bytes.begin() + sent);
      posted_.PutBack(std::move(requests));
      if (SocketContext* where = GetSteppingContext()) postTo(where);
      return true;
    }
    requests.pop_front();
  }
  return true;
}

}  // namespace Yorb::Socket
