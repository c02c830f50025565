#include "src/Lay/Library/LayoutUtilities.h"

#include <cmath>
#include <cstring>

#include "src/Lay/Library/LayoutTransform.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace {
constexpr float kByteToUnit = 0.003921568859368563f;
constexpr std::uint32_t kKnownClassCodes[] = {1486, 2118, 2439, 2961, 2827, 3979, 3173, 5091, 2469, 3747,
                                              4207, 4639, 3555, 4425, 3700, 4098, 2466, 3324, 3335};
}  // namespace

Math::Vector& ColorFromBytes(Math::Vector& out, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                             std::uint8_t a) {
  out = Math::Vector{r * kByteToUnit, g * kByteToUnit, b * kByteToUnit, a * kByteToUnit};
  return out;
}

bool MatrixFromTransformRecord(Math::Matrix& out, const ImageView& image, Record record) {
  float t[3];
  Record translation = EmbeddedRecord(image, record, 0, sizeof t);
  if (translation == nullptr) return false;
  std::memcpy(t, translation, sizeof t);
  Math::Vector rotation{0, 0, 0, 1};
  Math::Vector scale{1, 1, 1, 1};
  float v[3];
  if (Record r = ResolveField(image, record, 12, sizeof v)) {
    std::memcpy(v, r, sizeof v);
    rotation = Math::Vector{v[0], v[1], v[2], 1};
  }
  if (Record s = ResolveField(image, record, 16, sizeof v)) {
    std::memcpy(v, s, sizeof v);
    scale = Math::Vector{v[0], v[1], v[2], 1};
  }
  ComposeLocalMatrix(out, Math::Vector{t[0], t[1], t[2], 1}, rotation, scale);
  return true;
}

bool IsKnownClassPath(const char* path) {
  const std::uint32_t code = IdCodeOf(path);
  for (std::uint32_t known : kKnownClassCodes)
    if (code == known) return true;
  return false;
}

bool IsNearlyZeroX(const Math::Vector& v, float epsilon) {
  return std::fabs(v.x) < epsilon;
}

bool NearlyEqual(const Math::Vector& a, const Math::Vector& b, float epsilon) {
  return std::fabs(a.x - b.x) < epsilon && std::fabs(a.y - b.y) < epsilon && std::fabs(a.z - b.z) < epsilon;
}

bool IsUniformScale(const Math::Vector& v, float epsilon) {
  return std::fabs(v.x - v.y) < epsilon && std::fabs(v.y - v.z) < epsilon && std::fabs(v.z - v.x) < epsilon;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
