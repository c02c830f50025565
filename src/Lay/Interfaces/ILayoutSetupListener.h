#pragma once

// Resolves the named resource references of base objects while a layout is
// set up, and carries the chronograph that times the set-up.

#include "src/Lay/Interfaces/ILayoutBaseObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Common {
class Chronograph;
}

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class ILayoutSetupListener {
 public:
  virtual ~ILayoutSetupListener() = default;
  virtual void ResolveReferences(LayoutReferenceRequest& request) = 0;
  virtual Common::Chronograph* GetChronograph() = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
