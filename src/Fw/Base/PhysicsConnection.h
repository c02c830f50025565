#pragma once

// How the framework meets the physics library without knowing it: the
// physics side hands the framework a connector in its modules record; the
// framework asks it for a connection when it creates its managers and deletes
// the connection with them. Scene objects that draw their physics shapes do it
// through the debug-drawing face, which the physics side's debug renderer
// implements.

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Fw::Framework::Physics {

// The physics library's tie to the engine while the framework exists (its
// global reference, message handler and debug renderer). Deleted through this
// face, which ends the tie.
class IPhysicsConnection {
 public:
  virtual ~IPhysicsConnection() = default;
};

// Made by the physics side (or the program) and handed to the framework.
class IPhysicsConnector {
 public:
  virtual ~IPhysicsConnector() = default;
  // A new connection the caller owns; null when the library cannot be tied.
  virtual IPhysicsConnection* Connect() = 0;
};

// The debug drawing of a scene object's physics shapes: 3D shapes in the
// current colour.
class IPhysicsDebugDraw {
 public:
  // The byte that stands for a full colour channel.
  static constexpr float kFullByte = 255.0f;

  virtual ~IPhysicsDebugDraw() = default;
  virtual void SetColour(float r, float g, float b, float a) = 0;
  // Each byte / 255, through SetColour.
  virtual void SetColourBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    SetColour(r / kFullByte, g / kFullByte, b / kFullByte, a / kFullByte);
  }
  virtual void DrawSphere(const Math::Matrix& transform, float radius) = 0;
  // A capsule along the matrix's y axis.
  virtual void DrawCapsule(const Math::Matrix& matrix, float radius, float height) = 0;
  // A line between two world-space points.
  virtual void DrawLineWorld(const Math::Vector& from, const Math::Vector& to) = 0;
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::Physics
