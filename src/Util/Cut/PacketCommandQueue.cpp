#include "src/Util/Cut/PacketCommandQueue.h"

#include "src/Util/Cut/PacketCommandReader.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

PacketCommandQueue::~PacketCommandQueue() {
  for (PacketCommandReader* reader : readers_) delete reader;
}

void PacketCommandQueue::Push(PacketCommandReader* reader) {
  if (reader == nullptr) return;
  std::lock_guard<std::mutex> guard(lock_);
  readers_.push_back(reader);
}

bool PacketCommandQueue::AppendToNewest(const std::uint8_t* bytes, std::size_t count, ToolPlacementRun* run,
                                        const std::uint8_t* placed, std::size_t length,
                                        std::size_t counterAt) {
  std::lock_guard<std::mutex> guard(lock_);
  return !readers_.empty() && readers_.back()->AppendPlaced(bytes, count, run, placed, length, counterAt);
}

bool PacketCommandQueue::Pop(PacketCommandReader*& reader) {
  PacketCommandReader* oldest = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (readers_.empty()) return false;
    oldest = readers_.front();
    readers_.pop_front();
  }
  if (reader != oldest) delete reader;
  reader = oldest;
  return true;
}

std::size_t PacketCommandQueue::PopAll(std::deque<PacketCommandReader*>& out) {
  std::lock_guard<std::mutex> guard(lock_);
  const std::size_t count = readers_.size();
  if (out.empty()) {
    out.swap(readers_);
  } else {
    out.insert(out.end(), readers_.begin(), readers_.end());
    readers_.clear();
  }
  return count;
}

std::size_t PacketCommandQueue::Count() const {
  std::lock_guard<std::mutex> guard(lock_);
  return readers_.size();
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
