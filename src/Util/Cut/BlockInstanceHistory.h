#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Util/Cut/LinkObject.h"
#include "src/Util/Cut/ValueArray.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

// The block order the tool played: the first entry is the block the
// schedule starts with and is never handed out; the rest come one by one.
class BlockInstanceHistory : public LinkObject {
 public:
  BlockInstanceHistory() = default;
  ~BlockInstanceHistory() override { delete indices_; }
  BlockInstanceHistory(const BlockInstanceHistory&) = delete;
  BlockInstanceHistory& operator=(const BlockInstanceHistory&) = delete;

  // Copies the indices; a count of 0 clears the list.
  void Set(const std::uint16_t* indices, std::size_t count);
  // The next recorded block (as a signed 16-bit value), then -1.
  int Next();
  std::size_t Count() const { return count_; }

 private:
  ValueArray<std::uint16_t>* indices_ = nullptr;
  std::size_t count_ = 0;
  std::size_t position_ = 0;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
