#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Vfx/VekControl/ControlModuleDescriptor.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

inline constexpr const char kBillboardPath[] = "YORB/Ulka/Engine/Vfx/VekControl/Controls/Billboard";

// One particle as the billboard reads it.
struct BillboardParticle {
  float position[3];
  float velocity[3];
  float size;   // edge length
  float angle;  // radians, in the screen plane, counter-clockwise
  float color[4];
  std::uint32_t frame;  // atlas cell
};

// The dynamic vertex layout: position, diffuse colour (0xAARRGGBB), one UV.
struct BillboardVertex {
  float x, y, z;
  std::uint32_t color;
  float u, v;
};
static_assert(sizeof(BillboardVertex) == 24);

inline constexpr std::uint32_t kBillboardCorners = 4;

struct BillboardSettings {
  std::uint32_t atlasColumns = 1;
  std::uint32_t atlasRows = 1;
  // 0: camera-facing squares. Above 0: quads stretched along the velocity
  // seen on screen, half length = size / 2 + stretch * |screen velocity|.
  float stretch = 0.0f;
};

// Parameters come from effect files: an atlas of 0 or more than 64 columns
// or rows, or a negative or non-finite stretch, is refused.
bool CheckBillboardSettings(const BillboardSettings& settings);

// The camera's right and up axes in world space, read from a view matrix
// (row vectors, world to view).
struct BillboardAxes {
  float right[3];
  float up[3];
};
BillboardAxes AxesFromView(const Math::Matrix& view);

// Writes four vertices per particle, corners in the order (-1,-1), (1,-1),
// (1,1), (-1,1) of (side, along); at most `capacity` vertices (whole quads).
// Answers the number of vertices written.
std::size_t BuildBillboardVertices(const BillboardParticle* particles, std::size_t count,
                                   const BillboardAxes& axes, const BillboardSettings& settings,
                                   BillboardVertex* out, std::size_t capacity);

std::uint32_t PackColor(const float color[4]);

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
