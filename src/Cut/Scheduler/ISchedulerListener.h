#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

class ICutSceneObject;

// An observer of one cut, added to its handle. The scheduler calls it on
// a copy of the handle's list taken when the notification starts.
class ISchedulerListener {
 public:
  virtual void OnStartSchedule(ICutSceneObject* /*cut*/, std::uint32_t /*frame*/) {}
  virtual void OnEndSchedule(ICutSceneObject* /*cut*/, std::uint32_t /*frame*/) {}
  virtual void OnEndBlock(ICutSceneObject* /*cut*/, std::uint32_t /*frame*/, std::int32_t /*nextBlock*/,
                          std::int32_t /*nextInstance*/) {}
  virtual void OnFrameBegin(ICutSceneObject* /*cut*/, std::uint32_t /*frame*/) {}
  virtual void OnFrameEnd(ICutSceneObject* /*cut*/, std::uint32_t /*frame*/) {}
  // The block instance to play next; answering `defaultInstance` leaves the choice to the others.
  virtual std::int32_t ChooseNextBlock(ICutSceneObject* /*cut*/, std::int32_t defaultInstance) {
    return defaultInstance;
  }
  // True holds the whole cut before its frame.
  virtual bool WaitAtEndOfBlock(ICutSceneObject* /*cut*/) { return false; }
  virtual void OnStoppedBeforeEnd(ICutSceneObject* /*cut*/, std::uint32_t /*frame*/) {}
  virtual void OnValues(std::intptr_t /*first*/, std::intptr_t /*second*/) {}
  virtual void OnSchedulerDestroyed(ICutSceneObject* /*cut*/) {}
  virtual void OnHandleReleased(ICutSceneObject* /*cut*/) {}
  virtual ~ISchedulerListener() = default;
};

using SchedulerListenerList = std::vector<ISchedulerListener*, Memory::EngineAllocator<ISchedulerListener*>>;

// The game's handle of one cut as the scheduler sees it: the holder of the
// cut's scheduler listeners.
class ICutSceneObject {
 public:
  virtual ~ICutSceneObject() = default;
  // Copies the listeners (in order) into `out`, replacing its content.
  virtual void SnapshotListeners(SchedulerListenerList& out) const = 0;
  // Copies the first `capacity` listeners (in order) into `out` and answers
  // how many there are, so that a caller with room for them all needs no
  // list of its own.
  virtual std::size_t CopyListeners(ISchedulerListener** out, std::size_t capacity) const {
    SchedulerListenerList all;
    SnapshotListeners(all);
    for (std::size_t i = 0; i < all.size() && i < capacity; ++i) out[i] = all[i];
    return all.size();
  }
  virtual bool HasListeners() const = 0;
  virtual void ClearListeners() = 0;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
