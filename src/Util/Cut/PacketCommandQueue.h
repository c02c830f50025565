#pragma once

#include <deque>
#include <mutex>

#include "src/Util/Cut/LinkObject.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

class PacketCommandReader;

// The received packets on their way from the transport's thread to the
// link's update: first in, first out, under its own lock.
class PacketCommandQueue : public LinkObject {
 public:
  PacketCommandQueue() = default;
  ~PacketCommandQueue() override;
  PacketCommandQueue(const PacketCommandQueue&) = delete;
  PacketCommandQueue& operator=(const PacketCommandQueue&) = delete;

  // Takes the reader.
  void Push(PacketCommandReader* reader);
  // The oldest reader replaces what `reader` held (deleted when it differs);
  // false when the queue is empty.
  bool Pop(PacketCommandReader*& reader);
  // Moves every queued reader, oldest first, to the end of `out` under one
  // taking of the lock; answers how many.
  std::size_t PopAll(std::deque<PacketCommandReader*>& out);
  std::size_t Count() const;

 private:
  mutable std::mutex lock_;
  std::deque<PacketCommandReader*> readers_;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
