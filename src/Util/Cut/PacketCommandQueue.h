#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "src/Util/Cut/LinkObject.h"

namespace YORB::Ulka::Util {
class ToolPlacementRun;
}  // namespace YORB::Ulka::Util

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
  // Gathers a placed packet into the newest queued reader when it follows
  // that reader's packets in their run (PacketCommandReader::AppendPlaced);
  // false when the queue is empty or it does not follow.
  bool AppendToNewest(const std::uint8_t* bytes, std::size_t count, ToolPlacementRun* run,
                      const std::uint8_t* placed, std::size_t length, std::size_t counterAt);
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
