#include "src/Vfx/VekControl/Controls/JointAttach.h"

#include <cstring>
#include <new>

#include "src/Vfx/VekControl/Controls/LeafModules.h"
#include "src/Vfx/VekControl/Controls/ModuleNumbers.h"
#include "src/Vfx/VekControl/Controls/TransformModules.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

constexpr std::size_t kActorReference[] = {offsetof(JointMatrixData, actor)};

void InitJointMatrix(void* data, void*) {
  auto* d = new (data) JointMatrixData();
  d->world.SetIdentity();
  d->local.SetIdentity();
}

void UpdateSlot(void* data, void*, float) {
  UpdateJointMatrix(*static_cast<JointMatrixData*>(data));
}

std::intptr_t Command(void* data, ControlCommand& command) {
  if (data == nullptr || command.code != kValueGet) return 0;
  command.words[0].SetPointer(&static_cast<JointMatrixData*>(data)->world);
  return 0;
}

}  // namespace

bool SetJointName(JointMatrixData& data, const char* name, std::size_t length) {
  if (name == nullptr || length == 0 || length > JointMatrixData::kNameCapacity) return false;
  std::memset(data.jointName, 0, sizeof data.jointName);
  std::memcpy(data.jointName, name, length);
  data.nameLength = static_cast<std::uint8_t>(length);
  data.joint = IJointSource::kNoJoint;  // look the new name up at the next update
  return true;
}

void UpdateJointMatrix(JointMatrixData& d) {
  if (d.actor != nullptr && d.joint == IJointSource::kNoJoint && d.nameLength != 0) {
    d.joint = d.actor->FindJoint(d.jointName, d.nameLength);
  }
  const Math::Matrix* joint =
      d.actor != nullptr && d.joint != IJointSource::kNoJoint ? d.actor->GetJointMatrix(d.joint) : nullptr;
  if (joint != nullptr) {
    joint->Multiply(d.world, d.local);  // local, then the joint
  } else {
    d.world.Assign(d.local);
  }
}

const ControlModuleDescriptor& JointMatrixDescriptor() {
  static const ControlModuleDescriptor d = [] {
    ControlModuleDescriptor r;
    r.dataSize = sizeof(JointMatrixData);
    r.dataAlignment = alignof(JointMatrixData);
    r.instanceSize = sizeof(JointMatrixData);
    r.referenceTable = {kActorReference, 1};
    r.classPath = kJointMatrixPath;
    r.moduleNumber = kJointMatrixNumber;
    r.baseClassPath = kAbstractMatrix3DPath;
    r.functions.initialize = InitJointMatrix;
    r.functions.update = UpdateSlot;
    r.functions.command = Command;
    return r;
  }();
  return d;
}

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
