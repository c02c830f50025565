#pragma once

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Component::Log {

// The message log behind the log window: numbered text entries, the newest
// 1200 of them reachable.
class LogModuleInterface {
 public:
  virtual ~LogModuleInterface() = default;
  virtual void Clear() = 0;
  virtual void SetUser(std::uint32_t userId) = 0;
  virtual std::int32_t GetLastIndex() const = 0;
  virtual std::int32_t GetDroppedCount() const = 0;
  virtual std::int32_t GetVisibleCount() const = 0;
  virtual std::int32_t AddText(const Yorb::Misc::Utf8String& text) = 0;
  virtual std::int32_t AddEntry(const char* bytes, std::uint32_t length) = 0;
  virtual void GetEntryText(Yorb::Misc::Utf8String& out, std::int32_t index) const = 0;
  virtual const char* GetEntry(std::int32_t index, std::int32_t& length) const = 0;
};

}  // namespace Component::Log
