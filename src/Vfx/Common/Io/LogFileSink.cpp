#include "src/Vfx/Common/Io/LogFileSink.h"

namespace YORB::Ulka::Engine::Vfx::Common::Io {

bool LogFileSink::Open(const char*, std::int32_t) {
  return false;
}

bool LogFileSink::Write(const char*) {
  return false;
}

}  // namespace YORB::Ulka::Engine::Vfx::Common::Io
