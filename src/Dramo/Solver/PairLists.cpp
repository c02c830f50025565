#include "src/Dramo/Solver/PairLists.h"

namespace YORB::Ulka::Engine::Dramo::Solver {

std::int32_t FindPairInsertPosition(const BodyPair* list, std::int32_t count, std::int32_t a,
                                    std::int32_t b) {
  const std::uint64_t key = BodyPairKey(a, b);
  std::int32_t low = 0;
  std::int32_t high = count - 1;
  while (low <= high) {
    const std::int32_t mid = low + (high - low) / 2;
    const std::uint64_t at = BodyPairKey(list[mid]);
    if (key == at) return -1;
    if (key < at) {
      high = mid - 1;
    } else {
      low = mid + 1;
    }
  }
  return low;
}

std::int32_t MergeContactEvents(const BodyPair* current, std::int32_t currentCount, const BodyPair* previous,
                                std::int32_t previousCount, BodyOwnerLookup owner, const void* ownerContext,
                                ContactEventSink sink, void* sinkContext) {
  std::int32_t refused = 0;
  std::int32_t c = 0;
  std::int32_t p = 0;
  const auto emit = [&](const BodyPair& pair, ContactEventKind kind) {
    const ContactEvent event{owner(ownerContext, pair.bodyA), owner(ownerContext, pair.bodyB), kind};
    if (!sink(sinkContext, event)) ++refused;
  };
  while (c < currentCount || p < previousCount) {
    if (c < currentCount && p < previousCount && BodyPairKey(current[c]) == BodyPairKey(previous[p])) {
      emit(current[c], ContactEventKind::kContinue);
      ++c;
      ++p;
    } else if (p >= previousCount ||
               (c < currentCount && BodyPairKey(current[c]) < BodyPairKey(previous[p]))) {
      emit(current[c], ContactEventKind::kBegin);
      ++c;
    } else {
      emit(previous[p], ContactEventKind::kEnd);
      ++p;
    }
  }
  return refused;
}

}  // namespace YORB::Ulka::Engine::Dramo::Solver
