#pragma once

// Small free-standing operations of the layout library.

#include <cstdint>

#include "src/Lay/Interfaces/LayoutRecords.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

// Each byte x 1/255.
Math::Vector& ColorFromBytes(Math::Vector& out, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                             std::uint8_t a);
// scale x rotation x translation from {f32 x3 translation, rotation slot, scale slot}; identity parts
// for empty slots (false when the record leaves the image).
bool MatrixFromTransformRecord(Math::Matrix& out, const ImageView& image, Record record);
// True when the signed byte sum of path is the code of one of the library's known class paths.
bool IsKnownClassPath(const char* path);
bool IsNearlyZeroX(const Math::Vector& v, float epsilon);
bool NearlyEqual(const Math::Vector& a, const Math::Vector& b, float epsilon);
bool IsUniformScale(const Math::Vector& v, float epsilon);

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
