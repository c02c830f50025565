#pragma once

// A list of counter entries, each {disabled, current, maximum, minimum,
// updates, increments, decrements, zero-delta updates}.

#include <cstdint>
#include <vector>

namespace YORB::Ulka::Engine::Lay::Parvel::Common {

class StatisticsInfo {
 public:
  struct Entry {
    std::int32_t disabled = 0;
    std::int32_t current = 0;
    std::int32_t maximum = 0;
    std::int32_t minimum = 0;
    std::int32_t updates = 0;
    std::int32_t increments = 0;
    std::int32_t decrements = 0;
    std::int32_t zeroDeltas = 0;
  };

  explicit StatisticsInfo(std::size_t count) : entries_(count) {}

  // False for a disabled entry or an index outside the list.
  bool Update(std::size_t index, std::int32_t delta);
  const Entry* Get(std::size_t index) const { return index < entries_.size() ? &entries_[index] : nullptr; }
  void SetDisabled(std::size_t index, bool disabled);
  std::size_t GetCount() const { return entries_.size(); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Common
