#pragma once

namespace YORB::Ulka::Engine::Memory {
class MemorySpace;
}

namespace YORB::Ulka::Engine::Lay::Parvel {

// The space of the process-wide layout memory manager: installing one releases
// the manager's pools, destroys the previous space when the manager owned it
// and attaches the manager to the new one; (null, false) detaches it. False
// when the manager cannot set up its bookkeeping in the new space.
bool SetLayoutMemorySpace(Memory::MemorySpace* space, bool owned);
Memory::MemorySpace* GetLayoutMemorySpace();

}  // namespace YORB::Ulka::Engine::Lay::Parvel
