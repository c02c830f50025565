#pragma once

// Sends and closes asked for by a thread other than the one stepping a
// reliable connection's context. A protocol's state belongs to the stepping
// thread, so such a call leaves its request here and the stepping thread
// carries it out at the start of its next step, in the order asked.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace Yorb::Socket {

class PostedWork {
 public:
  struct Request {
    bool close = false;
    std::vector<std::uint8_t> bytes;
  };

  // Bytes a connection may have waiting here; a send beyond them takes only
  // part of its bytes (0 when full), as a full TCP buffer would.
  static constexpr std::size_t kMaxBytes = std::size_t{4} << 20;

  // The bytes taken.
  int PostSend(const void* data, int length);
  void PostClose();
  bool Empty() const;
  // Every request waiting, oldest first.
  std::deque<Request> Take();
  // Puts back requests not carried out, ahead of any posted meanwhile.
  void PutBack(std::deque<Request> rest);
  void Clear();

 private:
  mutable std::mutex lock_;
  std::deque<Request> requests_;
  std::size_t bytes_ = 0;
};

}  // namespace Yorb::Socket
