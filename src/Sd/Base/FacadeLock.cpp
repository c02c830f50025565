#include "src/Sd/Base/FacadeLock.h"

namespace YORB::Ulka::Engine::Sd {

namespace {
// Built before the program's entry function, like the facade's other state.
Memory::CriticalSection gFacadeLock;
}  // namespace

Memory::CriticalSection& GetFacadeLock() {
  return gFacadeLock;
}

}  // namespace YORB::Ulka::Engine::Sd
