#pragma once

#include <mutex>
#include <vector>

#include "src/PackResource/IPackSceneGraph.h"

namespace YORB::Ulka::Tools::TargetViewer::PackResource {

struct PackFileInfo;

class PackResourceListener {
 public:
  virtual ~PackResourceListener() = default;
  virtual void OnRequest(const char*, PackNode*) {}
  virtual void OnRelease(const char*, PackNode*) {}
  virtual void OnClear() {}
  virtual void OnPackAdded(const PackFileInfo&) {}
  virtual void OnPackRemoved(const PackFileInfo&) {}
  virtual void OnNodeLoaded(PackNode*) {}
  virtual void OnNodeReleased(PackNode*) {}
  virtual void OnRequestComplete(const PackFileInfo&) {}
};

// What the pack containers share: the listeners and the scene graph that
// nodes are made in. Notifications run under the listener lock.
class PackFileParam {
 public:
  static constexpr std::size_t kReservedListeners = 16;

  explicit PackFileParam(IPackSceneGraph* graph);
  PackFileParam(const PackFileParam&) = delete;
  PackFileParam& operator=(const PackFileParam&) = delete;

  IPackSceneGraph* GetGraph() const { return graph_; }
  // A listener already present is not added again.
  void AddListener(PackResourceListener* listener);
  void RemoveListener(PackResourceListener* listener);

  template <typename Notify>
  void NotifyListeners(Notify notify) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (PackResourceListener* listener : listeners_) {
      if (listener) notify(*listener);
    }
  }

 private:
  std::mutex mutex_;
  std::vector<PackResourceListener*> listeners_;
  IPackSceneGraph* graph_;
};

}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource
