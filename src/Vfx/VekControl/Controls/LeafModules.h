#pragma once

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Vfx/VekControl/ControlModuleDescriptor.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

inline constexpr const char kLeafLifePath[] = "YORB/Ulka/Engine/Vfx/VekControl/Controls/LeafLife";
inline constexpr const char kMatrixLeafPath[] = "YORB/Ulka/Engine/Vfx/VekControl/Controls/MatrixLeaf";
inline constexpr const char kColorRGBALeafPath[] = "YORB/Ulka/Engine/Vfx/VekControl/Controls/ColorRGBALeaf";
inline constexpr const char kAbstractLeafLifePath[] =
    "YORB/Ulka/Engine/Vfx/VekControl/Controls/AbstractLeafLife";
inline constexpr const char kAbstractMatrix3DPath[] =
    "YORB/Ulka/Engine/Vfx/VekControl/Controls/AbstractMatrix3D";

// The life of an effect's root. Its output (what a root control links to) is
// `life`, first in the struct: the fraction of the length still to run, 1 when
// no length is set.
struct LeafLifeData {
  float life = 1.0f;
  float frame = 0.0f;
  float length = 0.0f;
  std::uint8_t mode = 0;
  std::uint8_t state = 0;  // bit 0: running
};

// The root's matrices. Its output is `world` = A applied first, then B.
struct MatrixLeafData {
  Math::Matrix world;
  Math::Matrix a;
  Math::Matrix b;
};

// The input of MatrixLeaf code 5: scale first, then the rotation (angles about
// X, then Y, then Z, radians), then the translation.
struct MatrixParts {
  Math::Vector translation;
  Math::Vector rotation;
  Math::Vector scale;
};

// The root's colour. Its output is `result`, alpha fourth.
struct ColorRGBALeafData {
  float result[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// Command codes (word 0 is the argument or the result slot unless said).
enum LeafLifeCode : std::int32_t {
  kLifeAlive = 0,       // byte: life is not 0
  kLifeSetMode = 1,     // integer mode 0..4
  kLifeSetFrame = 2,    // float
  kLifeSetLength = 3,   // float
  kLifeInProgress = 4,  // byte: 0 < life < 1
  kLifeRate = 5,        // float 1.0
};
enum MatrixLeafCode : std::int32_t {
  kMatrixSetA = 0,  // const Math::Matrix*
  kMatrixGetA = 1,
  kMatrixSetB = 2,
  kMatrixGetB = 3,
  kMatrixGetWorld = 4,
  kMatrixBuild = 5,  // word 0 const MatrixParts*, word 1 Math::Matrix* output
};
enum ColorLeafCode : std::int32_t {
  kColorSet = 0,  // const float[4]
  kColorGet = 1,
  kColorGetResult = 4,
  kColorDrawData = 5,  // word 1 set null, answer 0
  kColorBounds = 13,   // words 1 and 2 set -1.0
};

std::intptr_t LeafLifeCommand(void* data, ControlCommand& command);
std::intptr_t MatrixLeafCommand(void* data, ControlCommand& command);
std::intptr_t ColorRGBALeafCommand(void* data, ControlCommand& command);

// Builds the code-5 matrix: scale * rotation * translation.
Math::Matrix& BuildMatrix(Math::Matrix& out, const MatrixParts& parts);

const ControlModuleDescriptor& LeafLifeDescriptor();
const ControlModuleDescriptor& MatrixLeafDescriptor();
const ControlModuleDescriptor& ColorRGBALeafDescriptor();
const ControlModuleDescriptor& AbstractLeafLifeDescriptor();
const ControlModuleDescriptor& AbstractMatrix3DDescriptor();

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
