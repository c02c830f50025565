#pragma once

// The set-up listener a layout manager builds for each set-up from a
// resource node: it resolves the named references of base objects through
// the request's resolver while the request's layout exists, and times the
// set-up with its chronograph.

#include "src/Lay/Interfaces/ILayoutSetupListener.h"
#include "src/Lay/Library/Chronograph.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class DefaultSetupListenerWithReferenceResource : public LayoutMemoryObject, public ILayoutSetupListener {
 public:
  // Names are cut to this many characters before they are resolved.
  static constexpr std::size_t kNameSize = 16;

  explicit DefaultSetupListenerWithReferenceResource(
      Common::ChronographClock clock = Common::ChronographClock::PerformanceCounter())
      : chronograph_(clock) {}

  void ResolveReferences(LayoutReferenceRequest& request) override;
  Common::Chronograph* GetChronograph() override { return &chronograph_; }

 private:
  Common::Chronograph chronograph_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
