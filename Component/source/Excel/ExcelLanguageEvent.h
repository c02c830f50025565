#pragma once

#include <cstdint>

namespace Component::Excel {

// Told when the data-sheet module's language changes, before the sheets are
// dropped and read again.
class ExcelLanguageEvent {
 public:
  virtual ~ExcelLanguageEvent() = default;
  virtual void OnLanguageChanged(const std::int32_t* current, const std::int32_t* requested) = 0;
};

}  // namespace Component::Excel
