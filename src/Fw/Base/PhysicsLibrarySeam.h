#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Memory/PhysicsMemoryAllocator.h"

// The physics library's base interfaces that the engine implements: its
// message handler, its debug renderer and the base of the objects it
// allocates through its allocator. The library itself is not part of this
// program; these are the declarations the framework builds on.

namespace YORB::Ulka::Engine::Dramo::Base::Memory {

// Stores the allocator through which the physics library allocates (null:
// the run-time library's aligned allocator). Nothing else happens.
void SetPhysicsAllocator(IMemoryAllocator* allocator);
// The stored allocator, or the run-time library's when none is stored.
IMemoryAllocator& GetPhysicsAllocator();

// Objects of the library and those the engine hands it are allocated through
// the stored allocator. A block goes back to the allocator that gave it, even
// when another one has been stored since.
class Allocatable {
 public:
  static void* operator new(std::size_t size);
  static void operator delete(void* memory) noexcept;

 protected:
  Allocatable() = default;
  ~Allocatable() = default;
};

}  // namespace YORB::Ulka::Engine::Dramo::Base::Memory

namespace YORB::Ulka::Engine::Dramo::Base::Misc {

// Where the physics library sends its messages.
class IMessageHandler {
 public:
  virtual ~IMessageHandler() = default;
  virtual void OnMessage(const char* text, std::int32_t kind) = 0;
};

// The drawing the physics library's debug view asks for. Points and vectors
// are four floats; every 3D shape uses the current colour and lit switch.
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
  virtual void DrawLine(const Matrix& matrix, const Vector& a, const Vector& b) = 0;
  virtual void DrawSphere(const Matrix& transform, float radius) = 0;
  virtual void DrawCapsule(const Vector& a, const Vector& b, float radius) = 0;
  virtual void DrawCapsule(const Matrix& matrix, float radius, float height) = 0;
  virtual void DrawCylinder(const Matrix& matrix, float radius, float height) = 0;
  // Half extents along the transform's axes, as for DrawOrientedBox.
  virtual void DrawBox(const Matrix& transform, const Vector& halfExtents) = 0;
  virtual void DrawTriangleMesh(const Matrix& transform, const Vector* vertices, std::uint32_t vertexCount,
                                const std::uint32_t* indices, std::uint32_t indexCount) = 0;
  virtual void DrawArrow(const Vector& from, const Vector& to) = 0;
  virtual void DrawText(const Vector& position, const char* text) = 0;
  virtual void DrawText(float x, float y, const char* text) = 0;
  virtual void DrawScreenLine(float x0, float y0, float x1, float y1) = 0;
  virtual void DrawScreenRectangle(float x0, float y0, float x1, float y1, bool filled) = 0;
};

}  // namespace YORB::Ulka::Engine::Dramo::Base::Misc
