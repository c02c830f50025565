#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Cut::Scheduler {

// What conditions read from a clip: its number (the clip base's signed
// 16-bit value, a number clip's whole 32-bit value) and its text (empty for
// clips without one). The clip interface derives from it.
class IValueClip {
 public:
  virtual ~IValueClip() = default;
  virtual std::int32_t GetValue16() const = 0;
  // Never null; NUL-terminated.
  virtual const char* GetText() const = 0;
};

// The clips of a cut by their position among all clips (the scheduler's
// all-clips container); null for a position outside it or an empty entry.
class IValueClipLookup {
 public:
  virtual ~IValueClipLookup() = default;
  virtual const IValueClip* GetValueClip(std::int32_t index) const = 0;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
