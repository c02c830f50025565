#pragma once

#include "src/Memory/MemoryCriticalSection.h"

namespace YORB::Ulka::Engine::Sd {

// The sound facade's one re-entrant lock. Every facade and controller call
// takes it first; the driver, container and pool locks come inside it.
Memory::CriticalSection& GetFacadeLock();

}  // namespace YORB::Ulka::Engine::Sd
