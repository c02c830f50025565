// Datagrams of the second reliable-UDP protocol as they arrive from anyone:
// classification and the readers of every segment kind.
//
// Checked: a segment is read only from a datagram its classification accepts
// (a SYN only with all of its 22 bytes), with the kind the classification
// gave; it writes back into exactly size() bytes and refuses one byte less;
// its copy has the same kind, size and numbers; what it writes classifies as
// the same kind again.

#include <cstdint>
#include <vector>

#include "yorb/Socket/Rudp2Segment.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Yorb::Socket::RUDP2;
  if (size > 8192) return 0;
  const int length = static_cast<int>(size);
  const SegmentKind kind = Classify(data, length);
  auto segment = ReadSegment(data, length);
  Check((segment == nullptr) == (kind == kInvalid));
  if (!segment) return 0;
  Check(segment->kind() == kind);
  if (kind == kSyn) Check(length >= kSynSize);
  Check(segment->size() <= length);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(segment->size()));
  Check(!segment->write(out.data(), segment->size() - 1));
  Check(segment->write(out.data(), segment->size()));
  Check(Classify(out.data(), segment->size()) == kind);
  auto copy = segment->clone();
  Check(copy->kind() == kind);
  Check(copy->size() == segment->size());
  Check(copy->sequence() == segment->sequence());
  (void)IsAfter(segment->sequence(), segment->acknowledgement());
  return 0;
}
