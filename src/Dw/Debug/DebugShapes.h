#pragma once

// Debug shapes drawn at once in world space through the immediate layer from
// client-memory vertices: lines, arrows, axes, boxes, triangles, meshes,
// frustums, a ground grid, a spinning marker and the curved shapes (spheres,
// hemispheres, discs, cylinders, cones, capsules). The caller binds the
// built-in programs first; the shapes change only the world transform, the
// lighting switch, the built-in light and, where said, depth and cull
// states. Scene thread only, inside a frame.

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

// The debug vertex (format code 0x132, 36 bytes).
struct DebugVertex {
  float x, y, z;
  float nx, ny, nz;
  std::uint32_t colour;
  float u, v;
};
static_assert(sizeof(DebugVertex) == 36);

inline constexpr std::uint32_t kDebugVertexFormat = 0x132;

// Two corners, the minimum first.
struct DebugBox {
  Math::Vector minimum;
  Math::Vector maximum;
};

namespace GRC {

// tan(72.5 degrees): keeps arrow heads, axis arrows and the marker at a
// constant size on screen.
float DebugScaleConstant();
// Camera-facing light: direction along the view's z axis in world space,
// colour 0.6 x colour, ambient 0.4 x colour. Lighting is not switched on.
void SetDebugLight(const float* colour);
void SetDepthLessEqual();
void SetDepthAlways();
// Engine comparison codes 0..7 (never .. always).
void SetDepthFunction(std::uint32_t code);
std::uint32_t GetDepthFunction();
// An ordinary engine block from the global memory space under
// "Ulka.Engine.Dw": FreeDrawMemory or the memory system's FreeEngineBlock frees it.
void* AllocateDrawMemory(std::uint32_t size);
void FreeDrawMemory(void* block);

// Colours are four floats r, g, b, a in 0..1.
void DrawLine(const Math::Vector& from, const Math::Vector& to, const float* colour, float width);
void DrawArrow(const Math::Vector& from, const Math::Vector& to, const float* colour, float width);
void DrawAxes(const Math::Matrix& matrix, float width);
void DrawAxisArrows(const Math::Matrix& matrix, float width);
void DrawBoxMinMax(const Math::Vector& minimum, const Math::Vector& maximum, const Math::Matrix& matrix,
                   const float* colour, std::uint8_t solid);
void DrawBoxMinMax(const Math::Vector& minimum, const Math::Vector& maximum, const float* colour,
                   std::uint8_t solid);
void DrawBox(const DebugBox& box, const Math::Matrix& matrix, const float* colour, std::uint8_t solid);
void DrawBox(const DebugBox& box, const float* colour, std::uint8_t solid);
void DrawTriangle(const Math::Vector& p0, const Math::Vector& p1, const Math::Vector& p2, const float* colour,
                  std::uint8_t solid, bool lit);
// positions: 16-byte vectors; indices: three per triangle (trailing ones ignored).
// Returns the number of draws made (tests read it).
int DrawTriangleMesh(const Math::Matrix& matrix, const Math::Vector* positions, std::uint32_t vertexCount,
                     const std::uint32_t* indices, std::uint32_t indexCount, const float* colour,
                     std::uint8_t solid, bool lit);
void DrawFrustum(const Math::Vector& position, const Math::Vector& orientation, float left, float right,
                 float bottom, float top, float nearPlane, float farPlane, const float* colour,
                 std::uint8_t solid);
void DrawViewFrustum(const Math::Vector& eye, const Math::Vector& target, const Math::Vector& up, float fovY,
                     float aspect, float nearPlane, float farPlane, const float* colour, std::uint8_t solid);
void DrawGrid(const Math::Matrix& matrix, const float* colour, std::uint8_t solid, std::uint32_t cells);
void DrawMarker(const Math::Vector& position, const float* colour);
// The marker's current angle in whole degrees.
int GetMarkerAngle();
// Text at a world point: accepted, draws nothing, changes nothing.
void DrawText3D(const Math::Vector& position, const char* text, const float* colour, std::uint32_t flags,
                float scale);

// Curved shapes. mode: 0 outline, 1 solid and lit, other values solid and unlit.
void DrawSphereTransformed(const Math::Vector& centre, float radius, const Math::Matrix& matrix,
                           const float* colour, std::uint8_t mode);
void DrawSphere(const Math::Vector& centre, float radius, const float* colour, std::uint8_t mode);
void DrawHemisphere(const Math::Matrix& matrix, const Math::Vector& centre, float radius, const float* colour,
                    std::uint8_t mode);
void DrawDisc(const Math::Vector& centre, const Math::Vector& normal, float radius, const float* colour,
              std::uint8_t solid);
void DrawDisc(const Math::Vector& centre, float radius, const float* colour, std::uint8_t solid);
void DrawCylinder(const Math::Vector& from, const Math::Vector& to, float radius, const float* colour,
                  std::uint8_t mode);
void DrawCone(const Math::Vector& base, const Math::Vector& apex, float radius, const float* colour,
              std::uint8_t mode);
void DrawCapsule(const Math::Vector& from, const Math::Vector& to, float radius, const float* colour,
                 std::uint8_t mode);

// The frame of the cone and capsule around a unit axis d: reference axis h =
// (0, 1, 0) when |d.x| > |d.y|, else (1, 0, 0); e1 = normalise(d x h); e2 = e1 x d.
void DebugAxisFrame(const Math::Vector& d, Math::Vector& reference, Math::Vector& e1, Math::Vector& e2);

}  // namespace GRC

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
