#include "src/Util/Cut/BlockInstanceHistory.h"

#include <cstring>

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

void BlockInstanceHistory::Set(const std::uint16_t* indices, std::size_t count) {
  delete indices_;
  indices_ = nullptr;
  count_ = 0;
  position_ = 0;
  if (indices == nullptr || count == 0) return;
  auto* copy = new ValueArray<std::uint16_t>();
  if (copy == nullptr || !copy->Resize(count)) {
    delete copy;
    return;
  }
  std::memcpy(copy->Data(), indices, count * sizeof(std::uint16_t));
  indices_ = copy;
  count_ = count;
  position_ = 1;
}

int BlockInstanceHistory::Next() {
  if (indices_ == nullptr || position_ >= count_) return -1;
  return static_cast<std::int16_t>((*indices_)[position_++]);
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
