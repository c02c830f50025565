#pragma once

#include <cstddef>

#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Memory::Alternative {

// A space whose blocks (or their locked parts) reach another space in two
// per-frame steps: the framework copies what is pending at the end of an
// interval and delivers the copies at the beginning of the next update.
class ITransferSpace {
 public:
  // Step 1: copies every pending block not yet copied to its destination.
  virtual void CopyPending() = 0;
  // Step 2: the copied blocks count as delivered and their listeners are told.
  virtual void DeliverCopied() = 0;
  virtual std::size_t PendingCount() = 0;

 protected:
  ITransferSpace() = default;
  ~ITransferSpace() = default;
  ITransferSpace(const ITransferSpace&) = default;
  ITransferSpace& operator=(const ITransferSpace&) = default;
};

// The space as a transfer space; null for null and for spaces of other kinds.
inline ITransferSpace* AsTransferSpace(ISpace* space) {
  return dynamic_cast<ITransferSpace*>(space);
}

}  // namespace YORB::Ulka::Engine::Memory::Alternative
