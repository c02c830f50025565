#pragma once

#include <cstdint>

#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/SharedItem.h"

namespace Tovi::Templates {

// The least of a timeline that the trigger actions and timeline
// collections need: a shared item (several collections may hold it) with
// the four run operations and the notice of its children's changes, all
// doing nothing here. The markup object model's timelines (storyboards,
// key-frame animations) derive from it and bring their timing.
class Timeline : public SharedItem, public DependencyObject {
 public:
  Timeline();
  ~Timeline() override;

  DependencyObject* GetParent() const override { return nullptr; }
  DependencyObject* GetChild(int /*index*/) const override { return nullptr; }
  int GetChildrenCount() const override { return 0; }

  virtual void Begin() {}
  virtual void Stop() {}
  virtual void Pause() {}
  virtual void Resume() {}
  // A collection of this timeline's children changed.
  virtual void OnChildrenChanged(std::int32_t /*change*/) {}
};

}  // namespace Tovi::Templates
