#include "src/Lay/Parvel/StatisticsInfo.h"

#include <algorithm>

namespace YORB::Ulka::Engine::Lay::Parvel::Common {

bool StatisticsInfo::Update(std::size_t index, std::int32_t delta) {
  if (index >= entries_.size() || entries_[index].disabled != 0) return false;
  Entry& e = entries_[index];
  if (delta > 0)
    ++e.increments;
  else if (delta < 0)
    ++e.decrements;
  else
    ++e.zeroDeltas;
  // Counters wrap as 32-bit values do.
  e.current =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(e.current) + static_cast<std::uint32_t>(delta));
  ++e.updates;
  e.maximum = std::max(e.maximum, e.current);
  e.minimum = std::min(e.minimum, e.current);
  return true;
}

void StatisticsInfo::SetDisabled(std::size_t index, bool disabled) {
  if (index < entries_.size()) entries_[index].disabled = disabled ? 1 : 0;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Common
