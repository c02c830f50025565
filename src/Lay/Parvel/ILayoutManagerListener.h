#pragma once

// What a layout manager tells its listeners. Every notification does nothing
// unless a listener overrides it; listeners are not owned.

namespace YORB::Ulka::Engine::Lay::Parvel {

class LayoutManager;
class LayoutBlock;
class LayoutInstanceObject;

class ILayoutManagerListener {
 public:
  virtual ~ILayoutManagerListener() = default;
  // The manager is being torn down.
  virtual void OnFinalize(LayoutManager* /*manager*/) {}
  virtual void OnDestroyBlock(LayoutManager* /*manager*/, LayoutBlock* /*block*/) {}
  // Not sent by the layout core; kept for the listener's order of operations.
  virtual void OnReserved(LayoutManager* /*manager*/) {}
  virtual void OnCreateInstanceObject(LayoutManager* /*manager*/, LayoutBlock* /*block*/,
                                      LayoutInstanceObject* /*instance*/) {}
  virtual void OnBlockEvent(LayoutManager* /*manager*/, int /*a*/, int /*b*/) {}
  virtual void OnReleaseInstanceObject(LayoutManager* /*manager*/, LayoutBlock* /*block*/,
                                       LayoutInstanceObject* /*instance*/) {}
  virtual void OnDestroySharedFolder(LayoutManager* /*manager*/, void* /*folder*/) {}
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel
