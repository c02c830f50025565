#pragma once

// Small helpers the physics code shares with the layout's collision code: the
// point-in-box test and byte-range moves inside a buffer.

#include <cstddef>
#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dramo::CollisionMesh {

// True when `point` lies in the box of these half extents placed by the
// rigid matrix `placement` (boundary included).
bool PointInBox(const Math::Vector& point, const Math::Vector& halfExtents, const Math::Matrix& placement);

// Opens a gap of `gap` bytes at `at` in a buffer of `used` bytes (capacity
// `capacity`), moving [at, used) towards the end; false (nothing moved) when
// the range or the room is not there.
bool ByteArrayInsertGap(std::uint8_t* data, std::size_t used, std::size_t capacity, std::size_t at,
                        std::size_t gap);
// Erases [at, at + count) from a buffer of `used` bytes, moving the rest
// down; false (nothing moved) when the range is not inside.
bool ByteArrayErase(std::uint8_t* data, std::size_t used, std::size_t at, std::size_t count);

}  // namespace YORB::Ulka::Engine::Dramo::CollisionMesh
