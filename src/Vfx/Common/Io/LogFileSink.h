#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Vfx::Common::Io {

// The printer's log file. This system writes no effects log: opening and
// writing do nothing and answer false.
class LogFileSink {
 public:
  static constexpr std::int32_t kOpenMode = 6;

  bool Open(const char* path, std::int32_t mode);
  bool Write(const char* text);
};

}  // namespace YORB::Ulka::Engine::Vfx::Common::Io
