#pragma once

// What a layout manager tells its listeners. Every notification does nothing
// unless a listener overrides it; listeners are not owned.

#include <cstdint>

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class ILayoutManager;
class ILayoutBlock;
class ILayoutInstanceObject;
class ILayoutInstanceSharedFolder;

class ILayoutManagerListener {
 public:
  virtual ~ILayoutManagerListener() = default;
  // The manager is being torn down.
  virtual void OnFinalize(ILayoutManager* /*manager*/) {}
  virtual void OnDestroyBlock(ILayoutManager* /*manager*/, ILayoutBlock* /*block*/) {}
  // Not sent by the layout core; kept for the listener's order of operations.
  virtual void OnReserved(ILayoutManager* /*manager*/) {}
  virtual void OnCreateInstanceObject(ILayoutManager* /*manager*/, ILayoutBlock* /*block*/,
                                      ILayoutInstanceObject* /*instance*/) {}
  // A block let an instance object go (the block's own event).
  virtual void OnBlockEvent(ILayoutManager* /*manager*/, ILayoutBlock* /*block*/,
                            ILayoutInstanceObject* /*removed*/) {}
  virtual void OnReleaseInstanceObject(ILayoutManager* /*manager*/, ILayoutBlock* /*block*/,
                                       ILayoutInstanceObject* /*instance*/) {}
  virtual void OnDestroySharedFolder(ILayoutManager* /*manager*/, ILayoutInstanceSharedFolder* /*folder*/) {}
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout

namespace YORB::Ulka::Engine::Lay::Parvel {
using Layout::ILayoutManagerListener;
}
