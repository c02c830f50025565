#include "src/Vfx/VekControl/Controls/JointAttach.h"

#include <cmath>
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

// The actor is set by whoever binds the effect to it; a new actor has its
// joint looked up again at the next update.
std::intptr_t Command(void* data, ControlCommand& command) {
  if (data == nullptr) return 0;
  auto& d = *static_cast<JointMatrixData*>(data);
  if (command.code == kJointMatrixGet) {
    command.words[0].SetPointer(&d.world);
  } else if (command.code == kJointMatrixSetSource) {
    d.actor = command.words[0].Pointer<IJointSource>();
    d.joint = IJointSource::kNoJoint;
  }
  return 0;
}

bool JointParameters(void* data, const std::uint8_t* block, std::uint32_t size) {
  return ReadJointMatrixBlock(*static_cast<JointMatrixData*>(data), block, size);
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

bool ReadJointMatrixBlock(JointMatrixData& data, const std::uint8_t* block, std::uint32_t size) {
  if (block == nullptr || size < sizeof(JointMatrixBlock)) return false;
  JointMatrixBlock b;
  std::memcpy(&b, block, sizeof b);
  for (const float v : b.offset)
    if (!std::isfinite(v)) return false;
  // Checked last: it changes nothing when it refuses the name.
  if (!SetJointName(data, b.name, b.nameLength)) return false;
  data.local.SetIdentity();
  data.local.m[3][0] = b.offset[0];
  data.local.m[3][1] = b.offset[1];
  data.local.m[3][2] = b.offset[2];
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
    r.functions.parameterBlock = JointParameters;
    return r;
  }();
  return d;
}

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
