#pragma once

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dramo::Base::Misc {

// The drawing the physics library's debug view asks for. Points and vectors
// are four floats; every 3D shape uses the current colour and lit switch.
// The library's `DrawDebugLine` is DrawLine and its `DrawDebugText` DrawText
// (world position); its `DrawTriangles` is DrawTriangleMesh.
class IDebugRenderable {
 public:
  using Matrix = ::YORB::Ulka::Engine::Math::Matrix;
  using Vector = ::YORB::Ulka::Engine::Math::Vector;

  virtual ~IDebugRenderable() = default;
  // Each byte / 255, through SetColour.
  virtual void SetColourBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
  virtual void SetColour(float r, float g, float b, float a) = 0;
  virtual void SetDepthTest(bool on) = 0;
  virtual void SetLit(bool lit) = 0;
  virtual void DrawOrientedBox(const Matrix& transform, const Vector& halfExtents) = 0;
  virtual void DrawPlane(const Vector& normal, float height) = 0;
  // From and to in the frame of the matrix.
  virtual void DrawLine(const Matrix& matrix, const Vector& a, const Vector& b) = 0;
  virtual void DrawSphere(const Matrix& transform, float radius) = 0;
  virtual void DrawCapsule(const Vector& a, const Vector& b, float radius) = 0;
  virtual void DrawCapsule(const Matrix& matrix, float radius, float height) = 0;
  virtual void DrawCylinder(const Matrix& matrix, float radius, float height) = 0;
  // Half extents along the transform's axes, as for DrawOrientedBox.
  virtual void DrawBox(const Matrix& transform, const Vector& halfExtents) = 0;
  // A unit dome (y up) in the frame of the transform (pre-scaled by the
  // radii), its centre moved by offset. A renderer without its own dome draws
  // the unit sphere there.
  virtual void DrawHemiSphere(const Matrix& transform, const Vector& offset);
  virtual void DrawTriangleMesh(const Matrix& transform, const Vector* vertices, std::uint32_t vertexCount,
                                const std::uint32_t* indices, std::uint32_t indexCount) = 0;
  virtual void DrawArrow(const Vector& from, const Vector& to) = 0;
  virtual void DrawText(const Vector& position, const char* text) = 0;
  virtual void DrawText(float x, float y, const char* text) = 0;
  virtual void DrawScreenLine(float x0, float y0, float x1, float y1) = 0;
  virtual void DrawScreenRectangle(float x0, float y0, float x1, float y1, bool filled) = 0;
};

// Lines from the frame origin to an arc and back: angles a to b (the smaller
// first), radius from c to d along the arc, in the plane of axes u and v, with
// n segments per quarter turn (at least one segment).
void DrawArcFan(IDebugRenderable& renderer, const Math::Matrix& transform, float a, float b, float c, float d,
                const Math::Vector& u, const Math::Vector& v, int n);
// The closed loop through (right, 0), (0, up), (-left, 0), (0, -down) of the
// frame's X and Y axes, each quarter an elliptic arc of n segments.
void DrawLimitRim(IDebugRenderable& renderer, const Math::Matrix& frame, float left, float right, float up,
                  float down, int n);
// A joint's four limit points one length ahead on its Z axis, the lines to
// them, the rim through them and their angles in degrees.
void DrawJointLimits(IDebugRenderable& renderer, const Math::Matrix& joint, float length, float left,
                     float right, float up, float down);

}  // namespace YORB::Ulka::Engine::Dramo::Base::Misc
