#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Vfx/VekControl/ControlModuleDescriptor.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

inline constexpr const char kJointMatrixPath[] = "YORB/Ulka/Engine/Vfx/VekControl/Controls/JointMatrix";

// What the effects actor answers about its joints: a joint found by name
// (name and length; -1 when absent) and a joint's current world matrix
// (null for an unknown joint).
class IJointSource {
 public:
  static constexpr std::int32_t kNoJoint = -1;

  virtual std::int32_t FindJoint(const char* name, std::size_t length) = 0;
  virtual const Math::Matrix* GetJointMatrix(std::int32_t joint) const = 0;

 protected:
  ~IJointSource() = default;
};

// Attaches a unit to an actor's joint: world = local, then the joint's
// matrix; without the joint, world = local. Output first.
struct JointMatrixData {
  static constexpr std::size_t kNameCapacity = 32;

  Math::Matrix world;
  Math::Matrix local;
  IJointSource* actor = nullptr;  // reference entry
  char jointName[kNameCapacity] = {};
  std::uint8_t nameLength = 0;
  std::int32_t joint = IJointSource::kNoJoint;
};

// The parameter block as effect files hold it (native order, 48 bytes): the
// joint name's length (1 .. 32) and its bytes, then the offset from the
// joint (the local matrix's translation). Refused whole when short, when the
// name is refused or the offset is not finite.
struct JointMatrixBlock {
  std::uint32_t nameLength = 0;
  char name[JointMatrixData::kNameCapacity] = {};
  float offset[3] = {};
};
static_assert(sizeof(JointMatrixBlock) == 48);

enum JointMatrixCode : std::int32_t {
  kJointMatrixGet = 1,        // word 0: the world matrix's address
  kJointMatrixSetSource = 2,  // word 0: the IJointSource* of the actor (null detaches)
};

// Names come from effect files: an empty name, or one that does not fit the
// data (32 bytes with no terminator needed), is refused and the old name kept.
bool SetJointName(JointMatrixData& data, const char* name, std::size_t length);

bool ReadJointMatrixBlock(JointMatrixData& data, const std::uint8_t* block, std::uint32_t size);

void UpdateJointMatrix(JointMatrixData& data);

const ControlModuleDescriptor& JointMatrixDescriptor();

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
