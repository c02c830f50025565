#pragma once

// Billboard rotations: a model instance with a billboard mode (1 to 4) turns
// its meshes towards the camera. Mode 1 follows the viewing direction about
// the y axis, 2 copies the camera's orientation, 3 faces the camera's
// position upright, 4 faces it freely; any other mode is the identity.
// Matrices are row-vector (translation in row 3).

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace BillboardMode {
inline constexpr std::uint32_t kNone = 0;
inline constexpr std::uint32_t kViewUpright = 1;
inline constexpr std::uint32_t kViewFull = 2;
inline constexpr std::uint32_t kFacePositionUpright = 3;
inline constexpr std::uint32_t kFacePositionFree = 4;
}  // namespace BillboardMode

// `camera` is the inverse of the view (row 2 forward, row 3 position).
Math::Matrix MakeBillboardRotation(std::uint32_t mode, const Math::Matrix& camera,
                                   const Math::Vector& position);
// The rotation applied about `position`: v -> (v - p) x B + p.
Math::Matrix MakeBillboardMatrix(std::uint32_t mode, const Math::Matrix& camera,
                                 const Math::Vector& position);
// For skinned meshes: the drawable's rotation, then the billboard rotation,
// then a move to the drawable's translation (modes 1, 2) or `position` (3, 4).
Math::Matrix MakeSkinnedBillboardMatrix(std::uint32_t mode, const Math::Matrix& rotation,
                                        const Math::Vector& position, const Math::Matrix& view);

// a x b (a applied first).
Math::Matrix MultiplyMatrices(const Math::Matrix& a, const Math::Matrix& b);

}  // namespace YORB::Ulka::Engine::Dw::Renderer
