#pragma once

#include <cstddef>

#include "src/Dramo/Base/Allocatable.h"
#include "src/Dramo/Base/BaseArray.h"
#include "src/Dramo/IK/IKObject.h"

// The IK objects an instance steps, in step order, with the joints they
// read: adding an object hands it the list's joints.

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

class IKObjectList : public Base::Memory::Allocatable {
 public:
  explicit IKObjectList(JointProxy* joints = nullptr) : joints_(joints) {}

  void Add(IKObject* object) {
    object->SetJoints(joints_);
    objects_.PushBack(object);
  }
  bool Reserve(std::size_t n) { return objects_.Reserve(n); }
  // Forgets the objects (their owner destroys them); the storage is freed
  // unless it was borrowed.
  void Release() { objects_.Release(); }

  std::size_t Size() const { return objects_.Size(); }
  IKObject* operator[](std::size_t i) const { return objects_[i]; }
  JointProxy* GetJoints() const { return joints_; }
  Base::BaseArray<IKObject*>& Objects() { return objects_; }

 private:
  JointProxy* joints_;
  Base::BaseArray<IKObject*> objects_;
};

// Tears down the physics system's stand-alone lists: each list is destroyed
// through the physics allocator and its slot cleared, then the array itself
// is released.
void ClearIKObjectLists(Base::BaseArray<IKObjectList*>& lists);

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
