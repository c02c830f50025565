#pragma once

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Vfx/VekControl/ControlModuleDescriptor.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

inline constexpr const char kPosition3DFamilyPath[] =
    "YORB/Ulka/Engine/Vfx/VekControl/Controls/Position3DFamily";
inline constexpr const char kPosition3DRootPath[] =
    "YORB/Ulka/Engine/Vfx/VekControl/Controls/Position3D:CoordRoot";
inline constexpr const char kAngle3DFamilyPath[] = "YORB/Ulka/Engine/Vfx/VekControl/Controls/Angle3DFamily";
inline constexpr const char kAngle3DRootPath[] = "YORB/Ulka/Engine/Vfx/VekControl/Controls/Angle3D:CoordRoot";
inline constexpr const char kScale3DFamilyPath[] = "YORB/Ulka/Engine/Vfx/VekControl/Controls/Scale3DFamily";
inline constexpr const char kScale3DRootPath[] = "YORB/Ulka/Engine/Vfx/VekControl/Controls/Scale3D:CoordRoot";
inline constexpr const char kScale3DPath[] = "YORB/Ulka/Engine/Vfx/VekControl/Controls/Scale3D";
inline constexpr const char kColorRGBAFamilyPath[] =
    "YORB/Ulka/Engine/Vfx/VekControl/Controls/ColorRGBAFamily";
inline constexpr const char kColorRGBARootPath[] =
    "YORB/Ulka/Engine/Vfx/VekControl/Controls/ColorRGBARoot:CoordRoot";
inline constexpr const char kMatrixFamilyPath[] = "YORB/Ulka/Engine/Vfx/VekControl/Controls/MatrixFamily";
inline constexpr const char kMatrixRootPath[] =
    "YORB/Ulka/Engine/Vfx/VekControl/Controls/MatrixRoot:MatrixRoot";

// A value module's output is its value, first in the data: a position
// (w = 1), angles in radians about X, Y, Z, a scale, or a colour. Value slot
// 0, when a curve drives it, sets the value on every update.
struct VectorValueData {
  Math::Vector value;
  ValueSlot slot;
};

// Copies a driving curve's value into `out`: one component is taken for x, y
// and z alike (w kept); two to four replace that many leading components.
// Non-finite values are ignored, so a damaged curve cannot poison the output.
void ApplyValueSlot(const ValueSlot& slot, Math::Vector& out);

// The matrix root: world = scale * rotation * translation of its linked
// position, angles and scale, then its linked parent matrix. Links are
// filled by the runtime (link table); a null link takes the neutral value.
struct MatrixRootData {
  Math::Matrix world;
  const Math::Vector* position = nullptr;
  const Math::Vector* angle = nullptr;
  const Math::Vector* scale = nullptr;
  const Math::Matrix* parent = nullptr;
};

enum ValueModuleCode : std::int32_t {
  kValueSet = 0,  // word 0: const Math::Vector*; refused unless finite (word 0 answers 0 then)
  kValueGet = 1,  // word 0: the output's address
};

std::intptr_t VectorValueCommand(void* data, ControlCommand& command);
std::intptr_t MatrixRootCommand(void* data, ControlCommand& command);
void UpdateMatrixRoot(MatrixRootData& data);

const ControlModuleDescriptor& Position3DRootDescriptor();
const ControlModuleDescriptor& Angle3DRootDescriptor();
const ControlModuleDescriptor& Scale3DRootDescriptor();
const ControlModuleDescriptor& ColorRGBARootDescriptor();
const ControlModuleDescriptor& MatrixRootDescriptor();

// The five families, default module first.
const FamilyControlInfo* TransformFamilies();
inline constexpr std::uint32_t kTransformFamilyCount = 5;

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
